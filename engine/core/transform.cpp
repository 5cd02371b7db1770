/*
 * Stores each object's pose relative to its parent and derives the world pose on demand. Setters
 * write the local fields and call Changed, which marks the transform and its whole subtree as out
 * of date; world getters call UpdateWorld, which recomputes from the nearest up-to-date ancestor
 * down and caches the result. Code that writes a local field must therefore call Changed
 * afterwards. Hierarchy edits move ownership of the GameObject through Detach and Attach.
 */
#include "engine/core/transform.h"

#include "engine/core/detail/runtime.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"

namespace engine {

namespace {
// Shared by all transforms. Each changed transform takes the next value, so moving a parent with
// three leaf children raises the counter by 4 and gives each of them its own version.
std::uint64_t g_versionCounter = 1;
std::uint64_t g_watchedSerial = 0;
}  // namespace

Transform::Transform() = default;

Transform* Transform::parent() const {
  GameObject* p = gameObject() ? gameObject()->parentObject() : nullptr;
  return p ? p->transform() : nullptr;
}

std::uint64_t Transform::LatestVersion() { return g_versionCounter; }
std::uint64_t Transform::WatchedChangeSerial() { return g_watchedSerial; }

void Transform::Changed() {
  worldDirty_ = true;
  version_ = ++g_versionCounter;
  // Moves only for transforms that have watchers, so unwatched movement leaves WatchedChangeSerial
  // as it was.
  if (watchers_ != 0) ++g_watchedSerial;
  // The descent does not stop at children that are already dirty, because their versions must
  // advance as well.
  if (GameObject* o = gameObject())
    for (auto& child : GameObjectAccess::children(*o)) child->transform()->Changed();
}

void Transform::UpdateWorld() const {
  if (!worldDirty_) return;
  if (Transform* p = parent()) {
    // The parent's cache is read directly below, so it has to be brought up to date first.
    p->UpdateWorld();
    worldRotation_ = Quaternion::Normalize(p->worldRotation_ * localRotation_);
    // Scales multiply per axis, ignoring rotation between the levels. Under a rotated, unevenly
    // scaled parent this is only an approximation, whereas localToWorld_ holds the full transform.
    worldScale_ = Vector3::Scale(p->worldScale_, localScale_);
    localToWorld_ = p->localToWorld_ * Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    worldPosition_ = localToWorld_.GetPosition();
  } else {
    worldPosition_ = localPosition_;
    worldRotation_ = Quaternion::Normalize(localRotation_);
    worldScale_ = localScale_;
    localToWorld_ = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  }
  worldDirty_ = false;
}

Vector3 Transform::position() const {
  UpdateWorld();
  return worldPosition_;
}

void Transform::SetPosition(Vector3 worldPosition) {
  Transform* p = parent();
  localPosition_ = p ? p->InverseTransformPoint(worldPosition) : worldPosition;
  Changed();
}

void Transform::SetLocalPosition(Vector3 v) {
  localPosition_ = v;
  Changed();
}

Quaternion Transform::rotation() const {
  UpdateWorld();
  return worldRotation_;
}

void Transform::SetRotation(Quaternion worldRotation) {
  Transform* p = parent();
  // Solves parent * local = world for the local rotation; the result is normalised so rounding
  // errors do not build up.
  localRotation_ = Quaternion::Normalize(p ? Quaternion::Inverse(p->rotation()) * worldRotation : worldRotation);
  Changed();
}

void Transform::SetLocalRotation(Quaternion q) {
  localRotation_ = Quaternion::Normalize(q);
  Changed();
}

void Transform::SetPositionAndRotation(Vector3 worldPosition, Quaternion worldRotation) {
  // Each call runs Changed, so the subtree is walked and its versions advance twice.
  SetRotation(worldRotation);
  SetPosition(worldPosition);
}

void Transform::SetLocalScale(Vector3 v) {
  localScale_ = v;
  Changed();
}

Vector3 Transform::lossyScale() const {
  UpdateWorld();
  return worldScale_;
}

Vector3 Transform::right() const { return rotation() * Vector3::right; }
Vector3 Transform::up() const { return rotation() * Vector3::up; }
Vector3 Transform::forward() const { return rotation() * Vector3::forward; }

void Transform::SetRight(Vector3 v) { SetRotation(Quaternion::FromToRotation(Vector3::right, v)); }
void Transform::SetUp(Vector3 v) { SetRotation(Quaternion::FromToRotation(Vector3::up, v)); }
void Transform::SetForward(Vector3 v) { SetRotation(Quaternion::LookRotation(v, Vector3::up)); }

void Transform::Translate(Vector3 translation, Space relativeTo) {
  // Turns the offset by the rotation only, so the object's scale does not change the distance
  // moved.
  if (relativeTo == Space::Self) translation = TransformDirection(translation);
  SetPosition(position() + translation);
}

void Transform::Rotate(Vector3 eulerDegrees, Space relativeTo) {
  Quaternion e = Quaternion::Euler(eulerDegrees);
  if (relativeTo == Space::Self) {
    // Multiplying on the right turns about the object's own axes; the world case below multiplies
    // on the left to turn about world axes.
    SetLocalRotation(localRotation_ * e);
  } else {
    SetRotation(e * rotation());
  }
}

void Transform::Rotate(Vector3 axis, float angleDeg, Space relativeTo) {
  Quaternion q = Quaternion::AngleAxis(angleDeg, axis);
  if (relativeTo == Space::Self) {
    SetLocalRotation(localRotation_ * q);
  } else {
    SetRotation(q * rotation());
  }
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float angleDeg) {
  Quaternion q = Quaternion::AngleAxis(angleDeg, axis);
  Vector3 p = position();
  // Swings the offset from the pivot: half a turn about up around the origin takes (2, 0, 0) to
  // (-2, 0, 0). The rotation that follows turns the object by the same amount.
  SetPosition(point + q * (p - point));
  SetRotation(q * rotation());
}

void Transform::LookAt(const Transform& target, Vector3 worldUp) { LookAt(target.position(), worldUp); }

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp) {
  Vector3 d = worldPosition - position();
  if (d.sqrMagnitude() < 1e-12f) return;  // looking at itself: keep the rotation
  SetRotation(Quaternion::LookRotation(d, worldUp));
}

