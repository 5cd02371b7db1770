// The cannon manager's flow in a played level: the first touch, the flight time limit and its loss,
// a catch after the limit, and a terminal contact that freezes aiming.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/core/prefs.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "project/controllers/camera_controller.h"
#include "project/controllers/canon_controller.h"
#include "project/controllers/projectile_controller.h"
#include "project/controllers/projectile_detector.h"
#include "project/handler/data_handler.h"
#include "project/level/level_sounds.h"
#include "project/managers/canon_manager.h"
#include "engine/render/line_renderer.h"
#include "project/trajectory/trajectory_simulation.h"
#include "template/di/mono_di.h"
#include "template/input/input_system.h"
#include "template/settings/settings_handler.h"
#include "template/ui/start_menu.h"
#include "tests/support/level_run.h"
#include "tests/support/loopback_audio.h"

using level_run::LevelRun;

namespace {

// Removes every root object of a level whose name is `name`.
void DropObject(nlohmann::json& doc, const std::string& name) {
  auto& objs = doc["objects"];
  for (auto it = objs.begin(); it != objs.end();)
    it = (it->value("name", std::string()) == name) ? objs.erase(it) : it + 1;
}

// Places the root object of a level whose name is `name` at `position`.
void MoveObject(nlohmann::json& doc, const std::string& name, const std::vector<float>& position) {
  for (auto& o : doc["objects"])
    if (o.value("name", std::string()) == name) o["transform"] = {{"position", position}};
}

// One of the effects holder's particle effects, read through its registration.
engine::ParticleSystem* Effect(DataHandler& handler, const char* name) {
  const engine::FieldInfo* field = engine::Registry::Get<DataHandler>()->FindField(name);
  if (field == nullptr) return nullptr;
  return dynamic_cast<engine::ParticleSystem*>(field->type->getRef(field->Address(handler)));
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
  EXPECT_EQ(lose - shot, CanonManager::FlightLimitWaits()) << "the count the autoplay planner reads";
  EXPECT_EQ(run.Count("Lose"), 1);
  ASSERT_EQ(run.finishes().size(), 1u);
  EXPECT_FALSE(run.finishes()[0].IsWin);
  EXPECT_EQ(run.finishes()[0].AmountOfPoints, 50);
  EXPECT_EQ(run.finishes()[0].frame - lose, 60);
  auto* manager = engine::FindObjectOfType<CanonManager>();
  EXPECT_EQ(manager->_rotateStatus, RotateStatus::CantRotate);
}

// Level 1 without its border, played with the tap and the drag that fires cannon A into nothing.
class CanonManagerAimAndShot : public testing::Test {
 protected:
  void SetUp() override {
    run.SetInput(kFireUpIntoNothing);
    ASSERT_TRUE(run.LoadEditedLevel("content/levels/level1.json", [](nlohmann::json& doc) {
      DropObject(doc, "LevelBorder");
    }));
    manager = engine::FindObjectOfType<CanonManager>();
    ASSERT_NE(manager, nullptr);
    a = manager->_currectCanonController.get();
    ASSERT_NE(a, nullptr);
  }
  LevelRun run;
  CanonManager* manager = nullptr;
  CanonController* a = nullptr;
};

// A flight nobody catches until the limit runs out (level 1 without its border).
class CatchAfterTheLimit : public CanonManagerAimAndShot {
 protected:
  void SetUp() override {
    CanonManagerAimAndShot::SetUp();
    engine::GameObject* b = engine::GameObject::Find("Cannon B");
    ASSERT_NE(b, nullptr);
    cannonB = b->GetComponent<CanonController>();
    for (int i = 0; i < 600 && run.FrameOf("Lose") < 0; ++i) run.RunFrames(1);
    ASSERT_GT(run.FrameOf("Lose"), 0);
    EXPECT_EQ(manager->_rotateStatus, RotateStatus::CantRotate);
    EXPECT_TRUE(manager->timeLimitExpired());
  }
  CanonController* cannonB = nullptr;
};

TEST_F(CatchAfterTheLimit, ACatchInsideTheSecondAfterTheLimitWinsAndUnfreezesAiming) {
  run.RunFrames(30);  // cannon B catches half a second after the limit
  manager->SetNewController(cannonB);
  run.RunFrames(120);
  EXPECT_TRUE(run.finishes().empty()) << "the pending loss must be cancelled by the catch";
  EXPECT_EQ(manager->_rotateStatus, RotateStatus::CanRotate);
  EXPECT_FALSE(manager->timeLimitExpired()) << "the catch came after the limit";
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

// A terminal contact (finish, lava, border) inside that second freezes aiming for good: a catch
// after it does not bring aiming back, and the limit's pending loss is stopped with the rest.
TEST_F(CatchAfterTheLimit, ATerminalContactInsideTheSecondKeepsAimingFrozenThroughALaterCatch) {
  run.RunFrames(10);
  manager->StopTimeRoutine();
  EXPECT_FALSE(manager->timeLimitExpired());
  run.RunFrames(10);
  manager->SetNewController(cannonB);
  run.RunFrames(90);
  EXPECT_EQ(manager->_rotateStatus, RotateStatus::CantRotate) << "aiming came back after a terminal contact";
  EXPECT_FALSE(manager->lossAnnounced());
  EXPECT_TRUE(run.finishes().empty());
  EXPECT_EQ(run.Count("Lose"), 1);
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
  // The muzzle blast is the effects holder's "_shootingEffectNuke".
  engine::ParticleSystem* blast = Effect(*handler, "_shootingEffectNuke");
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

namespace {

// A touch that aims up and to the left over frames 20..30 and is then taken away (a cancelled
// touch, a hidden page, a lost focus) instead of lifted; then a whole drag from another anchor.
std::string CancelledAim(const char* firstTouch) {
  std::string events = firstTouch;
  events += R"(,{"frame": 20, "pointer": "down", "x": 270, "y": 480})";
  for (int f = 21; f <= 30; ++f)
    events += fmt::format(R"(,{{"frame": {}, "pointer": "move", "x": {}, "y": {}}})", f, 270 - 11 * (f - 20),
                          480 + 19 * (f - 20));
  events += R"(,{"frame": 31, "pointer": "cancel"})";
  events += R"(,{"frames": [60, 80], "pointer": "drag", "from": [200, 300], "to": [329.57, 437.66]})";
  return R"({"events": [)" + events + "]}";
}

}  // namespace

// A cancelled aim fires nothing and resets nothing: the cannon keeps its last turn and the line
// stays where it was drawn; the next touch starts a new aim from its own anchor and fires.
TEST(LevelPlay, ACancelledAimFiresNothingAndKeepsTheTurnAndTheLine) {
  LevelRun run;
  run.SetInput(CancelledAim(R"({"frame": 5, "pointer": "tap", "x": 270, "y": 480})"));
  ASSERT_TRUE(run.LoadLevel(1));
  auto* manager = engine::FindObjectOfType<CanonManager>();
  auto* simulation = engine::FindObjectOfType<TrajectorySimulation>();
  ASSERT_NE(simulation, nullptr);
  auto* line = simulation->gameObject()->GetComponent<engine::LineRenderer>();
  ASSERT_NE(manager, nullptr);
  ASSERT_NE(line, nullptr);
  CanonController* cannonA = manager->_currectCanonController.get();
  ASSERT_NE(cannonA, nullptr);
  const auto start = cannonA->transform()->rotation();
  run.RunFrames(31);  // the last aiming frame
  const auto turned = cannonA->transform()->rotation();
  const engine::Vector3 anchor = manager->_currentCenter;
  ASSERT_GT(engine::Quaternion::Angle(start, turned), 1.0f) << "the touch aimed";
  const std::vector<engine::Vector3> drawn = line->positions;
  ASSERT_GT(drawn.size(), 5u) << "the line is drawn";

  run.RunFrames(25);  // the cancel and well after
  EXPECT_EQ(run.Count("GAME: shot from"), 0);
  EXPECT_EQ(manager->_currectCanonController.get(), cannonA);
  EXPECT_FLOAT_EQ(engine::Quaternion::Angle(turned, cannonA->transform()->rotation()), 0.0f);
  ASSERT_EQ(line->positions.size(), drawn.size()) << "the line stays as drawn";
  for (std::size_t i = 0; i < drawn.size(); ++i) level_run::ExpectNear(line->positions[i], drawn[i]);

  run.RunFrames(5);  // the next touch anchors where it begins
  EXPECT_GT(engine::Vector3::Distance(manager->_currentCenter, anchor), 0.5f);
  run.RunFrames(25);
  EXPECT_EQ(run.Count("GAME: shot from \"Cannon A\""), 1);
  EXPECT_EQ(manager->_mouseClicks, 3);
}

// The start panel swallows the first touch; cancelled, that touch still ends it, so the next touch
// is an aim (and fires on its release) instead of dismissing the panel as well.
TEST(LevelPlay, ACancelledFirstTouchDismissesTheStartPanelAndTheNextTouchAims) {
  LevelRun run;
  run.SetInput(R"({"events": [
    {"frame": 5, "pointer": "down", "x": 270, "y": 480},
    {"frame": 8, "pointer": "cancel"},
    {"frames": [20, 40], "pointer": "drag", "from": [270, 480], "to": [329.57, 617.66]}
  ]})");
  ASSERT_TRUE(run.LoadLevel(1));
  int started = 0;
  MonoDI::Instance()->signalBus()->Sub<StartMenu::OnStartLevel>(&run, [&](StartMenu::OnStartLevel) { ++started; });
  auto* menu = engine::FindObjectOfType<StartMenu>();
  auto* manager = engine::FindObjectOfType<CanonManager>();
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(manager, nullptr);
  run.RunFrames(10);
  EXPECT_EQ(started, 1);
  EXPECT_FALSE(menu->gameObject()->activeSelf());
  EXPECT_EQ(run.Count("GAME: shot from"), 0);
  run.RunFrames(40);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(manager->_mouseClicks, 2);
  EXPECT_EQ(run.Count("GAME: shot from \"Cannon A\""), 1) << "the second touch aimed and fired";
}

// ---- The manager's rules, one at a time, in level 1 --------------------------------------------

namespace {

int ErrorCount(const LevelRun& run) {
  int n = 0;
  for (const auto& e : run.Log())
    if (e.level == engine::LogLevel::Error) ++n;
  return n;
}

std::string Errors(const LevelRun& run) {
  std::string text;
  for (const auto& e : run.Log())
    if (e.level == engine::LogLevel::Error) text += e.text + "\n";
  return text;
}

CanonController* Cannon(const char* name) {
  engine::GameObject* o = engine::GameObject::Find(name);
  return o != nullptr ? o->GetComponent<CanonController>() : nullptr;
}

// The tap that dismisses the start panel, a drag that aims and fires cannon A up into nothing, and
// a second drag during the flight.
constexpr const char* kFireThenTouchInFlight = R"({"events": [
  {"frame": 5, "pointer": "tap", "x": 270, "y": 480},
  {"frames": [20, 40], "pointer": "drag", "from": [270, 480], "to": [160, 670]},
  {"frames": [50, 70], "pointer": "drag", "from": [270, 480], "to": [400, 300]}
]})";

}  // namespace

