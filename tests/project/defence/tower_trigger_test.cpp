// Target choice of a tower: the first "enemyBug" or "Tank" volume that enters its range is held
// until it leaves, is tagged "Dead" or is removed; only a volume entering after that is taken.

#include "project/defence/tower_trigger.h"

#include <ostream>

#include "project/defence/enemy_hp.h"
#include "project/defence/tower.h"
#include "tests/project/defence/defence_fixture.h"

namespace defence_test {
namespace {

// A tower with a range volume as its child; the trigger reports its choice through `twr`. The
// tests put walkers 10 units out to be clear of the range of 3, and 1 unit out to be well inside
// it.
class Range : public DefenceTest {
 protected:
  void SetUp() override {
    DefenceTest::SetUp();
    engine::GameObject* t = Make("Tower", {0, 0, 0});
    tower = t->AddComponent<Tower>();
    tower->shootDelay = 100.0f;  // no bullets in these tests
    engine::GameObject* range = Make("Range", {0, 0, 0}, t);
    Sphere(range, 3.0f, true);
    trigger = range->AddComponent<TowerTrigger>();
    trigger->twr = tower;
  }
  // A walker with a kinematic body whose hit volume carries `tag`, moved by its transform.
  engine::GameObject* Walker(const std::string& name, engine::Vector3 at, const std::string& tag) {
    // The body is on the root and the tagged volume on its child. The child is returned because
    // its transform is what the tower takes as target; to move a walker, a test must go through
    // the child's parent.
    engine::GameObject* root = Make(name, at);
    Kinematic(root);
    engine::GameObject* bug = Make(name + "Bug", at, root);
    bug->SetTag(tag);
    Sphere(bug, 0.4f, true);
    bug->AddComponent<EnemyHp>();
    return bug;
  }
  Tower* tower = nullptr;
  TowerTrigger* trigger = nullptr;
};

TEST_F(Range, KeepsTheFirstTargetUntilItLeavesThenTakesOnlyANewComer) {
  engine::GameObject* first = Walker("First", {10, 0, 0}, "enemyBug");
  engine::GameObject* second = Walker("Second", {-10, 0, 0}, "enemyBug");
  Frames(2);
  EXPECT_FALSE(tower->target);

  first->transform()->parent()->SetPosition({1, 0, 0});
  Frames(2);
  EXPECT_EQ(tower->target.get(), first->transform());
  EXPECT_TRUE(trigger->lockE);

  // From here both walkers are inside, which sets up the later check that the second is not picked
  // when the first leaves.
  second->transform()->parent()->SetPosition({-1, 0, 0});
  Frames(2);
  EXPECT_EQ(tower->target.get(), first->transform()) << "a second comer is ignored while one is held";

  first->transform()->parent()->SetPosition({10, 0, 0});
  Frames(2);
  EXPECT_FALSE(tower->target) << "let go when the held one left";
  EXPECT_FALSE(trigger->lockE);
  EXPECT_EQ(tower->target.get(), nullptr) << "the one still inside is not taken: it did not enter again";

  // Only an entry counts, so the second walker has to go out and be seen outside for some frames
  // before it can come in and be taken.
  second->transform()->parent()->SetPosition({-10, 0, 0});
  Frames(2);
  second->transform()->parent()->SetPosition({-1, 0, 0});
  Frames(2);
  EXPECT_EQ(tower->target.get(), second->transform());
}

struct LetGo {
  const char* name;
  bool kill;  // tag it "Dead" rather than remove it
};
// GoogleTest finds this overload by argument lookup and prints the case's name in failure messages
// instead of the struct's raw bytes.
void PrintTo(const LetGo& c, std::ostream* os) { *os << c.name; }
class RangeLetGo : public Range, public ::testing::WithParamInterface<LetGo> {};

TEST_P(RangeLetGo, LetsGoOfADeadOrRemovedTargetAndTakesTheNextThatEnters) {
  // This walker is created inside the range without ever moving in; that has to count as entering
  // too.
  engine::GameObject* held = Walker("Held", {1, 0, 0}, "enemyBug");
  Frames(2);
  ASSERT_EQ(tower->target.get(), held->transform());
  // The two ways differ in what remains: a killed walker's volume stays inside the range, while a
  // removed one disappears without moving out.
  if (GetParam().kill)
    held->GetComponent<EnemyHp>()->Dmg(100);
  else
    engine::Destroy(held->transform()->parent()->gameObject());
  Frames(2);
  EXPECT_FALSE(tower->target);
  EXPECT_FALSE(trigger->lockE);

  // Starts outside and gets one frame there, so that the move that follows is a fresh entry made
  // after the lock was released.
  engine::GameObject* tank = Walker("Tank", {10, 0, 0}, "Tank");
  Frames(1);
  tank->transform()->parent()->SetPosition({0, 0, 1});
  Frames(2);
  EXPECT_EQ(tower->target.get(), tank->transform()) << "the player's tank is fair game too";
}

INSTANTIATE_TEST_SUITE_P(Table, RangeLetGo, ::testing::Values(LetGo{"Dead", true}, LetGo{"Removed", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Both walkers stand 1 unit from the tower and carry EnemyHp like a real target, so the tag alone
// can be the reason they are ignored.
TEST_F(Range, IgnoresVolumesWithOtherTags) {
  Walker("Stranger", {1, 0, 0}, "Castle");
  Walker("Corpse", {0, 0, 1}, "Dead");
  Frames(3);
  EXPECT_FALSE(tower->target);
  EXPECT_FALSE(trigger->lockE);
}

}  // namespace
}  // namespace defence_test
