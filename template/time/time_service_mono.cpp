/*
 * Passes registrations on to the private service and runs its updaters from the component's Update
 * with that frame's delta time.
 */
#include "template/time/time_service_mono.h"

#include "engine/core/reflection.h"
#include "engine/core/time.h"

void TimeServiceMono::Register(IUpdater* obj) { _timeService.Register(obj); }

void TimeServiceMono::UnRegister(IUpdater* obj) { _timeService.UnRegister(obj); }

void TimeServiceMono::Update() { _timeService.UpdateFromMono(engine::Time::deltaTime()); }

ENGINE_REGISTER(TimeServiceMono, engine::Component);
