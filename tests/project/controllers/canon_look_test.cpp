// The cannons' looks along level 1's winning run: the holder, the next cannon, the used ones.

#include "project/controllers/canon_look.h"

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "project/controllers/projectile_controller.h"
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

namespace {

engine::Renderer* HaloOf(const char* cannon) {
  engine::GameObject* o = engine::GameObject::Find(cannon);
  return o != nullptr ? o->GetComponent<CanonLook>()->_halo.get() : nullptr;
}

TEST(CanonLook, TheNextCannonStaysLitInFlightAndOnlyHolderAndNextShowAHalo) {
  level_run::LevelRun run;
  run.SetInputFile("tests/data/levels/level1_win.json");
  ASSERT_TRUE(run.LoadLevel(1));
  const auto expectLit = [](const char* cannon, bool lit) {
    ASSERT_NE(HaloOf(cannon), nullptr) << cannon;
    EXPECT_EQ(HaloOf(cannon)->enabled(), lit) << cannon;
  };
  run.RunFrames(4);
  expectLit("Cannon A", true);
  expectLit("Cannon B", true);
  expectLit("Cannon C", false);
  for (int f = 0; f < 400 && run.Count("shot from") < 1; ++f) run.RunFrames(1);
  ASSERT_EQ(run.Count("shot from"), 1);
  for (int f = 0; f < 20; ++f) {
    run.RunFrames(1);
    ASSERT_EQ(engine::FindObjectOfType<ProjectileController>()->ProjectileStatus, ProjectileStatus::ISFLY);
    EXPECT_EQ(StateOf("Cannon A"), CanonLookState::Used);
    EXPECT_EQ(StateOf("Cannon B"), CanonLookState::Next) << "the cannon to reach stays lit in flight";
    EXPECT_EQ(StateOf("Cannon C"), CanonLookState::Idle);
  }
  expectLit("Cannon A", false);
  expectLit("Cannon B", true);
  expectLit("Cannon C", false);
}

// Lava ends the chain: whether the character fell in flight (no cannon holds it) or while seated,
// the cannon it was in is used and no cannon is next.
TEST(CanonLook, AfterLavaNoCannonIsNext) {
  for (const bool inFlight : {false, true}) {
    SCOPED_TRACE(inFlight ? "in flight" : "seated");
    level_run::LevelRun run;
    if (inFlight) run.SetInputFile("tests/data/levels/level1_win.json");
    ASSERT_TRUE(run.LoadLevel(1));
    run.RunFrames(4);
    for (int f = 0; inFlight && f < 400 && run.Count("shot from") < 1; ++f) run.RunFrames(1);
    run.RunFrames(2);
    ASSERT_EQ(StateOf("Cannon B"), CanonLookState::Next);
    engine::FindObjectOfType<ProjectileController>()->StopProjectile();
    run.RunFrames(1);
    EXPECT_EQ(StateOf("Cannon A"), CanonLookState::Used);
    EXPECT_EQ(StateOf("Cannon B"), CanonLookState::Idle);
    EXPECT_EQ(StateOf("Cannon C"), CanonLookState::Idle);
    EXPECT_FALSE(HaloOf("Cannon B")->enabled());
  }
}

// Two cannons at the same distance from the holder are both the next one to reach.
TEST(CanonLook, CannonsTiedForNearestAreBothNext) {
  level_run::LevelRun run;
  ASSERT_TRUE(run.LoadEditedLevel("content/levels/level1.json", [](nlohmann::json& doc) {
    for (auto& o : doc["objects"])
      if (o.value("name", std::string()) == "Cannon C") o["transform"]["position"] = {-3.5, 6, 0};  // B mirrored
  }));
  run.RunFrames(4);
  EXPECT_EQ(StateOf("Cannon A"), CanonLookState::Holding);
  EXPECT_EQ(StateOf("Cannon B"), CanonLookState::Next);
  EXPECT_EQ(StateOf("Cannon C"), CanonLookState::Next);
}

// The halo's pulse at known moments of the level's clock (1.5 pulses a second from the first
// frame): w = 0.5 + 0.5 sin(2 pi 1.5 t) widens the halo by 12 % x w when holding, 6 % x w when
// next, never in height, and sets its opacity to 70 % + 30 % x w of the state's colour.
TEST(CanonLook, TheHaloPulsesInWidthAndOpacityAtTheStatesOwnStrength) {
  level_run::LevelRun run;
  ASSERT_TRUE(run.LoadLevel(1));
  const engine::Vector3 placed = HaloOf("Cannon A")->transform()->localScale();
  ASSERT_NE(placed.x, 1.0f) << "a placed halo size shows whether the pulse scales it";
  struct Moment {
    int frame;
    float w;
  };
  const Moment moments[] = {{5, 0.8535534f}, {10, 1.0f}, {20, 0.5f}, {30, 0.0f}, {35, 0.1464466f}};
  int at = 0;
  for (const Moment& m : moments) {
    run.RunFrames(m.frame - at);
    at = m.frame;
    struct Shown {
      const char* cannon;
      float grow;
      engine::Color color;
    };
    const CanonLook* a = engine::GameObject::Find("Cannon A")->GetComponent<CanonLook>();
    for (const Shown& s : {Shown{"Cannon A", 0.12f, a->_holdingColor}, Shown{"Cannon B", 0.06f, a->_nextColor}}) {
      SCOPED_TRACE(std::string(s.cannon) + " at frame " + std::to_string(m.frame));
      engine::Renderer* halo = HaloOf(s.cannon);
      ASSERT_TRUE(halo->enabled());
      level_run::ExpectNear(halo->transform()->localScale(),
                            {placed.x * (1 + s.grow * m.w), placed.y, placed.z * (1 + s.grow * m.w)});
      engine::MaterialOverrides block;
      halo->GetPropertyBlock(block);
      const engine::Color c = block.GetColor("_Color", engine::Color(0, 0, 0, 0));
      EXPECT_NEAR(c.r, s.color.r, 1e-5f);
      EXPECT_NEAR(c.g, s.color.g, 1e-5f);
      EXPECT_NEAR(c.b, s.color.b, 1e-5f);
      EXPECT_NEAR(c.a, s.color.a * (0.7f + 0.3f * m.w), 1e-4f);
    }
  }
}

// Another effect's per-renderer property on the halo (here an opacity factor) outlives the pulse,
// which changes only the colour.
TEST(CanonLook, ThePulseKeepsTheHalosOtherRendererProperties) {
  level_run::LevelRun run;
  ASSERT_TRUE(run.LoadLevel(1));
  run.RunFrames(4);
  engine::Renderer* halo = HaloOf("Cannon A");
  engine::MaterialOverrides block;
  halo->GetPropertyBlock(block);
  block.SetFloat("_Alpha", 0.5f);
  halo->SetPropertyBlock(block);
  run.RunFrames(3);
  engine::MaterialOverrides shown;
  halo->GetPropertyBlock(shown);
  EXPECT_TRUE(shown.HasFloat("_Alpha"));
  EXPECT_FLOAT_EQ(shown.GetFloat("_Alpha"), 0.5f);
  EXPECT_TRUE(shown.HasVector("_Color"));
}

}  // namespace
