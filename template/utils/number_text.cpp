/*
 * Turns doubles and integers into decimal text, rounding only on request. FromDouble and FromInt
 * produce exact digits and a point position, both rounding methods go through RoundAt, and
 * FixedMagnitude and General write the text. StripZeros restores the form without outer zeros, on
 * which IsZero relies.
 */
#include "template/utils/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <locale>
#include <system_error>

namespace {

// Each leading zero dropped moves the point one place: digits 0050 with pointPos 3 become 5 with
// pointPos 1, still the value 5. The sign stays, even on zero.
void StripZeros(DecimalNumber& n) {
  std::size_t first = n.digits.find_first_not_of('0');
  if (first == std::string::npos) {
    n.digits.clear();
    n.pointPos = 0;
    return;
  }
  n.digits.erase(0, first);
  n.pointPos -= static_cast<int>(first);
  n.digits.erase(n.digits.find_last_not_of('0') + 1);
}

// Keeps the first `keep` digits of the magnitude, rounding half away from zero on the next digit.
DecimalNumber RoundAt(const DecimalNumber& n, int keep) {
  DecimalNumber r = n;
  if (keep >= static_cast<int>(r.digits.size())) return r;
  // The cut lies at least one place before the first digit, so the value is under a tenth of the
  // rounding unit: 0.04 to no decimals has keep -1 and gives zero.
  if (keep < 0) {
    r.digits.clear();
    r.pointPos = 0;
    return r;
  }
  // With keep 0 this reads the first digit, so 0.6 to no decimals still rounds up to 1.
  bool up = r.digits[static_cast<std::size_t>(keep)] >= '5';
  r.digits.resize(static_cast<std::size_t>(keep));
  if (up) {
    int i = keep - 1;
    while (i >= 0 && r.digits[static_cast<std::size_t>(i)] == '9') {
      r.digits[static_cast<std::size_t>(i)] = '0';
      --i;
    }
    if (i >= 0) {
      ++r.digits[static_cast<std::size_t>(i)];
    } else {
      // All kept digits were nines, so the number grows by one place: 9.96 to one decimal goes
      // from 99 to 100 with pointPos 2, which is 10.
      r.digits.insert(r.digits.begin(), '1');
      ++r.pointPos;
    }
  }
  StripZeros(r);
  return r;
}

// Positions outside the stored digits read as zero, which lets the writers pad on either side.
char DigitAt(const DecimalNumber& n, int index) {
  if (index < 0 || index >= static_cast<int>(n.digits.size())) return '0';
  return n.digits[static_cast<std::size_t>(index)];
}

}  // namespace

DecimalNumber DecimalNumber::FromDouble(double value) {
  DecimalNumber n;
  n.negative = std::signbit(value);
  // NaN and the infinities come out with no digits, just like zero, so callers must test for them
  // first, as General does.
  if (value == 0.0 || !std::isfinite(value)) return n;
  // 766 digits after the point in scientific notation hold every double exactly (the longest exact
  // expansion, of the smallest subnormal, has 767 significant digits).
  char buf[800];
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 766);
  std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
  std::size_t e = text.find('e');
  n.digits.reserve(e);
  for (std::size_t i = 0; i < e; ++i) {
    if (text[i] != '.') n.digits.push_back(text[i]);
  }
  int exponent = 0;
  std::string_view exp = text.substr(e + 1);
  // std::from_chars does not accept a leading plus sign.
  if (!exp.empty() && exp.front() == '+') exp.remove_prefix(1);
  std::from_chars(exp.data(), exp.data() + exp.size(), exponent);
  // Scientific form has one digit before the point, this form none: 1.5e+02 becomes digits 15 with
  // pointPos 3.
  n.pointPos = exponent + 1;
  StripZeros(n);
  return n;
}

