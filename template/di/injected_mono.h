#pragma once
// The composition framework: every scene carries one MonoDI container on its system root; the
// components that need the scene's services derive from InjectedMono and declare them as fields
// marked engine::In / engine::Get / engine::GetChild in their registration. Depends on the core
// registry (field tables) and the signal bus.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"  // the markers In / Get / GetChild for derived registrations
#include "template/signal/signal_bus.h"

class SceneProgression;

/// Base of every component that takes part in injection. When the engine creates the component
/// (its Awake) it hands itself to the scene's MonoDI, which fills its marked fields and then calls
/// OnSyncStart and OnSyncAfterStart: on the container's first frame for components present at
/// scene load (all OnSyncStarts in registration order, then all OnSyncAfterStarts), at once for
/// components created later. Subscribe to signals in OnSyncStart; make the first calls on other
/// components in OnSyncAfterStart.
///
/// Awake is the container's: put creation-time work in OnAwake, which runs after injection. Derived
/// classes must be registered (ENGINE_REGISTER(Derived, Base)) so that their marked fields are seen.
class InjectedMono : public engine::Component {
 public:
  ~InjectedMono() override = 0;

  /// Registers with the scene's container (fields injected, start calls queued), then OnAwake.
  void Awake() final;

  /// First start call: subscribe to signals here. Empty by default.
  virtual void OnSyncStart() {}
  /// Second start call, after every component present at load has had OnSyncStart. Empty by default.
  virtual void OnSyncAfterStart() {}

 protected:
  /// Creation-time work of a derived class; runs inside Awake after the fields are injected.
  virtual void OnAwake() {}

  /// The scene's bus, set by the container with the injection (it is the injection list's last
  /// element). Shared: it lives as long as its last holder, so it never dangles. Empty when the
  /// scene has no container. Not a designer field, so not in the field table.
  std::shared_ptr<SignalBus> _signalBus;
  /// The scene's level progression (marked In); empty when the scene offers none.
  engine::Ref<SceneProgression> _sceneProgression;

 private:
  ENGINE_FIELD_ACCESS(InjectedMono);
  friend class MonoDI;
};