Vector3 Transform::TransformPoint(Vector3 p) const {
  UpdateWorld();
  return localToWorld_.MultiplyPoint3x4(p);
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
  // Walk the chain instead of inverting the matrix, so that zero scales fail softly.
  Transform* par = parent();
  Vector3 local = par ? par->InverseTransformPoint(p) : p;
  // Undoes translation, rotation and scale in the reverse of the order TRS applies them. Unrotated
  // at x = 10 with scale 2, a point at x = 16 gives (16 - 10) / 2 = 3. An axis with zero scale
  // gives 0.
  local = Quaternion::Inverse(localRotation_) * (local - localPosition_);
  auto safeDiv = [](float v, float s) { return s == 0.0f ? 0.0f : v / s; };
  return {safeDiv(local.x, localScale_.x), safeDiv(local.y, localScale_.y), safeDiv(local.z, localScale_.z)};
}

Vector3 Transform::TransformDirection(Vector3 d) const { return rotation() * d; }
Vector3 Transform::InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }

Vector3 Transform::TransformVector(Vector3 v) const {
  UpdateWorld();
  return localToWorld_.MultiplyVector(v);
}

Vector3 Transform::InverseTransformVector(Vector3 v) const {
  // Inverts the full matrix on each call, unlike InverseTransformPoint, which divides axis by
  // axis.
  return worldToLocalMatrix().MultiplyVector(v);
}

