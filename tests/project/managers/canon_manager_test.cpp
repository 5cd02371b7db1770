// The cannon manager's flow in a played level: the first touch, the flight time limit and its loss,
// a catch after the limit, and a terminal contact that freezes aiming.

#include <gtest/gtest.h>

#include "engine/core/prefs.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/physics/physics.h"
#include "engine/render/particle_system.h"
#include "project/controllers/canon_controller.h"
#include "project/controllers/projectile_controller.h"
#include "project/handler/data_handler.h"
#include "project/managers/canon_manager.h"
#include "template/settings/settings_handler.h"
#include "tests/support/level_run.h"

using level_run::LevelRun;

namespace {

// Removes every root object of a level whose name is `name`.
void DropObject(nlohmann::json& doc, const std::string& name) {
  auto& objs = doc["objects"];
  for (auto it = objs.begin(); it != objs.end();)
    it = (it->value("name", std::string()) == name) ? objs.erase(it) : it + 1;
}

// First touch dismisses the start panel, second one fires cannon A up and to the left, away from
// every other cannon, with nothing to end the flight: only the time limit can end it.
constexpr const char* kFireUpIntoNothing = R"({"events": [
  {"frame": 5, "pointer": "tap", "x": 270, "y": 480},
  {"frames": [20, 40], "pointer": "drag", "from": [270, 480], "to": [160, 670]}
]})";

}  // namespace

TEST(LevelPlay, TheFirstTouchOnlyDismissesTheStartPanel) {
  LevelRun run;
  run.SetInput(R"({"events": [{"frames": [5, 25], "pointer": "drag", "from": [270, 480], "to": [400, 600]}]})");
  ASSERT_TRUE(run.LoadLevel(1));
  auto* manager = engine::FindObjectOfType<CanonManager>();
  ASSERT_NE(manager, nullptr);
  const auto before = manager->_currectCanonController->transform()->rotation();
  run.RunFrames(60);
  EXPECT_EQ(run.Count("GAME: shot from"), 0);
  ASSERT_TRUE(manager->_currectCanonController);
  const auto after = manager->_currectCanonController->transform()->rotation();
  EXPECT_FLOAT_EQ(engine::Quaternion::Angle(before, after), 0.0f);
  EXPECT_EQ(manager->_mouseClicks, 1);
}

TEST(LevelPlay, AFlightNobodyCatchesLosesOnThe301stCheckAndIsAnnouncedOneSecondLater) {
  LevelRun run;
  run.SetInput(kFireUpIntoNothing);
  ASSERT_TRUE(run.LoadEditedLevel("content/levels/level1.json", [](nlohmann::json& doc) {
    DropObject(doc, "LevelBorder");
    DropObject(doc, "Geometry");
    doc["objects"].push_back({{"id", "geometry"}, {"name", "Geometry"}});
  }));
  run.RunFrames(500);

  const auto shot = run.FrameOf("GAME: shot from");
  const auto lose = run.FrameOf("Lose");
  ASSERT_GT(shot, 0);
  ASSERT_GT(lose, 0);
  // The first check runs in the shot's frame, then one per frame: the 301st is 300 frames later.
  EXPECT_EQ(lose - shot, 300);
  EXPECT_EQ(run.Count("Lose"), 1);
  ASSERT_EQ(run.finishes().size(), 1u);
  EXPECT_FALSE(run.finishes()[0].IsWin);
  EXPECT_EQ(run.finishes()[0].AmountOfPoints, 50);
  EXPECT_EQ(run.finishes()[0].frame - lose, 60);
  auto* manager = engine::FindObjectOfType<CanonManager>();
  EXPECT_EQ(manager->_rotateStatus, RotateStatus::CantRotate);
}

