// The player's tank: driving and turning from the axes, barrels fired in turn on each release of
// "Fire1", the turret following the pointer's point on the ground, the destruction handled once.

#include "project/defence/engine_tank.h"

#include <fmt/format.h>
#include <ostream>

#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "project/defence/bullet_tank.h"
#include "project/defence/tower_hp.h"
#include "tests/project/defence/defence_fixture.h"

namespace defence_test {
namespace {

// Assembles a tank from a kinematic root, a turret with two muzzles, a hull and a tagged hit
// object carrying its health, then plays it through scripted axes, pointer taps and a camera. No
// camera is set in SetUp, so the aiming tests supply their own. Destruction is reached by damaging
// the health on the hit object, which the tank is linked to through Towerbug. The tests read the
// results from transforms, from the shells in the scene and from which meshes are active.
class PlayerTank : public DefenceTest {
 protected:
  void SetUp() override {
    DefenceTest::SetUp();
    root = Make("PlayerTank", {0, 0, 0});
    Kinematic(root);
    tank = root->AddComponent<EngineTank>();
    turret = Make("Turret", {0, 0.8f, 0}, root);
    tank->Tower = turret;
    tank->shootElement = {Make("Muzzle0", {-0.2f, 0.8f, 1}, turret)->transform(),
                          Make("Muzzle1", {0.2f, 0.8f, 1}, turret)->transform()};
    tank->bullet = Template("content/defence/templates/tank_shell.json");
    tank->DestroyParticle = Template("content/defence/templates/destroy_fx.json");
    hull = Make("Hull", {0, 0.3f, 0}, root);
    tank->Meshes = {hull, turret};
    engine::GameObject* hit = Make("Hit", {0, 0.5f, 0}, root);
    hit->SetTag("Tank");
    hp = hit->AddComponent<TowerHP>();
    tank->Towerbug = hit;
  }
  engine::GameObject* root = nullptr;
  engine::GameObject* turret = nullptr;
  engine::GameObject* hull = nullptr;
  EngineTank* tank = nullptr;
  TowerHP* hp = nullptr;
};

TEST_F(PlayerTank, FullVerticalForOneSecondDrivesTwoUnitsAlongTheHull) {
  root->transform()->SetEulerAngles({0, 90, 0});
  SetInput(R"({"events": [{"frames": [1, 61], "axis": "Vertical", "value": 1}]})");
  Seconds(1.0f);
  ExpectNear(root->transform()->position(), {2, 0, 0}, 0.05f);
  Seconds(0.5f);
  ExpectNear(root->transform()->position(), {2, 0, 0}, 0.05f);
}

// At 60 degrees per second one frame turns 1 degree, so the tolerance of 1.3 allows for one frame
// more or less at the ends of the input window.
TEST_F(PlayerTank, FullHorizontalForOneSecondTurnsSixtyDegrees) {
  SetInput(R"({"events": [{"frames": [1, 61], "axis": "Horizontal", "value": 1}]})");
  Seconds(1.0f);
  EXPECT_NEAR(root->transform()->eulerAngles().y, 60.0f, 1.3f);
  ExpectNear(root->transform()->position(), {0, 0, 0}, 1e-4f);
}

TEST_F(PlayerTank, FourReleasesFireFromBarrelsZeroOneZeroOne) {
  SetInput(R"({"events": [
    {"frame": 5, "pointer": "tap"}, {"frame": 15, "pointer": "tap"},
    {"frame": 25, "pointer": "tap"}, {"frame": 35, "pointer": "tap"}]})");
  std::vector<engine::Transform*> firedFrom;
  std::vector<engine::GameObject*> known;
  // The scene is scanned after every single frame, so a shell is noted as it appears, even if it
  // is gone before the 45 frames end.
  for (int f = 0; f < 45; ++f) {
    Frames(1);
    for (int i = 0; i < scene->rootCount(); ++i) {
      engine::GameObject* o = scene->GetRoot(i);
      // Shells already noted are skipped, so each adds one entry and the order of entries is the
      // firing order.
      if (o->name() != "TankShell" || std::find(known.begin(), known.end(), o) != known.end()) continue;
      known.push_back(o);
      firedFrom.push_back(o->GetComponent<BulletTank>()->ShootElement.get());
    }
  }
  ASSERT_EQ(firedFrom.size(), 4u) << "one shell per release, none lost or doubled";
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(firedFrom[i], tank->shootElement[i % 2].get()) << "shot " << i;
  // Four shots over two barrels bring the barrel index round to 0 again.
  EXPECT_EQ(tank->n, 0);
}

