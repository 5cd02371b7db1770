// FlagWave: the finish flag keeps its world size on a scaled platform, and its cloth strips follow
// a sine wave that travels away from the pole and grows towards the free end; nothing moves on the
// hidden copy of the level (first strip's renderer off).

#include "project/level/flag_wave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/renderer.h"
#include "tests/support/engine_test.h"
#include "tests/support/level_run.h"

using engine::Vector3;

namespace {

constexpr int kStrips = 4;

// Where strip `i` of `n` (0 at the pole) sits at `seconds` with the default wave: it leaves its
// rest position along y and z only, by the amplitude times its reach (i + 1) / n, at the phase of
// a wave of 1.4 cycles per second that lags 0.9 radians per strip.
Vector3 Expected(Vector3 rest, int i, int n, float seconds) {
  const float w = std::sin(seconds * 1.4f * 6.2831853f - static_cast<float>(i) * 0.9f);
  const float a = 0.12f * static_cast<float>(i + 1) / static_cast<float>(n);
  return rest + Vector3(0, 0.5f * w * a, w * a);
}

Vector3 Rest(int i) { return Vector3(0.1f * static_cast<float>(i), 0.5f, 0.25f * static_cast<float>(i + 1)); }

// A flag root under a platform, with four cloth strips (each with a renderer) as its children. The
// root is inactive until Place(), so that fields can be set before Awake.
class FlagWaveTest : public test_support::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    platform = engine::GameObject::Create("Platform");
    flag = engine::GameObject::Create("Flag");
    flag->transform()->SetParent(platform->transform(), false);
    flag->SetActive(false);
    for (int i = 0; i < kStrips; ++i) {
      engine::GameObject* s = engine::CreatePrimitive(engine::PrimitiveType::Cube);
      s->SetName("Cloth" + std::to_string(i));
      s->transform()->SetParent(flag->transform(), false);
      s->transform()->SetLocalPosition(Rest(i));
      strips.push_back(s->transform());
    }
    wave = flag->AddComponent<FlagWave>();
  }
  void Place() { flag->SetActive(true); }
  Vector3 At(int i) const { return strips[i]->localPosition(); }
  void ExpectAtRest() const {
    for (int i = 0; i < kStrips; ++i) level_run::ExpectNear(At(i), Rest(i), 1e-6f);
  }

  engine::GameObject* platform = nullptr;
  engine::GameObject* flag = nullptr;
  std::vector<engine::Transform*> strips;
  FlagWave* wave = nullptr;
};

struct PlatformScale {
  const char* name;
  Vector3 scale;
  Vector3 flagScale;  // the flag's local scale after Awake
};
void PrintTo(const PlatformScale& c, std::ostream* os) { *os << c.name; }

class FlagOnAScaledPlatform : public FlagWaveTest, public testing::WithParamInterface<PlatformScale> {};

