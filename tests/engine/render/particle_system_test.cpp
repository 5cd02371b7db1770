/*
 * Follows a particle system from Play through emission to the death of its last particle, and
 * checks looping, the particle cap and copying. The fixture's system emits one burst of 12, has no
 * steady rate, emits for 0.2 s and gives each particle 0.5 s to live. Most tests step time by hand
 * with Simulate; one lets engine frames do it. Emitting and playing are separate states: a system
 * still plays while its old particles live.
 */
#include "engine/render/particle_system.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "tests/support/engine_test.h"

namespace engine {
namespace {

class ParticleSystemTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    test_support::EngineTest::SetUp();
    GameObject* o = GameObject::Create("Effect");
    o->SetActive(false);  // configure before it wakes
    ps = o->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->burstCount = 12;
    ps->rateOverTime = 0;
    ps->startLifetime = 0.5f;
    ps->duration = 0.2f;
    o->SetActive(true);
  }
  ParticleSystem* ps = nullptr;
};

TEST_F(ParticleSystemTest, BurstLivesItsLifetimeThenTheSystemStops) {
  EXPECT_FALSE(ps->isPlaying());
  ps->Play();
  EXPECT_EQ(ps->particleCount(), 12);
  // 0.3 s is past the 0.2 s duration but short of the 0.5 s lifetime. The next step reaches 0.6 s
  // and ends every particle.
  ps->Simulate(0.3f);
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 12);
  ps->Simulate(0.3f);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleSystemTest, PlayWhilePlayingBurstsAgainAtTheNewPlace) {
  ps->Play();
  ps->transform()->SetPosition({5, 0, 0});
  ps->Play();
  EXPECT_EQ(ps->particleCount(), 24);
  EXPECT_NEAR(ps->particles().back().position.x, 5.0f, 1e-4);
  EXPECT_NEAR(ps->particles().front().position.x, 0.0f, 1e-4);  // world-space: the first burst stays
}

TEST_F(ParticleSystemTest, LoopingBurstsOncePerCycleAndRateAddsUp) {
  ps->looping = true;
  ps->rateOverTime = 10;
  // Nothing dies within the simulated second, so the particle count equals the total emitted.
  ps->startLifetime = 100;
  ps->Play();
  for (int i = 0; i < 50; ++i) ps->Simulate(0.02f);  // 1 s = 5 cycles of 0.2 s
  // 1 burst at Play + 5 cycle starts (the last at exactly 1 s) and 10 from the rate.
  EXPECT_EQ(ps->particleCount(), 12 * 6 + 10);
  ps->Stop(true);
  EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleSystemTest, MaxParticlesCapsEmission) {
  ps->maxParticles = 5;
  ps->Play();
  EXPECT_EQ(ps->particleCount(), 5);
}

TEST_F(ParticleSystemTest, CopyStartsFreshAndPlaysOnAwake) {
  ps->Play();
  // Set after the original has started, so it matters only to the copy, which is already emitting
  // when Instantiate returns.
  ps->playOnAwake = true;
  ParticleSystem* copy = Instantiate(*ps);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, ps);
  EXPECT_EQ(copy->burstCount, 12);
  EXPECT_TRUE(copy->isEmitting());
  EXPECT_EQ(copy->particleCount(), 12);  // its own burst, not the original's particles
}

TEST_F(ParticleSystemTest, UpdatesOnScaledFrameTimeHeadless) {
  ps->Play();
  Engine::RunFrames(40);  // 40 / 60 s > lifetime
  EXPECT_FALSE(ps->isPlaying());
}

}  // namespace
}  // namespace engine