// One aiming case: a point on the ground and the yaw, in degrees from +Z towards +X, that faces it
// from the origin. For example {-4, 0, 4} lies at -45.
struct Aim {
  const char* name;
  engine::Vector3 ground;
  float heading;
};
void PrintTo(const Aim& c, std::ostream* os) { *os << c.name; }
class TurretAim : public PlayerTank, public ::testing::WithParamInterface<Aim> {};

// The camera looks straight down from 20 units up. The ground point is projected to the screen and
// fed in as the pointer, so the tank has to work back from the screen to the same ground point for
// the heading to match.
TEST_P(TurretAim, FollowsThePointersPointOnTheGround) {
  engine::GameObject* camObj = Make("Camera", {0, 20, 0});
  camObj->transform()->SetEulerAngles({90, 0, 0});
  auto* cam = camObj->AddComponent<engine::Camera>();
  tank->cam = cam;
  root->transform()->SetEulerAngles({0, 40, 0});  // the hull's heading does not matter
  const engine::Vector3 screen = cam->WorldToScreenPoint(GetParam().ground);
  engine::InputFeed::PointerMove(screen.x, screen.y);
  Frames(3);
  const float heading = turret->transform()->eulerAngles().y;
  // Angles are compared modulo a full turn: a reading of 315 against -45 differs by 360, and the
  // remainder is 0.
  EXPECT_NEAR(std::remainder(heading - GetParam().heading, 360.0f), 0.0f, 0.2f) << heading;
  // The turret sits at 0.8 and the aimed point at 0, yet the turret must turn level and not tip
  // down towards it.
  EXPECT_NEAR(turret->transform()->eulerAngles().x, 0.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Table, TurretAim,
                         ::testing::Values(Aim{"AheadAlongZ", {0, 0, 5}, 0.0f}, Aim{"AlongX", {5, 0, 0}, 90.0f},
                                           Aim{"Behind", {0, 0, -5}, 180.0f}, Aim{"Left", {-4, 0, 4}, -45.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerTank, TheTurretKeepsItsHeadingWhenThePointersRayMissesTheGround) {
  engine::GameObject* camObj = Make("Camera", {0, 2, 0});
  camObj->transform()->SetEulerAngles({-30, 0, 0});  // looking up at the sky
  tank->cam = camObj->AddComponent<engine::Camera>();
  // Starting from 25 rather than 0 tells a kept heading apart from one that was reset.
  turret->transform()->SetEulerAngles({0, 25, 0});
  Frames(3);
  EXPECT_NEAR(turret->transform()->eulerAngles().y, 25.0f, 1e-3f);
}

TEST_F(PlayerTank, DestructionHidesTheMeshesAndPlaysItsEffectOnce) {
  Frames(2);
  // The default health is 20, so this hit brings it to exactly 0; the second one below takes it to
  // -20.
  hp->Dmg_2(20);
  Frames(1);
  EXPECT_TRUE(tank->Check);
  EXPECT_FALSE(hull->activeSelf());
  EXPECT_FALSE(turret->activeSelf());
  hp->Dmg_2(20);
  Frames(5);
  EXPECT_EQ(CountNamed("DestroyFx"), 1) << "health falling further plays nothing more";
  // Script frames are absolute, so the window has to start at the next frame to be run rather than
  // at 1, which has already passed.
  const auto next = engine::Time::frameCount() + 1;
  // Doubled braces come out of fmt as single ones. The axis is held for about 30 frames, roughly 1
  // unit at 2 units per second, well over the 0.5 checked.
  SetInput(fmt::format(R"({{"events": [{{"frames": [{}, {}], "axis": "Vertical", "value": 1}}]}})", next, next + 30));
  Seconds(1.0f);
  EXPECT_GT(root->transform()->position().z, 0.5f) << "a destroyed tank still drives";
}

}  // namespace
}  // namespace defence_test
