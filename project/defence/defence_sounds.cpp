/*
 * Polls the field every frame through the references of `_hud` and turns changes of state into
 * sounds. Update first notes each wave's start, then tests for a loss, then for a win, so a frame
 * in which both hold counts as lost. `_over` ends the polling for good.
 */
#include "project/defence/defence_sounds.h"

#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "project/defence/defence_hud.h"
#include "project/defence/enemy.h"
#include "project/defence/engine_tank.h"
#include "project/defence/tank_enemy.h"
#include "project/defence/tower_hp.h"
#include "project/defence/wave_spawn.h"
#include "project/defence/wave_spawn_tanks.h"

namespace {
void PlayOnce(engine::Ref<engine::AudioSource>& source) {
  if (source) source->Play();
}
// A wave the HUD does not reference counts as complete, so a field with only one kind of wave can
// still be won.
bool Complete(const WaveSpawner* wave) { return wave == nullptr || wave->enemyCount >= wave->WaveSize; }
}  // namespace

void DefenceSounds::Update() {
  if (!_hud || _over) return;
  const DefenceHud& hud = *_hud;
  // `seen` is kept per wave, so with both waves present `_waveStart` plays twice, once for each.
  auto started = [&](const WaveSpawner* wave, bool& seen) {
    if (seen || wave == nullptr || wave->enemyCount < 1) return;
    seen = true;
    PlayOnce(_waveStart);
  };
  started(hud.Creatures.get(), _creaturesStarted);
  started(hud.Tanks.get(), _tanksStarted);

  const bool baseLost = hud.Base && hud.Base->CastleHp <= 0;
  const bool tankLost = hud.Player && hud.Player->TowerHp && hud.Player->TowerHp->CastleHp <= 0;
  if (baseLost || tankLost) {
    _over = true;
    PlayOnce(_lose);
    return;
  }
  // Won only once a wave has begun: before the first spawn nothing is "cleared".
  if ((_creaturesStarted || _tanksStarted) && Complete(hud.Creatures.get()) && Complete(hud.Tanks.get()) &&
      engine::FindObjectsByType<Enemy>().empty() && engine::FindObjectsByType<TankEnemy>().empty()) {
    _over = true;
    PlayOnce(_win);
  }
}

ENGINE_REGISTER(DefenceSounds, engine::Component)
    .Field("_hud",       &DefenceSounds::_hud)        // the field's DefenceHud
    .Field("_waveStart", &DefenceSounds::_waveStart)  // first spawn of a wave
    .Field("_win",       &DefenceSounds::_win)        // field cleared
    .Field("_lose",      &DefenceSounds::_lose);      // base or tank destroyed
