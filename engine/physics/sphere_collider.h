#pragma once

#include "engine/physics/collider.h"

namespace engine {

/// A sphere collider of radius() around center(). The radius is scaled by the largest absolute
/// component of the object's lossy scale (a sphere stays a sphere).
class SphereCollider : public Collider {
 public:
  ///@{
  /// Local units. Default 0.5; negative counts as positive.
  float radius() const { return radius_; }
  void SetRadius(float value);
  ///@}

 protected:
  std::unique_ptr<btCollisionShape> CreateShape(Vector3 lossyScale) const override;
  void ResizeShape(btCollisionShape& shape, Vector3 lossyScale) const override;

 private:
  friend struct PhysicsInternals;
  float radius_ = 0.5f;
};

}  // namespace engine
