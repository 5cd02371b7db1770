/*
 * Reports once, in Start, whether the Get marker on the registered field filled the reference; an
 * empty one gives a warning and nothing else happens.
 */
#include "template/samples/get_body.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/physics/physics.h"

void GetBody::Start() {
  if (_rigidbody) {
    engine::Log::Infof("SAMPLES: GetBody found the body of \"{}\"", _rigidbody->name());
  } else {
    engine::Log::Warningf("SAMPLES: GetBody on \"{}\" found no Rigidbody on its object", name());
  }
}

ENGINE_REGISTER(GetBody, InjectedMono)
    .Field("_rigidbody", &GetBody::_rigidbody, engine::Get);  // own body