TEST(CanonManagerStart, TakesTheCameraMarksTheFirstCannonAndSeatsTheProjectileInIt) {
  LevelRun run;
  // The projectile starts far from every cannon, so only the manager's seating brings it to A.
  ASSERT_TRUE(run.LoadEditedLevel("content/levels/level1.json", [](nlohmann::json& doc) {
    MoveObject(doc, "Projectile", {20, -30, 0});
  }));
  run.RunFrames(2);
  auto* manager = engine::FindObjectOfType<CanonManager>();
  ASSERT_NE(manager, nullptr);
  CanonController* a = Cannon("Cannon A");
  CanonController* b = Cannon("Cannon B");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(manager->_camera.get(), engine::Camera::main());
  EXPECT_NE(manager->_camera.get(), nullptr);
  EXPECT_EQ(manager->_cameraController.get(), engine::FindObjectOfType<CameraController>());
  EXPECT_NE(manager->_cameraController.get(), nullptr);
  EXPECT_EQ(a->CanonSelectionStatus, CanonSelectionStatus::TRUE) << "the starting cannon is marked";
  EXPECT_EQ(b->CanonSelectionStatus, CanonSelectionStatus::FALSE) << "only the starting cannon";

  auto* projectile = engine::FindObjectOfType<ProjectileController>();
  EXPECT_EQ(manager->_projectileController.get(), projectile);
  EXPECT_EQ(projectile->ProjectileStatus, ProjectileStatus::ISINCANON);
  level_run::ExpectNear(projectile->transform()->position(), a->transform()->position());
  const auto seated = engine::Quaternion::FromToRotation(engine::Vector3::up, a->GetDirectionToShoot());
  EXPECT_LT(engine::Quaternion::Angle(projectile->transform()->rotation(), seated), 0.1f);
  EXPECT_EQ(ErrorCount(run), 0) << Errors(run);
}

