#include "engine/physics/collider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/reflection.h"

#include "tests/engine/physics/physics_fixture.h"

namespace engine::testing {
namespace {

using ColliderTest = PhysicsTest;

// A sphere (radius 0.25) falls from y = 2 through a thin trigger slab at the origin. Contacts of a
// step are those at the start of its motion (Bullet detects, then integrates), so the expected
// events follow from the position before each step.
TEST_F(ColliderTest, SphereFallingThroughTriggerGetsOneEnterStaysAndOneExit) {
  GameObject* zone = Box("Zone", {0, 0, 0}, {4, 0.5f, 4}, nullptr, true);
  GameObject* ball = Ball("Ball", {0, 2, 0});
  auto* zoneEvents = zone->AddComponent<ContactRecorder>();
  auto* ballEvents = ball->AddComponent<ContactRecorder>();

  int overlappingSteps = 0, enterStep = -1, exitStep = -1;
  bool wasInside = false;
  for (int step = 0; step < 60; ++step) {
    float y = ball->transform()->position().y;
    bool inside = std::fabs(y) < 0.25f + 0.25f;
    overlappingSteps += inside ? 1 : 0;
    if (inside && !wasInside) enterStep = step;
    if (!inside && wasInside) exitStep = step;
    wasInside = inside;

    size_t before = ballEvents->events.size();
    world->Simulate(0.02f);
    if (step == enterStep) {
      ASSERT_GT(ballEvents->events.size(), before);
      EXPECT_EQ(ballEvents->events[before], "TriggerEnter Zone");
    }
    if (step == exitStep) {
      EXPECT_EQ(ballEvents->events.back(), "TriggerExit Zone");
    }
  }
  ASSERT_GT(overlappingSteps, 1);
  ASSERT_GT(exitStep, enterStep);
  for (ContactRecorder* r : {zoneEvents, ballEvents}) {
    const std::string other = r == zoneEvents ? "Ball" : "Zone";
    EXPECT_EQ(r->Count("TriggerEnter " + other), 1);
    EXPECT_EQ(r->Count("TriggerStay " + other), overlappingSteps);
    EXPECT_EQ(r->Count("TriggerExit " + other), 1);
    EXPECT_EQ(r->events.size(), static_cast<size_t>(overlappingSteps + 2));
  }
  // The trigger pushed nothing: the fall is a free fall.
  EXPECT_LT(ball->transform()->position().y, -2.0f);
}

TEST_F(ColliderTest, PairsWithoutAnyBodyReportNothing) {
  GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, nullptr, true);
  GameObject* wall = Box("Wall", {0.5f, 0, 0}, {2, 2, 2});
  auto* a = zone->AddComponent<ContactRecorder>();
  auto* b = wall->AddComponent<ContactRecorder>();
  // A static collider moved into the trigger by code is still static.
  wall->transform()->SetPosition({0.2f, 0, 0});
  Step(5);
  EXPECT_TRUE(a->events.empty());
  EXPECT_TRUE(b->events.empty());
  EXPECT_EQ(world->contactPairCount(), 0);
}

TEST_F(ColliderTest, ColliderDisabledInEnterHandlerReportsNothingMore) {
  GameObject* zone = Box("Zone", {0, 0, 0}, {4, 0.5f, 4}, nullptr, true);
  GameObject* ball = Ball("Ball", {0, 0.4f, 0});
  auto* ballCollider = ball->GetComponent<SphereCollider>();
  auto* zoneEvents = zone->AddComponent<ContactRecorder>();
  auto* ballEvents = ball->AddComponent<ContactRecorder>();
  // Whichever side hears the enter first switches the ball's collider off.
  zoneEvents->onTriggerEnter = [&](Collider&) { ballCollider->SetEnabled(false); };
  ballEvents->onTriggerEnter = [&](Collider&) { ballCollider->SetEnabled(false); };
  Step(1);
  EXPECT_EQ(zoneEvents->events.size() + ballEvents->events.size(), 1u);
  EXPECT_EQ(ballCollider->world(), nullptr);
  Step(20);  // the ball falls through the zone and out: no stay, no exit
  EXPECT_EQ(zoneEvents->events.size() + ballEvents->events.size(), 1u);
}

TEST_F(ColliderTest, ObjectDestroyedInHandlerGetsNoFurtherCalls) {
  GameObject* zone = Box("Zone", {0, 0, 0}, {4, 0.5f, 4}, nullptr, true);
  Ball("Ball", {0, 0.3f, 0});
  Ball("Other", {1, 0.3f, 0});
  auto* zoneEvents = zone->AddComponent<ContactRecorder>();
  zoneEvents->onTriggerEnter = [&](Collider& other) { DestroyImmediate(other.gameObject()); };
  Step(3);
  // Both balls entered and were destroyed at once; nothing stayed or left.
  EXPECT_EQ(zoneEvents->Count("TriggerEnter Ball"), 1);
  EXPECT_EQ(zoneEvents->Count("TriggerEnter Other"), 1);
  EXPECT_EQ(zoneEvents->events.size(), 2u);
  EXPECT_EQ(world->bodyCount(), 0);
}

TEST_F(ColliderTest, EventsReachColliderObjectAndBodyObject) {
  GameObject* zone = Box("Zone", {0, 0, 0}, {4, 0.5f, 4}, nullptr, true);
  GameObject* body = GameObject::Create("Body", scene);
  body->transform()->SetPosition({0, 0.1f, 0});
  auto* rb = body->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  GameObject* part = GameObject::Create("Part", scene);
  part->transform()->SetParent(body->transform(), false);
  part->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
  auto* bodyEvents = body->AddComponent<ContactRecorder>();
  auto* partEvents = part->AddComponent<ContactRecorder>();
  auto* zoneEvents = zone->AddComponent<ContactRecorder>();
  Step(1);
  EXPECT_EQ(part->GetComponent<BoxCollider>()->attachedRigidbody(), rb);
  EXPECT_EQ(partEvents->Count("TriggerEnter Zone"), 1);
  EXPECT_EQ(bodyEvents->Count("TriggerEnter Zone"), 1);
  EXPECT_EQ(zoneEvents->Count("TriggerEnter Part"), 1);
}

TEST_F(ColliderTest, SphereLandingOnBoxReportsCollisionEnterThenExitWhenLifted) {
  Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
  GameObject* ball = Ball("Ball", {0, 1, 0});
  auto* events = ball->AddComponent<ContactRecorder>();
  Step(100);
  ASSERT_EQ(events->Count("CollisionEnter Ground"), 1);
  EXPECT_EQ(events->Count("CollisionExit Ground"), 0);
  const Collision& hit = events->collisions.front();
  ASSERT_GT(hit.contactCount(), 0);
  EXPECT_NEAR(hit.GetContact(0).normal.y, 1.0f, 1e-3);  // from the ground towards the ball
  EXPECT_LT(hit.relativeVelocity().y, -1.0f);           // the ball was coming down
  EXPECT_NEAR(ball->transform()->position().y, 0.25f, 0.02f);

  ball->transform()->SetPosition({0, 3, 0});
  Step(1);
  EXPECT_EQ(events->Count("CollisionExit Ground"), 1);
}

TEST_F(ColliderTest, AddingAndRemovingPartsOfARestingBodyKeepsItsContacts) {
  Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
  GameObject* ball = Ball("Ball", {0, 0.25f, 0});
  auto* events = ball->AddComponent<ContactRecorder>();
  Step(10);
  ASSERT_EQ(events->Count("CollisionEnter Ground"), 1);
  GameObject* part = GameObject::Create("Part", scene);
  part->transform()->SetParent(ball->transform(), false);
  part->transform()->SetLocalPosition({0, 0.5f, 0});
  auto* extra = part->AddComponent<BoxCollider>();
  extra->SetSize({0.2f, 0.2f, 0.2f});
  Step(5);
  EXPECT_EQ(extra->attachedRigidbody(), ball->GetComponent<Rigidbody>());
  extra->SetEnabled(false);
  Step(5);
  EXPECT_EQ(events->Count("CollisionEnter Ground"), 1);
  EXPECT_EQ(events->Count("CollisionExit Ground"), 0);
  EXPECT_EQ(events->Count("CollisionStay Ground"), 20);  // every step from the landing on
  EXPECT_NEAR(ball->transform()->position().y, 0.25f, 0.02f);
}

// A shell: a body whose only collider is a trigger flies into a wall and a zone; it reports both as
// trigger contacts, pushes nothing, and never meets its own body.
TEST_F(ColliderTest, TriggerRidingOnABodyPassesThroughAndReportsTriggers) {
  GameObject* wall = Box("Wall", {2, 0, 0}, {0.5f, 4, 4});
  GameObject* shell = Ball("Shell", {0, 0, 0});
  shell->GetComponent<SphereCollider>()->SetIsTrigger(true);
  auto* rb = shell->GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetVelocity({5, 0, 0});
  auto* events = shell->AddComponent<ContactRecorder>();
  auto* wallEvents = wall->AddComponent<ContactRecorder>();
  Step(50);
  EXPECT_EQ(events->Count("TriggerEnter Wall"), 1);
  EXPECT_EQ(events->Count("TriggerExit Wall"), 1);
  EXPECT_EQ(wallEvents->Count("TriggerEnter Shell"), 1);
  EXPECT_EQ(events->Count("CollisionEnter Wall"), 0);
  EXPECT_NEAR(shell->transform()->position().x, 5.0f, 1e-3);
  EXPECT_EQ(rb->velocity(), Vector3(5, 0, 0));
}

TEST(ColliderRegistry, DesignerFieldsAreRegisteredForTheLoader) {
  const ClassInfo* box = Registry::Find("BoxCollider");
  const ClassInfo* sphere = Registry::Find("SphereCollider");
  const ClassInfo* body = Registry::Find("Rigidbody");
  ASSERT_NE(box, nullptr);
  ASSERT_NE(sphere, nullptr);
  ASSERT_NE(body, nullptr);
  for (const char* f : {"size", "isTrigger", "center"}) EXPECT_NE(box->FindField(f), nullptr) << f;
  for (const char* f : {"radius", "isTrigger", "center"}) EXPECT_NE(sphere->FindField(f), nullptr) << f;
  for (const char* f : {"mass", "drag", "angularDrag", "useGravity", "isKinematic", "constraints"})
    EXPECT_NE(body->FindField(f), nullptr) << f;
  EXPECT_NE(box->addTo, nullptr);
  EXPECT_EQ(Registry::Find("Collider")->addTo, nullptr);  // abstract
}

TEST_F(ColliderTest, ScaledTriggerKeepsItsPairWhileResized) {
  GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, nullptr, true);
  GameObject* ball = Ball("Ball", {0, 0, 0});
  ball->GetComponent<Rigidbody>()->SetUseGravity(false);
  auto* events = ball->AddComponent<ContactRecorder>();
  for (int i = 0; i < 10; ++i) {
    zone->transform()->SetLocalScale(Vector3::one * (1.0f + 0.1f * i));
    Step(1);
  }
  EXPECT_EQ(events->Count("TriggerEnter Zone"), 1);
  EXPECT_EQ(events->Count("TriggerExit Zone"), 0);
  EXPECT_EQ(events->Count("TriggerStay Zone"), 10);
  EXPECT_NEAR(zone->GetComponent<BoxCollider>()->bounds().size.x, 2 * 1.9f, 1e-3);
}

