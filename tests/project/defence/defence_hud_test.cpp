// The defence HUD's line (the waves as they come, the next one's arrival) and its hit feedback, and
// the first field's tutorial steps.

#include "project/defence/defence_hud.h"

#include "project/defence/defence_goal.h"
#include "project/defence/defence_tutorial.h"
#include "project/defence/tower_hp.h"
#include "project/defence/wave_spawn.h"
#include "tests/project/defence/defence_fixture.h"

namespace defence_test {
namespace {

// These tests run real spawners on the game clock and compare the whole text line, so its spacing
// and wording are part of what is checked.
class Hud : public DefenceTest {
 protected:
  // A wave of one enemy: its first copy is also its last, so `start` alone decides when the wave
  // counts as come.
  WaveSpawn* Wave(float start) {
    auto* w = Make("Wave", {})->AddComponent<WaveSpawn>();
    w->WaveSize = 1;
    w->EnemyPrefab = Template("content/defence/templates/creature.json");
    w->startTime = start;
    w->EnemyInterval = 1.0f;
    return w;
  }
};

// With starts at 2 s and 10 s, the checks fall at about 0.02, 1.52, 2.52 and 10.52 s. The waits
// left, 1.98, 0.48 and 7.48 s, round up to 2, 1 and 8; after the last start there is nothing to
// count down to.
TEST_F(Hud, EachSpawnerIsAWaveThatCountsOnceItsFirstEnemyCameAndTheNextArrivalCountsDown) {
  engine::GameObject* base = Make("Base", {0, 0, -20});
  base->SetTag("Castle");
  auto* baseHp = base->AddComponent<TowerHP>();
  baseHp->CastleHp = 300;
  auto* goal = Make("Goal", {})->AddComponent<DefenceGoal>();
  goal->Base = baseHp;
  goal->Spawners = {Wave(2.0f), Wave(10.0f)};
  auto* hud = Make("Hud", {})->AddComponent<DefenceHud>();
  hud->Base = baseHp;
  hud->Goal = goal;
  Frames(1);
  EXPECT_EQ(hud->Line(), "Base 300   Wave 0/2   next in 2 s");
  Seconds(1.5f);
  EXPECT_EQ(hud->Line(), "Base 300   Wave 0/2   next in 1 s") << "rounded up: never 'next in 0 s' before it comes";
  Seconds(1.0f);
  EXPECT_EQ(hud->Line(), "Base 300   Wave 1/2   next in 8 s");
  Seconds(8.0f);
  EXPECT_EQ(hud->Line(), "Base 300   Wave 2/2   last wave");
}

// Two frames pass before the first hit, so that the starting health of 100 is shown not to count
// as a hit itself.
TEST_F(Hud, AHitOnTheBaseFlashesTheBandForItsTimeAndAgainOnTheNextHit) {
  engine::GameObject* base = Make("Base", {0, 0, -20});
  auto* baseHp = base->AddComponent<TowerHP>();
  baseHp->CastleHp = 100;
  auto* hud = Make("Hud", {})->AddComponent<DefenceHud>();
  hud->Base = baseHp;
  Frames(2);
  EXPECT_FALSE(hud->flashing());
  baseHp->Dmg_2(10);
  Frames(1);
  EXPECT_TRUE(hud->flashing());
  // The extra 0.05 s is three frames, which keeps the check clear of the flash's last lit frame.
  Seconds(DefenceHud::kFlashSeconds + 0.05f);
  EXPECT_FALSE(hud->flashing());
  baseHp->Dmg_2(10);
  Frames(1);
  EXPECT_TRUE(hud->flashing());
}

class Tutorial : public DefenceTest {};

TEST_F(Tutorial, TeachesFiringThenDrivingAndThenHides) {
  // At the last check, frame 75, D has been down for about 35 frames. That exceeds the 30 frames
  // of half a second by itself, so the result does not depend on whether the earlier W time is
  // kept.
  SetInput(R"({"events": [
    {"frame": 10, "key": "LeftControl", "action": "tap"},
    {"frames": [20, 30], "key": "W", "action": "hold"},
    {"frames": [40, 80], "key": "D", "action": "hold"}]})");
  engine::GameObject* view = Make("Hint", {});
  auto* tutorial = Make("Tutorial", {})->AddComponent<DefenceTutorial>();
  tutorial->_view = view;
  auto* caption = Make("Caption", {}, view)->AddComponent<engine::Text>();
  tutorial->_caption = caption;
  Frames(5);
  EXPECT_TRUE(view->activeSelf());
  EXPECT_EQ(caption->text, tutorial->FireText);
  Frames(10);  // the release of "Fire1" (left Ctrl) at frame 11
  EXPECT_EQ(tutorial->Step, 1);
  EXPECT_EQ(caption->text, tutorial->DriveText);
  Frames(20);  // 10 frames of driving: not yet half a second
  EXPECT_EQ(tutorial->Step, 1);
  Frames(40);  // then turning for long enough
  EXPECT_EQ(tutorial->Step, 2);
  EXPECT_FALSE(view->activeSelf());
}

}  // namespace
}  // namespace defence_test
