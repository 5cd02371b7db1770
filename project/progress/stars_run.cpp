/*
 * Keeps a level's shot count in the preferences store, so a retry that reloads the scene carries
 * on from the earlier total. OnSyncStart resumes or resets that count, Update writes it as cannons
 * fire, and OnFinishLevel turns it into stars and a record, then drops the keys. Once
 * `_result.ready` is set, nothing here changes the stored count or the result again.
 */
#include "project/progress/stars_run.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "project/level/coins_system.h"
#include "project/managers/canon_manager.h"
#include "project/progress/prefs_batch.h"

void StarsRun::OnSyncStart() {
  engine::Scene* scene = engine::SceneManager::GetActiveScene();
  _buildIndex = scene ? scene->buildIndex() : -1;
  // The stored scene index decides whether this is a retry; another index means a different level
  // was opened, so its shots must not carry over.
  if (engine::Prefs::GetInt(kRunSceneKey, -1) == _buildIndex) {
    _shotsBefore = std::max(0, engine::Prefs::GetInt(kRunShotsKey, 0));
  } else {
    progress::PrefsBatch batch;
    engine::Prefs::SetInt(kRunSceneKey, _buildIndex);
    engine::Prefs::SetInt(kRunShotsKey, 0);
    _shotsBefore = 0;
  }
  if (_signalBus) _signalBus->Sub<&StarsRun::OnFinishLevel>(this);
}

void StarsRun::Update() {
  // Writing after the win would bring back the shots key that OnFinishLevel has just deleted.
  if (_result.ready || !_canonManager) return;
  const int fired = _canonManager->shotsFired();
  if (fired == _shotsStored) return;
  _shotsStored = fired;
  // Stores the whole run, not this attempt: with 3 earlier shots and 2 fired now it writes 5,
  // which the next retry loads as `_shotsBefore`.
  engine::Prefs::SetInt(kRunShotsKey, _shotsBefore + fired);
}

int StarsRun::RunShots() const { return _shotsBefore + (_canonManager ? _canonManager->shotsFired() : _shotsStored); }

int StarsRun::AttemptCoins() const { return _coins ? _coins->TakenInScene() : 0; }

void StarsRun::OnFinishLevel(FinishLevelHandler::FinishSignal obj) {
  if (!obj.IsWin || _result.ready) return;
  engine::Scene* scene = engine::SceneManager::GetActiveScene();
  const std::string path = scene ? scene->path() : std::string();
  _result.ready = true;
  // Read straight from the cannon manager, so a shot that Update has not stored yet still counts.
  _result.shots = RunShots();
  _result.coins = AttemptCoins();
  const std::optional<progress::LevelPar> par = progress::StarTable::Get().Find(path);
  progress::PrefsBatch batch;
  // Deleted before the threshold check, so a win in a level without thresholds ends the run too.
  engine::Prefs::DeleteKey(kRunSceneKey);
  engine::Prefs::DeleteKey(kRunShotsKey);
  if (!par) {
    engine::Log::Warningf("STARS: \"{}\" has no thresholds in {}; the win earns no stars", path,
                          progress::StarTable::kPath);
    return;
  }
  _result.hasPar = true;
  _result.par = *par;
  _result.stars = progress::StarsFor(*par, _result.shots, _result.coins);
  const progress::LevelRecord r = progress::RecordWin(progress::SceneStem(path), _result.stars, _result.shots, _result.coins);
  engine::Log::Infof("STARS: level \"{}\" won with {} star(s): {} shot(s) (par {}), {} of {} coin(s); best {} star(s)",
                     progress::SceneStem(path), _result.stars, _result.shots, par->par, _result.coins, par->coins,
                     r.stars);
}

void StarsRun::StartNewRun() {
  progress::PrefsBatch batch;
  engine::Prefs::DeleteKey(kRunSceneKey);
  engine::Prefs::DeleteKey(kRunShotsKey);
}

ENGINE_REGISTER(StarsRun, InjectedMono)
    .Field("_canonManager", &StarsRun::_canonManager, engine::In)  // shots fired
    .Field("_coins",        &StarsRun::_coins,        engine::In);  // coins taken
