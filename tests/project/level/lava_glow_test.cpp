// LavaGlow: the lava's emission eases between dim and bright in a slow wave, each pool from its own
// point of the wave; the embers cover the pool's width; the hidden copy of the level (renderer
// off) is left alone.

#include "project/level/lava_glow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "tests/support/engine_test.h"

using engine::Color;
using engine::Vector3;

namespace {

// Checks LavaGlow by building cube pools, running the headless engine for a known number of frames
// and reading the emission colour back from the renderer's overrides. The wave formula is tested
// first, GlowAt against a plain blend of kDim and kBright, and the frame tests then use GlowAt for
// their expected colours. They rely on frames of 1/60 s, so n frames after the start the pool's
// clock has moved by n/60 s. The blend ends repeat the component's default colours and must change
// with them.
const Color kDim(0.35f, 0.04f, 0.0f, 1.0f);
const Color kBright(0.85f, 0.35f, 0.02f, 1.0f);

// The default glow at wave weight `w` (0 dim, 1 bright).
Color Between(float w) {
  // Weight 0.5, for example, gives red 0.60, green 0.195 and blue 0.01; alpha stays 1 throughout.
  return Color(kDim.r + (kBright.r - kDim.r) * w, kDim.g + (kBright.g - kDim.g) * w,
               kDim.b + (kBright.b - kDim.b) * w, 1.0f);
}

void ExpectColor(Color a, Color b, float eps = 1e-5f) {
  EXPECT_NEAR(a.r, b.r, eps);
  EXPECT_NEAR(a.g, b.g, eps);
  EXPECT_NEAR(a.b, b.b, eps);
  EXPECT_NEAR(a.a, b.a, eps);
}

class LavaGlowTest : public test_support::EngineTest {
 protected:
  // A lava pool (a cube with a renderer) at `position`.
  static LavaGlow* Pool(Vector3 position, Vector3 scale = Vector3(1, 1, 1)) {
    engine::GameObject* lava = engine::CreatePrimitive(engine::PrimitiveType::Cube);
    lava->SetName("Lava");
    // The transform is set before the component is added, because both the wave's starting point
    // and the ember radius depend on it.
    lava->transform()->SetPosition(position);
    lava->transform()->SetLocalScale(scale);
    return lava->AddComponent<LavaGlow>();
  }
  // Returns a copy: a change to it reaches the renderer only through SetPropertyBlock.
  static engine::MaterialOverrides Overrides(const LavaGlow* glow) {
    engine::MaterialOverrides block;
    glow->GetComponent<engine::Renderer>()->GetPropertyBlock(block);
    return block;
  }
  static Color Emission(const LavaGlow* glow) {
    // The fallback of -1 lies outside the glow's range, so a missing override fails the comparison
    // instead of passing for a dark colour.
    return Overrides(glow).GetColor("_EmissionColor", Color(-1, -1, -1, -1));
  }
};

struct WavePoint {
  const char* name;
  float seconds;
  float weight;  // 0 = dim, 1 = bright
};
void PrintTo(const WavePoint& c, std::ostream* os) { *os << c.name; }

class LavaWave : public test_support::EngineTestWithParam<WavePoint> {};

// 0.6 waves per second: a period of 1/0.6 s, starting at the middle and rising.
TEST_P(LavaWave, GlowAtFollowsTheWave) {
  LavaGlow glow;
  ExpectColor(glow.GlowAt(GetParam().seconds), Between(GetParam().weight));
}

// One period is about 1.667 s. A twelfth of it is 30 degrees, whose sine is 0.5, so the weight is
// 0.5 + 0.5 * 0.5 = 0.75.
INSTANTIATE_TEST_SUITE_P(
    Points, LavaWave,
    testing::Values(WavePoint{"Start", 0.0f, 0.5f}, WavePoint{"TwelfthPeriod", 1.0f / (12 * 0.6f), 0.75f},
                    WavePoint{"QuarterPeriodBright", 1.0f / (4 * 0.6f), 1.0f},
                    WavePoint{"HalfPeriod", 1.0f / (2 * 0.6f), 0.5f},
                    WavePoint{"ThreeQuartersDim", 3.0f / (4 * 0.6f), 0.0f},
                    WavePoint{"SecondPeriodQuarter", 1.0f / 0.6f + 1.0f / (4 * 0.6f), 1.0f}),
    [](const testing::TestParamInfo<WavePoint>& info) { return std::string(info.param.name); });

TEST_F(LavaGlowTest, EachFrameWritesTheGlowOfThePoolsOwnClock) {
  // A pool starts |0.37 x + 0.23 y| seconds into the wave (z plays no part), then runs with the
  // scene's clock.
  struct Case {
    Vector3 position;
    float start;
  };
  // For (1, -3) the sum is 0.37 - 0.69 = -0.32, giving 0.32: the absolute value is taken of the
  // whole sum, as separate terms would give 1.06.
  const Case cases[] = {{{0, 0, 5}, 0.0f}, {{2, 1, 0}, 0.97f}, {{-2, -1, 3}, 0.97f}, {{1, -3, 0}, 0.32f}};
  LavaGlow* pools[4];
  for (int i = 0; i < 4; ++i) pools[i] = Pool(cases[i].position);
  engine::Engine::RunFrames(7);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    ExpectColor(Emission(pools[i]), pools[i]->GlowAt(cases[i].start + 7 / 60.0f));
  }
}

