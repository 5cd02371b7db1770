// Towers: the attack cycle of a shooting and of a catcher tower, the turret turn, the removal when
// its health runs out.

#include "project/defence/tower.h"

#include "engine/core/time.h"
#include "engine/render/animator.h"
#include "project/defence/enemy_hp.h"
#include "project/defence/tower_bullet.h"
#include "project/defence/tower_hp.h"
#include "tests/project/defence/defence_fixture.h"

namespace defence_test {
namespace {

// The fixture builds its tower in code rather than from a scene. Each test reaches the parts it
// checks through the tower's fields and the two pointers below, which MakeTower fills.
class Towers : public DefenceTest {
 protected:
  // Builds the whole hierarchy before a frame runs, so the tower starts with its references in
  // place. The health sits on the child "Hit", not on the root, and the turret starts at a yaw of
  // 30 degrees, the rest heading that the turning test expects back.
  Tower* MakeTower(bool catcher) {
    engine::GameObject* t = Make("Tower", {0, 0, 0});
    animator = t->AddComponent<engine::Animator>();
    auto* tower = t->AddComponent<Tower>();
    tower->Catcher = catcher;
    tower->shootDelay = 1.0f;
    engine::GameObject* turret = Make("Turret", {0, 2, 0}, t);
    turret->transform()->SetLocalEulerAngles({0, 30, 0});
    tower->LookAtObj = turret->transform();
    tower->shootElement = Make("Muzzle", {0, 2, 1}, turret)->transform();
    engine::GameObject* hit = Make("Hit", {0, 1, 0}, t);
    hit->SetTag("Castle");
    hp = hit->AddComponent<TowerHP>();
    tower->Towerbug = hit;
    tower->bullet = Template("content/defence/templates/tower_bullet.json");
    tower->DestroyParticle = Template("content/defence/templates/destroy_fx.json");
    return tower;
  }
  // A far-away enemy hit volume: bullets fired at it are counted, not landed.
  engine::GameObject* FarEnemy() {
    engine::GameObject* e = Make("EnemyBug", {0, 1, 50});
    e->SetTag("enemyBug");
    e->AddComponent<EnemyHp>();
    return e;
  }
  engine::Animator* animator = nullptr;
  TowerHP* hp = nullptr;
};

TEST_F(Towers, AShootingTowerFiresOncePerDelayAtItsTargetAndNothingWithoutOne) {
  Tower* tower = MakeTower(false);
  Seconds(2.5f);
  EXPECT_EQ(CountNamed("TowerBullet"), 0) << "no target, no bullets";
  EXPECT_TRUE(tower->isShoot) << "the cycle keeps running without a target";

  tower->target = FarEnemy()->transform();
  std::vector<float> shots;
  int seen = 0;
  // These 210 frames are 3.5 seconds, room for three cycles of just over a second. The count
  // covers bullets that still exist, so a landed one would hide the next shot; the target stands
  // 50 units off to prevent that.
  for (int f = 0; f < 60 * 3 + 30; ++f) {
    Frames(1);
    for (int now = CountNamed("TowerBullet"); seen < now; ++seen) shots.push_back(engine::Time::time());
  }
  // One cycle is the delay plus the frame in which the next cycle starts.
  ASSERT_EQ(shots.size(), 3u);
  // The tolerance of one and a half frames accepts a delay plus one frame (1.017 s) but not plus
  // two (1.033 s).
  EXPECT_NEAR(shots[1] - shots[0], 1.0f, 1.5f / 60.0f);
  EXPECT_NEAR(shots[2] - shots[1], 1.0f, 1.5f / 60.0f);
}

TEST_F(Towers, TheTurretTurnsToTheTargetAndBackToItsRestHeading) {
  Tower* tower = MakeTower(false);
  tower->shootDelay = 100.0f;
  engine::GameObject* e = Make("EnemyBug", {10, 1, 0});
  tower->target = e->transform();
  Seconds(3.0f);
  // The target lies along +x, which is a yaw of 90. It is also one unit below the turret, so
  // aiming straight at it would pitch the turret by almost 6 degrees.
  EXPECT_NEAR(tower->LookAtObj->eulerAngles().y, 90.0f, 0.5f);
  EXPECT_NEAR(tower->LookAtObj->eulerAngles().x, 0.0f, 1e-3f) << "no tilt towards the target";
  tower->target = nullptr;
  Seconds(10.0f);
  EXPECT_NEAR(tower->homeY, 30.0f, 1e-3f);
  EXPECT_NEAR(tower->LookAtObj->eulerAngles().y, 30.0f, 0.5f);
}

TEST_F(Towers, ACatcherTakesItsAttackPoseStrikesAndStandsDownWhenTheTargetDies) {
  Tower* tower = MakeTower(true);
  tower->dmg = 10;
  engine::GameObject* e = Make("EnemyBug", {0, 1, 2});
  e->SetTag("enemyBug");
  auto* enemyHp = e->AddComponent<EnemyHp>();
  tower->target = e->transform();
  Seconds(1.1f);
  EXPECT_TRUE(animator->GetBool("Attack"));
  EXPECT_FALSE(animator->GetBool("T_pose"));
  // With 10 damage a blow, 20 left after one blow means the enemy began with 30; two more blows
  // within the next two seconds finish it.
  EXPECT_EQ(enemyHp->EnemyHP, 20) << "one blow per attack cycle";
  EXPECT_EQ(CountNamed("TowerBullet"), 0) << "a catcher fires no bullets";
  Seconds(2.0f);
  EXPECT_LE(enemyHp->EnemyHP, 0);
  Frames(2);
  EXPECT_FALSE(tower->target);
  EXPECT_FALSE(animator->GetBool("Attack"));
  EXPECT_TRUE(animator->GetBool("T_pose"));
}

TEST_F(Towers, IsRemovedInTheFrameItsHealthRunsOutAndLeavesItsEffectForThreeSeconds) {
  Tower* tower = MakeTower(false);
  // The Ref turns false once its object is destroyed, so it can be tested after the removal, when
  // the plain `tower` pointer may no longer be used.
  engine::Ref<engine::GameObject> root = tower->gameObject();
  Frames(2);
  hp->Dmg_2(100);
  Frames(1);
  EXPECT_FALSE(root);
  EXPECT_EQ(CountNamed("DestroyFx"), 1);
  // The two waits bracket the effect's lifetime: it must still exist after 2.9 seconds and be gone
  // by 3.1.
  Seconds(2.9f);
  EXPECT_EQ(CountNamed("DestroyFx"), 1);
  Seconds(0.2f);
  EXPECT_EQ(CountNamed("DestroyFx"), 0);
}

}  // namespace
}  // namespace defence_test
