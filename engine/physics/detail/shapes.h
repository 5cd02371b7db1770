#pragma once
// Bullet shapes that can be resized in place.
//
// Resizing in place (rather than replacing the shape) keeps Bullet's cached pair algorithms and
// contact manifolds, so a collider that is scaled by a tween keeps its contacts and produces no
// spurious exit/enter events.

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>

namespace engine::detail {

/// Bullet's collision margin for boxes (inside the box's extents) is at most 0.04 and never more
/// than a fifth of the smallest half extent, so thin and tiny boxes keep their true size.
inline btScalar BoxMargin(const btVector3& halfExtents) {
  btScalar smallest = std::min({halfExtents.x(), halfExtents.y(), halfExtents.z()});
  return std::max(btScalar(0), std::min(btScalar(0.04), smallest * btScalar(0.2)));
}

class ResizableBoxShape : public btBoxShape {
 public:
  explicit ResizableBoxShape(const btVector3& halfExtents) : btBoxShape(halfExtents) {
    SetHalfExtents(halfExtents);
  }
  /// Full half extents (margin included), each at least a tiny positive size.
  void SetHalfExtents(btVector3 halfExtents) {
    halfExtents.setMax(btVector3(1e-4f, 1e-4f, 1e-4f));
    btScalar margin = BoxMargin(halfExtents);
    btConvexInternalShape::setMargin(margin);
    m_localScaling.setValue(1, 1, 1);
    m_implicitShapeDimensions = halfExtents - btVector3(margin, margin, margin);
  }
};

/// The compound that holds a world's fixed colliders, with a bounding-volume tree over its
/// children so that a body meets only the children near it. Its own bounding box only grows
/// (children that leave or shrink keep it as it was): a box too large costs nothing, as the tree
/// decides which children a body meets.
class FixedCompound : public btCompoundShape {
 public:
  FixedCompound() : btCompoundShape(true, 64) {}
  /// Child i's pose or size changed: its tree node and the compound's bounds follow, without the
  /// shape revision that would make Bullet drop the cached contacts of every other child.
  void ChildChanged(int i, const btTransform& pose) {
    updateChildTransform(i, pose, false);
    btVector3 lo, hi;
    getChildShape(i)->getAabb(pose, lo, hi);
    m_localAabbMin.setMin(lo);
    m_localAabbMax.setMax(hi);
  }
};

}  // namespace engine::detail
