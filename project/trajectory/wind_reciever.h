#pragma once
// Makes a free-falling body feel the wind zones it is inside.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Rigidbody;
}
class WindArea;

/// Beside a Rigidbody. Entering a wind zone (by its tag) remembers its WindArea; every physics step, for each
/// zone the body overlaps and while its gravity is on, adds the continuous force
/// (Direction x Strenght) x fixedDeltaTime of the zone entered last.
///
/// The push is counted once per zone per step, however many colliders of the body overlap that
/// zone, so a body with several colliders (the projectile) is pushed like the one-collider test
/// ball of the prediction. A zone with the wind zone tag but without a WindArea is a content error: it is
/// logged once and skipped; nothing else stops.
class WindReciever : public engine::Component {
 public:
  engine::Ref<engine::Rigidbody> _rigidbody;  ///< the body on this object, taken on the first frame
  engine::Ref<WindArea> _windArea;            ///< zone entered last; empty until the first entry

  WindArea* windArea() const { return _windArea.get(); }

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;

 private:
  struct Pushed {
    const engine::Object* zone;
    std::int64_t step;
  };
  std::vector<Pushed> _pushed;  // last step in which each zone pushed
  bool _reportedMissingArea = false;
  bool _reportedMissingBody = false;
};
