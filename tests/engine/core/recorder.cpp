#include "tests/engine/core/recorder.h"

#include "engine/core/reflection.h"

namespace engine::testing {

ENGINE_REGISTER_NAMED(Recorder, Component, "Recorder")
    .Field("label", &Recorder::label);  // prefix of every recorded call

}  // namespace engine::testing
