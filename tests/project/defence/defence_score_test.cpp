// The defence score: the rule that turns a run into a number and stars, the stored best, and the
// player's kills counted where a shell's damage pass uses an enemy's health up.

#include "project/defence/defence_score.h"

#include "engine/core/prefs.h"
#include "project/defence/bullet_tank.h"
#include "project/defence/enemy_hp.h"
#include "tests/project/defence/defence_fixture.h"

namespace defence_test {
namespace {

// One run and the score it must give. `name` becomes part of the test's name, so it has to be
// unique and made of letters, digits or underscores.
struct ScoreCase {
  const char* name;
  bool won;
  int baseHealth, kills;
  double seconds;
  int score;
};

class ScoreRule : public ::testing::TestWithParam<ScoreCase> {};

// Par is fixed at 90 s for each case. The expected numbers follow from 10 points per health point,
// 100 per kill and 20 per whole second under par.
TEST_P(ScoreRule, AddsHealthKillsAndWholeSecondsUnderPar) {
  const ScoreCase& c = GetParam();
  EXPECT_EQ(DefenceScore::Compute(c.won, c.baseHealth, c.kills, c.seconds, 90.0f), c.score);
}

// Worked example: a win in 44.6 s is 45.4 s under par, of which 45 count, so 150 health and 7
// kills give 1500 + 700 + 900 = 3100. The lost run drops both its health and its 80 s under par,
// leaving 4 kills for 400. Negative health and negative kills are taken as zero and never
// subtract.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScoreRule,
    ::testing::Values(ScoreCase{"WinAtPar", true, 150, 7, 90.0, 1500 + 700},
                      ScoreCase{"WinUnderParCountsWholeSeconds", true, 150, 7, 44.6, 1500 + 700 + 20 * 45},
                      ScoreCase{"WinOverParHasNoTimeBonus", true, 10, 0, 200.0, 100},
                      ScoreCase{"OverkilledBaseCountsAsNoHealth", true, -20, 3, 90.0, 300},
                      ScoreCase{"LossScoresKillsOnly", false, 150, 4, 10.0, 400},
                      ScoreCase{"NegativeKillsCountNothing", true, 0, -5, 95.0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct StarsCase {
  const char* name;
  bool won;
  int score;
  int stars;
};

class StarsRule : public ::testing::TestWithParam<StarsCase> {};

// The thresholds 1900 and 2900 are inclusive: 1899 is still one star and 1900 is two. A loss has
// no stars however high its score.
TEST_P(StarsRule, AWinIsOneStarAndEachThresholdReachedAddsOne) {
  const StarsCase& c = GetParam();
  EXPECT_EQ(DefenceScore::StarsFor(c.won, c.score, {1900, 2900}), c.stars);
}

INSTANTIATE_TEST_SUITE_P(Cases, StarsRule,
                         ::testing::Values(StarsCase{"Loss", false, 99999, 0}, StarsCase{"WinBelowBoth", true, 0, 1},
                                           StarsCase{"JustBelowTwo", true, 1899, 1}, StarsCase{"AtTwo", true, 1900, 2},
                                           StarsCase{"JustBelowThree", true, 2899, 2}, StarsCase{"AtThree", true, 2900, 3},
                                           StarsCase{"FarAbove", true, 100000, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// The list's length caps the stars at one more than its number of thresholds, so a field without
// thresholds still rewards a win.
TEST(StarsRuleWithoutThresholds, EveryWinIsOneStar) {
  EXPECT_EQ(DefenceScore::StarsFor(true, 5000, {}), 1);
  EXPECT_EQ(DefenceScore::StarsFor(true, 5000, {100}), 2) << "one threshold: at most two stars";
}

// Stored preferences outlive a single test, so they are wiped on both sides of each one; otherwise
// a best from one test would decide the outcome of the next.
class Score : public DefenceTest {
 protected:
  void SetUp() override {
    DefenceTest::SetUp();
    engine::Prefs::DeleteAll();
    score = Make("Score", {})->AddComponent<DefenceScore>();
    // The key is appended to the names of the stored values, giving "DefenceBest_test" and
    // "DefenceStars_test", which the tests read back.
    score->FieldKey = "test";
    score->StarScores = {1000, 2000};
  }
  void TearDown() override {
    engine::Prefs::DeleteAll();
    DefenceTest::TearDown();
  }
  DefenceScore* score = nullptr;
};

// The three runs build on each other: the first sets the best of 1500, and the next two must leave
// both stored values alone. The loss is the stricter check, since its 30 kills outscore the best
// and only the lost result keeps it out.
TEST_F(Score, TheBestWinIsStoredAndNeitherALossNorAWorseWinReplacesIt) {
  score->PlayerKills = 5;
  score->Finish(true, 100, 100.0);  // 1000 + 500
  EXPECT_EQ(score->Score, 1500);
  EXPECT_EQ(score->Stars, 2);
  EXPECT_EQ(engine::Prefs::GetInt("DefenceBest_test"), 1500);
  EXPECT_EQ(engine::Prefs::GetInt("DefenceStars_test"), 2);

  score->PlayerKills = 30;
  score->Finish(false, 0, 20.0);  // a loss scoring 3000 is not a best
  EXPECT_EQ(score->Stars, 0);
  EXPECT_EQ(engine::Prefs::GetInt("DefenceBest_test"), 1500);
  EXPECT_EQ(score->Best, 1500);

  score->PlayerKills = 1;
  score->Finish(true, 50, 100.0);  // 600
  EXPECT_EQ(engine::Prefs::GetInt("DefenceBest_test"), 1500);
  EXPECT_EQ(engine::Prefs::GetInt("DefenceStars_test"), 2);
  EXPECT_EQ(score->ResultLine(), "Score 600   best 1500");
}

// Finishing twice on the same component shows that marks are also switched back off: the second
// run, worth one star, must unlight two marks that the first had lit.
TEST_F(Score, TheWonViewsMarksLightUpToTheStarsEarned) {
  std::vector<engine::Image*> marks;
  for (int i = 0; i < 3; ++i) {
    marks.push_back(Make("Mark", {})->AddComponent<engine::Image>());
    score->_stars.emplace_back(marks.back());
  }
  score->PlayerKills = 10;
  score->Finish(true, 100, 100.0);  // 2000: three stars
  for (auto* m : marks) EXPECT_EQ(m->color, score->_litColor);
  score->PlayerKills = 0;
  score->Finish(true, 10, 100.0);  // 100: one star
  EXPECT_EQ(marks[0]->color, score->_litColor);
  EXPECT_EQ(marks[1]->color, score->_unlitColor);
  EXPECT_EQ(marks[2]->color, score->_unlitColor);
}

TEST_F(Score, AShellCountsTheEnemiesItsPassFinishesAndNotTheOnesAlreadyDead) {
  // The health is set before any frame runs, so an enemy built with 0 is already dead when its
  // component first updates.
  auto enemy = [this](engine::Vector3 at, int hp) {
    engine::GameObject* root = Make("Enemy", at);
    Kinematic(root);
    engine::GameObject* bug = Make("Bug", at, root);
    bug->SetTag("enemyBug");
    Sphere(bug, 0.5f, true);
    bug->AddComponent<EnemyHp>()->EnemyHP = hp;
    return bug->GetComponent<EnemyHp>();
  };
  EnemyHp* finished = enemy({0, 0.8f, 4}, 10);  // one shell's 10 ends it
  EnemyHp* wounded = enemy({0, 0.8f, 6}, 30);   // survives
  EnemyHp* dead = enemy({0, 0.8f, 8}, 0);       // already used up
  // The muzzle is level with the three enemies and faces along z, so the one shell meets them in
  // turn at 4, 6 and 8.
  engine::Transform* muzzle = Make("Muzzle", {0, 0.8f, 0})->transform();
  engine::GameObject* copy = engine::Instantiate(Template("content/defence/templates/tank_shell.json"),
                                                 muzzle->position(), muzzle->rotation());
  copy->GetComponent<BulletTank>()->ShootElement = muzzle;
  copy->GetComponent<engine::Rigidbody>()->AddForce(copy->transform()->forward() * 20.0f, engine::ForceMode::Impulse);
  Seconds(1.0f);
  EXPECT_EQ(finished->EnemyHP, 0);
  EXPECT_EQ(wounded->EnemyHP, 20);
  EXPECT_EQ(dead->EnemyHP, 0) << "retagged \"Dead\" on its first frame, so off the line of damage";
  // One kill out of three enemies: 10 - 10 reaches zero and counts, 30 - 10 leaves 20, and the one
  // at zero beforehand is not counted again. The test never hands the score to the shell, which
  // has to find it itself.
  EXPECT_EQ(score->PlayerKills, 1);
}

}  // namespace
}  // namespace defence_test
