// The cannons' looks along level 1's winning run: the holder, the next cannon, the used ones.

#include "project/controllers/canon_look.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "tests/support/level_run.h"

namespace {

CanonLookState StateOf(const char* cannon) {
  engine::GameObject* o = engine::GameObject::Find(cannon);
  EXPECT_NE(o, nullptr) << cannon;
  return o != nullptr ? o->GetComponent<CanonLook>()->State : CanonLookState::Idle;
}

TEST(CanonLook, ShowsTheHolderAndTheNextCannonAsTheChainGoesOn) {
  level_run::LevelRun run;
  run.SetInputFile("tests/data/levels/level1_win.json");
  ASSERT_TRUE(run.LoadLevel(1));
  run.RunFrames(4);
  EXPECT_EQ(StateOf("Cannon A"), CanonLookState::Holding);
  EXPECT_EQ(StateOf("Cannon B"), CanonLookState::Next);
  EXPECT_EQ(StateOf("Cannon C"), CanonLookState::Idle);
  for (int f = 0; f < 400 && run.Count("caught the projectile") < 2; ++f) run.RunFrames(1);
  ASSERT_EQ(run.Count("caught the projectile"), 2);
  run.RunFrames(2);
  EXPECT_EQ(StateOf("Cannon A"), CanonLookState::Used);
  EXPECT_EQ(StateOf("Cannon B"), CanonLookState::Holding);
  EXPECT_EQ(StateOf("Cannon C"), CanonLookState::Next);
  run.RunFrames(600);
  ASSERT_GE(run.FrameOf("FinishPlat"), 0);
  for (const char* c : {"Cannon A", "Cannon B", "Cannon C"}) EXPECT_EQ(StateOf(c), CanonLookState::Used) << c;
}

}  // namespace
