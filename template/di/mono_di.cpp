/*
 * Finds the scene's container, builds its service list once and takes components through injection
 * and their two start calls. Components arrive through FixDependencies, which injects at once but
 * starts them according to _phase: until the OnSyncStart walk ends they are queued in
 * _injectOnStart, afterwards they are started on the spot. Start makes both walks over that queue,
 * moves _phase along and then empties the queue. Injection needs the list, so Instance,
 * FixDependencies and Start all call Init, and a flag turns repeats into no-ops.
 */
#include "template/di/mono_di.h"

#include <exception>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "template/di/injected_mono.h"
#include "template/di/scene_object_utils.h"
#include "template/di/single_mono.h"

engine::Ref<MonoDI> MonoDI::_instance;

MonoDI* MonoDI::Instance() {
  if (MonoDI* live = _instance.get()) return live;
  MonoDI* found = engine::FindObjectOfType<MonoDI>();
  _instance = found;
  if (found != nullptr) found->Init();
  return found;
}

void MonoDI::Init() {
  if (_initDone) return;
  _initDone = true;
  // List order matters because the installer takes the first match: of two services with the same
  // exact type, the one under the root wins over a SingleMono elsewhere.
  for (engine::Component* c : gameObject()->GetComponentsInChildren<engine::Component>(false)) {
    _toInject.push_back(Injectable::Of(*c));
  }
  for (SingleMono* single : gameObject()->GetComponentsInChildren<SingleMono>(false)) {
    engine::Log::Errorf(
        "DI: single components must not be placed under the system root: {} on \"{}\" is under \"{}\". Put plain "
        "components on the system root and single components elsewhere in the scene.",
        single->TypeName(), single->name(), name());
  }
  for (SingleMono* single : SceneObjectUtils::Find<SingleMono>()) _toInject.push_back(Injectable::Of(*single));
  _signalBus = std::make_shared<SignalBus>();
  _toInject.push_back(Injectable::Value(_signalBus, typeid(SignalBus)));
}

void MonoDI::FixDependencies(InjectedMono& injectedMono) {
  Init();
  _generalInstaller.Inject(injectedMono, _toInject);
  injectedMono._signalBus = _signalBus;
  if (_phase == Phase::Collecting || _phase == Phase::SyncStart) {
    _injectOnStart.emplace_back(&injectedMono);
    return;
  }
  CallGuarded(injectedMono, &InjectedMono::OnSyncStart, "OnSyncStart");
  // OnSyncStart may have destroyed the component, so it is checked again before the second call.
  if (injectedMono.IsAlive()) CallGuarded(injectedMono, &InjectedMono::OnSyncAfterStart, "OnSyncAfterStart");
}

void MonoDI::Start() {
  Init();
  // By index, re-reading the size: components created inside an OnSyncStart join this walk.
  _phase = Phase::SyncStart;
  // An index stays valid when emplace_back reallocates the vector, which an iterator would not.
  // Entries whose component was destroyed after queuing read empty and are skipped.
  for (std::size_t i = 0; i < _injectOnStart.size(); ++i) {
    if (InjectedMono* c = _injectOnStart[i].get()) CallGuarded(*c, &InjectedMono::OnSyncStart, "OnSyncStart");
  }
  // Changed before the second walk so that FixDependencies starts newcomers itself; were they
  // still queued, this walk would give them OnSyncAfterStart without an OnSyncStart.
  _phase = Phase::SyncAfterStart;
  for (std::size_t i = 0; i < _injectOnStart.size(); ++i) {
    if (InjectedMono* c = _injectOnStart[i].get()) {
      CallGuarded(*c, &InjectedMono::OnSyncAfterStart, "OnSyncAfterStart");
    }
  }
  _phase = Phase::Started;
  _wasStart = true;
  _injectOnStart.clear();
}

void MonoDI::CallGuarded(InjectedMono& component, void (InjectedMono::*call)(), const char* callName) {
  // One failing component must not leave the rest of the scene unstarted.
  try {
    (component.*call)();
  } catch (const std::exception& e) {
    engine::Log::Errorf("DI: {} of {} on \"{}\" failed: {}", callName, component.TypeName(), component.name(),
                        e.what());
  } catch (...) {
    engine::Log::Errorf("DI: {} of {} on \"{}\" failed with an unknown exception", callName, component.TypeName(),
                        component.name());
  }
}

ENGINE_REGISTER(MonoDI, engine::Component);