DecimalNumber DecimalNumber::FromInt(std::int64_t value) {
  DecimalNumber n;
  n.negative = value < 0;
  // Through the unsigned magnitude, so that INT64_MIN has a magnitude too.
  std::uint64_t magnitude = n.negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, magnitude);
  n.digits.assign(buf, res.ptr);
  n.pointPos = static_cast<int>(n.digits.size());
  StripZeros(n);
  return n;
}

DecimalNumber DecimalNumber::RoundedSignificant(int count) const { return RoundAt(*this, count); }

// 12.345 has pointPos 2, so one decimal keeps three digits and gives 12.3.
DecimalNumber DecimalNumber::RoundedDecimals(int decimals) const { return RoundAt(*this, pointPos + decimals); }

DecimalNumber DecimalNumber::Scaled(int power) const {
  DecimalNumber r = *this;
  if (!r.IsZero()) r.pointPos += power;
  return r;
}

std::int64_t DecimalNumber::IntegerMagnitude() const {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  // INT64_MAX has 19 digits, so a longer integer part saturates at once; 19 digits fit in 64
  // unsigned bits, so v cannot wrap before its check.
  if (pointPos > 19) return kMax;
  std::uint64_t v = 0;
  for (int i = 0; i < pointPos; ++i) {
    v = v * 10 + static_cast<std::uint64_t>(DigitAt(*this, i) - '0');
    if (v > static_cast<std::uint64_t>(kMax)) return kMax;
  }
  return static_cast<std::int64_t>(v);
}

std::string NumberText::FixedMagnitude(const DecimalNumber& number, int decimals, char group, char point) {
  std::string integer;
  if (number.pointPos <= 0) {
    integer = "0";
  } else {
    integer.reserve(static_cast<std::size_t>(number.pointPos));
    for (int i = 0; i < number.pointPos; ++i) integer.push_back(DigitAt(number, i));
  }
  std::string out;
  out.reserve(integer.size() + integer.size() / 3 + 2 + static_cast<std::size_t>(decimals > 0 ? decimals : 0));
  for (std::size_t i = 0; i < integer.size(); ++i) {
    // A separator goes where the digits left are a multiple of three: 1234567 gets one before 2
    // and one before 5.
    if (group != '\0' && i > 0 && (integer.size() - i) % 3 == 0) out.push_back(group);
    out.push_back(integer[i]);
  }
  if (decimals > 0) {
    out.push_back(point);
    // For 0.05, pointPos is -1, so two decimals read indexes -1 and 0, giving 0 and 5.
    for (int i = 0; i < decimals; ++i) out.push_back(DigitAt(number, number.pointPos + i));
  }
  return out;
}

std::string NumberText::General(double value, int precision, char point) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  DecimalNumber n = DecimalNumber::FromDouble(value).RoundedSignificant(precision);
  std::string out = n.negative ? "-" : "";
  if (n.IsZero()) return out + "0";
  // Taken after rounding so that a carry counts: 999.9 at precision 3 becomes 1000, whose exponent
  // 3 selects 1E+03.
  int exponent = n.pointPos - 1;
  if (exponent > -5 && exponent < precision) {
    // Negative when the integer part has trailing zeros that were stripped: 1200 is digits 12 with
    // pointPos 4, and FixedMagnitude refills them.
    int decimals = static_cast<int>(n.digits.size()) - n.pointPos;
    return out + FixedMagnitude(n, decimals > 0 ? decimals : 0, '\0', point);
  }
  out.push_back(n.digits[0]);
  if (n.digits.size() > 1) {
    out.push_back(point);
    out.append(n.digits, 1);
  }
  out.push_back('E');
  out.push_back(exponent < 0 ? '-' : '+');
  std::string e = std::to_string(exponent < 0 ? -exponent : exponent);
  if (e.size() < 2) out.push_back('0');
  return out + e;
}

char NumberText::CurrentDecimalSeparator() {
  return std::use_facet<std::numpunct<char>>(std::locale()).decimal_point();
}
