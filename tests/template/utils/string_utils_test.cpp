/*
 * Checks the money texts of ToKMB and the duration texts with tables of calls and expected
 * strings. The Int, Float and Call helpers turn a number into a row that holds the call itself,
 * and one parameterized test runs the rows of all tables. A last test swaps the global locale to
 * see which texts follow it. Small amounts are written plain, K and M amounts are cut to one digit
 * after a comma, and B and higher letters round to one digit after a point.
 */
#include "template/utils/string_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <locale>
#include <ostream>
#include <string>

namespace {

struct TextCase {
  const char* name;
  // The call is stored, not its result, so it runs inside the test and a failure belongs to its
  // own row.
  std::function<std::string()> call;
  std::string expected;
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

// gtest accepts letters, digits and underscores in these names and wants them unique within a
// table, hence Float12_7 for 12.7.
std::string CaseName(const testing::TestParamInfo<TextCase>& info) { return info.param.name; }

class StringUtilsText : public testing::TestWithParam<TextCase> {};

TEST_P(StringUtilsText, WritesExpectedText) {
  EXPECT_EQ(GetParam().call(), GetParam().expected);
}

// Picks the int overload of ToKMB. 12345 is 12.345 thousand, cut to "$12,3K", and 999999 stays
// "$999,9K" where rounding would give 1000,0K. 1250000000 is in the B range and rounds to "$1.3B".
// The minus sign goes before "$" from 1000 up but after it below: "-$12,3K", "$-999". The smallest
// int, whose negation does not fit an int, gives "-$2.1B".
TextCase Int(const char* name, int num, std::string expected) {
  return {name, [num] { return StringUtils::ToKMB(num); }, std::move(expected)};
}
TextCase Float(const char* name, float num, std::string expected) {
  return {name, [num] { return StringUtils::ToKMB(num); }, std::move(expected)};
}
TextCase Call(const char* name, std::string (*f)(float), float num, std::string expected) {
  return {name, [f, num] { return f(num); }, std::move(expected)};
}

// Every documented example of the money and duration texts.
INSTANTIATE_TEST_SUITE_P(
    DocumentedExamples, StringUtilsText,
    testing::Values(
        Int("Int999IsPlain", 999, "$999"), Float("Float999IsPlain", 999.0f, "$999"),
        Float("Float12_7RoundsDown", 12.7f, "$12"), Float("FloatMinusHalfRoundsDown", -0.5f, "$-1"),
        Int("Int0", 0, "$0"), Int("IntMinus5", -5, "$-5"),
        Int("Int1000", 1000, "$1,0K"), Float("Float1000", 1000.0f, "$1,0K"),
        Int("Int12345", 12345, "$12,3K"), Int("Int123456", 123456, "$123,4K"), Int("Int999999", 999999, "$999,9K"),
        Float("Float1500_5RoundsBeforeCut", 1500.5f, "$1,5K"),
        Int("Int1000000", 1000000, "$1,0M"), Int("Int1234567", 1234567, "$1,2M"),
        Int("Int999999999", 999999999, "$999,9M"),
        Int("Int1000000000", 1000000000, "$1.0B"), Int("Int1250000000RoundsHalfUp", 1250000000, "$1.3B"),
        Int("IntMax", 2147483647, "$2.1B"),
        Float("Float5e10", 5e10f, "$50.0B"), Float("Float5e11", 5e11f, "$0.5T"), Float("Float5e13", 5e13f, "$50.0T"),
        Float("FloatMax", std::numeric_limits<float>::max(), "$340.3W"),
        Call("OneLine3725", StringUtils::ToDateFromSecondsOneLine, 3725, "01:02"),
        Call("WithSeconds3725", StringUtils::ToDateFromSecondsOneLineWithSeconds, 3725, "01:02:05"),
        Call("HourMinutes3725", StringUtils::ToDateHourMinutes_Format1, 3725, "01H:02m"),
        Call("OneLine25HoursDropsTheDay", StringUtils::ToDateFromSecondsOneLine, 90000, "01:00"),
        Call("WithSecondsRoundsToMillisecondsFirst", StringUtils::ToDateFromSecondsOneLineWithSeconds, 59.9996f,
             "00:01:00"),
        Call("Minutes30s", StringUtils::ToDateMinutes_Format1, 30, "1 minute"),
        Call("Minutes0s", StringUtils::ToDateMinutes_Format1, 0, "0 minutes"),
        Call("Minutes7200s", StringUtils::ToDateMinutes_Format1, 7200, "120 minutes"),
        Call("Minutes90s", StringUtils::ToDateMinutes_Format1, 90, "1.5 minutes"),
        Call("Minutes100sHas15Digits", StringUtils::ToDateMinutes_Format1, 100, "1.66666666666667 minutes"),
        Call("TwoLines3725", StringUtils::ToDateFromSecondsTwoLines, 3725, "01 Hours \n 02 Minutes")),
    CaseName);

// Each magnitude letter of the float text, its thresholds and the edges between forms.
INSTANTIATE_TEST_SUITE_P(
    FloatLetters, StringUtilsText,
    testing::Values(
        Float("B_AtItsUnitStaysM", 999999936.0f, "$999,9M"), Float("B_HundredAtT11", 1e11f, "$100.0B"),
        Float("T_FromATenth", std::nextafter(1e11f, 1e12f), "$0.1T"), Float("Q", 5e15f, "$5.0Q"),
        Float("P", 5e18f, "$5.0P"), Float("A", 5e21f, "$5.0A"), Float("L", 5e24f, "$5.0L"),
        Float("Z", 5e27f, "$5.0Z"), Float("Y", 5e30f, "$5.0Y"), Float("E", 5e33f, "$5.0E"),
        Float("W", 5e36f, "$5.0W"), Float("FloatRoundsTo7DigitsFirst", 1234567.5f, "$1,2M"),
        Float("ScaledRoundsHalfAwayFromZero", 1.25e9f, "$1.3B"), Float("Float998_9RoundsDown", 998.9f, "$998")),
    CaseName);

// Negative amounts in the K, M and B ranges put the sign before "$" and cut the same digits as the
// positive amount.
INSTANTIATE_TEST_SUITE_P(
    NegativeAmounts, StringUtilsText,
    testing::Values(Int("IntK", -12345, "-$12,3K"), Int("IntSmallestK", -1000, "-$1,0K"),
                    Int("IntM", -1234567, "-$1,2M"), Int("IntB", -1000000000, "-$1.0B"),
                    Int("IntMinimum", std::numeric_limits<int>::min(), "-$2.1B"), Int("IntMinus999", -999, "$-999"),
                    Float("FloatK", -1500.5f, "-$1,5K"), Float("FloatM", -1234567.0f, "-$1,2M"),
                    Float("FloatT", -5e13f, "-$50.0T"), Float("FloatLowest", std::numeric_limits<float>::lowest(),
                                                              "-$340.3W")),
    CaseName);

// Floats just beyond a threshold whose rounded amount is not yet in the letter's range are written in
// the form their rounded amount belongs to, instead of a cut that drops the wrong digits.
INSTANTIATE_TEST_SUITE_P(
    FloatsNearThresholds, StringUtilsText,
    testing::Values(Float("JustAbove999", 999.25f, "$999"), Float("JustAbove999Negative", -999.25f, "$-999"),
                    Float("RoundsUpTo1000", 999.75f, "$1,0K"), Float("RoundsUpTo1000Negative", -999.5f, "-$1,0K"),
                    Float("JustAboveMillionMinusOne", 999999.25f, "$999,9K"),
                    Float("JustAboveMillionMinusOneNegative", -999999.25f, "-$999,9K"),
                    Float("RoundsUpToMillion", 999999.75f, "$1,0M"), Float("BillionIsB", 1e9f, "$1.0B"),
                    Float("BillionIsBNegative", -1e9f, "-$1.0B")),
    CaseName);

// Values without a number to show still give a text, never a wrong amount or a failure.
INSTANTIATE_TEST_SUITE_P(
    NonFiniteAndHugeValues, StringUtilsText,
    testing::Values(
        Float("NaN", std::numeric_limits<float>::quiet_NaN(), "$NaN"),
        Float("Infinity", std::numeric_limits<float>::infinity(), "$Infinity"),
        Float("MinusInfinity", -std::numeric_limits<float>::infinity(), "-$Infinity"),
        Call("DurationOfNaNIsZero", StringUtils::ToDateFromSecondsOneLine, std::numeric_limits<float>::quiet_NaN(),
             "00:00"),
        Call("MinutesOfNaNIsZero", StringUtils::ToDateMinutes_Format1, std::numeric_limits<float>::quiet_NaN(),
             "0 minutes"),
        // Beyond the tick range the duration saturates at its largest value, 10675199 days 02:48:05.477.
        Call("HugeDurationSaturates", StringUtils::ToDateFromSecondsOneLineWithSeconds, 1e30f, "02:48:05"),
        Call("InfiniteDurationSaturates", StringUtils::ToDateFromSecondsOneLine,
             std::numeric_limits<float>::infinity(), "02:48"),
        Call("MinusInfiniteDurationSaturates", StringUtils::ToDateFromSecondsOneLine,
             -std::numeric_limits<float>::infinity(), "-02:-48"),
        Call("HugeMinutesSaturate", StringUtils::ToDateMinutes_Format1, 1e30f, "15372286728.0913 minutes")),
    CaseName);

// Negative durations truncate each part towards zero, so each part carries its own minus sign.
INSTANTIATE_TEST_SUITE_P(
    NegativeDurations, StringUtilsText,
    testing::Values(Call("OneLine", StringUtils::ToDateFromSecondsOneLine, -3725, "-01:-02"),
                    Call("WithSeconds", StringUtils::ToDateFromSecondsOneLineWithSeconds, -3725, "-01:-02:-05"),
                    Call("MinutesAreNegative", StringUtils::ToDateMinutes_Format1, -90, "-1.5 minutes"),
                    Call("TinyNegativeIsScientific", StringUtils::ToDateMinutes_Format1, -0.0006f,
                         "-1.66666666666667E-05 minutes"),
                    Call("TinyPositiveIsOneMinute", StringUtils::ToDateMinutes_Format1, 0.0006f, "1 minute")),
    CaseName);

// The device culture is the process's global locale: its decimal separator shows in worded minutes,
// while money texts keep the en-US form.
struct CommaDecimal : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // A group size is the character's value, not its digit: "\3" means three digits per group, while
  // "3" would mean 51.
  std::string do_grouping() const override { return "\3"; }
};

TEST(StringUtils, DeviceCultureDecimalSeparatorAppliesToDurationsOnly) {
  // The locale takes over the facet and frees it; `previous` keeps the old global locale for the
  // restore.
  std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  std::string minutes = StringUtils::ToDateMinutes_Format1(90);
  std::string money = StringUtils::ToKMB(1.25e9f);
  std::string cut = StringUtils::ToKMB(12345);
  // Put back before the checks, so the comma locale does not reach other tests in the process.
  std::locale::global(previous);
  // 90 s are 1.5 minutes, written with the locale's comma.
  EXPECT_EQ(minutes, "1,5 minutes");
  // The point stays although the locale's decimal separator is a comma.
  EXPECT_EQ(money, "$1.3B");
  // This comma belongs to the money form itself: the tables above expect the same text for 12345
  // without this locale.
  EXPECT_EQ(cut, "$12,3K");
}

}  // namespace
