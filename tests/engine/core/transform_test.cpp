/*
 * Checks that transforms keep local and world poses consistent through parenting, turning, looking
 * at points and changing parents. Each test creates its own objects, changes poses through the
 * setters and compares what the getters derive from them. Results are compared with a tolerance,
 * because turns go through floating point arithmetic. Two tests also use the captured log or the
 * recorded calls to check effects outside the pose.
 */
#include "engine/core/transform.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/engine/core/recorder.h"

namespace engine {
namespace {

using TransformTest = ::engine::testing::EngineTest;

// Compares each component by absolute difference. The default suits the small coordinates used
// here; values in the thousands would need a larger one.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(TransformTest, ChildFollowsParentRotationAndScale) {
  Transform* parent = GameObject::Create("P")->transform();
  Transform* child = GameObject::Create("C")->transform();
  parent->SetPosition({1, 2, 3});
  parent->SetRotation(Quaternion::AngleAxis(90, Vector3::up));
  parent->SetLocalScale({2, 2, 2});
  child->SetParent(parent, false);
  child->SetLocalPosition({0, 0, 1});  // parent's forward is world +x after the turn
  // Scale, then turn, then move: (0, 0, 1) doubles to (0, 0, 2), turns to (2, 0, 0) and is shifted
  // by (1, 2, 3) to (3, 2, 3).
  ExpectNear(child->position(), {3, 2, 3});
  ExpectNear(child->lossyScale(), {2, 2, 2});
  ExpectNear(child->forward(), {1, 0, 0});
  ExpectNear(parent->InverseTransformPoint(child->position()), {0, 0, 1});
  // A direction is only turned and keeps length 1, while a vector is scaled as well and comes out
  // with length 2.
  ExpectNear(parent->TransformDirection(Vector3::forward), {1, 0, 0});
  ExpectNear(parent->TransformVector(Vector3::forward), {2, 0, 0});
  ExpectNear(parent->worldToLocalMatrix().MultiplyPoint(child->position()), {0, 0, 1});

  // Moving the parent moves the child and raises the child's version.
  auto v = child->version();
  parent->SetPosition({0, 0, 0});
  EXPECT_GT(child->version(), v);
  ExpectNear(child->position(), {2, 0, 0});
}

TEST_F(TransformTest, SetParentKeepsWorldPoseUnlessAskedNotTo) {
  Transform* parent = GameObject::Create("P")->transform();
  parent->SetPosition({5, 0, 0});
  parent->SetRotation(Quaternion::Euler(0, 0, 45));
  // Uneven scale under a 45 degree turn skews the child's axes, and no local scale can undo that.
  // Only position and rotation can therefore be expected to survive the change of parent.
  parent->SetLocalScale({2, 1, 1});
  Transform* a = GameObject::Create("A")->transform();
  a->SetPosition({1, 1, 1});
  a->SetParent(parent);
  ExpectNear(a->position(), {1, 1, 1});
  EXPECT_TRUE(a->rotation() == Quaternion::identity);
  Transform* b = GameObject::Create("B")->transform();
  b->SetLocalPosition({1, 0, 0});
  b->SetParent(parent, false);
  ExpectNear(b->localPosition(), {1, 0, 0});
  ExpectNear(b->position(), parent->TransformPoint({1, 0, 0}));
  EXPECT_EQ(parent->childCount(), 2);
  EXPECT_EQ(parent->GetChild(1), b);
  EXPECT_EQ(parent->Find("B"), b);
  // Detaching keeps the world position too, and leaves B as the only child.
  a->SetParent(nullptr);
  ExpectNear(a->position(), {1, 1, 1});
  EXPECT_EQ(parent->childCount(), 1);
}

TEST_F(TransformTest, CycleIsRefused) {
  LogCapture capture;
  Transform* p = GameObject::Create("P")->transform();
  Transform* c = GameObject::Create("C")->transform();
  c->SetParent(p);
  // P is already the parent of C, so accepting this would close a loop. The call logs an error and
  // leaves P a root.
  p->SetParent(c);
  EXPECT_EQ(p->parent(), nullptr);
  EXPECT_EQ(capture.Count(LogLevel::Error, "descendants"), 1);
}

TEST_F(TransformTest, RotateAboutOwnAndWorldAxes) {
  Transform* t = GameObject::Create("T")->transform();
  t->SetRotation(Quaternion::AngleAxis(90, Vector3::up));  // forward = +x, right = -z
  Transform* u = GameObject::Create("U")->transform();
  u->SetRotation(t->rotation());
  // About its own forward (world +x): up turns towards own right... compare with world z turn.
  t->Rotate(Vector3::forward, 90, Space::Self);
  u->Rotate(Vector3::forward, 90, Space::World);
  ExpectNear(t->forward(), {1, 0, 0});   // own axis: forward unchanged
  ExpectNear(u->forward(), {0, 1, 0});   // world z turns +x towards +y
  t->Rotate({0, 0, 0}, Space::Self);
  ExpectNear(t->forward(), {1, 0, 0});
  // Euler form about own axes equals the axis form.
  Transform* e = GameObject::Create("E")->transform();
  e->Rotate({0, 30, 0});
  ExpectNear(e->forward(), Quaternion::AngleAxis(30, Vector3::up) * Vector3::forward);
}

TEST_F(TransformTest, LookAtAndAxisSetters) {
  Transform* t = GameObject::Create("T")->transform();
  t->SetPosition({0, 0, 0});
  t->LookAt(Vector3{0, 0, -5});
  ExpectNear(t->forward(), {0, 0, -1});
  ExpectNear(t->up(), {0, 1, 0});
  t->SetRight({0, 1, 0});
  ExpectNear(t->right(), {0, 1, 0});
  Quaternion before = t->rotation();
  // The direction to its own position has length zero, so no rotation can be derived from it.
  t->LookAt(t->position());  // looking at itself keeps the rotation
  EXPECT_TRUE(t->rotation() == before);
}

TEST_F(TransformTest, ReparentingUnderInactiveParentDisablesComponents) {
  GameObject* parent = GameObject::Create("P");
  parent->SetActive(false);
  GameObject* obj = GameObject::Create("O");
  testing::AddRecorder(obj, "o");
  // Drops what was logged while the recorder was added, so that only the effect of the new parent
  // remains.
  testing::Calls().clear();
  obj->transform()->SetParent(parent->transform());
  EXPECT_EQ(testing::Calls(), (std::vector<std::string>{"o.OnDisable"}));
  EXPECT_FALSE(obj->activeInHierarchy());
}

}  // namespace
}  // namespace engine
