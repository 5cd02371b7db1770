// A tower's homing bullet: it follows a moving target and strikes it once, or flies on to the
// target's last position when the target is removed in flight.

#include "project/defence/tower_bullet.h"

#include <ostream>

#include "project/defence/enemy_hp.h"
#include "project/defence/tower.h"
#include "project/defence/tower_hp.h"
#include "tests/project/defence/defence_fixture.h"

namespace defence_test {
namespace {

// Fires shipped bullets at hand-made targets and follows them to impact. Fire does the launching
// itself: it makes the copy, then hands over the target, the tower and the damage before any frame
// runs. Targets are a tagged volume under a kinematic root, and the tests move or destroy the root
// to affect both. Bullets are held by Ref, so a loop can run until the bullet is gone.
class Bullets : public DefenceTest {
 protected:
  void SetUp() override {
    DefenceTest::SetUp();
    tower = Make("Tower", {0, 0, 0})->AddComponent<Tower>();
    // This delay is far longer than any test here runs.
    tower->shootDelay = 100.0f;
    tower->dmg = 7;
  }
  // A hit volume on a kinematic body, tagged `tag`, with both kinds of health.
  engine::GameObject* Target(engine::Vector3 at, const std::string& tag) {
    engine::GameObject* root = Make("Mover", at);
    Kinematic(root);
    engine::GameObject* bug = Make("Bug", at, root);
    bug->SetTag(tag);
    Sphere(bug, 0.5f, true);
    bug->AddComponent<EnemyHp>();
    bug->AddComponent<TowerHP>();
    return bug;
  }
  TowerBullet* Fire(engine::GameObject* target, engine::Vector3 from = {0, 2, 0}) {
    engine::GameObject* copy = engine::Instantiate(Template("content/defence/templates/tower_bullet.json"), from,
                                                   engine::Quaternion::identity);
    auto* b = copy->GetComponent<TowerBullet>();
    b->target = target->transform();
    b->twr = tower;
    // The bullet gets the damage as a number of its own here, which is what it has left to deal
    // once the tower is destroyed.
    b->SetTowerDamage(tower->dmg);
    return b;
  }
  Tower* tower = nullptr;
};

// One kind of target. The tag decides which of the two health components on the target should
// drop.
struct Prey {
  const char* tag;
  bool enemyLoses;  // EnemyHp rather than TowerHP takes the damage
};
void PrintTo(const Prey& c, std::ostream* os) { *os << c.tag; }
class BulletPrey : public Bullets, public ::testing::WithParamInterface<Prey> {};

TEST_P(BulletPrey, CatchesAMovingTargetAndStrikesItOnce) {
  engine::GameObject* target = Target({6, 1, 0}, GetParam().tag);
  // The gap of about 6 units closes at 12 - 3 = 9 units per second, so the strike is due after
  // some 0.7 s, and the limit of 120 frames merely ends the loop if it never comes.
  engine::Ref<engine::GameObject> bullet = Fire(target)->gameObject();
  // The target runs away at 3 units per second; the bullet flies at 12.
  for (int f = 0; f < 120 && bullet; ++f) {
    // Moving the root carries the volume along, 0.05 units per frame.
    target->transform()->parent()->Translate({3.0f / 60.0f, 0, 0}, engine::Space::World);
    Frames(1);
  }
  EXPECT_FALSE(bullet) << "struck and removed";
  const int enemyHp = target->GetComponent<EnemyHp>()->EnemyHP;
  const int towerHp = target->GetComponent<TowerHP>()->CastleHp;
  // The exact loss shows a single strike: 30 - 7 = 23 or 20 - 7 = 13, with the other health
  // untouched. A second strike would take off 14.
  EXPECT_EQ(enemyHp, GetParam().enemyLoses ? 30 - 7 : 30);
  EXPECT_EQ(towerHp, GetParam().enemyLoses ? 20 : 20 - 7);
  EXPECT_EQ(CountNamed("ImpactFx"), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, BulletPrey, ::testing::Values(Prey{"enemyBug", true}, Prey{"Tank", false}),
                         [](const auto& info) { return std::string(info.param.tag); });

TEST_F(Bullets, ATargetRemovedInFlightLeavesTheBulletToLandOnItsLastPosition) {
  engine::GameObject* target = Target({0, 1, 8}, "enemyBug");
  TowerBullet* b = Fire(target);
  engine::Ref<engine::GameObject> bullet = b->gameObject();
  Frames(10);
  // The target jumps sideways and the bullet gets one frame to see it, so {2, 1, 8} and not the
  // first aim is its last known position.
  target->transform()->parent()->SetPosition({2, 1, 8});
  Frames(1);
  engine::Destroy(target->transform()->parent()->gameObject());
  Frames(1);
  ASSERT_TRUE(bullet);
  ExpectNear(b->lastBulletPosition, {2, 1, 8});
  engine::Vector3 last;
  for (int f = 0; f < 120 && bullet; ++f) {
    // Read before the frame runs, because b is no longer valid once the bullet is removed; last
    // then holds the final position seen.
    last = b->transform()->position();
    Frames(1);
  }
  EXPECT_FALSE(bullet);
  // The last step can be as long as one frame of flight, 12 / 60 = 0.2 units, so the bullet must
  // have been within that distance.
  EXPECT_LT(engine::Vector3::Distance(last, {2, 1, 8}), 12.0f / 60.0f + 1e-3f);
  ASSERT_EQ(CountNamed("ImpactFx"), 1) << "its impact is made there";
}

TEST_F(Bullets, ABulletOutlivingItsTowerStillDealsTheTowersDamage) {
  engine::GameObject* target = Target({0, 1, 4}, "enemyBug");
  engine::Ref<engine::GameObject> bullet = Fire(target)->gameObject();
  // The tower goes before the bullet has flown at all. The 4 units to the target take about a
  // third of a second.
  engine::Destroy(tower->gameObject());
  Seconds(1.0f);
  EXPECT_FALSE(bullet);
  EXPECT_EQ(target->GetComponent<EnemyHp>()->EnemyHP, 30 - 7);
}

}  // namespace
}  // namespace defence_test
