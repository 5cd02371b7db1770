#pragma once
// Short display texts for numbers: compact money amounts with a magnitude letter, and durations given
// in seconds as clock-like or worded texts.

#include <string>

/// Static formatting operations. Money texts use the fixed en-US culture ("$", "," between groups, "."
/// before decimals) whatever the machine; duration and general number texts use the device culture,
/// which is the process's current global C++ locale (std::locale(), "C" unless the program installs
/// another), of which only the decimal separator matters here. Pure functions, safe on any thread as
/// long as the global locale is not changed meanwhile.
class StringUtils {
 public:
  StringUtils() = delete;

  /// Compact money text: "$-5", "$999", "$12,3K" (the digit after "," is the first decimal of the
  /// thousands, cut, not rounded), "$1,2M", "$2.1B". Negative amounts in the K, M and B ranges read
  /// "-$12,3K", "-$1,2M", "-$2.1B"; below a thousand the sign follows the "$" ("$-5").
  static std::string ToKMB(int num);
  /// As ToKMB(int), with the larger letters T, Q, P, A, L, Z, Y, E, W (each a thousand times the
  /// previous, one decimal: "$50.0B", "$0.5T"). The amount is first reduced to 7 significant digits and
  /// rounded to whole units. NaN reads "$NaN", the infinities "$Infinity" and "-$Infinity".
  static std::string ToKMB(float num);

  /// Seconds as hours (of the day, whole days dropped) and minutes: "01:02" for 3725.
  static std::string ToDateFromSecondsOneLine(float num);
  /// Seconds as "01H:02m" (hours of the day and minutes).
  static std::string ToDateHourMinutes_Format1(float num);
  /// Seconds as worded total minutes: "1 minute" when above 0 and below one minute, otherwise
  /// "1.5 minutes", "0 minutes", "120 minutes" (up to 15 significant digits, device decimal separator).
  static std::string ToDateMinutes_Format1(float num);
  /// Seconds as "01:02:05" (hours of the day, minutes, seconds).
  static std::string ToDateFromSecondsOneLineWithSeconds(float num);
  /// Seconds as "01 Hours \n 02 Minutes" (a line break between, with a space on each side).
  static std::string ToDateFromSecondsTwoLines(float num);

 private:
  /// The symbols of the en-US culture that the money texts are written in.
  struct Culture {
    char currencySymbol;
    char groupSeparator;
    char decimalSeparator;
    char negativeSign;
  };
  static const Culture _culture;
};
