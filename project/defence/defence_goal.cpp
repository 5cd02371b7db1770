#include "project/defence/defence_goal.h"

#include <limits>

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/ui_event.h"
#include "project/defence/defence_score.h"
#include "project/defence/enemy.h"
#include "project/defence/tank_enemy.h"
#include "project/defence/tower_hp.h"
#include "project/defence/wave_spawner.h"

namespace {
// The base's health line that scripts/defence_fields.py reads.
void LogBase(int health, double seconds) { engine::Log::Infof("DEFENCE: base {} at {:.1f} s", health, seconds); }
}  // namespace

void DefenceGoal::Awake() {
  if (_wonView) _wonView->SetActive(false);
  if (_lostView) _lostView->SetActive(false);
}

void DefenceGoal::Start() {
  _hadBase = static_cast<bool>(Base);
  _startTime = engine::Time::timeAsDouble();
  // The first judged frame logs the base's starting health.
  _loggedHealth = std::numeric_limits<int>::min();
  _loggedAt = -1.0;
  if (!_hadBase) engine::Log::Errorf("DEFENCE: goal \"{}\" has no Base; the field cannot be lost", name());
}

bool DefenceGoal::WavesCleared() const {
  // An empty slot counts as a wave not yet out, while an empty list passes straight to the walker
  // checks.
  for (const auto& s : Spawners)
    if (!s || s->enemyCount < s->WaveSize) return false;
  // Dead walkers may still be in the scene, so each is asked for its state instead of being
  // counted.
  for (Enemy* e : engine::FindObjectsByType<Enemy>())
    if (!e->isDead()) return false;
  for (TankEnemy* t : engine::FindObjectsByType<TankEnemy>())
    if (!t->isDead()) return false;
  return true;
}

void DefenceGoal::Update() {
  if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) engine::Application::Quit();
}

void DefenceGoal::LateUpdate() {
  if (Result != DefenceResult::Playing) return;
  // The base's health over time, at most a line a second, for the field's tuning records.
  if (Base && Base->CastleHp != _loggedHealth && ElapsedSeconds() - _loggedAt >= 1.0) {
    _loggedHealth = Base->CastleHp;
    _loggedAt = ElapsedSeconds();
    LogBase(_loggedHealth, _loggedAt);
  }
  if (_hadBase && (!Base || Base->CastleHp <= 0)) {
    End(DefenceResult::Lost);
  } else if (WavesCleared()) {
    End(DefenceResult::Won);
  }
}

void DefenceGoal::End(DefenceResult result) {
  if (Result != DefenceResult::Playing || result == DefenceResult::Playing) return;
  Result = result;
  engine::Log::Info(result == DefenceResult::Won ? "DEFENCE: field won" : "DEFENCE: field lost");
  engine::Ref<engine::GameObject>& view = result == DefenceResult::Won ? _wonView : _lostView;
  if (Base) LogBase(Base->CastleHp, ElapsedSeconds());
  if (auto* score = DefenceScore::Of(gameObject()->scene()))
    score->Finish(result == DefenceResult::Won, Base ? Base->CastleHp : 0, ElapsedSeconds());
  if (view) view->SetActive(true);
  _timeScale = engine::Time::timeScale();
  engine::Time::SetTimeScale(0.0f);
}

double DefenceGoal::ElapsedSeconds() const { return engine::Time::timeAsDouble() - _startTime; }

void DefenceGoal::PlayAgain() {
  if (Result != DefenceResult::Playing) engine::Time::SetTimeScale(_timeScale);
  const engine::Scene* scene = gameObject()->scene();
  // A field opened from the level map is outside the build list: it is loaded again by its file.
  if (scene->buildIndex() >= 0) engine::SceneManager::LoadScene(scene->buildIndex());
  else engine::SceneManager::LoadSceneFile(scene->path());
}

void DefenceGoal::BackToLevels() {
  if (Result != DefenceResult::Playing) engine::Time::SetTimeScale(_timeScale);
  engine::SceneManager::LoadScene(0);  // the first scene opens the stored level
}

void DefenceGoal::OnDestroy() {
  // Covers the scene going without PlayAgain; after PlayAgain it sets the same value again.
  if (Result != DefenceResult::Playing) engine::Time::SetTimeScale(_timeScale);
}

ENGINE_REGISTER_ENUM(DefenceResult)
    .Value("Playing", DefenceResult::Playing)
    .Value("Won", DefenceResult::Won)
    .Value("Lost", DefenceResult::Lost);

ENGINE_REGISTER(DefenceGoal, engine::Component)
    .Field("Base",      &DefenceGoal::Base)       // the base's health (the road's end)
    .Field("Spawners",  &DefenceGoal::Spawners)   // every wave spawner of the field
    .Field("_wonView",  &DefenceGoal::_wonView)   // result view of a win
    .Field("_lostView", &DefenceGoal::_lostView)  // result view of a loss
    .Field("Result",    &DefenceGoal::Result);    // Playing until the field ends
ENGINE_UI_OPERATIONS(DefenceGoal)
    .Op("PlayAgain", &DefenceGoal::PlayAgain)
    .Op("BackToLevels", &DefenceGoal::BackToLevels);
