/*
 * Checks that the time service component runs its updaters from the engine's frame loop, once per
 * frame with the engine's frame time, and stops when they are unregistered or the component is
 * disabled.
 */
#include "template/time/time_service_mono.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "tests/support/engine_test.h"

namespace {

class FrameRecorder : public IUpdater {
 public:
  void OnUpdate(float& deltaTime) override { deltas.push_back(deltaTime); }
  std::vector<float> deltas;
};

class TimeServiceMonoTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    test_support::EngineTest::SetUp();
    // A fixed frame time makes the deltas predictable: each recorded one has to be 0.025.
    engine::Engine::SetHeadlessFrameTime(0.025);
  }
};

}  // namespace

TEST_F(TimeServiceMonoTest, RunsRegisteredUpdatersEveryFrameWithTheFrameTime) {
  engine::GameObject* object = engine::GameObject::Create("Time");
  auto* mono = object->AddComponent<TimeServiceMono>();
  FrameRecorder recorder;
  mono->Register(&recorder);
  engine::Engine::RunFrames(3);
  ASSERT_EQ(recorder.deltas.size(), 3u);
  for (float d : recorder.deltas) EXPECT_FLOAT_EQ(d, 0.025f);
  // The frame after this must add nothing, so the count stays at 3.
  mono->UnRegister(&recorder);
  engine::Engine::RunFrame();
  EXPECT_EQ(recorder.deltas.size(), 3u);
}

TEST_F(TimeServiceMonoTest, DisabledComponentRunsNothing) {
  engine::GameObject* object = engine::GameObject::Create("Time");
  auto* mono = object->AddComponent<TimeServiceMono>();
  FrameRecorder recorder;
  mono->Register(&recorder);
  // The recorder stays registered, so the disabled component alone accounts for the empty list.
  mono->SetEnabled(false);
  engine::Engine::RunFrames(2);
  EXPECT_TRUE(recorder.deltas.empty());
}
