#pragma once
// Target choice of a tower, on its range volume.

#include "engine/core/component.h"
#include "engine/core/game_object.h"

class Tower;

/// Plain component on a tower's range trigger. It holds the first volume tagged "enemyBug" or
/// "Tank" that enters and gives it to the tower; others are ignored until it lets go, which it does
/// when the held one leaves, is tagged "Dead" or is removed. Only a volume entering after that is
/// taken next.
class TowerTrigger : public engine::Component {
 public:
  engine::Ref<Tower> twr;                   ///< the tower it chooses for
  bool lockE = false;                       ///< run-time: a target is held
  engine::Ref<engine::GameObject> curTarget;  ///< run-time: the object held, or empty

  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};
