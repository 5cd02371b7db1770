/*
 * Checks that tweens move and scale transforms over time, follow their ease, and call back at the
 * end. Each test starts tweens on a fresh object, steps the engine by frames and then reads the
 * transform, the callback's effect or the log.
 */
#include "engine/core/tween.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "tests/engine/core/recorder.h"

namespace engine {
namespace {

using TweenTest = ::engine::testing::EngineTest;

TEST_F(TweenTest, ScalePulseReachesTargetAndComesBack) {
  // A fire pulse: grow to twice the size in 0.2 s, then shrink back in 0.2 s (60 fps).
  Transform* t = GameObject::Create("Canon")->transform();
  Vector3 reachedAt{};
  Tween::Scale(*t, t->localScale() * 2.0f, 0.2f).OnComplete([&] {
    reachedAt = t->localScale();
    Tween::Scale(*t, t->localScale() / 2.0f, 0.2f);
  });
  // At 60 frames a second, 0.2 s is 12 frames, so after 11 the pulse is still short of its target.
  Engine::RunFrames(11);
  EXPECT_LT(t->localScale().x, 2.0f);
  Engine::RunFrame();  // 0.2 s after the start
  EXPECT_FLOAT_EQ(reachedAt.x, 2.0f);
  EXPECT_FLOAT_EQ(t->localScale().x, 2.0f);
  Engine::RunFrames(12);  // 0.4 s
  EXPECT_FLOAT_EQ(t->localScale().x, 1.0f);
  EXPECT_EQ(Tween::activeCount(), 0);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  // The frame time outlives the test, so the last line sets it back. A step of 0.1 s in a 0.4 s
  // move is a quarter: 1 - 0.75 * 0.75 = 0.4375, which puts x at 4.375.
  Engine::SetHeadlessFrameTime(0.1);
  Transform* t = GameObject::Create("A")->transform();
  Tween::Move(*t, {10, 0, 0}, 0.4f);
  EXPECT_FLOAT_EQ(t->position().x, 0.0f);
  Engine::RunFrame();  // quarter way: out-quad gives 0.4375
  EXPECT_NEAR(t->position().x, 10.0f * EaseValue(Ease::OutQuad, 0.25f), 1e-4f);
  EXPECT_NEAR(EaseValue(Ease::OutQuad, 0.25f), 0.4375f, 1e-6f);
  Engine::SetHeadlessFrameTime(1.0 / 60.0);
}

TEST_F(TweenTest, KillStopsWithoutCallbackUnlessCompleting) {
  Transform* t = GameObject::Create("A")->transform();
  int completed = 0;
  Tween a = Tween::LocalMove(*t, {1, 0, 0}, 1.0f).OnComplete([&] { ++completed; });
  Engine::RunFrames(3);
  a.Kill();
  EXPECT_FALSE(a.IsActive());
  Engine::RunFrames(100);
  EXPECT_EQ(completed, 0);
  Tween b = Tween::LocalMove(*t, {5, 0, 0}, 1.0f).OnComplete([&] { ++completed; });
  // Passing true jumps to the end value and runs the callback within the call; no frame is needed.
  b.Kill(true);
  EXPECT_EQ(completed, 1);
  EXPECT_FLOAT_EQ(t->localPosition().x, 5.0f);
}

TEST_F(TweenTest, DestroyedTargetEndsSilently) {
  GameObject* obj = GameObject::Create("A");
  int completed = 0;
  Tween::Move(*obj->transform(), {1, 0, 0}, 0.1f).OnComplete([&] { ++completed; });
  Destroy(obj);
  // The move would finish after 6 frames, so 20 leave ample time for a stray callback to show up.
  Engine::RunFrames(20);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(Tween::activeCount(), 0);
}

TEST_F(TweenTest, FailingCallbackIsLogged) {
  LogCapture capture;
  Transform* t = GameObject::Create("Projectile")->transform();
  Tween::Scale(*t, {2, 2, 2}, 0.05f).OnComplete([] { throw std::runtime_error("callback broke"); });
  Engine::RunFrames(10);
  // The exception must not escape the frame; the error carries both its message and the name of
  // the target.
  EXPECT_EQ(capture.Count(LogLevel::Error, "callback broke"), 1);
  EXPECT_EQ(capture.Count(LogLevel::Error, "Projectile"), 1);
}

}  // namespace
}  // namespace engine