Matrix4x4 Transform::localToWorldMatrix() const {
  UpdateWorld();
  return localToWorld_;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return Matrix4x4::Inverse(localToWorldMatrix()); }

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  GameObject* self = gameObject();
  if (newParent == parent()) return;
  // IsChildOf counts the transform itself, so this also stops an object from being its own parent.
  // Either case would make a loop that the parent walks never leave.
  if (newParent != nullptr && newParent->IsChildOf(*this)) {
    Log::Errorf("CORE: cannot parent \"{}\" under \"{}\": that is itself or one of its descendants.", self->name(),
                newParent->gameObject()->name());
    return;
  }
  // The world pose and active state must be read before detaching, while the old parent still
  // determines them.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  bool wasActive = self->activeInHierarchy();

  Scene* scene = self->scene();
  // `owned` holds the object between the two lists; Attach takes it over.
  std::unique_ptr<GameObject> owned = GameObjectAccess::Detach(*self);
  GameObjectAccess::Attach(std::move(owned), newParent ? newParent->gameObject() : nullptr, scene);

  if (worldPositionStays) {
    Transform* p = parent();
    localRotation_ = Quaternion::Normalize(p ? Quaternion::Inverse(p->rotation()) * wr : wr);
    if (p) {
      Vector3 ps = p->lossyScale();
      auto safeDiv = [](float v, float s) { return s == 0.0f ? 0.0f : v / s; };
      // Chooses the local scale whose product with the parent's gives the old one: 6 under a
      // parent of 2 becomes 3. Under a zero scale it becomes 0 and the old size is lost.
      localScale_ = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
      localPosition_ = p->InverseTransformPoint(wp);
    } else {
      localScale_ = ws;
      localPosition_ = wp;
    }
  }
  // Needed even when the local values are kept, because the cached world pose still belongs to the
  // old parent.
  Changed();

  bool nowActive = self->activeInHierarchy();
  // Runs only when the move changed the effective active state, and not for dormant scenes or
  // objects about to be destroyed. While an ActivationBatch is collecting, activation is not run
  // here, but deactivation still is.
  if (wasActive != nowActive && !self->scene()->isDormant() && !self->isDestroyPending()) {
    if (nowActive) {
      if (!detail::ActivationBatch::Collecting()) GameObjectAccess::ActivateTree(*self);
    } else {
      GameObjectAccess::DeactivateTree(*self);
    }
  }
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (Transform* p = t->parent()) t = p;
  return const_cast<Transform*>(t);
}

int Transform::childCount() const { return gameObject()->childCount(); }

Transform* Transform::GetChild(int i) const {
  GameObject* c = gameObject()->GetChild(i);
  return c ? c->transform() : nullptr;
}

// Walks one path part per level and takes the first child with that name, without going back. With
// two children called Arm, "Arm/Hand" looks only in the first, even if just the second has a Hand.
// An empty path gives null, and "Arm/" gives the Arm.
Transform* Transform::Find(std::string_view nameOrPath) const {
  const Transform* t = this;
  while (!nameOrPath.empty() && t != nullptr) {
    auto slash = nameOrPath.find('/');
    std::string_view part = nameOrPath.substr(0, slash);
    const Transform* next = nullptr;
    for (int i = 0; i < t->childCount(); ++i) {
      Transform* c = t->GetChild(i);
      if (c->gameObject()->name() == part) {
        next = c;
        break;
      }
    }
    t = next;
    nameOrPath = slash == std::string_view::npos ? std::string_view{} : nameOrPath.substr(slash + 1);
  }
  return const_cast<Transform*>(t == this ? nullptr : t);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t != nullptr; t = t->parent())
    if (t == &ancestor) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  GameObject* self = gameObject();
  // An object without a parent has the scene's roots as its siblings.
  const auto& siblings = self->parentObject() ? GameObjectAccess::children(*self->parentObject())
                                              : SceneAccess::roots(*self->scene());
  for (std::size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == self) return static_cast<int>(i);
  return -1;
}

void Transform::SetSiblingIndex(int index) {
  GameObject* self = gameObject();
  GameObject* p = self->parentObject();
  Scene* scene = self->scene();
  // Taken out before it is put back, so the index refers to the list without this object. Negative
  // indexes become 0.
  std::unique_ptr<GameObject> owned = GameObjectAccess::Detach(*self);
  GameObjectAccess::Attach(std::move(owned), p, scene, index < 0 ? 0 : index);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

void Transform::DetachChildren() {
  while (childCount() > 0) GetChild(0)->SetParent(nullptr, true);
}

ENGINE_REGISTER(Component, void);
ENGINE_REGISTER(Transform, Component);

}  // namespace engine
