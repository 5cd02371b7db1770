/*
 * Checks that FirstScene, placed in build index 0, waits two frames after its first one, then
 * opens the stored level, and that the target frame rate ends up at 60.
 */
#include "template/levels/first_scene.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "template/analytics/analytics_handler.h"
#include "template/di/mono_di.h"
#include "template/levels/scene_progression.h"
#include "tests/support/test_scenes.h"
#include "tests/support/engine_test.h"

namespace {

using test_support::MakeObject;

class FirstSceneTest : public test_support::EngineTest {};

TEST_F(FirstSceneTest, ForwardsToTheStoredLevelAfterTwoFramesAtSixtyFramesPerSecond) {
  test_support::ScopedDataDirectory dir;
  // Level 2 and not 1, so that simply opening the next build index would fail the test.
  engine::Prefs::SetInt("CurrentScene", 2);
  // Starts from another rate, so the 60 at the end must have been set during the run.
  engine::Application::SetTargetFrameRate(30);
  auto root = [](engine::Scene& s) {
    engine::GameObject* r = MakeObject(s, "System");
    r->AddComponent<MonoDI>();
    r->AddComponent<SceneProgression>();
    r->AddComponent<AnalyticsHandler>();
    return r;
  };
  test_support::UseScenes({[&](engine::Scene& s) { root(s)->AddComponent<FirstScene>(); },
                           [&](engine::Scene& s) { root(s); }, [&](engine::Scene& s) { root(s); }});
  ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate(0));
  engine::Engine::RunFrames(2);  // its first frame, then one waited frame
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->buildIndex(), 0);
  EXPECT_FALSE(engine::SceneManager::isLoadPending());
  // The load is requested and carried out within this third frame, so the active scene has already
  // changed when it returns.
  engine::Engine::RunFrame();  // the second waited frame: forwards
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->buildIndex(), 2);
  EXPECT_EQ(engine::Application::targetFrameRate(), 60);
}

}  // namespace
