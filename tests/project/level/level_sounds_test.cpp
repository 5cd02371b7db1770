// The level's sound table: rising coin runs, aim ticks per turned step, nothing without a table.

#include "project/level/level_sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <ostream>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/content/content_loader.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "tests/support/engine_test.h"
#include "tests/support/level_run.h"

namespace {

// Exercises the static calls of LevelSounds, which act on the table enabled last and do nothing
// when there is none. Most tests need no audio device: they read the pitch PlayCoin returns and
// whether Aim reports a tick. Time passes only through RunFrames, so the gaps between coins are
// exact frame counts. Aim keeps a reference direction between calls, so the order of calls within
// a test matters. The LevelSoundsHeard fixture opens a loopback device to count voices and measure
// rendered samples.
class LevelSoundsTest : public test_support::EngineTest {};

// A unit direction in the xy plane, counted counter-clockwise from +x.
engine::Vector3 At(float degrees) {
  const float r = degrees * 3.14159265f / 180.0f;
  return {std::cos(r), std::sin(r), 0};
}

TEST_F(LevelSoundsTest, WithoutATableNothingSounds) {
  EXPECT_EQ(LevelSounds::current(), nullptr);
  EXPECT_FLOAT_EQ(LevelSounds::PlayCoin(), 1.0f);
  EXPECT_FALSE(LevelSounds::Aim(At(0)));
  EXPECT_FALSE(LevelSounds::Aim(At(90)));
  LevelSounds::Play(LevelSounds::kShot);
}

TEST_F(LevelSoundsTest, CoinsInQuickSuccessionRiseASemitoneEachUpToAnOctave) {
  engine::GameObject::Create("Sounds")->AddComponent<LevelSounds>();
  ASSERT_NE(LevelSounds::current(), nullptr);
  EXPECT_FLOAT_EQ(LevelSounds::PlayCoin(), 1.0f);
  // Coin i + 1 has pitch 2^(i/12). Coin 13 reaches 2, an octave up, and the last two passes show
  // that it stays there.
  for (int i = 1; i <= 14; ++i) {
    engine::Engine::RunFrames(12);  // 0.2 s apart
    EXPECT_FLOAT_EQ(LevelSounds::PlayCoin(), std::exp2(std::min(i, 12) / 12.0f)) << "coin " << i + 1;
  }
  engine::Engine::RunFrames(60);  // a pause longer than the run's 0.8 s
  EXPECT_FLOAT_EQ(LevelSounds::PlayCoin(), 1.0f);
}

TEST_F(LevelSoundsTest, AimTicksOncePerStepTurnedAndStartsAfreshAfterARelease) {
  engine::GameObject::Create("Sounds")->AddComponent<LevelSounds>();  // a tick per 4 degrees
  EXPECT_FALSE(LevelSounds::Aim(At(0))) << "the first direction of a drag is only taken";
  // A turn that does not tick leaves the reference at 0 degrees, so 4.5 ticks although it is only
  // 1.5 past this call. The tick then makes 4.5 the reference: 7 is 2.5 away and silent, while 0
  // is 4.5 away and ticks.
  EXPECT_FALSE(LevelSounds::Aim(At(3)));
  EXPECT_TRUE(LevelSounds::Aim(At(4.5f)));
  EXPECT_FALSE(LevelSounds::Aim(At(7)));
  EXPECT_TRUE(LevelSounds::Aim(At(0))) << "turning back counts too";
  // A zero vector has no direction to measure a turn from, so it cannot tick.
  EXPECT_FALSE(LevelSounds::Aim(engine::Vector3::zero));
  LevelSounds::AimReleased();
  EXPECT_FALSE(LevelSounds::Aim(At(90))) << "a new drag does not tick for the jump from the last one";
  EXPECT_TRUE(LevelSounds::Aim(At(95)));
}

TEST_F(LevelSoundsTest, TheLastEnabledTableSoundsAndADisabledOneLetsGo) {
  auto* first = engine::GameObject::Create("First")->AddComponent<LevelSounds>();
  auto* second = engine::GameObject::Create("Second")->AddComponent<LevelSounds>();
  EXPECT_EQ(LevelSounds::current(), second);
  first->SetEnabled(false);
  EXPECT_EQ(LevelSounds::current(), second) << "switching off another table leaves the current one";
  // The first table is already off, so no table is left to take over; it becomes current again
  // only when it is enabled.
  second->SetEnabled(false);
  EXPECT_EQ(LevelSounds::current(), nullptr);
  EXPECT_FLOAT_EQ(LevelSounds::PlayCoin(), 1.0f);
  first->SetEnabled(true);
  EXPECT_EQ(LevelSounds::current(), first);
}

// "Within _coinRun seconds" includes the limit: frames of a quarter second land exactly on it.
TEST_F(LevelSoundsTest, ACoinExactlyTheRunsLengthAfterTheLastStillRises) {
  // A quarter second is exact in binary, so two frames add up to exactly 0.5 with no rounding to
  // blur the limit.
  engine::Engine::SetHeadlessFrameTime(0.25);
  auto* sounds = engine::GameObject::Create("Sounds")->AddComponent<LevelSounds>();
  sounds->_coinRun = 0.5f;
  EXPECT_FLOAT_EQ(LevelSounds::PlayCoin(), 1.0f);
  engine::Engine::RunFrames(2);
  EXPECT_FLOAT_EQ(LevelSounds::PlayCoin(), std::exp2(1 / 12.0f));
  engine::Engine::RunFrames(3);
  EXPECT_FLOAT_EQ(LevelSounds::PlayCoin(), 1.0f) << "three quarters of a second is a pause";
}

struct AimTurn {
  const char* name;
  float step;     // _aimStep, degrees
  float degrees;  // turn from the last tick
  bool ticks;
};
void PrintTo(const AimTurn& c, std::ostream* os) { *os << c.name; }

class AimStep : public test_support::EngineTestWithParam<AimTurn> {};

// A tick needs a turn of at least _aimStep degrees, and never less than half a degree.
TEST_P(AimStep, TicksOnceTheTurnReachesTheStep) {
  auto* sounds = engine::GameObject::Create("Sounds")->AddComponent<LevelSounds>();
  sounds->_aimStep = GetParam().step;
  // Takes 10 degrees as the reference, so the next call turns by exactly the row's angle.
  EXPECT_FALSE(LevelSounds::Aim(At(10)));
  EXPECT_EQ(LevelSounds::Aim(At(10 + GetParam().degrees)), GetParam().ticks);
}

// A turn of exactly 4 degrees has no row, because rounding in At could land it on either side of
// the step. The rows with step 0 show the half-degree floor: 0.4 is silent and 0.6 ticks.
INSTANTIATE_TEST_SUITE_P(
    Turns, AimStep,
    testing::Values(AimTurn{"JustShortOfFour", 4, 3.95f, false}, AimTurn{"JustPastFour", 4, 4.05f, true},
                    AimTurn{"JustShortOfOne", 1, 0.95f, false}, AimTurn{"PastOne", 1, 1.2f, true},
                    AimTurn{"ZeroStepStillNeedsHalfADegree", 0, 0.4f, false},
                    AimTurn{"ZeroStepPastHalfADegree", 0, 0.6f, true},
                    AimTurn{"HalfTurnBack", 4, 180, true}),
    [](const testing::TestParamInfo<AimTurn>& info) { return std::string(info.param.name); });

// A turn of exactly one step is reached: right angles and half turns are exact in float.
TEST_F(LevelSoundsTest, ATurnOfExactlyOneStepTicks) {
  auto* sounds = engine::GameObject::Create("Sounds")->AddComponent<LevelSounds>();
  sounds->_aimStep = 90;
  LevelSounds::Aim({1, 0, 0});
  EXPECT_TRUE(LevelSounds::Aim({0, 1, 0}));
  // The tick at +y became the reference, so this is another 90 degrees and not 180 from the start.
  EXPECT_TRUE(LevelSounds::Aim({-1, 0, 0}));
  // The step is changed in mid-drag and applies to the next call, which turns 180 degrees from the
  // last tick at -x.
  sounds->_aimStep = 180;
  EXPECT_TRUE(LevelSounds::Aim({1, 0, 0}));
}

// Rounding must not make a held, still aim tick: the same direction again is no turn at all.
TEST_F(LevelSoundsTest, AStillAimNeverTicks) {
  engine::GameObject::Create("Sounds")->AddComponent<LevelSounds>();
  int ticks = 0;
  for (int i = 0; i < 720; ++i) {
    // The directions vary in length and lean slightly out of the plane, which exposes rounding
    // that unit vectors might hide.
    const engine::Vector3 d(std::cos(i * 0.37f) * (1 + i % 7), std::sin(i * 0.37f) * (1 + i % 5), 0.1f * (i % 3));
    // Releasing first makes the next Aim only take d as the reference, so each pass is independent
    // of the one before.
    LevelSounds::AimReleased();
    LevelSounds::Aim(d);
    if (LevelSounds::Aim(d)) ++ticks;
    // Scaling changes the length but not the direction, so this is no turn either.
    if (LevelSounds::Aim(d * 3.0f)) ++ticks;
  }
  EXPECT_EQ(ticks, 0);
}

// No turn is wider than half a circle, so a step of a full turn never ticks, not even when the aim
// swings straight back.
TEST_F(LevelSoundsTest, AFullTurnStepNeverTicks) {
  engine::GameObject::Create("Sounds")->AddComponent<LevelSounds>()->_aimStep = 360;
  int ticks = 0;
  for (int i = 0; i < 720; ++i) {
    const engine::Vector3 d(std::cos(i * 0.37f) * (1 + i % 7), std::sin(i * 0.37f) * (1 + i % 5), 0.1f * (i % 3));
    LevelSounds::AimReleased();
    LevelSounds::Aim(d);
    // This turn is 180 degrees, the widest there is and still half the step.
    if (LevelSounds::Aim(d * -1.0f)) ++ticks;
    if (LevelSounds::Aim(d * 2.0f)) ++ticks;
  }
  EXPECT_EQ(ticks, 0);
}

// With the loopback device open, so that the sources' sounds are rendered and counted.
class LevelSoundsHeard : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    oldRoot_ = engine::content::ContentLoader::root();
    engine::content::ContentLoader::SetRoot(CANNON_SOURCE_DIR);
    engine::Audio::Close();
    engine::AudioOptions o;
    o.loopback = true;
    ASSERT_TRUE(engine::Audio::Open(o));
    engine::Audio::SetRenderSink([this](const std::int16_t* s, int frames) { samples_.insert(samples_.end(), s, s + 2 * frames); });
    auto* go = engine::GameObject::Create("Sounds");
    sounds_ = go->AddComponent<LevelSounds>();
    Source(go, LevelSounds::kCoin, "coin.ogg");
    Source(go, LevelSounds::kAim, "aim_tick.ogg");
  }
  void TearDown() override {
    engine::Audio::Close();
    engine::Audio::SetRenderSink(nullptr);
    EngineTest::TearDown();
    engine::AudioClip::ClearCache();
    engine::content::ContentLoader::SetRoot(oldRoot_);
  }
  // A cue: a child named `cue` with a source of `clip`.
  static engine::AudioSource* Source(engine::GameObject* parent, std::string_view cue, const std::string& clip) {
    auto* go = engine::GameObject::Create(std::string(cue));
    go->transform()->SetParent(parent->transform());
    auto* src = go->AddComponent<engine::AudioSource>();
    src->clip = "content/audio/" + clip;
    src->volume = 0.25f;
    return src;
  }
  // Largest absolute sample rendered so far from sample frame `from` on.
  int PeakFrom(std::size_t from) const {
    int peak = 0;
    for (std::size_t i = 2 * from; i < samples_.size(); ++i) peak = std::max(peak, std::abs(int(samples_[i])));
    return peak;
  }

  LevelSounds* sounds_ = nullptr;
  std::vector<std::int16_t> samples_;
  std::string oldRoot_;
};