// The first touch is counted and anchors the drag (and the debug marker) at its point, although it
// neither aims nor fires.
TEST(CanonManagerStart, TheFirstTouchDownAnchorsAtItsPointerPoint) {
  LevelRun run;
  run.SetInput(R"({"events": [{"frames": [5, 25], "pointer": "drag", "from": [270, 480], "to": [400, 600]}]})");
  ASSERT_TRUE(run.LoadLevel(1));
  auto* manager = engine::FindObjectOfType<CanonManager>();
  ASSERT_NE(manager, nullptr);
  run.RunFrames(6);
  ASSERT_EQ(manager->_mouseClicks, 1);
  const engine::Vector3 anchor = manager->_currentCenter;
  EXPECT_GT(anchor.magnitude(), 1.0f) << "the touch hit the pointer surface";
  EXPECT_FLOAT_EQ(anchor.z, manager->_currectCanonController->transform()->position().z);
  level_run::ExpectNear(manager->_lastMousePos, anchor);
  run.RunFrames(30);
  SCOPED_TRACE("the swallowed drag moves neither the anchor nor the marker");
  level_run::ExpectNear(manager->_currentCenter, anchor);
  level_run::ExpectNear(manager->_lastMousePos, anchor);
}

// A designer who forgets the first cannon gets a level that ignores touches, not failing frames.
// (The projectile is placed away from every cannon, whose catch detectors would otherwise seat it.)
TEST(CanonManagerStart, WithoutAFirstCannonTheLevelStartsAndIgnoresTouches) {
  LevelRun run;
  run.SetInput(kFireThenTouchInFlight);
  ASSERT_TRUE(run.LoadEditedLevel("content/levels/level1.json", [](nlohmann::json& doc) {
    doc["objects"][0].erase("overrides");
    MoveObject(doc, "Projectile", {20, -30, 0});
  }));
  run.RunFrames(90);
  auto* manager = engine::FindObjectOfType<CanonManager>();
  ASSERT_NE(manager, nullptr);
  EXPECT_FALSE(manager->_currectCanonController);
  EXPECT_EQ(manager->_mouseClicks, 0);
  EXPECT_EQ(run.Count("GAME: shot from"), 0);
  EXPECT_EQ(Cannon("Cannon A")->CanonSelectionStatus, CanonSelectionStatus::FALSE);
  EXPECT_EQ(ErrorCount(run), 0) << Errors(run);
}

