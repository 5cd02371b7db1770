// Joining and leaving worlds, and keeping Bullet objects and transforms in step.

#include "engine/physics/detail/internals.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/detail/bullet_math.h"
#include "engine/physics/detail/world_impl.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {

/// The nearest enabled body in the world w on c's object or an ancestor.
Rigidbody* NearestBody(const Collider& c, const PhysicsWorld* w) {
  for (const GameObject* o = c.gameObject(); o != nullptr; o = o->parentObject()) {
    for (Rigidbody* rb : o->GetComponents<Rigidbody>())
      if (rb->world() != nullptr && rb->world() == w) return rb;
  }
  return nullptr;
}

template <class T>
void EraseValue(std::vector<T*>& v, T* value) {
  v.erase(std::remove(v.begin(), v.end(), value), v.end());
}

bool SamePose(Vector3 p, Quaternion q, Vector3 p2, Quaternion q2) {
  return p.x == p2.x && p.y == p2.y && p.z == p2.z && q.x == q2.x && q.y == q2.y && q.z == q2.z && q.w == q2.w;
}

bool SameVector(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace

std::uint64_t& PhysicsInternals::FixedSceneCheckSerial() {
  static std::uint64_t serial = 0;
  return serial;
}

std::uint64_t PhysicsInternals::MarkSynced() { return Transform::LatestVersion(); }

std::vector<PhysicsWorld::Impl*>& PhysicsInternals::AllWorlds() {
  static auto* worlds = new std::vector<PhysicsWorld::Impl*>();  // never destroyed, like the default world
  return *worlds;
}

btTransform PhysicsInternals::ShapePose(const Collider& c) {
  const Transform* t = c.transform();
  Quaternion rot = t->rotation();
  Vector3 pos = t->position() + rot * Vector3::Scale(c.center_, t->lossyScale());
  return detail::ToBt(pos, rot);
}

btTransform PhysicsInternals::BodyPose(const Rigidbody& rb) {
  const Transform* t = rb.transform();
  return detail::ToBt(t->position(), t->rotation());
}

// ---- Colliders -------------------------------------------------------------------------------

void PhysicsInternals::Attach(Collider& c) {
  if (c.world_ != nullptr) return;
  GameObject* go = c.gameObject();
  if (go == nullptr || go->scene() == nullptr) return;
  PhysicsWorld& world = Physics::GetWorld(*go->scene());
  PhysicsWorld::Impl& w = ImplOf(world);
  Transform* t = go->transform();

  c.world_ = &world;
  c.scene_ = go->scene();
  c.seenVersion_ = t->version();
  c.seenScale_ = t->lossyScale();
  c.shape_ = c.CreateShape(c.seenScale_);
  c.shape_->setUserPointer(&c);

  Rigidbody* rb = NearestBody(c, &world);
  c.body_ = rb;
  if (rb != nullptr && !c.isTrigger_) {
    rb->parts_.push_back(&c);
    RebuildCompound(*rb);
    if (rb->body_->getBroadphaseHandle() != nullptr) w.world.updateSingleAabb(rb->body_.get());
    return;
  }

  if (rb == nullptr) {
    if (c.isTrigger_) {
      AddSeparateStatic(c);
    } else {
      JoinFixed(c);
    }
    return;
  }
  // A trigger riding on a body: a separate object that follows the body (a compound child would
  // make the whole body contact-less).
  c.object_ = std::make_unique<btCollisionObject>();
  c.object_->setCollisionShape(c.shape_.get());
  c.object_->setWorldTransform(ShapePose(c));
  c.object_->setUserPointer(&c);
  c.object_->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  c.object_->setActivationState(DISABLE_DEACTIVATION);
  c.object_->setIgnoreCollisionCheck(rb->body_.get(), true);
  for (Collider* other : rb->triggers_) c.object_->setIgnoreCollisionCheck(other->object_.get(), true);
  rb->triggers_.push_back(&c);
  w.world.addCollisionObject(c.object_.get(), detail::kBodyGroup, detail::kBodyMask);
}

void PhysicsInternals::AddSeparateStatic(Collider& c) {
  PhysicsWorld::Impl& w = ImplOf(*c.world_);
  if (c.object_ == nullptr) {
    c.object_ = std::make_unique<btCollisionObject>();
    c.object_->setCollisionShape(c.shape_.get());
    c.object_->setWorldTransform(ShapePose(c));
    c.object_->setUserPointer(&c);
  }
  c.object_->setFriction(c.friction_);
  c.object_->setRestitution(c.restitution_);
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (c.isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  c.object_->setCollisionFlags(flags);
  // Sleeping statics are skipped by Bullet's per-step bounding box update.
  c.object_->setActivationState(ISLAND_SLEEPING);
  w.world.addCollisionObject(c.object_.get(), detail::kStaticGroup, detail::kStaticMask);
  c.slot_ = static_cast<int>(w.statics.size());
  w.statics.push_back(&c);
}

void PhysicsInternals::JoinFixed(Collider& c) {
  PhysicsWorld::Impl& w = ImplOf(*c.world_);
  c.fixed_ = true;
  c.slot_ = static_cast<int>(w.fixed.size());
  w.fixed.push_back(&c);
  // The compound sits at the origin, so a child's pose is its world pose, bit for bit: contacts and
  // ray hits come out as they would for a separate object.
  w.fixedShape.addChildShape(ShapePose(c), c.shape_.get());
  // The compound's object joins the world with its first child and leaves with its last.
  if (w.fixedInWorld) {
    w.world.updateSingleAabb(&w.fixedObject);
  } else {
    w.fixedObject.setCollisionShape(&w.fixedShape);
    w.fixedObject.setWorldTransform(btTransform::getIdentity());
    // Its children keep their own materials: every contact point asks the callback, which reads
    // the child's collider.
    w.fixedObject.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                    btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    w.fixedObject.setActivationState(ISLAND_SLEEPING);
    w.world.addCollisionObject(&w.fixedObject, detail::kStaticGroup, detail::kStaticMask);
    w.fixedInWorld = true;
  }
  c.transform()->Watch();
}

void PhysicsInternals::LeaveFixed(Collider& c) {
  PhysicsWorld::Impl& w = ImplOf(*c.world_);
  const int slot = c.slot_;
  if (slot >= 0 && slot < static_cast<int>(w.fixed.size()) && w.fixed[slot] == &c) {
    // Bullet moves the last child into the freed index; the list does the same.
    w.fixedShape.removeChildShapeByIndex(slot);
    w.fixed[slot] = w.fixed.back();
    w.fixed[slot]->slot_ = slot;
    w.fixed.pop_back();
  }
  if (w.fixed.empty() && w.fixedInWorld) {
    w.world.removeCollisionObject(&w.fixedObject);
    w.fixedInWorld = false;
    w.fixedShape.recalculateLocalAabb();
  }
  c.transform()->Unwatch();
  c.fixed_ = false;
  c.slot_ = -1;
}

void PhysicsInternals::Detach(Collider& c) {
  if (c.world_ == nullptr) return;
  PhysicsWorld::Impl& w = ImplOf(*c.world_);
  w.Forget(&c);
  if (Rigidbody* rb = c.body_) {
    if (c.object_ != nullptr) {
      w.world.removeCollisionObject(c.object_.get());
      EraseValue(rb->triggers_, &c);
      for (Collider* other : rb->triggers_) other->object_->setIgnoreCollisionCheck(c.object_.get(), false);
    } else {
      EraseValue(rb->parts_, &c);
      if (rb->body_ != nullptr) {
        RebuildCompound(*rb);  // before the shape goes: the body may be using it directly
        if (rb->body_->getBroadphaseHandle() != nullptr) w.world.updateSingleAabb(rb->body_.get());
      }
    }
  } else if (c.fixed_) {
    LeaveFixed(c);
  } else if (c.object_ != nullptr) {
    w.world.removeCollisionObject(c.object_.get());
    int slot = c.slot_;
    if (slot >= 0 && slot < static_cast<int>(w.statics.size()) && w.statics[slot] == &c) {
      w.statics[slot] = w.statics.back();
      w.statics[slot]->slot_ = slot;
      w.statics.pop_back();
    }
  }
  c.object_.reset();
  c.shape_.reset();
  c.body_ = nullptr;
  c.world_ = nullptr;
  c.scene_ = nullptr;
  c.slot_ = -1;
}

void PhysicsInternals::Reshape(Collider& c) {
  if (c.world_ == nullptr) return;
  PhysicsWorld::Impl& w = ImplOf(*c.world_);
  Transform* t = c.transform();
  c.seenScale_ = t->lossyScale();
  c.seenVersion_ = t->version();
  c.ResizeShape(*c.shape_, c.seenScale_);
  if (c.fixed_) {
    w.fixedShape.ChildChanged(c.slot_, ShapePose(c));
    w.world.updateSingleAabb(&w.fixedObject);
  } else if (c.object_ != nullptr) {
    c.object_->setWorldTransform(ShapePose(c));
    w.world.updateSingleAabb(c.object_.get());
  } else if (c.body_ != nullptr) {
    RebuildCompound(*c.body_);
    w.world.updateSingleAabb(c.body_->body_.get());
  }
}

void PhysicsInternals::ApplyMaterial(Collider& c) {
  if (c.world_ == nullptr) return;
  if (c.object_ != nullptr) {
    c.object_->setFriction(c.friction_);
    c.object_->setRestitution(c.restitution_);
  } else if (c.body_ != nullptr) {
    ApplyBodyMaterial(*c.body_);
  }
}

void PhysicsInternals::ApplyBodyMaterial(Rigidbody& rb) {
  if (rb.body_ == nullptr) return;
  btRigidBody& body = *rb.body_;
  const Collider* first = rb.parts_.empty() ? nullptr : rb.parts_[0];
  body.setFriction(first != nullptr ? first->friction_ : Collider::kDefaultFriction);
  body.setRestitution(first != nullptr ? first->restitution_ : Collider::kDefaultRestitution);
  bool mixed = false;
  for (const Collider* c : rb.parts_)
    mixed = mixed || c->friction_ != first->friction_ || c->restitution_ != first->restitution_;
  int flags = body.getCollisionFlags() & ~btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (mixed) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  body.setCollisionFlags(flags);
}

namespace {

struct Material {
  btScalar friction, restitution;
};

// The collider behind a contact's side (a compound's child is its own side), or the object's own
// material for a shape the physics layer did not make.
Material MaterialOf(const btCollisionObjectWrapper* w) {
  if (const auto* c = static_cast<const Collider*>(w->getCollisionShape()->getUserPointer()))
    return {c->friction(), c->restitution()};
  return {w->getCollisionObject()->getFriction(), w->getCollisionObject()->getRestitution()};
}

}  // namespace

bool PhysicsInternals::CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                                        const btCollisionObjectWrapper* b, int, int) {
  const Material ma = MaterialOf(a), mb = MaterialOf(b);
  // Bullet's own rules (btManifoldResult): the product of the frictions clamped to 10, the
  // product of the restitutions.
  constexpr btScalar kMaxFriction = 10;
  cp.m_combinedFriction = std::clamp(ma.friction * mb.friction, -kMaxFriction, kMaxFriction);
  cp.m_combinedRestitution = ma.restitution * mb.restitution;
  return true;
}

void PhysicsInternals::SyncStatic(Collider& c) {
  const Transform* t = c.transform();
  Vector3 scale = t->lossyScale();
  if (!SameVector(scale, c.seenScale_)) {
    c.ResizeShape(*c.shape_, scale);
    c.seenScale_ = scale;
  }
  c.object_->setWorldTransform(ShapePose(c));
  ImplOf(*c.world_).world.updateSingleAabb(c.object_.get());
  c.seenVersion_ = t->version();
}

// ---- Bodies ----------------------------------------------------------------------------------

void PhysicsInternals::Attach(Rigidbody& rb) {
  if (rb.world_ != nullptr) return;
  GameObject* go = rb.gameObject();
  if (go == nullptr || go->scene() == nullptr) return;
  PhysicsWorld& world = Physics::GetWorld(*go->scene());
  PhysicsWorld::Impl& w = ImplOf(world);
  Transform* t = go->transform();

  rb.world_ = &world;
  rb.scene_ = go->scene();
  rb.compound_ = std::make_unique<btCompoundShape>(false, 0);
  btRigidBody::btRigidBodyConstructionInfo info(rb.mass_, nullptr, rb.compound_.get());
  info.m_linearDamping = 0;   // drag is applied by SyncBody with the documented formula
  info.m_angularDamping = 0;
  rb.body_ = std::make_unique<btRigidBody>(info);
  rb.body_->setUserPointer(&rb);
  rb.body_->setActivationState(DISABLE_DEACTIVATION);
  rb.body_->setFlags(rb.body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  btTransform pose = BodyPose(rb);
  rb.body_->setWorldTransform(pose);
  rb.body_->setInterpolationWorldTransform(pose);
  rb.lastPosition_ = t->position();
  rb.lastRotation_ = t->rotation();
  rb.lastBasis_.fill(std::nanf(""));
  rb.seenVersion_ = t->version();
  rb.seenScale_ = t->lossyScale();
  rb.hasTarget_ = false;
  ApplySettings(rb);
  if (!rb.isKinematic_) {
    rb.body_->setLinearVelocity(detail::ToBt(rb.velocity_));
    rb.body_->setAngularVelocity(detail::ToBt(rb.angularVelocity_));
  }
  w.world.addRigidBody(rb.body_.get(), detail::kBodyGroup, detail::kBodyMask);
  rb.slot_ = static_cast<int>(w.bodies.size());
  w.bodies.push_back(&rb);

  // Colliders below that now have this body as their nearest one move over to it.
  for (Collider* c : go->GetComponentsInChildren<Collider>()) {
    if (c->world_ != &world || c->body_ == &rb) continue;
    if (NearestBody(*c, &world) != &rb) continue;
    Detach(*c);
    Attach(*c);
  }
}

void PhysicsInternals::Detach(Rigidbody& rb, bool reattachColliders) {
  if (rb.world_ == nullptr) return;
  PhysicsWorld::Impl& w = ImplOf(*rb.world_);
  rb.velocity_ = detail::FromBt(rb.body_->getLinearVelocity());
  rb.angularVelocity_ = detail::FromBt(rb.body_->getAngularVelocity());
  // Out of the world first, so that taking its colliders off does not touch Bullet's pair cache.
  w.world.removeRigidBody(rb.body_.get());
  std::vector<Collider*> colliders = rb.parts_;
  colliders.insert(colliders.end(), rb.triggers_.begin(), rb.triggers_.end());
  for (Collider* c : colliders) Detach(*c);
  int slot = rb.slot_;
  if (slot >= 0 && slot < static_cast<int>(w.bodies.size()) && w.bodies[slot] == &rb) {
    w.bodies[slot] = w.bodies.back();
    w.bodies[slot]->slot_ = slot;
    w.bodies.pop_back();
  }
  rb.body_.reset();
  rb.compound_.reset();
  rb.world_ = nullptr;
  rb.scene_ = nullptr;
  rb.slot_ = -1;
  rb.hasTarget_ = false;

  if (reattachColliders)
    for (Collider* c : colliders)
      if (c->isActiveAndEnabled()) Attach(*c);
}

void PhysicsInternals::RebuildCompound(Rigidbody& rb) {
  btCompoundShape& compound = *rb.compound_;
  while (compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
  // The usual body, one solid collider centred on the body's own object, uses that collider's shape
  // directly: Bullet's sphere-box and box-box paths are cheaper than going through a compound.
  bool direct = rb.parts_.size() == 1 && rb.parts_[0]->gameObject() == rb.gameObject() &&
                SameVector(rb.parts_[0]->center_, Vector3::zero);
  if (!direct && !rb.parts_.empty()) {
    btTransform inverseBody = BodyPose(rb).inverse();
    for (Collider* c : rb.parts_) compound.addChildShape(inverseBody * ShapePose(*c), c->shape_.get());
  }
  compound.recalculateLocalAabb();
  rb.partsBelow_ = false;
  for (Collider* c : rb.parts_) {
    c->seenVersion_ = c->transform()->version();
    if (c->gameObject() != rb.gameObject()) rb.partsBelow_ = true;
  }

  btCollisionShape* shape = direct ? rb.parts_[0]->shape_.get() : rb.compound_.get();
  btRigidBody& body = *rb.body_;
  if (body.getCollisionShape() != shape) {
    body.setCollisionShape(shape);
    if (body.getBroadphaseHandle() != nullptr) {
      // Bullet's cached pair algorithms belong to the old shape: drop them. The pairs stay, and the
      // next step's narrowphase rebuilds their contacts before events are collected, so no
      // exit/enter is seen.
      PhysicsWorld::Impl& w = ImplOf(*rb.world_);
      w.broadphase.getOverlappingPairCache()->cleanProxyFromPairs(body.getBroadphaseHandle(), &w.dispatcher);
    }
  }
  ApplyBodyMaterial(rb);
  ApplySettings(rb);
}

void PhysicsInternals::ApplySettings(Rigidbody& rb) {
  if (rb.body_ == nullptr) return;
  btRigidBody& body = *rb.body_;
  int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
  if (rb.isKinematic_) {
    body.setMassProps(0, btVector3(0, 0, 0));
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  } else {
    btVector3 inertia(0, 0, 0);
    const btCollisionShape* shape = body.getCollisionShape();
    if (shape != rb.compound_.get() || rb.compound_->getNumChildShapes() > 0)
      shape->calculateLocalInertia(rb.mass_, inertia);
    body.setMassProps(rb.mass_, inertia);
  }
  // setMassProps marks a zero mass as static; a kinematic body must stay in the moving list.
  flags &= ~btCollisionObject::CF_STATIC_OBJECT;
  body.setCollisionFlags(flags);
  body.updateInertiaTensor();
  ApplyGravity(rb);
  auto axis = [&](RigidbodyConstraints f) { return HasFlag(rb.constraints_, f) ? btScalar(0) : btScalar(1); };
  body.setLinearFactor(btVector3(axis(RigidbodyConstraints::FreezePositionX), axis(RigidbodyConstraints::FreezePositionY),
                                 axis(RigidbodyConstraints::FreezePositionZ)));
  body.setAngularFactor(btVector3(axis(RigidbodyConstraints::FreezeRotationX), axis(RigidbodyConstraints::FreezeRotationY),
                                  axis(RigidbodyConstraints::FreezeRotationZ)));
  if (rb.isKinematic_) {
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
  }
}

void PhysicsInternals::ApplyGravity(Rigidbody& rb) {
  if (rb.body_ == nullptr) return;
  rb.body_->setGravity(rb.useGravity_ && !rb.isKinematic_ ? detail::ToBt(Physics::gravity()) : btVector3(0, 0, 0));
}

void PhysicsInternals::MoveTriggers(Rigidbody& rb) {
  for (Collider* c : rb.triggers_) {
    c->object_->setWorldTransform(ShapePose(*c));
    c->seenVersion_ = c->transform()->version();
  }
}

void PhysicsInternals::SyncBody(Rigidbody& rb, float dt) {
  btRigidBody& body = *rb.body_;
  // The usual step of a flying body: nothing moved it, nothing rides on it.
  if (rb.transform()->version() != rb.seenVersion_ || rb.partsBelow_ || !rb.triggers_.empty() || rb.hasTarget_)
    SyncMovedBody(rb);
  if (!rb.isKinematic_) {
    if (rb.drag_ > 0) body.setLinearVelocity(body.getLinearVelocity() * std::max(0.0f, 1.0f - rb.drag_ * dt));
    if (rb.angularDrag_ > 0)
      body.setAngularVelocity(body.getAngularVelocity() * std::max(0.0f, 1.0f - rb.angularDrag_ * dt));
  }
  rb.stepStartVelocity_ = detail::FromBt(body.getLinearVelocity());
}

void PhysicsInternals::SyncMovedBody(Rigidbody& rb) {
  btRigidBody& body = *rb.body_;
  Transform* t = rb.transform();
  bool moved = false;
  if (t->version() != rb.seenVersion_) {
    // Moved by code or a tween since the last step: teleport there, keeping the velocity.
    Vector3 scale = t->lossyScale();
    if (!SameVector(scale, rb.seenScale_)) {
      for (Collider* c : rb.parts_) c->ResizeShape(*c->shape_, c->transform()->lossyScale());
      for (Collider* c : rb.triggers_) c->ResizeShape(*c->shape_, c->transform()->lossyScale());
      for (Collider* c : rb.parts_) c->seenScale_ = c->transform()->lossyScale();
      rb.seenScale_ = scale;
      RebuildCompound(rb);
    }
    btTransform pose = BodyPose(rb);
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    rb.lastPosition_ = t->position();
    rb.lastRotation_ = t->rotation();
    rb.lastBasis_.fill(std::nanf(""));
    rb.seenVersion_ = t->version();
    moved = true;
  }
  // Colliders on child objects that moved relative to the body.
  bool partsMoved = false;
  if (rb.partsBelow_)
    for (Collider* c : rb.parts_)
      if (c->gameObject() != rb.gameObject() && c->transform()->version() != c->seenVersion_) partsMoved = true;
  if (partsMoved) {
    for (Collider* c : rb.parts_) {
      c->ResizeShape(*c->shape_, c->transform()->lossyScale());
      c->seenScale_ = c->transform()->lossyScale();
    }
    RebuildCompound(rb);
    moved = true;
  }
  for (Collider* c : rb.triggers_) {
    if (c->transform()->version() != c->seenVersion_) {
      Vector3 s = c->transform()->lossyScale();
      if (!SameVector(s, c->seenScale_)) {
        c->ResizeShape(*c->shape_, s);
        c->seenScale_ = s;
      }
      c->object_->setWorldTransform(ShapePose(*c));
      c->seenVersion_ = c->transform()->version();
    }
  }
  if (rb.hasTarget_) {
    // Kinematic move: Bullet derives the velocity from the previous pose to this one, so the body
    // sweeps dynamic bodies out of its way during the step.
    body.setWorldTransform(detail::ToBt(rb.targetPosition_, rb.targetRotation_));
    rb.lastBasis_.fill(std::nanf(""));
    rb.hasTarget_ = false;
    rb.targetMoved_ = true;
    moved = true;
  }
  if (moved) ImplOf(*rb.world_).world.updateSingleAabb(&body);
}

void PhysicsInternals::WriteBack(Rigidbody& rb) {
  if (rb.isKinematic_ && !rb.targetMoved_) return;
  rb.targetMoved_ = false;
  const btTransform& pose = rb.body_->getWorldTransform();
  // Turning the basis back into a quaternion is the costly part; a body whose basis kept its bits
  // keeps the rotation it had. (The rows are compared as bytes: three floats each, the fourth is
  // padding.)
  const btMatrix3x3& basis = pose.getBasis();
  constexpr std::size_t kRow = 3 * sizeof(float);
  if (std::memcmp(&basis[0][0], &rb.lastBasis_[0], kRow) != 0 ||
      std::memcmp(&basis[1][0], &rb.lastBasis_[3], kRow) != 0 ||
      std::memcmp(&basis[2][0], &rb.lastBasis_[6], kRow) != 0) {
    WriteBackTurned(rb);
    return;
  }
  const Vector3 p = detail::FromBt(pose.getOrigin());
  if (SameVector(p, rb.lastPosition_)) return;  // at rest: leave the transform alone
  Transform* t = rb.transform();
  t->SetPosition(p);
  rb.lastPosition_ = p;
  WrittenBack(rb, *t);
}

void PhysicsInternals::WriteBackTurned(Rigidbody& rb) {
  const btTransform& pose = rb.body_->getWorldTransform();
  const btMatrix3x3& basis = pose.getBasis();
  const Vector3 p = detail::FromBt(pose.getOrigin());
  const Quaternion q = detail::FromBt(pose.getRotation());
  for (int r = 0; r < 3; ++r) std::memcpy(&rb.lastBasis_[static_cast<std::size_t>(r) * 3], &basis[r][0], 3 * sizeof(float));
  if (SamePose(p, q, rb.lastPosition_, rb.lastRotation_)) return;
  Transform* t = rb.transform();
  t->SetPositionAndRotation(p, q);
  rb.lastPosition_ = p;
  rb.lastRotation_ = q;
  WrittenBack(rb, *t);
}

void PhysicsInternals::WrittenBack(Rigidbody& rb, const Transform& t) {
  rb.seenVersion_ = t.version();
  if (rb.partsBelow_)
    for (Collider* c : rb.parts_)
      if (c->gameObject() != rb.gameObject()) c->seenVersion_ = c->transform()->version();
  if (!rb.triggers_.empty()) MoveTriggers(rb);
}

// ---- Per-step synchronisation ----------------------------------------------------------------

void PhysicsInternals::SyncWorld(PhysicsWorld::Impl& w) {
  // Nothing moved anywhere since this world last synchronised (typical inside a prediction loop):
  // static colliders and scene membership cannot have changed.
  if (w.syncedAt != 0 && Transform::LatestVersion() == w.syncedAt) return;
  for (Collider* c : w.statics)
    if (c->transform()->version() != c->seenVersion_) SyncStatic(*c);
  // Fixed colliders are looked at only when a watched transform changed somewhere. One that moved
  // leaves the compound for good and goes on as a separate static: a part that moves once usually
  // moves again (a moving platform, a turning obstacle), and moving a separate object costs Bullet
  // less than changing the compound.
  const std::uint64_t watched = Transform::WatchedChangeSerial();
  const bool fixedMayHaveChanged = watched != FixedSceneCheckSerial();
  if (watched != w.fixedWatchSeen) {
    w.fixedWatchSeen = watched;
    std::vector<Collider*> moving;
    for (Collider* c : w.fixed)
      if (c->transform()->version() != c->seenVersion_ && c->gameObject()->scene() == c->scene_) moving.push_back(c);
    for (Collider* c : moving) {
      LeaveFixed(*c);
      AddSeparateStatic(*c);
      SyncStatic(*c);
    }
  }

  // An object moved into another scene may have left any world, this one or another; a world
  // learns of it only here, so every world is checked.
  std::vector<GameObject*> moved;
  for (PhysicsWorld::Impl* any : AllWorlds()) {
    for (Rigidbody* rb : any->bodies) {
      if (rb->gameObject()->scene() != rb->scene_) moved.push_back(rb->gameObject());
      for (Collider* c : rb->triggers_)
        if (c->gameObject()->scene() != c->scene_) moved.push_back(c->gameObject());
      for (Collider* c : rb->parts_)
        if (c->gameObject()->scene() != c->scene_) moved.push_back(c->gameObject());
    }
    for (Collider* c : any->statics)
      if (c->gameObject()->scene() != c->scene_) moved.push_back(c->gameObject());
    // Reparenting into another scene changes the transform, so fixed colliders can only have
    // changed scene when a watched transform changed.
    if (fixedMayHaveChanged)
      for (Collider* c : any->fixed)
        if (c->gameObject()->scene() != c->scene_) moved.push_back(c->gameObject());
  }
  FixedSceneCheckSerial() = watched;
  for (GameObject* go : moved) Rehome(*go);
  w.syncedAt = Transform::LatestVersion();
}

// ---- Scene moves -----------------------------------------------------------------------------

void PhysicsInternals::Rehome(GameObject& obj) {
  std::vector<Collider*> colliders = obj.GetComponentsInChildren<Collider>(true);
  std::vector<Rigidbody*> bodies = obj.GetComponentsInChildren<Rigidbody>(true);
  // Colliders of this subtree may ride on a body above it; they leave with the rest.
  for (Collider* c : colliders) Detach(*c);
  for (Rigidbody* rb : bodies) Detach(*rb, false);
  for (Rigidbody* rb : bodies)
    if (rb->isActiveAndEnabled()) Attach(*rb);
  for (Collider* c : colliders)
    if (c->isActiveAndEnabled()) Attach(*c);
}

}  // namespace engine
