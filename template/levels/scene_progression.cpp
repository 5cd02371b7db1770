#include "template/levels/scene_progression.h"

#include <climits>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/prefs.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_event.h"
#include "template/analytics/analytics_handler.h"

// The effects holder is a game type; its field descriptor comes from the game (see
// ENGINE_DECLARE_REF_TYPE), so no game header is needed here.
ENGINE_DECLARE_REF_TYPE(DataHandler);

// A game with no DataHandler of its own (another game built on the installed template) links this
// weak stand-in instead of the game's definition: a reference that accepts no object, so the
// field stays empty and nothing is injected into it. A game that defines DataHandler (with
// ENGINE_DEFINE_REF_TYPE in its own .cpp) overrides it at link time.
namespace {
struct NoDataHandler {};
}  // namespace
template <>
[[gnu::weak]] const engine::TypeDesc& engine::TypeOf<engine::Ref<DataHandler>>() {
  static const engine::TypeDesc desc = [] {
    using R = engine::Ref<DataHandler>;
    engine::TypeDesc d;
    d.kind = engine::FieldKind::ObjectRef;
    d.name = "Ref";
    d.type = typeid(R);
    d.target = typeid(NoDataHandler);
    d.copy = [](const void* from, void* to) { *static_cast<R*>(to) = *static_cast<const R*>(from); };
    d.equals = [](const void*, const void*) { return true; };  // always empty
    d.getRef = [](const void*) -> engine::Object* { return nullptr; };
    d.setRef = [](void* r, engine::Object* o) {
      if (o != nullptr) return false;
      *static_cast<R*>(r) = R();
      return true;
    };
    d.accepts = [](const engine::Object*) { return false; };
    return d;
  }();
  return desc;
}

namespace {

// Takes its arguments by value, so the suspended routine keeps its own copies and a share in the
// bus, and does not touch the SceneProgression that created it.
engine::Routine Announce(std::shared_ptr<SignalBus> bus, float time, FinishLevelHandler::FinishSignal signal) {
  co_await engine::WaitForSeconds(time);
  if (bus) {
    bus->Fire(signal);
  } else {
    engine::Log::Error("LEVELS: the end of the level cannot be announced: this scene has no signal bus (no MonoDI).");
  }
}

int ActiveBuildIndex() { return engine::SceneManager::GetActiveScene()->buildIndex(); }

}  // namespace

SceneProgression::~SceneProgression() = default;

int SceneProgression::CurrentScene() const { return engine::Prefs::GetInt(kCurrentSceneKey, 1); }

void SceneProgression::SetCurrentScene(int value) { engine::Prefs::SetInt(kCurrentSceneKey, value); }

int SceneProgression::TotalFinishedScenes() const { return engine::Prefs::GetInt(kTotalFinishedScenesKey, 1); }

void SceneProgression::SetTotalFinishedScenes(int value) { engine::Prefs::SetInt(kTotalFinishedScenesKey, value); }

void SceneProgression::OnSyncAfterStart() {
  if (ActiveBuildIndex() < 1) return;  // the first scene reports nothing
  if (!_analytics) {
    engine::Log::Errorf("LEVELS: scene \"{}\" offers no AnalyticsHandler on its system root; the level start is not "
                        "reported.",
                        engine::SceneManager::GetActiveScene()->name());
    return;
  }
  _analytics->LevelStart(CurrentScene());
}

void SceneProgression::LoadNextScene(bool isFinalRandom) {
  // Counted ahead of the analytics and build list checks, so the win is stored even when no report
  // is sent or no level can be loaded.
  const int finished = TotalFinishedScenes();
  SetTotalFinishedScenes(finished < INT_MAX ? finished + 1 : INT_MAX);  // no overflow on absurd stored values
  if (_analytics) {
    // Runs before the index advances below, so the report carries the stored value from before
    // this win.
    _analytics->LevelFinish(CurrentScene());
  } else {
    engine::Log::Errorf("LEVELS: scene \"{}\" offers no AnalyticsHandler on its system root; the level finish is not "
                        "reported.",
                        engine::SceneManager::GetActiveScene()->name());
  }

  const int next = ActiveBuildIndex() + 1;
  // Only ever raises the index, so replaying an earlier level loses no progress: with scene 2
  // active and 5 stored, next is 3 and 5 stays, and 5 is also what gets loaded.
  if (CurrentScene() < next) SetCurrentScene(next);

  const int count = engine::SceneManager::sceneCountInBuildSettings();
  if (count < 2) {
    engine::Log::Errorf("LEVELS: cannot load the next level: the build list has {} scene(s); it needs the first "
                        "scene and at least one level.",
                        count);
    return;
  }
  // With 4 scenes in the list, winning scene 3 stores 4, which is not below the count, so one of
  // the two fallback branches runs. The 4 stays stored until LoadStoredLevel brings it back to 3.
  const int current = CurrentScene();
  if (current < count) {
    engine::SceneManager::LoadScene(current);
  } else if (isFinalRandom) {
    engine::SceneManager::LoadScene(engine::Random::Range(1, count));
  } else {
    engine::SceneManager::LoadScene(count - 1);
  }
}

void SceneProgression::LoadStoredLevel(const char* caller) {
  const int count = engine::SceneManager::sceneCountInBuildSettings();
  // A list of one scene has no level to clamp to: count - 1 would be 0, the first scene itself.
  if (count < 2) {
    engine::Log::Errorf("LEVELS: {}: the build list has {} scene(s); it needs the first scene and at least one level. "
                        "Nothing is loaded.",
                        caller, count);
    return;
  }
  // With 4 scenes a stored 7 becomes 3 and a stored -2 becomes 1; values from 1 to 3 are not
  // written again.
  if (CurrentScene() >= count) SetCurrentScene(count - 1);
  // A stored 0 or negative value would load the first scene or nothing at all.
  if (CurrentScene() <= 0) SetCurrentScene(1);
  engine::SceneManager::LoadScene(CurrentScene());
}

void SceneProgression::ReloadScene() { LoadStoredLevel("ReloadScene"); }

void SceneProgression::LoadNextSceneFromFirstScene() { LoadStoredLevel("LoadNextSceneFromFirstScene"); }

// The bus is handed over at this call, so one that is missing now is reported only after the wait.
engine::Routine SceneProgression::LoadNexSceneAfterSomeTime(bool /*isFinalRandom*/, float time) {
  return Announce(_signalBus, time, FinishLevelHandler::FinishSignal{true, 200, true});
}

engine::Routine SceneProgression::ReloadSceneAfterSomeTime(float time) {
  return Announce(_signalBus, time, FinishLevelHandler::FinishSignal{false, 50, true});
}

ENGINE_REGISTER(SceneProgression, InjectedMono)
    .Field("_analytics",   &SceneProgression::_analytics,   engine::In)   // level start/finish reports
    .Field("_dataHandler", &SceneProgression::_dataHandler, engine::In);  // level effects holder

ENGINE_UI_OPERATIONS(SceneProgression)
    .Op("LoadNextScene", &SceneProgression::LoadNextScene)  // bool isFinalRandom
    .Op("ReloadScene",   &SceneProgression::ReloadScene);