// The frame handler runs only while a cannon holds the projectile, aiming is not frozen and the
// pointer record exists; otherwise touches are not even counted.
TEST(CanonManagerInput, TouchesAreNotSeenDuringAFlight) {
  LevelRun run;
  run.SetInput(kFireThenTouchInFlight);
  ASSERT_TRUE(run.LoadEditedLevel("content/levels/level1.json", [](nlohmann::json& doc) {
    DropObject(doc, "LevelBorder");
  }));
  run.RunFrames(90);
  auto* manager = engine::FindObjectOfType<CanonManager>();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(run.Count("GAME: shot from"), 1);
  EXPECT_FALSE(manager->_currectCanonController) << "nothing caught the shot";
  EXPECT_EQ(manager->_mouseClicks, 2) << "a touch-down during the flight is not counted";
  EXPECT_EQ(ErrorCount(run), 0) << Errors(run);
}


TEST_F(CanonManagerAimAndShot, AFrozenManagerIgnoresTouchesWhileACannonHoldsTheProjectile) {
  run.RunFrames(10);  // the first tap is counted
  ASSERT_EQ(manager->_mouseClicks, 1);
  const auto before = a->transform()->rotation();
  manager->StopTimeRoutine();
  EXPECT_EQ(manager->_rotateStatus, RotateStatus::CantRotate);
  run.RunFrames(60);
  EXPECT_EQ(manager->_mouseClicks, 1) << "a frozen manager counts no touch";
  EXPECT_EQ(run.Count("GAME: shot from"), 0);
  EXPECT_EQ(manager->_currectCanonController.get(), a);
  EXPECT_FLOAT_EQ(engine::Quaternion::Angle(before, a->transform()->rotation()), 0.0f);
  EXPECT_EQ(ErrorCount(run), 0) << Errors(run);
}

