#include "engine/content/spinner.h"

#include "engine/core/reflection.h"
#include "engine/core/time.h"

namespace engine {

void Spinner::Update() {
  Transform* t = _target ? _target.get() : transform();
  t->Rotate(_axis, _degreesPerSecond * Time::deltaTime(), Space::Self);
}

}  // namespace engine

ENGINE_REGISTER_NAMED(engine::Spinner, engine::Component, "Spinner")
    .Field("_degreesPerSecond", &engine::Spinner::_degreesPerSecond)  // degrees per second, default 90
    .Field("_axis",             &engine::Spinner::_axis)              // local axis, default (0, 1, 0)
    .Field("_target",           &engine::Spinner::_target);           // transform to turn; empty: own
