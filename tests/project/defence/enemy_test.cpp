// The walking creature: its path, its stop to attack a "Castle" or "Tank" volume, its return to the
// walk once that target is destroyed or gone, and its death.

#include "project/defence/enemy.h"

#include "engine/render/animator.h"
#include "project/defence/enemy_bullet.h"
#include "project/defence/enemy_hp.h"
#include "project/defence/tower_hp.h"
#include "tests/project/defence/defence_fixture.h"

namespace defence_test {
namespace {

// Builds a creature and, where needed, a castle from parts, then lets physics and frames carry the
// walk, the attack and the death. The root holds the body, the attack trigger, the animator and
// the Enemy component, while a child holds the tag and the health that hits reduce. Tests steer it
// through public fields set before the first frame and read back its position, Speed, tags and
// animator flags. Objects that may vanish during a test are held by Ref, which turns false once
// they are gone.
class Creature : public DefenceTest {
 protected:
  // A creature at the origin with a 1-unit attack trigger, a kinematic body and its hit volume.
  Enemy* MakeCreature(std::vector<engine::Vector3> path, float speed) {
    engine::GameObject* root = Make("Creature", {0, 0, 0});
    Kinematic(root);
    Sphere(root, 1.0f, true);
    animator = root->AddComponent<engine::Animator>();
    // Make sets a world position after parenting, so these offsets equal local ones here only
    // because the root stands at the origin.
    engine::GameObject* bug = Make("Bug", {0, 0.8f, 0}, root);
    bug->SetTag("enemyBug");
    Sphere(bug, 0.4f, true);
    hp = bug->AddComponent<EnemyHp>();
    auto* e = root->AddComponent<Enemy>();
    e->Enemybug = bug;
    e->Speed = speed;
    e->shootElement = Make("Muzzle", {0, 1, 0.5f}, root)->transform();
    e->bullet = Template("content/defence/templates/enemy_bullet.json");
    for (size_t i = 0; i < path.size(); ++i) e->waypoints.push_back(Make("W" + std::to_string(i), path[i])->transform());
    return e;
  }
  // The castle has no body of its own, so contact with it relies on the creature's kinematic one.
  // The box is 1 deep, which puts its near face half a unit before the given z.
  engine::GameObject* MakeCastle(engine::Vector3 at, int health) {
    engine::GameObject* c = Make("Castle", at);
    c->SetTag("Castle");
    Box(c, {1, 2, 1}, false);
    c->AddComponent<TowerHP>()->CastleHp = health;
    return c;
  }
  engine::Animator* animator = nullptr;
  EnemyHp* hp = nullptr;
};

// At 4 units per second, half a second covers 2 units. The corner counts as reached near z = 3.5,
// after about 0.9 s, so at 1.5 s the creature is on its second leg, and by 2.5 s the path of about
// 8 units is done.
TEST_F(Creature, WalksItsWaypointsInOrderAndCheersAtTheEnd) {
  Enemy* e = MakeCreature({{0, 0, 4}, {4, 0, 4}}, 4.0f);
  Seconds(0.5f);
  ExpectNear(e->transform()->position(), {0, 0, 2}, 0.1f);
  EXPECT_EQ(e->curWaypointIndex, 0);
  EXPECT_NEAR(e->transform()->forward().z, 1.0f, 1e-3f) << "faces the waypoint it walks to";
  Seconds(1.0f);
  EXPECT_EQ(e->curWaypointIndex, 1) << "advanced within 0.5 units of the first waypoint";
  EXPECT_GT(e->transform()->forward().x, 0.99f);
  Seconds(1.0f);
  // The last waypoint counts as reached within 0.5 units, where the walk ends.
  EXPECT_EQ(e->curWaypointIndex, 2);
  EXPECT_LT(engine::Vector3::Distance(e->transform()->position(), {4, 0, 4}), 0.5f);
  EXPECT_TRUE(animator->GetBool("Victory"));
  const engine::Vector3 end = e->transform()->position();
  Seconds(1.0f);
  ExpectNear(e->transform()->position(), end, 1e-5f);
}

TEST_F(Creature, StopsAtACastleAttacksItAndWalksOnWhenItIsDestroyed) {
  Enemy* e = MakeCreature({{0, 0, 10}}, 3.0f);
  e->attackInterval = 0.5f;
  e->Creature_Damage = 5;
  // Contact comes after about 2.5 / 3 = 0.83 s, within the 1.2 s run below.
  engine::GameObject* castle = MakeCastle({0, 1, 4}, 15);
  Seconds(1.2f);
  EXPECT_EQ(e->Speed, 0.0f);
  EXPECT_EQ(e->EnemyTarget.get(), castle);
  EXPECT_TRUE(animator->GetBool("Attack"));
  EXPECT_FALSE(animator->GetBool("RUN"));
  const float stoppedAt = e->transform()->position().z;
  // Its 1-unit trigger meets the castle's near face (z = 3.5) at z = 2.5, a step later it stops.
  EXPECT_NEAR(stoppedAt, 2.5f, 0.15f) << "stopped when its trigger met the castle";

  // Its bullets bring the castle down (3 x 5), after which it walks on at its old speed.
  Seconds(3.0f);
  // Health is not clamped, so a further hit could take it below zero; the check allows for that.
  EXPECT_LE(castle->GetComponent<TowerHP>()->CastleHp, 0);
  EXPECT_EQ(castle->tag(), "Castle_Destroyed");
  // Speed itself is set to 0 during the attack, so getting 3 back shows that the walking speed was
  // kept elsewhere.
  EXPECT_EQ(e->Speed, 3.0f);
  EXPECT_TRUE(animator->GetBool("RUN"));
  EXPECT_FALSE(animator->GetBool("Attack"));
  EXPECT_GT(e->transform()->position().z, stoppedAt + 1.0f);
}

TEST_F(Creature, ATargetRemovedOutrightAlsoSendsItOnItsWay) {
  Enemy* e = MakeCreature({{0, 0, 10}}, 3.0f);
  engine::GameObject* castle = MakeCastle({0, 1, 4}, 1000);
  Seconds(2.0f);
  // Confirms that the creature is still held by the castle, so the removal below is what releases
  // it.
  ASSERT_EQ(e->Speed, 0.0f);
  engine::Destroy(castle);
  Seconds(0.5f);
  EXPECT_EQ(e->Speed, 3.0f);
  EXPECT_FALSE(e->EnemyTarget);
}

TEST_F(Creature, DiesAfterThreeHitsStopsAndIsRemovedFiveSecondsLater) {
  Enemy* e = MakeCreature({{0, 0, 20}}, 2.0f);
  // Both handles are taken while the creature lives, because e must not be used once its object is
  // removed.
  engine::Ref<engine::GameObject> root = e->gameObject();
  engine::Ref<engine::GameObject> bug = e->Enemybug;
  Seconds(0.5f);
  // Three hits of 10 use up the default health of 30 exactly.
  for (int i = 0; i < 3; ++i) hp->Dmg(10);
  Frames(1);
  EXPECT_EQ(bug->tag(), "Dead");
  EXPECT_TRUE(e->isDead());
  EXPECT_EQ(e->Speed, 0.0f);
  EXPECT_TRUE(animator->GetBool("Death"));
  const float z = e->transform()->position().z;
  // One frame plus 4.8 s is 289 frames, still short of the 300 that make 5 s; the further 0.3 s
  // brings it to 307.
  Seconds(4.8f);
  ASSERT_TRUE(root) << "a dead creature stays for 5 s";
  EXPECT_NEAR(root->transform()->position().z, z, 1e-5f);
  Seconds(0.3f);
  EXPECT_FALSE(root);
}

TEST_F(Creature, ABulletWhoseTargetIsRemovedFliesToItsLastPositionAndEndsThere) {
  engine::GameObject* castle = MakeCastle({0, 1, 6}, 100);
  engine::GameObject* copy = engine::Instantiate(Template("content/defence/templates/enemy_bullet.json"),
                                                 engine::Vector3(0, 1, 0), engine::Quaternion::identity);
  auto* b = copy->GetComponent<EnemyBullet>();
  b->target = castle->transform();
  b->Speed = 6.0f;
  engine::Ref<engine::GameObject> bullet = copy;
  Frames(10);
  // The castle is shifted from z = 6 to z = 5 and one frame is run before it is destroyed, so the
  // last known position differs from the one first aimed at.
  castle->transform()->SetPosition({0, 1, 5});
  Frames(1);
  engine::Destroy(castle);
  Frames(1);
  ASSERT_TRUE(bullet);
  // At 6 units per second the bullet has covered a little over 1 unit by now, and the remaining 4
  // or so take less than this second.
  Seconds(1.0f);
  EXPECT_FALSE(bullet) << "removed at the target's last known position";
  EXPECT_GE(CountNamed("ImpactFx"), 1);
}

}  // namespace
}  // namespace defence_test