// A flight nobody catches until the limit runs out (level 1 without its border).
class CatchAfterTheLimit : public testing::Test {
 protected:
  void SetUp() override {
    run.SetInput(kFireUpIntoNothing);
    ASSERT_TRUE(run.LoadEditedLevel("content/levels/level1.json", [](nlohmann::json& doc) {
      DropObject(doc, "LevelBorder");
    }));
    manager = engine::FindObjectOfType<CanonManager>();
    ASSERT_NE(manager, nullptr);
    engine::GameObject* b = engine::GameObject::Find("Cannon B");
    ASSERT_NE(b, nullptr);
    cannonB = b->GetComponent<CanonController>();
    for (int i = 0; i < 600 && run.FrameOf("Lose") < 0; ++i) run.RunFrames(1);
    ASSERT_GT(run.FrameOf("Lose"), 0);
    EXPECT_EQ(manager->_rotateStatus, RotateStatus::CantRotate);
  }
  LevelRun run;
  CanonManager* manager = nullptr;
  CanonController* cannonB = nullptr;
};

TEST_F(CatchAfterTheLimit, ACatchInsideTheSecondAfterTheLimitWinsAndUnfreezesAiming) {
  run.RunFrames(30);  // cannon B catches half a second after the limit
  manager->SetNewController(cannonB);
  run.RunFrames(120);
  EXPECT_TRUE(run.finishes().empty()) << "the pending loss must be cancelled by the catch";
  EXPECT_EQ(manager->_rotateStatus, RotateStatus::CanRotate);
  EXPECT_EQ(manager->_currectCanonController.get(), cannonB);
}

TEST_F(CatchAfterTheLimit, ACatchAfterTheLossWasAnnouncedLeavesAimingFrozen) {
  EXPECT_FALSE(manager->lossAnnounced());
  for (int i = 0; i < 120 && run.finishes().empty(); ++i) run.RunFrames(1);
  ASSERT_EQ(run.finishes().size(), 1u);
  EXPECT_FALSE(run.finishes()[0].IsWin);
  EXPECT_TRUE(manager->lossAnnounced());
  manager->SetNewController(cannonB);
  run.RunFrames(30);
  EXPECT_EQ(manager->_rotateStatus, RotateStatus::CantRotate) << "aiming came back after the loss was announced";
  EXPECT_TRUE(manager->timeLimitExpired());
  EXPECT_EQ(run.finishes().size(), 1u);
}

TEST(LevelPlay, AShotLaunchesFromTheMuzzlePlaysTheMuzzleBlastAndLeavesNoCurrentCannon) {
  LevelRun run;
  run.SetInput(kFireUpIntoNothing);
  ASSERT_TRUE(run.LoadLevel(1));
  auto* manager = engine::FindObjectOfType<CanonManager>();
  auto* handler = engine::FindObjectOfType<DataHandler>();
  ASSERT_NE(manager, nullptr);
  ASSERT_NE(handler, nullptr);
  engine::Ref<CanonController> cannon = manager->_currectCanonController;
  for (int i = 0; i < 60 && run.FrameOf("GAME: shot from") < 0; ++i) run.RunFrames(1);
  ASSERT_GT(run.FrameOf("GAME: shot from"), 0);
  EXPECT_FALSE(manager->_currectCanonController);
  auto* projectile = engine::FindObjectOfType<ProjectileController>();
  EXPECT_EQ(projectile->ProjectileStatus, ProjectileStatus::ISFLY);
  EXPECT_GT(projectile->_rigidbody->velocity().magnitude(), 1.0f);
  // The muzzle blast is the effects holder's "_shootingEffectNuke", read through its registration.
  const engine::FieldInfo* field = engine::Registry::Get<DataHandler>()->FindField("_shootingEffectNuke");
  ASSERT_NE(field, nullptr);
  auto* blast = dynamic_cast<engine::ParticleSystem*>(field->type->getRef(field->Address(*handler)));
  ASSERT_NE(blast, nullptr);
  EXPECT_TRUE(blast->isPlaying()) << "no muzzle blast at the shot";
  EXPECT_LT(engine::Vector3::Distance(blast->transform()->position(), cannon->ShootingPoint()->position()), 1e-3f);
}

