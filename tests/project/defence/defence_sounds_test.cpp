// The defence mode's wave, win and loss sounds, read from the HUD's references.
#include "project/defence/defence_sounds.h"

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "project/defence/defence_hud.h"
#include "project/defence/enemy.h"
#include "project/defence/tower_hp.h"
#include "project/defence/wave_spawn.h"
#include "tests/project/defence/defence_fixture.h"

namespace {

// Drives the sound component by hand: the tests write the wave counter and the base health
// straight into a HUD, base and wave made by code, then run frames and ask which audio source is
// playing. SetUp opens audio in loopback, wires the HUD before the component that reads it and
// runs one frame on the opening state, so later changes are seen as changes. TearDown closes audio
// before the base fixture goes down.
class DefenceSoundsTest : public defence_test::DefenceTest {
 protected:
  void SetUp() override {
    DefenceTest::SetUp();
    engine::AudioOptions o;
    o.loopback = true;
    ASSERT_TRUE(engine::Audio::Open(o));
    hud = engine::GameObject::Create("Hud")->AddComponent<DefenceHud>();
    base = engine::GameObject::Create("Base")->AddComponent<TowerHP>();
    wave = engine::GameObject::Create("Wave")->AddComponent<WaveSpawn>();  // WaveSize 0: spawns nothing
    hud->Base = base;
    hud->Creatures = wave;
    sounds = engine::GameObject::Create("Sounds")->AddComponent<DefenceSounds>();
    sounds->_hud = hud;
    sounds->_waveStart = Source("WaveStart", "wave_start.ogg");
    sounds->_win = Source("Win", "sting_win.ogg");
    sounds->_lose = Source("Lose", "sting_lose.ogg");
    // This frame runs with enemyCount at 0 and the base standing, so the tests start from a quiet
    // field.
    engine::Engine::RunFrame();
  }
  void TearDown() override {
    engine::Audio::Close();
    DefenceTest::TearDown();
  }
  static engine::AudioSource* Source(const char* name, const char* clip) {
    auto* s = engine::GameObject::Create(name)->AddComponent<engine::AudioSource>();
    s->clip = std::string("content/audio/") + clip;
    return s;
  }
  DefenceHud* hud = nullptr;
  TowerHP* base = nullptr;
  WaveSpawn* wave = nullptr;
  DefenceSounds* sounds = nullptr;
};

TEST_F(DefenceSoundsTest, AWaveStartsWithItsFirstSpawnAndTheBaseLostEndsTheField) {
  EXPECT_FALSE(sounds->_waveStart->isPlaying());
  wave->WaveSize = 3;
  wave->enemyCount = 1;
  engine::Engine::RunFrame();
  EXPECT_TRUE(sounds->_waveStart->isPlaying());
  // Stopped by hand, so that a playing source after the count goes from 1 to 2 could only mean a
  // second start.
  sounds->_waveStart->Stop();
  wave->enemyCount = 2;
  engine::Engine::RunFrame();
  EXPECT_FALSE(sounds->_waveStart->isPlaying()) << "once per wave";

  base->CastleHp = 0;
  engine::Engine::RunFrame();
  EXPECT_TRUE(sounds->_lose->isPlaying());
  // Now 3 of 3 are out and no Enemy exists, which would be a win had the base not already fallen.
  wave->enemyCount = 3;  // the wave completes after the loss: no win
  engine::Engine::RunFrames(2);
  EXPECT_FALSE(sounds->_win->isPlaying());
}

TEST_F(DefenceSoundsTest, TheFieldIsWonWhenEveryWaveIsOutAndNoEnemyIsLeft) {
  wave->WaveSize = 1;
  wave->enemyCount = 1;
  engine::GameObject* enemy = engine::GameObject::Create("Enemy");
  // A bare Enemy component is enough to hold back the win, although the wave is fully out at 1 of
  // 1.
  enemy->AddComponent<Enemy>();
  engine::Engine::RunFrames(2);
  EXPECT_FALSE(sounds->_win->isPlaying()) << "an enemy is still walking";
  engine::Destroy(enemy);
  engine::Engine::RunFrames(2);
  EXPECT_TRUE(sounds->_win->isPlaying());
  EXPECT_FALSE(sounds->_lose->isPlaying());
}

}  // namespace
