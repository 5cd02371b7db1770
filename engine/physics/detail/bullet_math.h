/*
 * Converts vectors, quaternions and poses component by component between the engine's math types
 * and Bullet's, with no change of axes or units.
 */
#pragma once
// Conversions between engine math types and Bullet's (both single precision).

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "engine/core/math.h"

namespace engine::detail {

inline btVector3 ToBt(Vector3 v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(Quaternion q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.x(), q.y(), q.z(), q.w()); }
// Normalises the rotation first, so a quaternion that has drifted from unit length still gives a
// pure rotation.
inline btTransform ToBt(Vector3 position, Quaternion rotation) {
  return btTransform(ToBt(rotation.normalized()), ToBt(position));
}

}  // namespace engine::detail
