#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/detail/bullet_math.h"
#include "engine/physics/detail/internals.h"
#include "engine/physics/detail/world_impl.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {

// A solid pair starts touching when its surfaces are this close, and keeps touching while Bullet
// keeps any contact point for it; the hysteresis stops a resting body from flickering between
// enter and exit.
constexpr btScalar kSolidTouchDistance = 0.005f;
// Rays asked for an infinite length are cast this far (single precision keeps hit points exact to
// well under a millimetre at this range).
constexpr float kLongestRay = 10000.0f;

// Pairs are keyed and ordered by the colliders' instance ids, never by their addresses, so the
// order of contact events within a group (exits, enters, stays) is the same in every run of the
// same scene, whatever the allocator did: a replay depends on the input alone.
bool IdLess(const Collider* x, const Collider* y) { return x->GetInstanceID() < y->GetInstanceID(); }
// Orders by a first and then by b. Sorting, the binary search in CollectTouches and the merge in
// BuildEvents all rely on this same order, so a change here affects all three.
bool KeyLess(const detail::Touch& x, const detail::Touch& y) {
  return x.a != y.a ? IdLess(x.a, y.a) : IdLess(x.b, y.b);
}
bool SameKey(const detail::Touch& x, const detail::Touch& y) { return x.a == y.a && x.b == y.b; }

// A collider passes when the bit of its layer is set in the mask: layer 3 passes a mask of 8 (1 <<
// 3) and fails a mask of 4.
bool AcceptForRay(const Collider* c, int layerMask, bool hitTriggers) {
  if (c == nullptr) return false;
  if (!hitTriggers && c->isTrigger()) return false;
  int layer = c->gameObject()->layer();
  return (layerMask & (1 << layer)) != 0;
}

// For a compound shape Bullet passes the index of the child that was hit in m_triangleIndex.
// Without shape info the result is -1, which ColliderOf ignores unless the shape is a compound.
int ChildIndexOf(const btCollisionWorld::LocalRayResult& r) {
  return r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
}

// Filters hits before the base class records them, so the fraction, normal and collider kept here
// belong to the same accepted hit.
struct ClosestHitCallback : btCollisionWorld::ClosestRayResultCallback {
  ClosestHitCallback(const btVector3& from, const btVector3& to, int mask, bool triggers)
      : ClosestRayResultCallback(from, to), layerMask(mask), hitTriggers(triggers) {}
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    Collider* c = detail::ColliderOf(r.m_collisionObject, ChildIndexOf(r));
    // Returning the fraction unchanged leaves the ray at its current length, so a rejected
    // collider does not hide an accepted one behind it.
    if (!AcceptForRay(c, layerMask, hitTriggers)) return m_closestHitFraction;
    // Bullet reports hits no farther than the closest fraction so far, and the base call below
    // shortens it, so the last collider stored is the nearest.
    collider = c;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  int layerMask;
  bool hitTriggers;
  Collider* collider = nullptr;
};

// Gathers hits in the order Bullet finds them, which is not by distance; RaycastAll sorts them
// afterwards.
struct AllHitsCallback : btCollisionWorld::RayResultCallback {
  AllHitsCallback(const btVector3& f, const btVector3& t, int mask, bool triggers)
      : from(f), to(t), layerMask(mask), hitTriggers(triggers) {}
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    Collider* c = detail::ColliderOf(r.m_collisionObject, ChildIndexOf(r));
    if (!AcceptForRay(c, layerMask, hitTriggers)) return m_closestHitFraction;
    // Bullet hands over the normal in either world or object space, as the flag says; the object's
    // rotation brings the second kind into world space.
    btVector3 normal = normalInWorldSpace
                           ? r.m_hitNormalLocal
                           : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    hits.push_back({c, r.m_hitFraction, normal});
    // The base class's hasHit() tests this pointer, so it is set even though the hits are kept in
    // the vector.
    m_collisionObject = r.m_collisionObject;
    // The fraction stays at its initial 1, so the ray is not shortened by a hit.
    return m_closestHitFraction;  // keep going: every collider on the line
  }
  struct Hit {
    Collider* collider;
    btScalar fraction;
    btVector3 normal;
  };
  btVector3 from, to;
  int layerMask;
  bool hitTriggers;
  std::vector<Hit> hits;
};

// The length must be the distance between from and to, because fraction runs from 0 to 1 along
// that segment: a fraction of 0.25 on a 40 unit ray gives a distance of 10.
RaycastHit MakeHit(Collider* c, btScalar fraction, const btVector3& normal, const btVector3& from,
                   const btVector3& to, float length) {
  RaycastHit hit;
  hit.collider = c;
  hit.point = detail::FromBt(from.lerp(to, fraction));
  // A zero normal is passed through as it is, since normalising it would divide by zero.
  hit.normal = detail::FromBt(normal.length2() > 0 ? normal.normalized() : normal);
  hit.distance = fraction * length;
  return hit;
}

}  // namespace

