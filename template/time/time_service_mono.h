#pragma once
// TimeServiceMono: the engine component that drives a TimeService with the frame time.

#include "engine/core/component.h"
#include "template/time/time_service.h"

/// Every frame (in Update) runs its own TimeService's updaters with Time::deltaTime() in seconds
/// of scaled time. The service is private: game code joins through Register and UnRegister.
class TimeServiceMono : public engine::Component {
 public:
  /// Appends `obj` to the updaters (it must unregister before it dies).
  void Register(IUpdater* obj);
  /// Removes the first occurrence of `obj`, if any.
  void UnRegister(IUpdater* obj);

  void Update() override;

 private:
  TimeService _timeService;
};