TEST_F(LevelSoundsHeard, ACoinPlaysTheTablesCoinAtItsOwnVolume) {
  LevelSounds::PlayCoin();
  EXPECT_EQ(engine::Audio::voicesInUse(), 1);
  engine::Engine::RunFrames(60);
  const int viaTable = PeakFrom(0);
  ASSERT_EQ(engine::Audio::voicesInUse(), 0) << "the coin has rung out";
  const std::size_t mark = samples_.size() / 2;
  sounds_->Cue(LevelSounds::kCoin)->PlayOneShot();
  engine::Engine::RunFrames(60);
  const int direct = PeakFrom(mark);
  EXPECT_GT(direct, 500);
  EXPECT_NEAR(viaTable, direct, direct / 50);
}

TEST_F(LevelSoundsHeard, AnAimTickPlaysTheTablesTick) {
  LevelSounds::Aim(At(0));
  // The first direction is only taken as the reference, so no voice starts until the 10 degree
  // turn passes the 4 degree step.
  EXPECT_EQ(engine::Audio::voicesInUse(), 0);
  ASSERT_TRUE(LevelSounds::Aim(At(10)));
  EXPECT_EQ(engine::Audio::voicesInUse(), 1);
}

TEST_F(LevelSoundsHeard, ACueWithoutAChildIsSilentAndWarnedOnceAndAnInactiveOneIsSilent) {
  engine::LogCapture log;
  LevelSounds::Play(LevelSounds::kShot);
  LevelSounds::Play(LevelSounds::kShot);
  LevelSounds::Play(LevelSounds::kCoin);
  EXPECT_EQ(engine::Audio::voicesInUse(), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "no cue \"Shot\""), 1);
  sounds_->Cue(LevelSounds::kCoin)->gameObject()->SetActive(false);
  LevelSounds::Play(LevelSounds::kCoin);
  EXPECT_EQ(engine::Audio::voicesInUse(), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "no cue"), 1);
}

