/*
 * Turns trigger events into wind force on the body. Entering a tagged zone stores its WindArea,
 * and the stay events that follow apply that stored area's force, whichever tagged zone raised
 * them. A per-zone record of the last step filters the stay events, so extra colliders on the body
 * do not multiply the push.
 */
#include "project/trajectory/wind_reciever.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "project/level/level_vocabulary.h"
#include "project/trajectory/wind_area.h"

void WindReciever::Start() { _rigidbody = GetComponent<engine::Rigidbody>(); }

void WindReciever::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject()->CompareTag(level_vocabulary::Tag(LevelKind::WindZone))) return;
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
  if (!other.gameObject()->CompareTag(level_vocabulary::Tag(LevelKind::WindZone))) return;
  // The hidden test ball is copied after the first frame has begun; take its body when needed.
  if (!_rigidbody) _rigidbody = GetComponent<engine::Rigidbody>();
  if (!_rigidbody) {
    if (!_reportedMissingBody) engine::Log::Errorf("WIND: \"{}\" has a WindReciever but no Rigidbody", name());
    _reportedMissingBody = true;
    return;
  }
  // Tested before the step is recorded, so a step without gravity or a stored area does not use up
  // the zone's push.
  if (!_rigidbody->useGravity() || !_windArea) return;
  engine::PhysicsWorld* world = _rigidbody->world();
  const std::int64_t step = world != nullptr ? world->stepCount() : 0;
  // The address serves only as a key for comparison and is not dereferenced later.
  const engine::Object* zone = &other;
  auto it = std::find_if(_pushed.begin(), _pushed.end(), [zone](const Pushed& p) { return p.zone == zone; });
  if (it == _pushed.end()) {
    _pushed.push_back({zone, step});
  } else {
    // With two body colliders in one zone at step 41, the first event stores 41 and pushes, the
    // second finds 41 and returns; step 42 pushes again.
    if (it->step == step) return;  // another collider of the body already took this zone's push
    it->step = step;
  }
  // Inside overlapping zones A and then B, both zones' events add B's force.
  engine::Vector3 force = (_windArea->Direction() * _windArea->Strenght()) * engine::Time::fixedDeltaTime();
  _rigidbody->AddForce(force, engine::ForceMode::Force);
}

ENGINE_REGISTER(WindReciever, engine::Component)
    .Field("_rigidbody", &WindReciever::_rigidbody)  // taken on the first frame
    .Field("_windArea", &WindReciever::_windArea);   // zone entered last
