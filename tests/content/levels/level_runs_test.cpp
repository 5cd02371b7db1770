// The shipped levels played headless from their scripted runs (tests/data/levels): every level is
// winnable, and level 1 shows the whole chain of one level in its log.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <fstream>
#include <ostream>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/content/content_loader.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/detail/internals.h"
#include "engine/physics/detail/world_impl.h"
#include "engine/physics/physics.h"
#include "project/controllers/camera_controller.h"
#include "project/controllers/canon_controller.h"
#include "project/controllers/projectile_controller.h"
#include "project/managers/canon_manager.h"
#include "tests/support/level_run.h"

using level_run::LevelRun;

struct WinningRun {
  const char* level;  // the level file, played at its place in the build list
  const char* script;
  int coins;  // the coin total the run collects
};
void PrintTo(const WinningRun& c, std::ostream* os) { *os << std::filesystem::path(c.level).stem().string(); }

class EveryLevelIsWinnable : public testing::TestWithParam<WinningRun> {};

TEST_P(EveryLevelIsWinnable, ScriptedRunReachesTheFinish) {
  LevelRun run;
  run.SetInputFile(GetParam().script);
  ASSERT_TRUE(run.LoadLevel(engine::content::ContentLoader::BuildIndexForScene(GetParam().level)));
  run.RunFrames(720);
  EXPECT_EQ(run.Count("GAME: shot from"), 3);
  EXPECT_GT(run.FrameOf("FinishPlat"), 0);
  EXPECT_EQ(run.Count("laval"), 0);
  EXPECT_EQ(run.Count("Lose"), 0);
  ASSERT_EQ(run.finishes().size(), 1u);
  EXPECT_TRUE(run.finishes()[0].IsWin);
  EXPECT_EQ(engine::Prefs::GetInt("Coins", 0), GetParam().coins);
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevelIsWinnable,
                         testing::Values(WinningRun{"content/levels/level1.json", "tests/data/levels/level1_win.json", 0},
                                         WinningRun{"content/levels/level2.json", "tests/data/levels/level2_win.json", 50},
                                         WinningRun{"content/levels/level3.json", "tests/data/levels/level3_win.json", 0}));

TEST(LevelPlay, Level1ChainOfCannonsToTheFinishThenTheWinRecord) {
  LevelRun run;
  run.SetInputFile("tests/data/levels/level1_win.json");
  ASSERT_TRUE(run.LoadLevel(1));
  auto* projectile = engine::FindObjectOfType<ProjectileController>();
  ASSERT_NE(projectile, nullptr);
  for (int i = 0; i < 720 && run.FrameOf("FinishPlat") < 0; ++i) run.RunFrames(1);
  run.RunFrames(2);
  // Snapped onto the platform, the character stays there through the win view's wait.
  const engine::Vector3 placed = projectile->transform()->position();
  run.RunFrames(300);
  EXPECT_LT(engine::Vector3::Distance(placed, projectile->transform()->position()), 1e-3f);
  run.RunFrames(static_cast<int>(720 - engine::Time::frameCount()));

  const auto shotA = run.FrameOf("GAME: shot from \"Cannon A\"");
  const auto caughtB = run.FrameOf("GAME: \"Cannon B\" caught the projectile");
  const auto shotB = run.FrameOf("GAME: shot from \"Cannon B\"");
  const auto caughtC = run.FrameOf("GAME: \"Cannon C\" caught the projectile");
  const auto shotC = run.FrameOf("GAME: shot from \"Cannon C\"");
  const auto finish = run.FrameOf("FinishPlat");
  ASSERT_GT(shotA, 0);
  EXPECT_GT(caughtB, shotA);
  EXPECT_GT(shotB, caughtB);
  EXPECT_GT(caughtC, shotB);
  EXPECT_GT(shotC, caughtC);
  ASSERT_GT(finish, shotC);
  EXPECT_EQ(run.Count("laval"), 0);
  EXPECT_EQ(run.Count("Lose"), 0);

  ASSERT_EQ(run.finishes().size(), 1u);
  EXPECT_TRUE(run.finishes()[0].IsWin);
  EXPECT_EQ(run.finishes()[0].AmountOfPoints, 200);
  // 5 s of 1/60 s frames after the contact.
  EXPECT_NEAR(static_cast<double>(run.finishes()[0].frame - finish), 300.0, 1.0);
}