TEST_P(FlagOnAScaledPlatform, KeepsItsWorldSize) {
  platform->transform()->SetLocalScale(GetParam().scale);
  Place();
  level_run::ExpectNear(flag->transform()->localScale(), GetParam().flagScale, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Scales, FlagOnAScaledPlatform,
    testing::Values(PlatformScale{"Unscaled", {1, 1, 1}, {1, 1, 1}},
                    PlatformScale{"StretchedAndSquashed", {2, 0.5f, 4}, {0.5f, 2, 0.25f}},
                    PlatformScale{"FlatAxisIsLeftAlone", {2, 0, 1}, {0.5f, 1, 1}},
                    PlatformScale{"Mirrored", {-2, 1, 1}, {-0.5f, 1, 1}}),
    [](const testing::TestParamInfo<PlatformScale>& info) { return std::string(info.param.name); });

TEST_F(FlagWaveTest, AFlagWithoutParentKeepsItsOwnScale) {
  flag->transform()->SetParent(nullptr, false);
  flag->transform()->SetLocalScale(Vector3(3, 3, 3));
  Place();
  level_run::ExpectNear(flag->transform()->localScale(), Vector3(3, 3, 3));
}

TEST_F(FlagWaveTest, PoseFollowsTheTravellingWaveFromEachStripsRestPosition) {
  Place();
  for (float t : {0.0f, 0.1f, 0.37f, 1.25f}) {
    wave->Pose(t);
    for (int i = 0; i < kStrips; ++i) level_run::ExpectNear(At(i), Expected(Rest(i), i, kStrips, t), 1e-5f);
  }
  // The free end swings by the full amplitude along z (half of it along y), a quarter period in.
  wave->Pose(0.25f / 1.4f + 3 * 0.9f / (1.4f * 6.2831853f));
  level_run::ExpectNear(At(3) - Rest(3), Vector3(0, 0.06f, 0.12f), 1e-5f);
}

TEST_F(FlagWaveTest, UpdateWavesWithTheScenesClock) {
  Place();
  engine::Engine::RunFrames(20);
  for (int i = 0; i < kStrips; ++i) level_run::ExpectNear(At(i), Expected(Rest(i), i, kStrips, 20 / 60.0f), 1e-5f);
}

TEST_F(FlagWaveTest, NamedStripsAreTheClothAndTheOtherChildrenStayPut) {
  wave->_segments = {strips[2], strips[0]};
  Place();
  wave->Pose(0.3f);
  level_run::ExpectNear(At(2), Expected(Rest(2), 0, 2, 0.3f), 1e-5f);
  level_run::ExpectNear(At(0), Expected(Rest(0), 1, 2, 0.3f), 1e-5f);
  level_run::ExpectNear(At(1), Rest(1), 1e-6f);
  level_run::ExpectNear(At(3), Rest(3), 1e-6f);
}

TEST_F(FlagWaveTest, AMissingStripIsSkippedAndTheOthersKeepTheirReach) {
  wave->_segments = {strips[0], nullptr, strips[2], strips[3]};
  Place();
  wave->Pose(0.6f);
  level_run::ExpectNear(At(0), Expected(Rest(0), 0, 4, 0.6f), 1e-5f);
  level_run::ExpectNear(At(1), Rest(1), 1e-6f);
  level_run::ExpectNear(At(3), Expected(Rest(3), 3, 4, 0.6f), 1e-5f);
}

TEST_F(FlagWaveTest, AFlagWithoutStripsRunsQuietly) {
  engine::GameObject* bare = engine::GameObject::Create("BareFlag");
  bare->transform()->SetParent(platform->transform(), false);
  engine::LogCapture log;
  auto* empty = bare->AddComponent<FlagWave>();
  engine::Engine::RunFrames(3);
  EXPECT_TRUE(empty->_segments.empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(FlagWaveTest, AStripAddedAfterPlacingStaysWhereItIs) {
  Place();
  engine::GameObject* extra = engine::GameObject::Create("Extra");
  extra->transform()->SetParent(flag->transform(), false);
  extra->transform()->SetLocalPosition(Vector3(9, 9, 9));
  wave->_segments.push_back(extra->transform());
  wave->Pose(0.2f);
  level_run::ExpectNear(extra->transform()->localPosition(), Vector3(9, 9, 9), 1e-6f);
  level_run::ExpectNear(At(3), Expected(Rest(3), 3, 5, 0.2f), 1e-5f);
}

TEST_F(FlagWaveTest, AStripTakenOffAfterPlacingStopsWaving) {
  Place();
  wave->_segments.pop_back();
  wave->Pose(0.2f);
  level_run::ExpectNear(At(3), Rest(3), 1e-6f);
  level_run::ExpectNear(At(2), Expected(Rest(2), 2, 3, 0.2f), 1e-5f);
}

// Which frames move the cloth: a flag whose first strip is drawn (or has no renderer at all)
// waves; the hidden copy (first strip's renderer off) and a flag without a first strip do not.
struct Visibility {
  const char* name;
  std::function<void(FlagWaveTest&)> arrange;
  bool waves;
};
void PrintTo(const Visibility& c, std::ostream* os) { *os << c.name; }

class FlagVisibility : public FlagWaveTest, public testing::WithParamInterface<Visibility> {
 public:
  static engine::Renderer* RendererOf(engine::Transform* t) { return t->gameObject()->GetComponent<engine::Renderer>(); }
};

TEST_P(FlagVisibility, OnlyAShownFlagWaves) {
  GetParam().arrange(*this);
  engine::LogCapture log;
  Place();
  engine::Engine::RunFrames(10);
  bool moved = false;
  for (int i = 0; i < kStrips; ++i) moved = moved || (At(i) - Rest(i)).sqrMagnitude() > 1e-10f;
  EXPECT_EQ(moved, GetParam().waves);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << "a flag that does not wave skips its frames quietly";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FlagVisibility,
    testing::Values(
        Visibility{"Shown", [](FlagWaveTest&) {}, true},
        Visibility{"FirstStripHidden",
                   [](FlagWaveTest& t) { FlagVisibility::RendererOf(t.strips[0])->SetEnabled(false); }, false},
        Visibility{"OnlyALaterStripHidden",
                   [](FlagWaveTest& t) { FlagVisibility::RendererOf(t.strips[1])->SetEnabled(false); }, true},
        Visibility{"FirstStripWithoutRenderer",
                   [](FlagWaveTest& t) {
                     engine::Destroy(FlagVisibility::RendererOf(t.strips[0]));
                     engine::Engine::RunFrame();
                   },
                   true},
        Visibility{"FirstStripMissing",
                   [](FlagWaveTest& t) {
                     t.wave->_segments = {nullptr, t.strips[1], t.strips[2], t.strips[3]};
                   },
                   false}),
    [](const testing::TestParamInfo<Visibility>& info) { return std::string(info.param.name); });

}  // namespace
