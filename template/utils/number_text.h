#pragma once
// Locale-free decimal writing for the display formats of the utilities: the exact decimal value of a
// binary float, rounding half away from zero at a digit position, and fixed and general writers.
//
// The text never depends on the machine's C locale: separators are passed in by the caller. The one
// place that reads the process's locale is CurrentDecimalSeparator, which stands for the device culture.

#include <cstdint>
#include <string>

/// A decimal number: sign, significant digits without leading or trailing zeros, and the position of
/// the decimal point. The value is 0.d1d2d3... x 10^pointPos; no digits means zero.
struct DecimalNumber {
  bool negative = false;
  std::string digits;  ///< '0'..'9', first and last digit non-zero; empty for zero
  int pointPos = 0;    ///< digits before the decimal point (may be <= 0 or beyond the digit count)

  /// The exact decimal value of a finite double (a float converts to double exactly).
  static DecimalNumber FromDouble(double value);
  /// The exact decimal value of an integer, including the minimum of int64.
  static DecimalNumber FromInt(std::int64_t value);

  bool IsZero() const { return digits.empty(); }
  /// Keeps `count` significant digits, rounding half away from zero (0 or fewer gives zero).
  DecimalNumber RoundedSignificant(int count) const;
  /// Keeps `decimals` digits after the point, rounding half away from zero.
  DecimalNumber RoundedDecimals(int decimals) const;
  /// The value times 10^power, exactly.
  DecimalNumber Scaled(int power) const;
  /// The integer part's magnitude, saturated at INT64_MAX; meant for values already rounded.
  std::int64_t IntegerMagnitude() const;
};

/// Static writers of DecimalNumber texts.
class NumberText {
 public:
  NumberText() = delete;

  /// The magnitude in fixed notation with exactly `decimals` digits after the point (no rounding: round
  /// first), at least one integer digit, and `group` between groups of three integer digits unless it is
  /// '\0'. No sign is written.
  static std::string FixedMagnitude(const DecimalNumber& number, int decimals, char group, char point);
  /// General notation with at most `precision` significant digits and no trailing zeros: fixed while the
  /// decimal exponent is from -5 (exclusive) to `precision` (exclusive), otherwise d.dddE+XX with at least
  /// two exponent digits. Negative numbers get a leading '-'; NaN and the infinities read "NaN", "Infinity"
  /// and "-Infinity".
  static std::string General(double value, int precision, char point);
  /// The decimal separator of the process's current global C++ locale (std::locale()): "." until the
  /// program installs another locale. The device culture of the display formats.
  static char CurrentDecimalSeparator();
};