// The physics world's free-step shortcut (engine/physics/detail/dynamics_world.h) on a real level:
// every step of level 1's winning run in which the solver would have nothing to do (no constraint,
// no contact point, no kinematic body in a pair that responds to contacts: read here from Bullet's
// own state after the step) is integrated directly, and the run up to the landing consists mostly
// of such steps.
// A fault that silently sends every step through the solver changes no position and fails here.
TEST(LevelPhysics, Level1FlightsTakeTheFreeStepShortcut) {
  LevelRun run;
  run.SetInputFile("tests/data/levels/level1_win.json");
  ASSERT_TRUE(run.LoadLevel(1));
  engine::detail::DynamicsWorld& world =
      engine::PhysicsInternals::ImplOf(engine::Physics::GetWorld(*engine::SceneManager::GetActiveScene())).world;
  ASSERT_TRUE(world.directFreeSteps);
  struct Counts {
    std::int64_t steps = 0, free = 0, freeTakenDirectly = 0, solvedAlthoughFree = 0;
  };
  auto counts = std::make_shared<Counts>();
  std::int64_t lastDirect = world.directSteps;
  const int hook = engine::Engine::AddFixedStepHook([&world, counts, &lastDirect, &run](float) {
    const bool direct = world.directSteps != lastDirect;
    lastDirect = world.directSteps;
    // The landing's handlers change the character's body during the step (after the solver), so
    // what Bullet holds afterwards no longer tells what the solver saw; the count ends there.
    if (run.FrameOf("FinishPlat") >= 0) return;
    bool free = world.getNumConstraints() == 0;
    btDispatcher* dispatcher = world.getDispatcher();
    for (int i = 0; free && i < dispatcher->getNumManifolds(); ++i) {
      const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
      if (!dispatcher->needsResponse(m->getBody0(), m->getBody1())) continue;
      if (m->getNumContacts() > 0 || m->getBody0()->isKinematicObject() || m->getBody1()->isKinematicObject()) free = false;
    }
    ++counts->steps;
    if (free) ++counts->free;
    if (free && direct) ++counts->freeTakenDirectly;
    if (free && !direct) ++counts->solvedAlthoughFree;
  });
  for (int i = 0; i < 720 && run.FrameOf("FinishPlat") < 0; ++i) run.RunFrames(1);
  engine::Engine::RemoveHook(hook);
  ASSERT_GT(run.FrameOf("FinishPlat"), 0);
  EXPECT_EQ(counts->solvedAlthoughFree, 0) << counts->free << " free steps of " << counts->steps;
  EXPECT_GT(counts->freeTakenDirectly, counts->steps / 2) << counts->free << " free steps of " << counts->steps;
}

// Wiring of a whole level: what a signal of the level's bus does reaches the screen. The projectile
// asks for tracking (OnTrackProjectile) once it is 5 units from the camera's line of sight in
// flight; the follow camera, subscribed at scene start, then moves with it before the next cannon
// catches it. Without the subscription the camera would stand still until the catch.
TEST(LevelWiring, TheCameraFollowsTheCharacterInFlight) {
  LevelRun run;
  run.SetInputFile("tests/data/levels/level1_win.json");
  ASSERT_TRUE(run.LoadLevel(1));
  auto* camera = engine::FindObjectOfType<CameraController>();
  auto* projectile = engine::FindObjectOfType<ProjectileController>();
  ASSERT_NE(camera, nullptr);
  ASSERT_NE(projectile, nullptr);
  for (int i = 0; i < 720 && run.FrameOf("GAME: shot from \"Cannon A\"") < 0; ++i) run.RunFrames(1);
  ASSERT_GT(run.FrameOf("GAME: shot from \"Cannon A\""), 0);
  const engine::Vector3 atShot = camera->transform()->position();
  bool tracked = false;
  float moved = 0;
  for (int i = 0; i < 300 && run.FrameOf("GAME: \"Cannon B\" caught the projectile") < 0; ++i) {
    run.RunFrames(1);
    tracked = tracked || camera->CameraStatus == CameraStatus::LookAtProjectile;
    moved = std::max(moved, engine::Vector3::Distance(atShot, camera->transform()->position()));
  }
  ASSERT_GT(run.FrameOf("GAME: \"Cannon B\" caught the projectile"), 0);
  EXPECT_TRUE(tracked) << "the camera never followed the projectile";
  EXPECT_GT(moved, 1.0f) << "the camera stood still through the flight";
}

// The same run through the shipped executable, as a player's replay would go.
TEST(LevelRunsCli, Level1WinThroughTheGameExecutable) {
  const std::string dataDir = (std::filesystem::temp_directory_path() / ("cannon_cli_level1_" + std::to_string(::getpid()))).string();
  const std::string cmd = std::string("cd '") + CANNON_SOURCE_DIR + "' && '" + CANNON_BINARY_DIR +
                          "/bin/cannon' --headless --level 1 --frames 700 --input tests/data/levels/level1_win.json "
                          "--data-dir '" + dataDir + "' 2>&1";
  std::string out;
  if (FILE* pipe = popen(cmd.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    EXPECT_EQ(pclose(pipe), 0) << out;
  }
  std::filesystem::remove_all(dataDir);
  const auto shot = out.find("GAME: shot from \"Cannon A\"");
  const auto caught = out.find("GAME: \"Cannon B\" caught the projectile");
  const auto finish = out.find("] [info] FinishPlat");
  ASSERT_NE(shot, std::string::npos) << out;
  EXPECT_GT(caught, shot);
  EXPECT_NE(finish, std::string::npos) << out;
  EXPECT_GT(finish, caught);
}

// Every level of the build list takes its shared parts from the level templates (a new service or
// effect is one edit there), so no level carries a stale copy of them.
TEST(LevelFiles, SharedPartsComeFromTheLevelTemplates) {
  LevelRun run;  // installs the shipped build list
  const auto& scenes = engine::SceneManager::buildList();
  ASSERT_GE(scenes.size(), 31u);
  const std::map<std::string, std::string> shared = {
      {"SystemRoot", "content/templates/level/system_root.json"},
      {"Main Camera", "content/templates/level/main_camera.json"},
      {"Prediction", "content/templates/level/prediction.json"},
      {"HUD", "content/templates/ui/hud.json"}};
  for (std::size_t i = 1; i < scenes.size(); ++i) {
    std::ifstream in(std::string(CANNON_SOURCE_DIR) + "/" + scenes[i]);
    const nlohmann::json doc = nlohmann::json::parse(in);
    std::map<std::string, int> seen;
    for (const auto& o : doc["objects"]) {
      auto it = shared.find(o.value("name", std::string()));
      if (it == shared.end()) continue;
      ++seen[it->first];
      EXPECT_EQ(o.value("template", std::string()), it->second) << scenes[i] << ": " << it->first;
    }
    for (const auto& [name, tpl] : shared) EXPECT_EQ(seen[name], 1) << scenes[i] << ": one " << name;
  }
}
