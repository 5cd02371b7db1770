// The enemy tank: it stops for the player's tank ("Tank") while it is in range, shells it once per
// shootDelay, and drives on when it leaves, is destroyed or is removed; it dies at once.

#include "project/defence/tank_enemy.h"

#include "project/defence/enemy_hp.h"
#include "project/defence/tank_enemy_bullet.h"
#include "project/defence/tower_hp.h"
#include "tests/project/defence/defence_fixture.h"

namespace defence_test {
namespace {

// Sets an enemy tank driving along +Z and a player's tank standing outside its 3-unit trigger,
// then moves bodies in and out of range and runs a few frames for physics to report it. The target
// is found by the "Tank" tag on a child volume, so moving or destroying the parent takes that
// volume along. Speed serves as the sign of state: 0 while holding for a target, 2 while driving.
class EnemyTank : public DefenceTest {
 protected:
  void SetUp() override {
    DefenceTest::SetUp();
    engine::GameObject* root = Make("EnemyTank", {0, 0, 0});
    Kinematic(root);
    Sphere(root, 3.0f, true);
    engine::GameObject* bug = Make("Bug", {0, 0.5f, 0}, root);
    bug->SetTag("enemyBug");
    Sphere(bug, 0.5f, true);
    hp = bug->AddComponent<EnemyHp>();
    tank = root->AddComponent<TankEnemy>();
    tank->Enemybug = bug;
    tank->Speed = 2.0f;
    tank->shootDelay = 0.5f;
    tank->bullet = Template("content/defence/templates/tank_enemy_bullet.json");
    tank->DestroyParticle = Template("content/defence/templates/destroy_fx.json");
    tank->waypoints = {Make("W0", {0, 0, 30})->transform()};

    // At {6, 0, 4} the player is about 7.2 units from the tank, well out of range.
    player = Make("PlayerTank", {6, 0, 4});
    Kinematic(player);
    engine::GameObject* hit = Make("Hit", {6, 0.5f, 4}, player);
    hit->SetTag("Tank");
    Box(hit, {1, 1, 1}, true);
    playerHp = hit->AddComponent<TowerHP>();
    // Enough health to last through the shelling, so the target is lost only when a test makes it
    // so.
    playerHp->CastleHp = 1000;
  }
  TankEnemy* tank = nullptr;
  EnemyHp* hp = nullptr;
  engine::GameObject* player = nullptr;
  TowerHP* playerHp = nullptr;
};

TEST_F(EnemyTank, StopsForThePlayersTankShellsItAndDrivesOnWhenItLeaves) {
  Seconds(0.2f);
  // By now the tank has driven about 0.4 units, and this spot is some 2.2 units from it, inside
  // the trigger.
  player->transform()->SetPosition({1.5f, 0, 2});
  Frames(3);
  EXPECT_EQ(tank->Speed, 0.0f);
  ASSERT_TRUE(tank->EnemyTarget);
  EXPECT_TRUE(tank->EnemyTarget->CompareTag("Tank"));
  const float stoppedZ = tank->transform()->position().z;
  // Two seconds at a shootDelay of 0.5 leave time for several shells to be fired and to land.
  Seconds(2.0f);
  EXPECT_NEAR(tank->transform()->position().z, stoppedZ, 1e-5f);
  EXPECT_LT(playerHp->CastleHp, 1000) << "its shells landed";
  EXPECT_GE(1000 - playerHp->CastleHp, 20);

  player->transform()->SetPosition({40, 0, 0});
  Frames(3);
  EXPECT_EQ(tank->Speed, 2.0f) << "back to previous_Speed";
  EXPECT_FALSE(tank->target);
  Seconds(1.0f);
  EXPECT_GT(tank->transform()->position().z, stoppedZ + 1.5f);
}

TEST_F(EnemyTank, ATargetThatIsDestroyedOrRemovedSendsItOnItsWay) {
  player->transform()->SetPosition({1.5f, 0, 1});
  Frames(3);
  ASSERT_EQ(tank->Speed, 0.0f);
  // Health is set directly; the target's own Update then changes its tag, and the second frame
  // lets the tank notice whichever of them updates first.
  playerHp->CastleHp = 0;
  Frames(2);
  EXPECT_EQ(tank->Speed, 2.0f) << "a \"Castle_Destroyed\" target is given up";

  // The second target has a tag and a volume but no health, so only its removal can end the hold.
  // It is made 20 units away and then moved in, about 1.4 units from the tank.
  engine::GameObject* other = Make("Other", {20, 0, 3});
  Kinematic(other);
  engine::GameObject* hit = Make("OtherHit", {20, 0, 3}, other);
  hit->SetTag("Tank");
  Box(hit, {1, 1, 1}, true);
  Frames(1);
  other->transform()->SetPosition(tank->transform()->position() + engine::Vector3(1, 0, 1));
  Frames(3);
  ASSERT_EQ(tank->Speed, 0.0f);
  engine::Destroy(other);
  Frames(2);
  EXPECT_EQ(tank->Speed, 2.0f) << "a removed target is given up";
}

TEST_F(EnemyTank, IsRemovedAtOnceWhenItsHealthRunsOutAndLeavesItsEffect) {
  // Taken before the death, since tank and hp go away with the object.
  engine::Ref<engine::GameObject> root = tank->gameObject();
  Frames(2);
  hp->Dmg(30);
  Frames(1);
  EXPECT_FALSE(root);
  EXPECT_EQ(CountNamed("DestroyFx"), 1);
  // The effect is a separate object that outlives the tank, and it has cleared itself away after
  // 3.1 s.
  Seconds(3.1f);
  EXPECT_EQ(CountNamed("DestroyFx"), 0);
}

}  // namespace
}  // namespace defence_test
