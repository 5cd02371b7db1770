// The defence field's goal: won once every wave is out and cleared, lost when the base falls; the
// end is logged once, shows its view and stops the field until it is played again.

#include "project/defence/defence_goal.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "project/defence/enemy.h"
#include "project/defence/enemy_hp.h"
#include "project/defence/tank_enemy.h"
#include "project/defence/tower_hp.h"
#include "project/defence/wave_spawn.h"
#include "project/defence/wave_spawn_tanks.h"
#include "tests/project/defence/defence_fixture.h"

namespace defence_test {
namespace {

class Goal : public DefenceTest {
 protected:
  // A base far from the road, a creature wave and a tank wave of `size` each (one copy per second
  // from `start` seconds), and the goal with its two views.
  void Build(int size, float creatureStart = 0.1f, float tankStart = 0.1f) {
    base = Make("Base", {0, 0, -50})->AddComponent<TowerHP>();
    base->CastleHp = 300;
    creatures = Spawner<WaveSpawn>("CreatureWave", "content/defence/templates/creature.json", size, creatureStart);
    tanks = Spawner<WaveSpawnTanks>("TankWave", "content/defence/templates/tank_enemy.json", size, tankStart);
    engine::GameObject* g = Make("Goal", {0, 0, 0});
    g->SetActive(false);  // fields first, then Awake
    goal = g->AddComponent<DefenceGoal>();
    goal->Base = base;
    goal->Spawners = {creatures, tanks};
    goal->_wonView = won = Make("WonView", {0, 0, 0});
    goal->_lostView = lost = Make("LostView", {0, 0, 0});
    g->SetActive(true);
  }
  template <class S>
  S* Spawner(const char* name, const char* path, int size, float start) {
    auto* s = Make(name, {0, 0, 0})->AddComponent<S>();
    s->WaveSize = size;
    s->startTime = start;
    s->EnemyInterval = 1.0f;
    s->EnemyPrefab = Template(path);
    s->spawnPoint = Make("SpawnPoint", {30, 0, 30})->transform();
    s->WayPoints = {Make("W0", {30, 0, 60})->transform()};
    return s;
  }
  // Kills every walker out so far.
  static void KillAll() {
    for (Enemy* e : engine::FindObjectsByType<Enemy>())
      if (e->Enemy_Hp) e->Enemy_Hp->EnemyHP = 0;
    for (TankEnemy* t : engine::FindObjectsByType<TankEnemy>())
      if (t->Enemy_Hp) t->Enemy_Hp->EnemyHP = 0;
  }

  TowerHP* base = nullptr;
  WaveSpawn* creatures = nullptr;
  WaveSpawnTanks* tanks = nullptr;
  DefenceGoal* goal = nullptr;
  engine::GameObject* won = nullptr;
  engine::GameObject* lost = nullptr;
  engine::LogCapture log;
};

TEST_F(Goal, PlaysOnWhileWavesAreComingAndWinsWhenBothAreOutAndCleared) {
  Build(2);
  EXPECT_FALSE(won->activeSelf());
  EXPECT_FALSE(lost->activeSelf());
  Seconds(0.5f);  // one of each out
  KillAll();
  Seconds(0.3f);
  EXPECT_EQ(goal->Result, DefenceResult::Playing) << "the second copy of each wave is still to come";
  Seconds(1.0f);  // the second of each out, alive
  ASSERT_EQ(creatures->enemyCount, 2);
  ASSERT_EQ(tanks->enemyCount, 2);
  EXPECT_EQ(goal->Result, DefenceResult::Playing) << "living walkers remain";
  KillAll();
  Frames(2);
  EXPECT_EQ(goal->Result, DefenceResult::Won);
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "DEFENCE: field won"), 1);
  EXPECT_TRUE(won->activeSelf());
  EXPECT_FALSE(lost->activeSelf());
  EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "the ended field stops";
  Frames(30);
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "DEFENCE: field"), 1) << "the end is announced once";
}

TEST_F(Goal, AWaveThatHasNotStartedKeepsTheFieldOpen) {
  Build(1, 0.1f, 20.0f);  // the tanks come late
  Seconds(0.5f);
  KillAll();
  Seconds(3.0f);
  EXPECT_EQ(goal->Result, DefenceResult::Playing);
}

TEST_F(Goal, TheBaseFallingLosesAndOutranksAClearInTheSameFrame) {
  Build(1);
  Seconds(0.5f);
  KillAll();
  base->Dmg_2(300);  // exactly to 0, in the frame the waves are cleared
  Frames(1);
  EXPECT_EQ(goal->Result, DefenceResult::Lost);
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "DEFENCE: field lost"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "DEFENCE: field won"), 0);
  EXPECT_TRUE(lost->activeSelf());
  EXPECT_FALSE(won->activeSelf());
}

TEST_F(Goal, ARemovedBaseCountsAsFallen) {
  Build(3);
  Frames(2);
  engine::Destroy(base->gameObject());
  Frames(2);
  EXPECT_EQ(goal->Result, DefenceResult::Lost);
}

TEST_F(Goal, TheEndedFieldGoingAwayPutsTheTimeScaleBack) {
  Build(1);
  base->Dmg_2(500);
  Frames(1);
  ASSERT_EQ(engine::Time::timeScale(), 0.0f);
  engine::DestroyImmediate(goal->gameObject());
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(Goal, EscQuits) {
  Build(1);
  engine::Application::ClearQuitRequest();
  SetInput(R"({"events": [{"frame": 3, "key": "Escape", "action": "tap"}]})");
  Frames(4);
  EXPECT_TRUE(engine::Application::isQuitRequested());
  engine::Application::ClearQuitRequest();
}

}  // namespace
}  // namespace defence_test
