#pragma once
// Transforms: position, rotation and scale of a game object relative to its parent.

#include <cstdint>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

/// Which axes a Translate/Rotate is expressed in.
enum class Space { Self, World };

/// The pose of a game object; every object has exactly one, at component index 0. World values are
/// derived from the local ones and the parent chain (world = parent world * T * R * S; lossyScale
/// ignores skew). Every change of the world pose, including one caused by an ancestor, raises
/// version(), so physics and rendering can sync only what moved.
class Transform final : public Component {
 public:
  Transform();

  ///@{
  /// World position.
  Vector3 position() const;
  void SetPosition(Vector3 worldPosition);
  ///@}
  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 v);
  /// World rotation.
  Quaternion rotation() const;
  void SetRotation(Quaternion worldRotation);
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q);
  void SetPositionAndRotation(Vector3 worldPosition, Quaternion worldRotation);
  ///@{
  /// World rotation as Euler degrees (see math.h for the order).
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
  ///@}
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
  ///@{
  /// Scale relative to the parent; (1, 1, 1) by default.
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 v);
  ///@}
  /// Approximate world scale (product of the local scales up the chain).
  Vector3 lossyScale() const;

  /// World directions of the local +x, +y and +z axes (unit length).
  Vector3 right() const;
  Vector3 up() const;
  Vector3 forward() const;
  ///@{
  /// Turns the object (shortest rotation) so that the local axis points along v.
  void SetRight(Vector3 v);
  void SetUp(Vector3 v);
  void SetForward(Vector3 v);
  ///@}

  /// Moves by translation, given in local axes (Space::Self) or world axes.
  void Translate(Vector3 translation, Space relativeTo = Space::Self);
  /// Turns by Euler degrees about the object's own axes (Self) or the world axes.
  void Rotate(Vector3 eulerDegrees, Space relativeTo = Space::Self);
  /// Turns by angleDeg about axis, given in own (Self) or world axes.
  void Rotate(Vector3 axis, float angleDeg, Space relativeTo = Space::Self);
  /// Turns about a world axis through a world point, moving the position along.
  void RotateAround(Vector3 point, Vector3 axis, float angleDeg);
  /// Turns so that forward points at the target and up as close to worldUp as possible.
  void LookAt(const Transform& target, Vector3 worldUp = Vector3::up);
  void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3::up);

  /// Local point to world point (scale, rotation, position of the whole chain).
  Vector3 TransformPoint(Vector3 p) const;
  Vector3 InverseTransformPoint(Vector3 p) const;
  /// Local direction to world direction (rotation only; length kept).
  Vector3 TransformDirection(Vector3 d) const;
  Vector3 InverseTransformDirection(Vector3 d) const;
  /// Local vector to world vector (rotation and scale, no position).
  Vector3 TransformVector(Vector3 v) const;
  Vector3 InverseTransformVector(Vector3 v) const;
  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const;

  /// Parent transform, or nullptr at a scene root.
  Transform* parent() const;
  /// Re-parents (nullptr: to the root of this object's scene) as the last child. With
  /// worldPositionStays the world position, rotation and (approximately) scale are kept, else the
  /// local values are. Moving under an object of another scene moves this subtree into that scene.
  /// Refused (logged) when parent is this transform or one of its descendants.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  /// The topmost transform of this hierarchy.
  Transform* root() const;
  int childCount() const;
  /// Child i in order; nullptr when out of range.
  Transform* GetChild(int i) const;
  /// Direct child by name, or a path of names separated by '/'; nullptr when missing.
  Transform* Find(std::string_view nameOrPath) const;
  bool IsChildOf(const Transform& ancestor) const;  ///< true for itself too
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  /// Detaches every child to the scene root (world pose kept).
  void DetachChildren();

  /// Raised whenever the world pose changes (own or an ancestor's change). Starts above zero.
  std::uint64_t version() const { return version_; }
  /// The newest version handed to any transform in the process: unchanged between two reads means
  /// no transform anywhere changed its world pose in between (physics skips its sync then).
  static std::uint64_t LatestVersion();

  /// Watching: a party that keeps something built from this transform's pose (physics keeps the
  /// level's fixed colliders in one body) watches it, and a change of any watched transform (own
  /// or an ancestor's) raises WatchedChangeSerial(). Unwatch once per Watch.
  void Watch() { ++watchers_; }
  void Unwatch() {
    if (watchers_ > 0) --watchers_;
  }
  /// Raised by every change of a watched transform: unchanged between two reads means no watched
  /// transform moved in between.
  static std::uint64_t WatchedChangeSerial();

 private:
  friend class GameObject;
  friend struct TransformAccess;
  void Changed();  // marks this subtree's world pose stale and raises versions
  void UpdateWorld() const;

  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one;
  std::uint64_t version_ = 1;
  std::uint32_t watchers_ = 0;
  mutable bool worldDirty_ = true;
  mutable Vector3 worldPosition_;
  mutable Quaternion worldRotation_;
  mutable Vector3 worldScale_ = Vector3::one;
  mutable Matrix4x4 localToWorld_;
};

}  // namespace engine