// Without a pointer sampler, or with one that has not sampled yet (disabled in the level), the
// manager waits: no touch is counted and nothing fails.
TEST(CanonManagerInput, WithoutAPointerRecordTheManagerWaits) {
  enum class Missing { Sampler, Sample };
  for (Missing missing : {Missing::Sampler, Missing::Sample}) {
    SCOPED_TRACE(missing == Missing::Sampler ? "no input system" : "input system never started");
    LevelRun run;
    run.SetInput(kFireUpIntoNothing);
    ASSERT_TRUE(run.LoadLevel(1));
    auto* manager = engine::FindObjectOfType<CanonManager>();
    auto* sampler = engine::FindObjectOfType<InputSystem>();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(sampler, nullptr);
    if (missing == Missing::Sample) sampler->SetEnabled(false);
    run.RunFrames(1);
    if (missing == Missing::Sampler) manager->_inputSystem = nullptr;
    ASSERT_EQ(missing == Missing::Sample, sampler->MouseInputData() == nullptr);
    run.RunFrames(60);
    EXPECT_EQ(manager->_mouseClicks, 0);
    EXPECT_EQ(run.Count("GAME: shot from"), 0);
    EXPECT_TRUE(manager->_currectCanonController);
    EXPECT_EQ(ErrorCount(run), 0) << Errors(run);
  }
}

namespace {

engine::Vector3 Turned(engine::Vector3 v, float degrees) {
  return engine::Quaternion::Euler(0.0f, 0.0f, degrees) * v;
}

}  // namespace

// While the pointer is held the cannon turns along the drag from the touch's anchor to the pointer
// point, the aim ticks follow that direction, and both debug markers show the latest point.
TEST_F(CanonManagerAimAndShot, ADragTurnsTheCannonAlongItsDirectionFromTheAnchor) {
  ASSERT_NE(LevelSounds::current(), nullptr);
  run.RunFrames(32);  // inside the second touch's drag
  ASSERT_EQ(manager->_mouseClicks, 2);
  ASSERT_EQ(run.Count("GAME: shot from"), 0);

  const engine::Vector3 anchor = manager->_currentCenter;
  const engine::Vector3 point = manager->_currentMousePos;
  EXPECT_GT(engine::Vector3::Distance(point, anchor), 0.5f) << "the pointer point follows the drag";
  EXPECT_FLOAT_EQ(point.z, a->transform()->position().z);
  level_run::ExpectNear(manager->_lastMousePos, point);
  const engine::Vector3 along = engine::Vector3::Normalize(point - anchor);
  level_run::ExpectNear(manager->currentDirection, along);
  level_run::ExpectNear(a->GetDirectionToShoot(), along, 1e-3f);
  EXPECT_LT(along.x, 0.0f) << "dragged up and to the left";
  EXPECT_GT(along.y, 0.0f);
  EXPECT_TRUE(LevelSounds::Aim(Turned(manager->currentDirection, 90.0f)))
      << "the aim ticks count from the drag's direction";
}

