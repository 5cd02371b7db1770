#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "template/di/general_installer.h"
#include "template/signal/signal_bus.h"

class InjectedMono;

/// The scene's dependency container, one per scene on its system root object. The first injected
/// component created in a scene finds it and builds its injection list once: every component on the
/// root and its active descendants, then every SingleMono of the active scene, then a new SignalBus.
///
/// Start order: components registered before the container's first frame receive, in registration
/// order, all their OnSyncStarts, then all their OnSyncAfterStarts, inside the container's Start. A
/// component registered while the OnSyncStart walk runs (created from inside an OnSyncStart) joins
/// the walk: it gets its OnSyncStart after the others and its OnSyncAfterStart with them. One
/// registered later (also from inside an OnSyncAfterStart) gets both calls at once, inside its own
/// creation. A failing start call is logged and the walk goes on. Main thread only.
class MonoDI : public engine::Component {
 public:
  /// The current scene's container, found among the active objects of the loaded scenes and
  /// initialised on first use after each scene change; nullptr (not logged) when there is none.
  static MonoDI* Instance();

  /// Injects the component's fields, then queues it for the first-frame pass or starts it at once.
  void FixDependencies(InjectedMono& injectedMono);
  /// Builds the injection list (called by Instance; a second call does nothing).
  void Init();

  /// The first-frame pass: OnSyncStart, then OnSyncAfterStart, of every queued component.
  void Start() override;

  /// The injection list; fixed once Init has run.
  const InjectionList& injectionList() const { return _toInject; }
  /// The scene's bus; empty before Init.
  const std::shared_ptr<SignalBus>& signalBus() const { return _signalBus; }
  /// True once the first-frame pass has finished.
  bool wasStart() const { return _wasStart; }

 private:
  enum class Phase { Collecting, SyncStart, SyncAfterStart, Started };

  static void CallGuarded(InjectedMono& component, void (InjectedMono::*call)(), const char* callName);

  static engine::Ref<MonoDI> _instance;
  InjectionList _toInject;
  GeneralInstaller _generalInstaller;
  std::vector<engine::Ref<InjectedMono>> _injectOnStart;
  std::shared_ptr<SignalBus> _signalBus;
  bool _wasStart = false;
  bool _initDone = false;
  Phase _phase = Phase::Collecting;
};
