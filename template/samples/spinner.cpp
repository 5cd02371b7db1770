#include "template/samples/spinner.h"

#include "engine/core/reflection.h"
#include "engine/core/time.h"

void Spinner::Update() {
  engine::Transform* t = _target ? _target.get() : transform();
  t->Rotate(_axis, _degreesPerSecond * engine::Time::deltaTime(), engine::Space::Self);
}

ENGINE_REGISTER(Spinner, engine::Component)
    .Field("_degreesPerSecond", &Spinner::_degreesPerSecond)  // degrees per second, default 90
    .Field("_axis",             &Spinner::_axis)              // local axis, default (0, 1, 0)
    .Field("_target",           &Spinner::_target);           // transform to turn; empty: own