// A release fires along the cannon's direction, starts a fresh aim count, pulses the cannon and
// keeps its own catch detector deaf for half a second, then lets it catch again.
TEST_F(CanonManagerAimAndShot, AReleasePulsesTheCannonAndDeafensItsDetectorForHalfASecond) {
  auto* detector = a->gameObject()->GetComponentInChildren<ProjectileDetector>();
  ASSERT_NE(detector, nullptr);
  engine::Vector3 scale = a->transform()->localScale();
  engine::Vector3 aim;
  for (int i = 0; i < 60 && run.Count("GAME: shot from") == 0; ++i) {
    scale = a->transform()->localScale();
    aim = manager->currentDirection;
    run.RunFrames(1);
  }
  ASSERT_EQ(run.Count("GAME: shot from"), 1);
  EXPECT_FALSE(manager->_currectCanonController);
  EXPECT_FALSE(detector->_canScan);
  EXPECT_FALSE(LevelSounds::Aim(Turned(aim, 90.0f))) << "after a release the aim count starts afresh";

  run.RunFrames(6);  // 0.1 s into the 0.2 s swell
  EXPECT_GT(a->transform()->localScale().x, scale.x * 1.2f) << "the cannon swells at the shot";
  EXPECT_FALSE(detector->_canScan);
  run.RunFrames(22);  // 0.47 s after the shot
  EXPECT_FALSE(detector->_canScan) << "deaf to its own shot";
  run.RunFrames(4);  // 0.53 s
  EXPECT_TRUE(detector->_canScan) << "the cannon can catch again half a second after its shot";
  level_run::ExpectNear(a->transform()->localScale(), scale, 1e-3f);
  EXPECT_EQ(ErrorCount(run), 0) << Errors(run);
}

// Level 1 two frames in: cannon A holds the projectile, cannon B waits above it.
class InLevel1 : public testing::Test {
 protected:
  void SetUp() override { Load(); }
  void Load() {
    ASSERT_TRUE(run.LoadLevel(1));
    run.RunFrames(2);
    manager = engine::FindObjectOfType<CanonManager>();
    projectile = engine::FindObjectOfType<ProjectileController>();
    camera = engine::FindObjectOfType<CameraController>();
    b = Cannon("Cannon B");
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(projectile, nullptr);
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(b, nullptr);
  }
  LevelRun run;
  CanonManager* manager = nullptr;
  ProjectileController* projectile = nullptr;
  CameraController* camera = nullptr;
  CanonController* b = nullptr;
};

using CanonManagerCatch = InLevel1;

// A catch makes the cannon current, seats the projectile in it and glides the camera to it.
TEST_F(CanonManagerCatch, TheCatchingCannonHoldsTheProjectileAndTheCameraGlidesToIt) {
  projectile->ProjectileStatus = ProjectileStatus::ISFLY;
  const engine::Vector3 start = camera->transform()->position();
  const engine::Vector3 end = b->transform()->position() - b->CameraOffset();
  ASSERT_GT(engine::Vector2::Distance({start.x, start.y}, {end.x, end.y}), 1.0f);

  manager->SetNewController(b);
  EXPECT_EQ(manager->_currectCanonController.get(), b);
  EXPECT_EQ(projectile->ProjectileStatus, ProjectileStatus::ISINCANON);
  level_run::ExpectNear(projectile->transform()->position(), b->transform()->position());
  EXPECT_EQ(camera->CameraStatus, CameraStatus::LookAtCanon);
  run.RunFrames(120);
  const engine::Vector3 now = camera->transform()->position();
  EXPECT_NEAR(now.x, end.x, 1e-3f);
  EXPECT_NEAR(now.y, end.y, 1e-3f);
  EXPECT_FLOAT_EQ(now.z, start.z) << "the glide moves in x-y only";
  EXPECT_EQ(ErrorCount(run), 0) << Errors(run);
}

// A catch in a scene whose projectile is gone still hands the turn to the catching cannon.
TEST_F(CanonManagerCatch, ACatchWithoutAProjectileStillMakesTheCannonCurrent) {
  manager->_projectileController = nullptr;
  EXPECT_NO_THROW(manager->SetNewController(b));
  EXPECT_EQ(manager->_currectCanonController.get(), b);
  EXPECT_NO_THROW(manager->SetProjectileNewPosAndRot());
}

// A terminal contact during a flight freezes aiming; a catch after it leaves aiming frozen.
TEST_F(CanonManagerCatch, ACatchAfterATerminalContactLeavesAimingFrozen) {
  manager->_currectCanonController = nullptr;  // in flight
  manager->StopTimeRoutine();
  manager->SetNewController(b);
  EXPECT_EQ(manager->_rotateStatus, RotateStatus::CantRotate);
  EXPECT_FALSE(manager->timeLimitExpired());
}