// Eight trigger zones overlap a ball. Their colliders reuse freed memory, which the allocator hands
// back in reverse order, so address order and creation order disagree; every group of events must
// still list the zones in creation (instance id) order, and the same way every time.
TEST_F(ColliderTest, ContactEventsWithinAGroupFollowInstanceIdsNotAddresses) {
  std::vector<GameObject*> spare;
  for (int i = 0; i < 8; ++i) spare.push_back(Box("Spare" + std::to_string(i), {50, 0, 0}, {1, 1, 1}, nullptr, true));
  for (GameObject* go : spare) DestroyImmediate(go);
  std::vector<GameObject*> zones;
  for (int i = 0; i < 8; ++i) zones.push_back(Box("Zone" + std::to_string(i), {0, 0, 0}, {2, 2, 2}, nullptr, true));
  GameObject* ball = Ball("Ball", {0, 0, 0});
  ball->GetComponent<Rigidbody>()->SetUseGravity(false);
  auto* events = ball->AddComponent<ContactRecorder>();

  Step(2);
  for (GameObject* z : zones) z->transform()->SetPosition({30, 0, 0});
  Step(1);

  std::vector<std::string> expected;
  for (const char* kind : {"TriggerEnter ", "TriggerStay "})
    for (int i = 0; i < 8; ++i) expected.push_back(kind + zones[static_cast<size_t>(i)]->name());
  for (int i = 0; i < 8; ++i) expected.push_back("TriggerStay " + zones[static_cast<size_t>(i)]->name());
  for (int i = 0; i < 8; ++i) expected.push_back("TriggerExit " + zones[static_cast<size_t>(i)]->name());
  EXPECT_EQ(events->events, expected);
}

}  // namespace
}  // namespace engine::testing