TEST(LevelPlay, LavaStopsTheFlightSinksTheProjectileAndAnnouncesTheLossTwoSecondsLater) {
  LevelRun run;
  // Level 3: cannon A fires down and to the right into the lava pool below it.
  run.SetInput(R"({"events": [
    {"frame": 5, "pointer": "tap", "x": 270, "y": 480},
    {"frames": [20, 40], "pointer": "drag", "from": [270, 480], "to": [345, 350]}
  ]})");
  ASSERT_TRUE(run.LoadEditedLevel("content/levels/level3.json", [](nlohmann::json&) {}));
  run.RunFrames(60);
  const auto lava = run.FrameOf("laval");
  ASSERT_GT(lava, 0);
  auto* projectile = engine::FindObjectOfType<ProjectileController>();
  EXPECT_EQ(projectile->ProjectileStatus, ProjectileStatus::ISSTOP);
  EXPECT_FALSE(projectile->_rigidbody->useGravity());
  auto* manager = engine::FindObjectOfType<CanonManager>();
  EXPECT_EQ(manager->_rotateStatus, RotateStatus::CantRotate);
  run.RunFrames(200);
  EXPECT_EQ(run.Count("laval"), 1) << "the judged box is off after the first terminal contact";
  EXPECT_EQ(run.Count("Lose"), 0) << "the flight limit was stopped";
  ASSERT_EQ(run.finishes().size(), 1u);
  EXPECT_FALSE(run.finishes()[0].IsWin);
  EXPECT_EQ(run.finishes()[0].AmountOfPoints, 50);
  EXPECT_NEAR(static_cast<double>(run.finishes()[0].frame - lava), 120.0, 1.0);
}

// A press that begins on a HUD button belongs to the UI: tapping the settings button (twice: open,
// then close), dragging off it, and a tap beside the open panel's card (which closes the panel)
// neither turn nor fire the cannon; the next drag on the level aims from its own anchor and fires.
TEST(LevelPlay, APressThatBeginsOnAHudButtonNeitherAimsNorFires) {
  LevelRun run;
  run.SetInput(R"({"events": [
    {"frame": 5, "pointer": "tap", "x": 270, "y": 480},
    {"frame": 30, "pointer": "tap", "x": 494, "y": 910},
    {"frame": 40, "pointer": "tap", "x": 494, "y": 910},
    {"frames": [50, 70], "pointer": "drag", "from": [494, 910], "to": [300, 500]},
    {"frame": 75, "pointer": "tap", "x": 494, "y": 910},
    {"frame": 80, "pointer": "tap", "x": 270, "y": 60},
    {"frames": [100, 120], "pointer": "drag", "from": [270, 480], "to": [329.57, 617.66]}
  ]})");
  ASSERT_TRUE(run.LoadLevel(1));
  auto* manager = engine::FindObjectOfType<CanonManager>();
  ASSERT_NE(manager, nullptr);
  CanonController* cannonA = manager->_currectCanonController.get();
  ASSERT_NE(cannonA, nullptr);
  const auto before = cannonA->transform()->rotation();
  run.RunFrames(90);
  EXPECT_EQ(run.Count("GAME: shot from"), 0);
  EXPECT_FLOAT_EQ(engine::Quaternion::Angle(before, cannonA->transform()->rotation()), 0.0f);
  EXPECT_FALSE(manager->pressOnUi()) << "released: the next press is judged afresh";
  auto* settings = engine::FindObjectOfType<SettingsHandler>();
  ASSERT_NE(settings, nullptr);
  EXPECT_FALSE(settings->isOpen()) << "the tap beside the card closed the panel";
  run.RunFrames(100);
  EXPECT_EQ(run.Count("GAME: shot from \"Cannon A\""), 1);
  EXPECT_GT(run.FrameOf("GAME: \"Cannon B\" caught the projectile"), 0);
}