// A catch without a follow camera, or from a catch detector whose cannon was never set, does not
// fail.
TEST_F(CanonManagerCatch, ACatchWithoutACameraOrWithoutACannonDoesNotFail) {
  enum class Missing { Camera, Cannon };
  for (Missing missing : {Missing::Camera, Missing::Cannon}) {
    SCOPED_TRACE(missing == Missing::Camera ? "no follow camera" : "no catching cannon");
    Load();  // a fresh level for each case
    if (missing == Missing::Camera) manager->_cameraController = nullptr;
    CanonController* catcher = missing == Missing::Camera ? b : nullptr;
    const int catches = run.Count("caught the projectile");
    EXPECT_NO_THROW(manager->SetNewController(catcher));
    EXPECT_EQ(manager->_currectCanonController.get(), catcher);
    EXPECT_EQ(run.Count("caught the projectile") - catches, missing == Missing::Camera ? 1 : 0);
    run.RunFrames(60);
    EXPECT_EQ(ErrorCount(run), 0) << Errors(run);
  }
}

TEST_F(CanonManagerCatch, ACatchSoundsOnce) {
  test_support::LoopbackAudio audio;  // asked-for sounds take voices
  ASSERT_TRUE(engine::Audio::isOpen());
  run.RunFrames(1);
  const int before = engine::Audio::voicesInUse();
  manager->SetNewController(b);
  EXPECT_EQ(engine::Audio::voicesInUse(), before + 1);
}

// The suction: the effect plays at the cannon; the projectile shrinks to half in 0.1 s, moves into
// the cannon in 0.5 s and grows back in 0.1 s. (Cannon B's detector is deaf here, so no catch
// mixes in.)
class Suction : public InLevel1 {
 protected:
  void SetUp() override {
    InLevel1::SetUp();
    b->gameObject()->GetComponentInChildren<ProjectileDetector>()->_canScan = false;
    start = projectile->transform()->position();
    ASSERT_GT(engine::Vector3::Distance(start, b->transform()->position()), 1.0f);
  }
  engine::Vector3 start;
};

TEST_F(Suction, ShrinksMovesIntoTheCannonAndGrowsBack) {
  auto* handler = engine::FindObjectOfType<DataHandler>();
  ASSERT_NE(handler, nullptr);
  engine::ParticleSystem* suck = Effect(*handler, "_suckPS");
  ASSERT_NE(suck, nullptr);
  ASSERT_FALSE(suck->isPlaying());
  const engine::Vector3 full = projectile->StartingScale();
  manager->AnimateSucking(b);
  EXPECT_TRUE(suck->isPlaying());
  level_run::ExpectNear(suck->transform()->position(), b->transform()->position());

  run.RunFrames(8);  // 0.13 s: shrunk, moving
  level_run::ExpectNear(projectile->transform()->localScale(), full / 2.0f);
  run.RunFrames(30);  // 0.63 s: in the cannon, growing
  level_run::ExpectNear(projectile->transform()->position(), b->transform()->position(), 1e-3f);
  run.RunFrames(10);  // 0.8 s
  level_run::ExpectNear(projectile->transform()->localScale(), full);
  level_run::ExpectNear(projectile->transform()->position(), b->transform()->position(), 1e-3f);
  EXPECT_EQ(ErrorCount(run), 0) << Errors(run);
}

TEST_F(Suction, WithoutACannonOrAProjectileNothingHappens) {
  const engine::Vector3 scale = projectile->transform()->localScale();
  EXPECT_NO_THROW(manager->AnimateSucking(nullptr));
  manager->_projectileController = nullptr;
  EXPECT_NO_THROW(manager->AnimateSucking(b));
  run.RunFrames(60);
  level_run::ExpectNear(projectile->transform()->position(), start);
  level_run::ExpectNear(projectile->transform()->localScale(), scale);
  EXPECT_EQ(ErrorCount(run), 0) << Errors(run);
}

// A cannon destroyed while the projectile shrinks ends the suction there: the projectile is not
// moved towards it.
TEST_F(Suction, ACannonDestroyedDuringTheShrinkEndsTheSuction) {
  manager->AnimateSucking(b);
  run.RunFrames(2);
  engine::Destroy(b->gameObject());
  run.RunFrames(60);
  level_run::ExpectNear(projectile->transform()->position(), start);
  EXPECT_EQ(ErrorCount(run), 0) << Errors(run);
}