TEST_F(LavaGlowTest, NeighbouringPoolsDoNotPulseTogether) {
  LavaGlow* a = Pool(Vector3(0, 0, 0));
  LavaGlow* b = Pool(Vector3(3, 0, 0));
  engine::Engine::RunFrames(3);
  // Pool b starts 1.11 s into the wave, so after three frames the reds differ by about 0.28.
  EXPECT_GT(std::fabs(Emission(a).r - Emission(b).r), 0.05f);
}

TEST_F(LavaGlowTest, OtherOverridesOfTheRendererSurvive) {
  LavaGlow* glow = Pool(Vector3(0, 0, 0));
  engine::Engine::RunFrame();
  // The block is read after a frame has written the emission, so the next write has to keep a
  // value it did not set itself.
  engine::MaterialOverrides block = Overrides(glow);
  block.SetFloat("_Alpha", 0.5f);
  glow->GetComponent<engine::Renderer>()->SetPropertyBlock(block);
  engine::Engine::RunFrame();
  EXPECT_FLOAT_EQ(Overrides(glow).GetFloat("_Alpha", -1), 0.5f);
  ExpectColor(Emission(glow), glow->GlowAt(2 / 60.0f));
}

TEST_F(LavaGlowTest, AHiddenPoolIsLeftAloneAndItsWaveWaits) {
  LavaGlow* glow = Pool(Vector3(0, 0, 0));
  auto* renderer = glow->GetComponent<engine::Renderer>();
  renderer->SetEnabled(false);
  engine::LogCapture log;
  engine::Engine::RunFrames(5);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  EXPECT_FALSE(Overrides(glow).HasVector("_EmissionColor"));
  renderer->SetEnabled(true);
  engine::Engine::RunFrames(2);
  // Only the two visible frames count; a clock running through the five hidden ones would stand at
  // 7/60 s.
  ExpectColor(Emission(glow), glow->GlowAt(2 / 60.0f));
}

TEST_F(LavaGlowTest, WithoutARendererNothingHappens) {
  engine::LogCapture log;
  auto* glow = engine::GameObject::Create("Bare")->AddComponent<LavaGlow>();
  engine::Engine::RunFrames(3);
  EXPECT_TRUE(glow->enabled());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(LavaGlowTest, EmbersCoverThePoolsWidth) {
  struct Case {
    Vector3 scale;
    float radius;
  };
  // The radius is 0.45 of the x scale, 6 giving 2.7; a mirrored pool of -4 uses its absolute width
  // and gives 1.8.
  for (const Case& c : {Case{{6, 1, 2}, 2.7f}, Case{{-4, 1, 1}, 1.8f}}) {
    LavaGlow* glow = Pool(Vector3(0, 0, 0), c.scale);
    engine::GameObject* smoke = engine::GameObject::Create("Embers");
    smoke->transform()->SetParent(glow->transform(), false);
    // The embers must be assigned before the first frame, since Start sets their radius.
    glow->_embers = smoke->AddComponent<engine::ParticleSystem>();
    engine::Engine::RunFrame();  // Start
    EXPECT_NEAR(glow->_embers->radius, c.radius, 1e-5f) << c.scale.x;
  }
}

}  // namespace