namespace {

std::uint16_t HandlerBit(detail::EventKind kind) {
  switch (kind) {
    case detail::EventKind::TriggerEnter: return Component::kTriggerEnterCall;
    case detail::EventKind::TriggerStay: return Component::kTriggerStayCall;
    case detail::EventKind::TriggerExit: return Component::kTriggerExitCall;
    case detail::EventKind::CollisionEnter: return Component::kCollisionEnterCall;
    case detail::EventKind::CollisionStay: return Component::kCollisionStayCall;
    case detail::EventKind::CollisionExit: return Component::kCollisionExitCall;
  }
  return Component::kAllCalls;
}

}  // namespace

// Velocity of a collider's body at the start of the last step (before contacts were solved), so a
// collision reports the speed of the impact rather than the speed left after it.
Vector3 PhysicsInternals::StepStartVelocity(const Collider* c) {
  // A collider without a body counts as standing still.
  const Rigidbody* rb = c->attachedRigidbody();
  return rb != nullptr ? rb->stepStartVelocity_ : Vector3::zero;
}

namespace detail {

// Finds the collider through the user pointer of the shape. A body with a compound shape holds
// several colliders, one per child shape, so there the child index decides which one is meant.
Collider* ColliderOf(const btCollisionObject* object, int childIndex) {
  if (object == nullptr) return nullptr;
  const btCollisionShape* shape = object->getCollisionShape();
  if (shape != nullptr && shape->isCompound()) {
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    // An index outside the compound yields nullptr, which the callers treat as no collider.
    if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
    shape = compound->getChildShape(childIndex);
  }
  return shape != nullptr ? static_cast<Collider*>(shape->getUserPointer()) : nullptr;
}

}  // namespace detail

// ---- RaycastHit ------------------------------------------------------------------------------

