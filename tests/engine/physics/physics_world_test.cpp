/*
 * Checks that physics worlds are independent and that ray queries pick the right colliders. The
 * first tests put bodies in the active scene's default world and in the fixture's own world, then
 * look for movement or contacts leaking from one to the other. The ray tests line colliders up
 * along z and query them without a single simulation step.
 */
#include "engine/physics/physics_world.h"

#include <gtest/gtest.h>

#include "tests/engine/physics/physics_fixture.h"

namespace engine::testing {
namespace {

using PhysicsWorldTest = PhysicsTest;

TEST_F(PhysicsWorldTest, SteppingOneWorldLeavesTheOtherUntouched) {
  Scene* level = SceneManager::GetActiveScene();
  ASSERT_FALSE(level->hasOwnPhysicsWorld());
  GameObject* inDefault = Ball("DefaultBall", {0, 0, 0}, 0.25f, level);
  GameObject* inOwn = Ball("OwnBall", {0, 0, 0});
  PhysicsWorld& defaultWorld = Physics::defaultWorld();
  ASSERT_NE(&defaultWorld, world);
  EXPECT_EQ(inDefault->GetComponent<Rigidbody>()->world(), &defaultWorld);
  EXPECT_EQ(inOwn->GetComponent<Rigidbody>()->world(), world);

  std::int64_t defaultSteps = defaultWorld.stepCount();
  Step(10);
  EXPECT_EQ(inDefault->transform()->position(), Vector3(0, 0, 0));
  EXPECT_EQ(defaultWorld.stepCount(), defaultSteps);
  // Ten steps make 0.2 s, a fall of about 0.2 m, so the bound of 0.1 leaves room for the
  // integration scheme.
  EXPECT_LT(inOwn->transform()->position().y, -0.1f);

  Vector3 ownAfter = inOwn->transform()->position();
  defaultWorld.Simulate(0.02f);
  EXPECT_LT(inDefault->transform()->position().y, 0.0f);
  EXPECT_EQ(inOwn->transform()->position(), ownAfter);
}

// The prediction scene's set-up: copy a ball and a piece of level, move both into a scene with its
// own world; the copy collides with what is in that world only.
TEST_F(PhysicsWorldTest, CopyMovedIntoCreatedSceneCollidesWithThatScenesCollidersOnly) {
  Scene* level = SceneManager::GetActiveScene();
  GameObject* ballTemplate = Ball("Ball", {0, 2, 0}, 0.25f, level);
  auto* original = ballTemplate->GetComponent<Rigidbody>();
  original->SetMass(3);
  original->SetDrag(0.25f);
  original->SetUseGravity(false);
  Box("LevelFloor", {0, 0, 0}, {4, 1, 4}, level);
  Box("HiddenFloor", {0, -3, 0}, {4, 1, 4});

  GameObject* hidden = Instantiate(*ballTemplate);
  hidden->SetName("HiddenBall");
  ASSERT_TRUE(SceneManager::MoveGameObjectToScene(hidden, scene));
  auto* rb = hidden->GetComponent<Rigidbody>();
  EXPECT_FLOAT_EQ(rb->mass(), 3);
  EXPECT_FLOAT_EQ(rb->drag(), 0.25f);
  EXPECT_FALSE(rb->useGravity());
  EXPECT_FLOAT_EQ(hidden->GetComponent<SphereCollider>()->radius(), 0.25f);

  auto* events = hidden->AddComponent<ContactRecorder>();
  // Turned on for the copy alone, after the copied flag was checked; without it the ball would
  // hang at y = 2 and reach no floor.
  rb->SetUseGravity(true);
  Step(150);
  EXPECT_EQ(rb->world(), world);
  EXPECT_EQ(world->bodyCount(), 1);
  EXPECT_EQ(Physics::defaultWorld().bodyCount(), 1);  // the template ball
  EXPECT_EQ(events->Count("CollisionEnter LevelFloor"), 0);
  EXPECT_EQ(events->Count("CollisionEnter HiddenFloor"), 1);
  // HiddenFloor's top is at -3 + 0.5 = -2.5, and the radius of 0.25 puts the resting centre at
  // -2.25. On the way down the ball passes y = 0, where LevelFloor lies in the other world.
  EXPECT_NEAR(hidden->transform()->position().y, -2.25f, 0.02f);
  EXPECT_EQ(ballTemplate->transform()->position(), Vector3(0, 2, 0));
}

class RaycastTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    Box("Near", {0, 0, 2}, {1, 1, 1});
    Box("Zone", {0, 0, 4}, {1, 1, 1}, nullptr, true);
    Box("Pointer", {0, 0, 6}, {1, 1, 1})->SetLayer(8);
    GameObject* ball = Ball("Ball", {0, 0, 8}, 0.5f);
    ball->GetComponent<Rigidbody>()->SetUseGravity(false);
    // On Pointer's layer but spanning x from 2.5 to 3.5, so a ray along x = 0 misses it even when
    // the mask allows it.
    Box("Aside", {3, 0, 4}, {1, 1, 1})->SetLayer(8);
  }
};

TEST_F(RaycastTest, LayerMaskSelectsLayerEightOnly) {
  RaycastHit hit;
  ASSERT_TRUE(world->Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, 100.0f, 1 << 8));
  EXPECT_EQ(hit.collider->name(), "Pointer");
  // Pointer is centred at z = 6 with half size 0.5, so the ray enters at 5.5 and the normal points
  // back along -z. Near and Zone lie in front of it, but the mask drops them.
  EXPECT_NEAR(hit.distance, 5.5f, 1e-3);
  EXPECT_NEAR(hit.point.z, 5.5f, 1e-3);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3);

  ASSERT_TRUE(world->Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
  EXPECT_EQ(hit.collider->name(), "Near");
  EXPECT_FALSE(world->Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, 5.0f, 1 << 8));  // too short
  EXPECT_FALSE(world->Raycast(Ray({0, 0, 0}, {0, 0, -1}), hit));
}

TEST_F(RaycastTest, AllHitsReturnsEveryColliderOnTheLineNearestFirst) {
  std::vector<RaycastHit> hits = world->RaycastAll(Ray({0, 0, 0}, {0, 0, 1}));
  ASSERT_EQ(hits.size(), 4u);
  EXPECT_EQ(hits[0].collider->name(), "Near");
  EXPECT_EQ(hits[1].collider->name(), "Zone");
  EXPECT_EQ(hits[2].collider->name(), "Pointer");
  EXPECT_EQ(hits[3].collider->name(), "Ball");
  EXPECT_NE(hits[3].rigidbody(), nullptr);
  EXPECT_NEAR(hits[3].distance, 7.5f, 1e-3);

  // The last argument leaves out triggers: Zone goes and three of the four hits remain.
  EXPECT_EQ(world->RaycastAll(Ray({0, 0, 0}, {0, 0, 1}), 100.0f, kAllLayers, false).size(), 3u);
  EXPECT_EQ(world->RaycastAll(Ray({0, 0, 0}, {0, 0, 1}), 100.0f, 1 << 8).size(), 1u);
}

TEST_F(RaycastTest, SeesStaticMovedSinceTheLastStep) {
  GameObject::Find("Near")->transform()->SetPosition({0, 5, 2});
  RaycastHit hit;
  ASSERT_TRUE(world->Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
  // Near now spans y from 4.5 to 5.5, above the ray, so Zone is next on the line; a trigger counts
  // as a hit by default.
  EXPECT_EQ(hit.collider->name(), "Zone");
}

}  // namespace
}  // namespace engine::testing
