// Wave spawners: a wave of WaveSize copies, the first after startTime, then one per EnemyInterval,
// each copy handed the spawner's path.

#include "project/defence/wave_spawn.h"

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "project/defence/enemy.h"
#include "project/defence/tank_enemy.h"
#include "project/defence/wave_spawn_tanks.h"
#include "tests/project/defence/defence_fixture.h"

namespace defence_test {
namespace {

// Maps a spawner type to what its wave consists of. The primary template has no definition, so
// adding a spawner to SpawnerTypes without a specialisation here fails to compile.
template <class Spawner>
struct Kind;
template <>
struct Kind<WaveSpawn> {
  using Walker = Enemy;
  static constexpr const char* kTemplate = "content/defence/templates/creature.json";
  // Must equal the name the copies carry in the scene, because the tests find and count them by
  // it.
  static constexpr const char* kName = "Creature";
};
template <>
struct Kind<WaveSpawnTanks> {
  using Walker = TankEnemy;
  static constexpr const char* kTemplate = "content/defence/templates/tank_enemy.json";
  static constexpr const char* kName = "EnemyTank";
};

template <class Spawner>
class Spawners : public DefenceTest {
 protected:
  // All fields are set before a frame runs. The spawn point and the first waypoint share x = 3, so
  // a copy on its first leg changes only its z; the path check below depends on that.
  Spawner* MakeSpawner(int size, float start, float interval) {
    engine::GameObject* o = Make("Spawner", {0, 0, 0});
    auto* s = o->AddComponent<Spawner>();
    s->WaveSize = size;
    s->startTime = start;
    s->EnemyInterval = interval;
    s->EnemyPrefab = Template(Kind<Spawner>::kTemplate);
    s->spawnPoint = Make("SpawnPoint", {3, 0, 4})->transform();
    s->WayPoints = {Make("W0", {3, 0, 40})->transform(), Make("W1", {30, 0, 40})->transform()};
    return s;
  }
};
using SpawnerTypes = ::testing::Types<WaveSpawn, WaveSpawnTanks>;
TYPED_TEST_SUITE(Spawners, SpawnerTypes);

TYPED_TEST(Spawners, SpawnsTheWaveAtStartTimeThenEveryIntervalAndNoMore) {
  // The fixture is a dependent base class here, so its members are found only through `this->`.
  TypeParam* s = this->MakeSpawner(3, 2.0f, 1.0f);
  std::vector<float> spawnTimes;
  int seen = 0;
  // Eight seconds is twice what the wave needs (its last spawn is at 2 + 2 * 1 = 4), which leaves
  // time for a surplus fourth copy to show up.
  for (int f = 0; f < 60 * 8; ++f) {
    this->Frames(1);
    const int now = this->CountNamed(Kind<TypeParam>::kName);
    // Adds one entry per new copy, so two copies in the same frame would give two equal times and
    // fail the spacing checks.
    for (; seen < now; ++seen) spawnTimes.push_back(engine::Time::time());
  }
  ASSERT_EQ(spawnTimes.size(), 3u);
  EXPECT_NEAR(spawnTimes[0], 2.0f, 0.02f);
  EXPECT_NEAR(spawnTimes[1], 3.0f, 0.02f);
  EXPECT_NEAR(spawnTimes[2], 4.0f, 0.02f);
  EXPECT_EQ(s->enemyCount, 3);
  EXPECT_FALSE(s->IsInvoking()) << "the repeated call is cancelled once the wave is complete";

  // Every copy got the path and stands where the spawn point is (or walked on from it).
  for (int i = 0; i < this->scene->rootCount(); ++i) {
    engine::GameObject* root = this->scene->GetRoot(i);
    if (root->name() != Kind<TypeParam>::kName) continue;
    auto* walker = root->template GetComponent<typename Kind<TypeParam>::Walker>();
    ASSERT_NE(walker, nullptr);
    EXPECT_EQ(walker->waypoints, s->WayPoints);
    EXPECT_NEAR(root->transform()->position().x, 3.0f, 1e-4f);
  }
}

TYPED_TEST(Spawners, TheWavesHornSoundsAtItsFirstSpawnOnly) {
  engine::AudioOptions o;
  o.loopback = true;
  ASSERT_TRUE(engine::Audio::Open(o));
  // Spawns fall at about 0, 0.1 and 0.2 seconds: two frames (0.033 s) see the first alone, and the
  // half second later on covers the others.
  TypeParam* s = this->MakeSpawner(3, 0.0f, 0.1f);
  auto* horn = this->Make("Horn", {0, 0, 0})->template AddComponent<engine::AudioSource>();
  horn->clip = "content/audio/wave_start.ogg";
  s->_startSound = horn;
  this->Frames(2);
  ASSERT_EQ(s->enemyCount, 1);
  EXPECT_TRUE(horn->isPlaying());
  // Silenced by hand, so that a horn found playing afterwards can only have been started again by
  // a later spawn.
  horn->Stop();
  this->Seconds(0.5f);
  EXPECT_EQ(s->enemyCount, 3);
  EXPECT_FALSE(horn->isPlaying()) << "later spawns of the wave are quiet";
  engine::Audio::Close();
}

TYPED_TEST(Spawners, AnIntervalShorterThanAFrameStillStopsAtWaveSize) {
  // With an interval of zero no time passes between spawns, so only the count can end the wave.
  TypeParam* s = this->MakeSpawner(4, 0.0f, 0.0f);
  this->Seconds(1.0f);
  EXPECT_EQ(s->enemyCount, 4);
  EXPECT_EQ(this->CountNamed(Kind<TypeParam>::kName), 4);
}

TYPED_TEST(Spawners, AMissingTemplateIsLoggedOnceAndEndsTheWave) {
  engine::LogCapture log;
  TypeParam* s = this->MakeSpawner(3, 0.1f, 0.1f);
  // Takes away the template MakeSpawner has just set. One second would cover all three spawns, so
  // a single error shows that the first failure stopped the repetition.
  s->EnemyPrefab = {};
  this->Seconds(1.0f);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "has no EnemyPrefab"), 1);
  EXPECT_EQ(s->enemyCount, 0);
}

}  // namespace
}  // namespace defence_test
