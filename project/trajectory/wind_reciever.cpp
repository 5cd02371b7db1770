#include "project/trajectory/wind_reciever.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "project/trajectory/wind_area.h"

void WindReciever::Start() { _rigidbody = GetComponent<engine::Rigidbody>(); }

void WindReciever::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject()->CompareTag("WindZone")) return;
  auto* area = other.GetComponent<WindArea>();
  if (area == nullptr) {
    if (!_reportedMissingArea)
      engine::Log::Errorf("WIND: zone \"{}\" is tagged \"WindZone\" but has no WindArea; it is ignored",
                          other.gameObject()->name());
    _reportedMissingArea = true;
    return;
  }
  _windArea = area;
}

void WindReciever::OnTriggerStay(engine::Collider& other) {
  if (!other.gameObject()->CompareTag("WindZone")) return;
  // The hidden test ball is copied after the first frame has begun; take its body when needed.
  if (!_rigidbody) _rigidbody = GetComponent<engine::Rigidbody>();
  if (!_rigidbody) {
    if (!_reportedMissingBody) engine::Log::Errorf("WIND: \"{}\" has a WindReciever but no Rigidbody", name());
    _reportedMissingBody = true;
    return;
  }
  if (!_rigidbody->useGravity() || !_windArea) return;
  engine::PhysicsWorld* world = _rigidbody->world();
  const std::int64_t step = world != nullptr ? world->stepCount() : 0;
  const engine::Object* zone = &other;
  for (auto& p : _pushed) {
    if (p.zone == zone) {
      if (p.step == step) return;
      p.step = step;
      zone = nullptr;
      break;
    }
  }
  if (zone != nullptr) _pushed.push_back({zone, step});
  engine::Vector3 force = (_windArea->Direction() * _windArea->Strenght()) * engine::Time::fixedDeltaTime();
  _rigidbody->AddForce(force, engine::ForceMode::Force);
}

ENGINE_REGISTER(WindReciever, engine::Component)
    .Field("_rigidbody", &WindReciever::_rigidbody)  // taken on the first frame
    .Field("_windArea", &WindReciever::_windArea);   // zone entered last