Rigidbody* RaycastHit::rigidbody() const { return collider != nullptr ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const { return collider != nullptr ? collider->transform() : nullptr; }

// ---- Impl ------------------------------------------------------------------------------------

PhysicsWorld::Impl::Impl() {
  // Static colliders keep their bounding boxes until they move (SyncStatic refreshes them), so the
  // level's geometry costs nothing per step.
  world.setForceUpdateAllAabbs(false);
  world.setGravity(btVector3(0, 0, 0));  // bodies carry their own gravity (see ApplyGravity)
  // Bullet's one process-wide hook; it runs only for contacts of objects that ask for it (the
  // fixed compound, bodies with parts of differing materials).
  gContactAddedCallback = &PhysicsInternals::CombineMaterials;
  PhysicsInternals::AllWorlds().push_back(this);
}

// Takes this world off the global list so that no dangling pointer stays behind in it.
PhysicsWorld::Impl::~Impl() {
  auto& all = PhysicsInternals::AllWorlds();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

// Dropping the pair from previous means the next step finds nothing to end, so a collider leaves
// without an exit event. Removing entries keeps the rest in sorted order, which CollectTouches
// needs for its binary search.
void PhysicsWorld::Impl::Forget(const Collider* c) {
  previous.erase(std::remove_if(previous.begin(), previous.end(),
                                [c](const detail::Touch& t) { return t.a == c || t.b == c; }),
                 previous.end());
  // Events are blanked instead of erased because Deliver may be walking this vector by index, with
  // references into it, when a handler causes this call.
  for (detail::PendingEvent& e : pending) {
    if (e.touch.a == c || e.touch.b == c) {
      e.touch.a = nullptr;
      e.touch.b = nullptr;
    }
  }
}

void PhysicsWorld::Impl::SyncFromTransforms(PhysicsWorld& /*self*/) { PhysicsInternals::SyncWorld(*this); }

// Builds the sorted list of touching pairs for this step. It reads previous to decide whether a
// solid pair is still touching, so it has to run before BuildEvents swaps the two lists.
void PhysicsWorld::Impl::CollectTouches() {
  current.clear();
  int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    int n = m->getNumContacts();
    // Bullet can keep a manifold while only the bounding boxes overlap, so one without contact
    // points is no touch.
    if (n == 0) continue;
    const btManifoldPoint& first = m->getContactPoint(0);
    Collider* c0 = detail::ColliderOf(m->getBody0(), first.m_index0);
    Collider* c1 = detail::ColliderOf(m->getBody1(), first.m_index1);
    if (c0 == nullptr || c1 == nullptr || c0 == c1) continue;

    detail::Touch t;
    // The lower id becomes a, whichever body Bullet lists first: colliders 12 and 7 are stored as
    // a = 7, b = 12. Without this one pair could have two keys and seem to exit and enter again.
    bool swapped = IdLess(c1, c0);
    t.a = swapped ? c1 : c0;
    t.b = swapped ? c0 : c1;
    t.trigger = c0->isTrigger() || c1->isTrigger();
    btScalar nearest = BT_LARGE_FLOAT;
    for (int j = 0; j < n; ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      nearest = std::min(nearest, p.getDistance());
      // At most four points are copied, but nearest still takes in the whole manifold.
      if (t.pointCount < 4) {
        int k = t.pointCount++;
        // The midpoint between the two surfaces serves as the contact position. The normal below
        // is flipped together with the swap, so in the stored touch it points from b towards a.
        t.points[k] = (p.getPositionWorldOnA() + p.getPositionWorldOnB()) * btScalar(0.5);
        // Bullet's normal lies on body1 and points towards body0.
        t.normalOnB[k] = swapped ? -p.m_normalWorldOnB : p.m_normalWorldOnB;
        t.separation[k] = p.getDistance();
      }
    }
    bool touching;
    if (t.trigger) {
      // A trigger needs real overlap; surfaces that merely meet at distance 0 do not count.
      touching = nearest < 0;
    } else {
      // At a distance of 0.01 a pair already in previous goes on touching, while a new pair has to
      // come within 0.005 first.
      touching = nearest <= kSolidTouchDistance ||
                 std::binary_search(previous.begin(), previous.end(), t, KeyLess);
    }
    if (touching) current.push_back(t);
  }
  std::sort(current.begin(), current.end(), KeyLess);
  // Two manifolds for one collider pair cannot normally happen; merge defensively.
  auto out = current.begin();
  // Compacts the sorted list in place: out marks the end of the kept entries, and equal keys are
  // neighbours after the sort, so comparing with the last kept entry is enough.
  for (auto it = current.begin(); it != current.end(); ++it) {
    if (out != current.begin() && SameKey(*(out - 1), *it)) {
      detail::Touch& into = *(out - 1);
      // Points are added until the kept entry has four: with three there and two more coming, one
      // is taken and one dropped.
      for (int k = 0; k < it->pointCount && into.pointCount < 4; ++k) {
        into.points[into.pointCount] = it->points[k];
        into.normalOnB[into.pointCount] = it->normalOnB[k];
        into.separation[into.pointCount] = it->separation[k];
        ++into.pointCount;
      }
    } else {
      *out++ = *it;
    }
  }
  current.erase(out, current.end());
}

// Walks both sorted lists side by side. With previous {P, Q} and current {Q, R}, P gives an exit,
// R an enter, and Q neither; Q gets its stay from the loops over current.
void PhysicsWorld::Impl::BuildEvents() {
  using detail::EventKind;
  pending.clear();
  if (previous.empty() && current.empty()) return;
  std::vector<detail::PendingEvent> triggerExits, collisionExits, triggerEnters, collisionEnters;
  size_t i = 0, j = 0;
  while (i < previous.size() || j < current.size()) {
    // An exhausted list makes the other one supply the rest. With entries left in both, the
    // smaller key goes first, and equal keys leave both flags false.
    bool takePrev = j == current.size() || (i < previous.size() && KeyLess(previous[i], current[j]));
    bool takeCur = i == previous.size() || (j < current.size() && KeyLess(current[j], previous[i]));
    if (takePrev) {
      const detail::Touch& t = previous[i++];
      (t.trigger ? triggerExits : collisionExits).push_back({t.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, t});
    } else if (takeCur) {
      const detail::Touch& t = current[j++];
      (t.trigger ? triggerEnters : collisionEnters).push_back({t.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, t});
    } else {
      ++i;
      ++j;
    }
  }
  // Gathering the kinds in separate lists gives the order between groups, while the walk above
  // keeps id order inside each group.
  for (auto* list : {&triggerExits, &collisionExits, &triggerEnters, &collisionEnters})
    pending.insert(pending.end(), list->begin(), list->end());
  for (const detail::Touch& t : current)
    if (t.trigger) pending.push_back({EventKind::TriggerStay, t});
  for (const detail::Touch& t : current)
    if (!t.trigger) pending.push_back({EventKind::CollisionStay, t});
  // From here previous holds this step's pairs, for the next comparison and for contactPairCount.
  // The old list is left in current, which CollectTouches clears before using it.
  previous.swap(current);
}

// ---- PhysicsWorld ----------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

// The loops take the last entry afresh on each pass, so they rely on Detach removing it from its
// list.
PhysicsWorld::~PhysicsWorld() {
  // Whatever is still registered leaves with the world (a scene's own world goes after its objects,
  // so normally nothing is left).
  while (!impl_->bodies.empty()) PhysicsInternals::Detach(*impl_->bodies.back(), false);
  while (!impl_->statics.empty()) PhysicsInternals::Detach(*impl_->statics.back());
  while (!impl_->fixed.empty()) PhysicsInternals::Detach(*impl_->fixed.back());
}

void PhysicsWorld::Simulate(float dt) {
  Impl& w = *impl_;
  if (!ENGINE_ASSERT(!w.stepping, "PHYSICS: Simulate called from inside one of this world's contact handlers; ignored."))
    return;
  if (!(dt > 0)) return;
  // Inside a prediction loop nothing but this world's own write-backs moved since the last step.
  if (w.syncedAt == 0 || Transform::LatestVersion() != w.syncedAt) w.SyncFromTransforms(*this);
  if (w.gravitySerial != PhysicsInternals::GravitySerial()) {
    for (Rigidbody* rb : w.bodies) PhysicsInternals::ApplyGravity(*rb);
    w.gravitySerial = PhysicsInternals::GravitySerial();
  }
  for (Rigidbody* rb : w.bodies) PhysicsInternals::SyncBody(*rb, dt);

  // One internal step of exactly dt: Bullet's variable-step mode with maxSubSteps 0.
  w.world.stepSimulation(dt, 0, dt);
  ++w.steps;

  for (Rigidbody* rb : w.bodies) PhysicsInternals::WriteBack(*rb);
  // Statics cannot have moved during the step; only our own write-backs changed transforms.
  if (w.syncedAt != 0) w.syncedAt = PhysicsInternals::MarkSynced();
  if (w.dispatcher.getNumManifolds() == 0 && w.previous.empty()) return;  // nothing touches anything
  w.CollectTouches();
  w.BuildEvents();
  if (!w.pending.empty()) PhysicsInternals::Deliver(*this);
}

// Tells both sides of each pending event, a's first. While stepping is set, Simulate refuses to
// run, so the pending list is not rebuilt under this loop.
void PhysicsInternals::Deliver(PhysicsWorld& world) {
  using detail::EventKind;
  PhysicsWorld::Impl& w = *world.impl_;
  w.stepping = true;
  // Holds references instead of raw pointers because a handler may destroy a component that is
  // still waiting for its turn.
  std::vector<Ref<Component>> targets;
  for (size_t k = 0; k < w.pending.size(); ++k) {
    for (int side = 0; side < 2; ++side) {
      const detail::PendingEvent& e = w.pending[k];
      // Leaves the side loop, so an event blanked while the first side was being told does not
      // reach the second.
      if (e.touch.a == nullptr || e.touch.b == nullptr) break;
      Collider* self = side == 0 ? e.touch.a : e.touch.b;
      Collider* other = side == 0 ? e.touch.b : e.touch.a;
      EventKind kind = e.kind;

      // Only the components whose class overrides this event's handler hear of it; an event no
      // one handles costs nothing more.
      const std::uint16_t handler = HandlerBit(kind);
      targets.clear();
      GameObject* go = self->gameObject();
      for (int i = 0; i < go->componentCount(); ++i)
        if ((go->GetComponentAt(i)->overriddenCalls() & handler) != 0) targets.emplace_back(go->GetComponentAt(i));
      // A collider may sit on a different object than its body, in which case the body's
      // components hear of the contact too. The test for the same object keeps them from being
      // called twice.
      Rigidbody* rb = self->attachedRigidbody();
      if (rb != nullptr && rb->gameObject() != go) {
        GameObject* bodyObject = rb->gameObject();
        for (int i = 0; i < bodyObject->componentCount(); ++i)
          if ((bodyObject->GetComponentAt(i)->overriddenCalls() & handler) != 0)
            targets.emplace_back(bodyObject->GetComponentAt(i));
      }
      if (targets.empty()) continue;

      Collision collision;
      if (kind == EventKind::CollisionEnter || kind == EventKind::CollisionStay || kind == EventKind::CollisionExit) {
        collision.other_ = other;
        // Measured as self minus other: a body falling at (0, -5, 0) onto static ground gets (0,
        // -5, 0), and the ground's side gets (0, 5, 0).
        collision.relativeVelocity_ = StepStartVelocity(self) - StepStartVelocity(other);
        // An exit carries no contact points; those in its touch date from the last step in which
        // the pair still touched.
        if (kind != EventKind::CollisionExit) {
          for (int p = 0; p < e.touch.pointCount; ++p) {
            // The stored normal points towards a, so it is negated for b. Each side thus receives
            // a normal pointing from the other collider towards itself.
            btVector3 n = side == 0 ? e.touch.normalOnB[p] : -e.touch.normalOnB[p];
            collision.contacts_.push_back({detail::FromBt(e.touch.points[p]), detail::FromBt(n),
                                           e.touch.separation[p], self, other});
          }
        }
      }

      for (const Ref<Component>& ref : targets) {
        // A handler may have taken either collider out of the world (Forget clears the event).
        const detail::PendingEvent& live = w.pending[k];
        // Checked before each call, since the previous handler in this same list may have removed
        // a collider.
        if (live.touch.a == nullptr || live.touch.b == nullptr) break;
        Component* target = ref.get();
        if (target == nullptr) continue;
        // Catching here lets the remaining handlers run and makes sure the stepping flag is
        // cleared at the end; if it stayed set, later Simulate calls would be refused.
        try {
          switch (kind) {
            case EventKind::TriggerEnter: target->OnTriggerEnter(*other); break;
            case EventKind::TriggerStay: target->OnTriggerStay(*other); break;
            case EventKind::TriggerExit: target->OnTriggerExit(*other); break;
            case EventKind::CollisionEnter: target->OnCollisionEnter(collision); break;
            case EventKind::CollisionStay: target->OnCollisionStay(collision); break;
            case EventKind::CollisionExit: target->OnCollisionExit(collision); break;
          }
        } catch (const std::exception& ex) {
          Log::Errorf("PHYSICS: contact handler of {} on '{}' failed: {}", target->TypeName(), target->name(),
                      ex.what());
        } catch (...) {
          Log::Errorf("PHYSICS: contact handler of {} on '{}' failed with an unknown error",
                      target->TypeName(), target->name());
        }
      }
    }
  }
  w.pending.clear();
  w.stepping = false;
}

// Leaves hit untouched when it returns false.
bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                           int layerMask, bool hitTriggers) {
  Vector3 dir = direction.normalized();
  if (dir == Vector3::zero || !(maxDistance > 0)) return false;
  // The cap applies to finite lengths as well: a request for 25000 is cast as 10000. Distances are
  // computed from this capped length.
  float length = std::min(maxDistance, kLongestRay);
  // Transforms may have changed since the last step, so they are synced before the ray is tested.
  impl_->SyncFromTransforms(*this);
  btVector3 from = detail::ToBt(origin), to = detail::ToBt(origin + dir * length);
  ClosestHitCallback cb(from, to, layerMask, hitTriggers);
  impl_->world.rayTest(from, to, cb);
  if (!cb.hasHit() || cb.collider == nullptr) return false;
  hit = MakeHit(cb.collider, cb.m_closestHitFraction, cb.m_hitNormalWorld, from, to, length);
  return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                                 int layerMask, bool hitTriggers) {
  std::vector<RaycastHit> out;
  Vector3 dir = direction.normalized();
  if (dir == Vector3::zero || !(maxDistance > 0)) return out;
  float length = std::min(maxDistance, kLongestRay);
  impl_->SyncFromTransforms(*this);
  btVector3 from = detail::ToBt(origin), to = detail::ToBt(origin + dir * length);
  AllHitsCallback cb(from, to, layerMask, hitTriggers);
  impl_->world.rayTest(from, to, cb);
  // Fractions along one segment compare like distances. Hits at an equal fraction come out in no
  // particular order.
  std::sort(cb.hits.begin(), cb.hits.end(),
            [](const AllHitsCallback::Hit& x, const AllHitsCallback::Hit& y) { return x.fraction < y.fraction; });
  for (const auto& h : cb.hits) out.push_back(MakeHit(h.collider, h.fraction, h.normal, from, to, length));
  return out;
}

int PhysicsWorld::bodyCount() const { return static_cast<int>(impl_->bodies.size()); }
// Colliders without a body are kept in two lists, so the count is their sum.
int PhysicsWorld::staticColliderCount() const {
  return static_cast<int>(impl_->statics.size() + impl_->fixed.size());
}
std::int64_t PhysicsWorld::stepCount() const { return impl_->steps; }
// BuildEvents swaps the newest pairs into previous. The count also falls between steps when Forget
// removes a collider's pairs.
int PhysicsWorld::contactPairCount() const { return static_cast<int>(impl_->previous.size()); }

PhysicsWorld::Impl& PhysicsInternals::ImplOf(PhysicsWorld& w) { return *w.impl_; }

}  // namespace engine
