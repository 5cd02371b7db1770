#include "template/bonus/offline_bonus_service.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Resource totals that record every property access in order.
class RecordingTotals : public ISavableOfflineData {
 public:
  std::uint64_t Gold() const override { return Note("get gold", gold); }
  void SetGold(std::uint64_t v) override { Note("set gold", gold = v); }
  std::uint64_t Diamond() const override { return Note("get diamond", diamond); }
  void SetDiamond(std::uint64_t v) override { Note("set diamond", diamond = v); }
  std::uint64_t Score() const override { return Note("get score", score); }
  void SetScore(std::uint64_t v) override { Note("set score", score = v); }

  std::uint64_t gold = 0, diamond = 0, score = 0;
  mutable std::vector<std::string> journal;

 private:
  std::uint64_t Note(const char* what, std::uint64_t v) const {
    journal.push_back(what);
    return v;
  }
};

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

struct GainCase {
  const char* name;
  double seconds;
  std::uint64_t rate;
  std::uint64_t gain;
};
void PrintTo(const GainCase& c, std::ostream* os) { *os << c.name; }

class OfflineBonusGain : public testing::TestWithParam<GainCase> {};

}  // namespace

TEST_P(OfflineBonusGain, PaysSecondsTimesRateRoundedHalfToEven) {
  const GainCase& c = GetParam();
  RecordingTotals totals;
  totals.gold = 100;
  OfflineBonusService service(OfflineBonusConfig{c.rate, 0, 0}, totals);
  service.OnMissing(c.seconds);
  EXPECT_EQ(totals.gold, c.gain == kMax ? kMax : 100 + c.gain);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OfflineBonusGain,
    testing::Values(GainCase{"HalfRoundsDownToEven", 2.5, 1, 2}, GainCase{"HalfRoundsUpToEven", 3.5, 1, 4},
                    GainCase{"RateZero", 1000.0, 0, 0}, GainCase{"JustOverOneSecond", 1.001, 3, 3},
                    GainCase{"AnHourAtTen", 3600.0, 10, 36000}, GainCase{"ExactlyOne", 1.0, 1, 1},
                    GainCase{"HalfASecondAtFour", 0.5, 4, 2},
                    // 2^64 is the first total that no longer fits: it saturates.
                    GainCase{"TwoToTheSixtyFourSaturates", 18446744073709551616.0, 1, kMax},
                    // Beyond 32-bit integers: 4e6 s at 1000/s is 4e9, kept whole.
                    GainCase{"LargerThan32Bits", 4.0e6, 1000, 4'000'000'000ull},
                    GainCase{"SaturatesInsteadOfWrapping", 1.0e6, kMax, kMax},
                    GainCase{"NegativeAbsencePaysNothing", -5.0, 7, 0},
                    GainCase{"NotANumberPaysNothing", std::nan(""), 7, 0}),
    [](const testing::TestParamInfo<GainCase>& info) { return info.param.name; });

namespace {

struct AbsenceCase {
  const char* name;
  double seconds;
  OfflineBonusConfig rates;
  std::uint64_t gold, diamond, score;  // the totals before; after, each grows by seconds x rate
};
void PrintTo(const AbsenceCase& c, std::ostream* os) { *os << c.name; }

class OfflineBonusTotals : public testing::TestWithParam<AbsenceCase> {};

}  // namespace

// Gold, then diamonds, then score, each read and written back once. Only a negative absence is
// skipped: a zero one still writes every total back (a game that saves or shows on each write
// sees the report), paying nothing.
TEST_P(OfflineBonusTotals, UpdatesGoldThenDiamondsThenScoreIndependently) {
  const AbsenceCase& c = GetParam();
  RecordingTotals totals;
  totals.gold = c.gold, totals.diamond = c.diamond, totals.score = c.score;
  OfflineBonusService service(c.rates, totals);
  service.OnMissing(c.seconds);
  EXPECT_EQ(totals.journal, (std::vector<std::string>{"get gold", "set gold", "get diamond", "set diamond",
                                                      "get score", "set score"}));
  const auto paid = [&c](std::uint64_t rate) { return static_cast<std::uint64_t>(c.seconds) * rate; };
  EXPECT_EQ(totals.gold, c.gold + paid(c.rates.GoldPerMissingSeconds));
  EXPECT_EQ(totals.diamond, c.diamond + paid(c.rates.DiamondPerMissingSeconds));
  EXPECT_EQ(totals.score, c.score + paid(c.rates.ScorePerMissingSeconds));
}

INSTANTIATE_TEST_SUITE_P(Absences, OfflineBonusTotals,
                         testing::Values(AbsenceCase{"TenSeconds", 10.0, {1, 0, 2}, 0, 5, 0},
                                         AbsenceCase{"ZeroSecondsWritesBackUnchanged", 0.0, {1, 1, 1}, 4, 5, 6}),
                         [](const testing::TestParamInfo<AbsenceCase>& info) { return info.param.name; });

TEST(OfflineBonusService, NegativeAbsenceTouchesNothing) {
  RecordingTotals totals;
  OfflineBonusService service(OfflineBonusConfig{1, 1, 1}, totals);
  service.OnMissing(-0.5);
  EXPECT_TRUE(totals.journal.empty());
}

TEST(OfflineBonusService, TotalSaturatesAtTheLargestValue) {
  RecordingTotals totals;
  totals.score = kMax - 3;
  OfflineBonusService service(OfflineBonusConfig{0, 0, 1}, totals);
  service.OnMissing(10.0);
  EXPECT_EQ(totals.score, kMax);
}

// The multiplication happens in 32-bit floats: 0.1 s is 0.100000001490116..f, times 5 is
// 0.5000000075 in float arithmetic = 0.5f, which rounds to 0.
TEST(OfflineBonusService, ProductIsTakenInThirtyTwoBitFloats) {
  EXPECT_EQ(OfflineBonusService::Gain(0.1f, 5), 0u);
  EXPECT_EQ(OfflineBonusService::Gain(16777217.0f, 1), 16777216u);  // 2^24 + 1 is not a float
}