TEST_F(LevelSoundsHeard, ACueIsTheChildOfItsNameAndOnlyAChildWithASource) {
  auto* bare = engine::GameObject::Create("Shot");
  bare->transform()->SetParent(sounds_->transform());
  EXPECT_EQ(sounds_->Cue(LevelSounds::kShot), nullptr);
  EXPECT_EQ(sounds_->CueNames(), (std::vector<std::string>{"Coin", "Aim"}));
}

// The cue list is the shipped table's: each child of content/templates/level_sounds.json with a
// source is a cue, its clip is on disk and made by a recipe of scripts/make-audio.sh; every cue the
// game plays is there, and every cue there that does not play by itself (the music loop) is one
// the game plays. A new sound is a clip, a recipe line and a cue; this test needs no edit for it.
TEST(LevelSoundCues, TheShippedTableHoldsEveryPlayedCueEachWithAClipItsRecipeMakes) {
  level_run::LevelRun run;
  ASSERT_TRUE(run.LoadLevel(1));
  LevelSounds* sounds = LevelSounds::current();
  ASSERT_NE(sounds, nullptr);
  std::ifstream script(std::string(CANNON_SOURCE_DIR) + "/scripts/make-audio.sh");
  std::stringstream text;
  text << script.rdbuf();
  std::smatch list;
  const std::string recipes = text.str();
  ASSERT_TRUE(std::regex_search(recipes, list, std::regex(R"(\nall=\(([^)]*)\))")));
  std::vector<std::string> made;
  std::istringstream names(list[1].str());
  for (std::string n; names >> n;) made.push_back(n);

  const std::vector<std::string> cues = sounds->CueNames();
  ASSERT_FALSE(cues.empty());
  for (const std::string& cue : cues) {
    engine::AudioSource* source = sounds->Cue(cue);
    ASSERT_NE(source, nullptr) << cue;
    EXPECT_TRUE(std::filesystem::is_regular_file(std::string(CANNON_SOURCE_DIR) + "/" + source->clip))
        << cue << ": " << source->clip;
    const std::string stem = std::filesystem::path(source->clip).stem().string();
    EXPECT_NE(std::find(made.begin(), made.end(), stem), made.end()) << cue << ": no recipe makes " << stem;
    const auto& played = LevelSounds::PlayedCues();
    if (!source->playOnAwake) {
      EXPECT_NE(std::find(played.begin(), played.end(), cue), played.end()) << cue << " is never played";
    }
  }
  for (std::string_view cue : LevelSounds::PlayedCues())
    EXPECT_NE(std::find(cues.begin(), cues.end(), cue), cues.end()) << cue << " is not in the table";
}

}  // namespace
