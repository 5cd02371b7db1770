#include "template/utils/string_utils.h"

#include <cmath>
#include <cstdint>

#include "template/utils/number_text.h"

const StringUtils::Culture StringUtils::_culture = {'$', ',', '.', '-'};

namespace {

// One magnitude letter of the float money text: amounts beyond `threshold` (or below its negative)
// are divided by 1000^thousands and written with one decimal.
struct Letter {
  float threshold;
  int thousands;
  char letter;
};

// Largest first. B starts at its unit; every later letter starts at a tenth of its unit, so that it
// shows 0.1 upwards. The thresholds are the floats nearest to the powers of ten.
constexpr Letter kLetters[] = {
    {1e35f, 12, 'W'}, {1e32f, 11, 'E'}, {1e29f, 10, 'Y'}, {1e26f, 9, 'Z'}, {1e23f, 8, 'L'},
    {1e20f, 7, 'A'},  {1e17f, 6, 'P'},  {1e14f, 5, 'Q'},  {1e11f, 4, 'T'}, {1e9f, 3, 'B'},
};

constexpr int kFloatSignificantDigits = 7;

// Milliseconds that a duration can hold: the 100-nanosecond tick count must fit a signed 64-bit integer.
constexpr std::int64_t kMaxMilliseconds = INT64_MAX / 10000;

// "$" followed by the magnitude in the en-US "C0" form (groups of three, no decimals); `whole` must
// already be rounded to an integer.
std::string CurrencyMagnitude(const DecimalNumber& whole, char symbol, char group, char point) {
  return std::string(1, symbol) + NumberText::FixedMagnitude(whole, 0, group, point);
}

std::string Sign(const DecimalNumber& n, char negativeSign) {
  return n.negative && !n.IsZero() ? std::string(1, negativeSign) : std::string();
}

// Whole milliseconds of `num` seconds, rounded half away from zero. NaN reads as no time and amounts
// beyond the tick range saturate at its ends, so that a display text never fails.
std::int64_t ToMilliseconds(float num) {
  if (std::isnan(num)) return 0;
  double ms = static_cast<double>(num) * 1000.0 + (num >= 0 ? 0.5 : -0.5);
  if (ms > static_cast<double>(kMaxMilliseconds)) return kMaxMilliseconds;
  if (ms < -static_cast<double>(kMaxMilliseconds)) return -kMaxMilliseconds;
  return static_cast<std::int64_t>(ms);
}

// "{0:00}": at least two digits, zero-padded, a minus sign before the digits.
std::string TwoDigits(std::int64_t v) {
  std::string digits = std::to_string(v < 0 ? -v : v);
  if (digits.size() < 2) digits.insert(0, "0");
  return v < 0 ? "-" + digits : digits;
}

struct ClockParts {
  std::int64_t hours;    // of the day: whole days dropped
  std::int64_t minutes;  // of the hour
  std::int64_t seconds;  // of the minute
};

ClockParts ToClock(float num) {
  std::int64_t ms = ToMilliseconds(num);
  return {ms / 3'600'000 % 24, ms / 60'000 % 60, ms / 1000 % 60};
}

}  // namespace

std::string StringUtils::ToKMB(int num) {
  const Culture& c = _culture;
  DecimalNumber n = DecimalNumber::FromInt(num);
  auto cut = [&](std::size_t length, char letter) {
    std::string text = CurrencyMagnitude(n, c.currencySymbol, c.groupSeparator, c.decimalSeparator);
    text.resize(text.size() - length);
    return Sign(n, c.negativeSign) + text + letter;
  };
  if (num > 999'999'999 || num < -999'999'999) {
    DecimalNumber v = n.Scaled(-9).RoundedDecimals(1);
    return Sign(n, c.negativeSign) + c.currencySymbol + NumberText::FixedMagnitude(v, 1, '\0', c.decimalSeparator) +
           'B';
  }
  if (num > 999'999 || num < -999'999) return cut(6, 'M');
  if (num > 999 || num < -999) return cut(2, 'K');
  return c.currencySymbol + std::to_string(num);
}

std::string StringUtils::ToKMB(float num) {
  const Culture& c = _culture;
  if (std::isnan(num)) return std::string(1, c.currencySymbol) + "NaN";
  if (std::isinf(num)) return (num < 0 ? std::string(1, c.negativeSign) : std::string()) + c.currencySymbol + "Infinity";

  const DecimalNumber reduced = DecimalNumber::FromDouble(num).RoundedSignificant(kFloatSignificantDigits);
  auto scaled = [&](int thousands, char letter) {
    DecimalNumber v = reduced.Scaled(-3 * thousands).RoundedDecimals(1);
    return Sign(reduced, c.negativeSign) + c.currencySymbol +
           NumberText::FixedMagnitude(v, 1, '\0', c.decimalSeparator) + letter;
  };
  for (const Letter& l : kLetters) {
    if (num > l.threshold || num < -l.threshold) return scaled(l.thousands, l.letter);
  }

  // The K and M texts cut the currency text of the amount rounded to whole units. Just above a
  // threshold that rounded amount may still lie below the letter's unit (999.25 rounds to 999) or,
  // for M, reach the next one (1e9): the cut would then drop the wrong digits ("$9K" for 999.25), so
  // the amount is written in the form that its rounded value belongs to.
  const DecimalNumber whole = reduced.RoundedDecimals(0);
  const std::int64_t magnitude = whole.IntegerMagnitude();
  auto cut = [&](std::size_t length, char letter) {
    std::string text = CurrencyMagnitude(whole, c.currencySymbol, c.groupSeparator, c.decimalSeparator);
    text.resize(text.size() - length);
    return Sign(whole, c.negativeSign) + text + letter;
  };
  if (num > 999'999.0f || num < -999'999.0f) {
    if (magnitude >= 1'000'000'000) return scaled(3, 'B');
    if (magnitude < 1'000'000) return cut(2, 'K');
    return cut(6, 'M');
  }
  if (num > 999.0f || num < -999.0f) {
    if (magnitude < 1000) return c.currencySymbol + Sign(whole, c.negativeSign) + std::to_string(magnitude);
    return cut(2, 'K');
  }
  return c.currencySymbol + std::to_string(static_cast<int>(std::floor(num)));
}

std::string StringUtils::ToDateFromSecondsOneLine(float num) {
  ClockParts t = ToClock(num);
  return TwoDigits(t.hours) + ":" + TwoDigits(t.minutes);
}

std::string StringUtils::ToDateHourMinutes_Format1(float num) {
  ClockParts t = ToClock(num);
  return TwoDigits(t.hours) + "H:" + TwoDigits(t.minutes) + "m";
}

std::string StringUtils::ToDateMinutes_Format1(float num) {
  // The duration's 100-nanosecond ticks times the minutes per tick, as the clock types count them.
  double totalMinutes = static_cast<double>(ToMilliseconds(num) * 10000) * 1.6666666666666667e-09;
  if (totalMinutes > 0 && totalMinutes < 1) return "1 minute";
  return NumberText::General(totalMinutes, 15, NumberText::CurrentDecimalSeparator()) + " minutes";
}

std::string StringUtils::ToDateFromSecondsOneLineWithSeconds(float num) {
  ClockParts t = ToClock(num);
  return TwoDigits(t.hours) + ":" + TwoDigits(t.minutes) + ":" + TwoDigits(t.seconds);
}

std::string StringUtils::ToDateFromSecondsTwoLines(float num) {
  ClockParts t = ToClock(num);
  return TwoDigits(t.hours) + " Hours \n " + TwoDigits(t.minutes) + " Minutes";
}
