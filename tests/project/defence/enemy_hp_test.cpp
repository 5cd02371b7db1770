// Health of enemies (EnemyHp) and of what they attack (TowerHP): never clamped, tagged from the
// first Update that sees the health used up.

#include "project/defence/enemy_hp.h"

#include <ostream>
#include <vector>

#include "project/defence/tower_hp.h"
#include "tests/project/defence/defence_fixture.h"

namespace defence_test {
namespace {

// Runs one test body over a table of hits for both kinds of health. Each row names the component,
// its starting health, the hits to deal, the health left and the tag expected one frame later. The
// body deals the hits between frames, checks the number and the unchanged tag at once, then runs
// frames to let Update change the tag.
struct HealthCase {
  const char* name;
  bool tower;              // TowerHP rather than EnemyHp
  int start;
  std::vector<int> hits;
  int expected;
  const char* tagAfterFrame;
};
void PrintTo(const HealthCase& c, std::ostream* os) { *os << c.name; }

class Health : public DefenceTest, public ::testing::WithParamInterface<HealthCase> {};

TEST_P(Health, SubtractsWithoutClampingAndTagsOnTheNextUpdate) {
  const HealthCase& c = GetParam();
  engine::GameObject* o = Make("Volume", {0, 0, 0});
  o->SetTag(c.tower ? "Castle" : "enemyBug");
  // Exactly one of the two pointers is set, so each later line picks its side by c.tower and must
  // not touch the other.
  EnemyHp* enemy = c.tower ? nullptr : o->AddComponent<EnemyHp>();
  TowerHP* tower = c.tower ? o->AddComponent<TowerHP>() : nullptr;
  // Checked before the row's start value overwrites it: 20 for TowerHP, 30 for EnemyHp.
  EXPECT_EQ(c.tower ? tower->CastleHp : enemy->EnemyHP, c.tower ? 20 : 30) << "default health";
  if (c.tower) tower->CastleHp = c.start; else enemy->EnemyHP = c.start;
  for (int h : c.hits) {
    if (c.tower) tower->Dmg_2(h); else enemy->Dmg(h);
  }
  // Overkill keeps its full sum: 30 - 25 - 25 gives -20, and 20 - 30 gives -10.
  EXPECT_EQ(c.tower ? tower->CastleHp : enemy->EnemyHP, c.expected);
  EXPECT_EQ(o->tag(), c.tower ? "Castle" : "enemyBug") << "the tag changes in Update, not in the hit";
  Frames(1);
  EXPECT_EQ(o->tag(), c.tagAfterFrame);
  Frames(2);
  EXPECT_EQ(c.tower ? tower->CastleHp : enemy->EnemyHP, c.expected) << "health is never reset or clamped";
}

// Zero counts as used up, as 30 - 10 - 10 - 10 and 20 - 10 - 10 show, while 10 or 15 left keeps
// the original tag.
INSTANTIATE_TEST_SUITE_P(
    Table, Health,
    ::testing::Values(HealthCase{"EnemyThreeHitsOfTen", false, 30, {10, 10, 10}, 0, "Dead"},
                      HealthCase{"EnemyTwoHitsOfTen", false, 30, {10, 10}, 10, "enemyBug"},
                      HealthCase{"EnemyOverkill", false, 30, {25, 25}, -20, "Dead"},
                      HealthCase{"TowerTwentyHitForThirty", true, 20, {30}, -10, "Castle_Destroyed"},
                      HealthCase{"TowerChip", true, 20, {5}, 15, "Castle"},
                      HealthCase{"TowerExactlyUsedUp", true, 20, {10, 10}, 0, "Castle_Destroyed"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace defence_test
