#pragma once

#include "engine/physics/collider.h"

namespace engine {

/// A box collider: an axis-aligned box in the object's local space, of full size size() around
/// center(), scaled by the object's lossy scale.
class BoxCollider : public Collider {
 public:
  ///@{
  /// Full edge lengths in local units. Default (1, 1, 1); negative components count as positive.
  Vector3 size() const { return size_; }
  void SetSize(Vector3 value);
  ///@}

 protected:
  std::unique_ptr<btCollisionShape> CreateShape(Vector3 lossyScale) const override;
  void ResizeShape(btCollisionShape& shape, Vector3 lossyScale) const override;

 private:
  friend struct PhysicsInternals;
  Vector3 size_ = Vector3::one;
};

}  // namespace engine
