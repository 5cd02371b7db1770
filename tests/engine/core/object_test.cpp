/*
 * Covers copying and destroying game objects. Instantiate works from the registered field tables:
 * references into the copied tree are redirected to the copy, and those leading outside are kept.
 * Recorder components append their callbacks to a shared list, which tests clear just before the
 * step of interest and then compare for order. Destroy takes effect late in the frame, so those
 * tests call Engine::RunFrame before they look at the result.
 */
#include "engine/core/object.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "tests/engine/core/recorder.h"

namespace engine {

/// Holds references inside and outside its own tree, a list of them and a nested struct.
struct Link {
  Ref<Transform> target;
  int weight = 0;
};

class Linker : public Component {
 public:
  Ref<GameObject> selfObject;
  Ref<Transform> child;
  Ref<Component> outside;
  std::vector<Ref<Transform>> points;
  Link link;
  float speed = 1.5f;
  int unregisteredCounter = 0;  // not in the field table: not copied
};

// The nested struct has a table of its own, through which the reference inside Linker::link can be
// reached and redirected.
ENGINE_REGISTER_STRUCT(Link)
    .Field("target", &Link::target)
    .Field("weight", &Link::weight);

// This table decides what a copy receives; a member left out of it keeps its initial value there.
ENGINE_REGISTER(Linker, Component)
    .Field("selfObject", &Linker::selfObject)
    .Field("child",      &Linker::child)
    .Field("outside",    &Linker::outside)
    .Field("points",     &Linker::points)
    .Field("link",       &Linker::link)
    .Field("speed",      &Linker::speed);

// Has no field table on purpose, for the test that expects it to be reported and left out of a
// copy.
class Unregistered : public Component {};

namespace {

using ::engine::testing::AddRecorder;
using ::engine::testing::Calls;
using ::engine::testing::EngineTest;
using ::engine::testing::Recorder;
using V = std::vector<std::string>;

using InstantiateTest = EngineTest;

TEST_F(InstantiateTest, DeepCopyRemapsReferencesInsideTheTree) {
  GameObject* outsider = GameObject::Create("Outsider");
  Recorder* outsideComp = AddRecorder(outsider, "out");
  GameObject* root = GameObject::Create("Canon");
  root->SetTag("Obstacle");
  root->SetLayer(8);
  GameObject* muzzle = GameObject::Create("Muzzle");
  muzzle->transform()->SetParent(root->transform());
  muzzle->transform()->SetLocalPosition({1, 0, 0});
  Linker* l = root->AddComponent<Linker>();
  l->selfObject = root;
  l->child = muzzle->transform();
  l->outside = outsideComp;
  // One element points inside the tree and one outside, so each has to be decided separately.
  l->points = {muzzle->transform(), outsider->transform()};
  l->link.target = muzzle->transform();
  l->link.weight = 3;
  l->speed = 7;
  l->unregisteredCounter = 9;

  GameObject* copy = Instantiate(*root, {10, 0, 0}, Quaternion::identity);
  ASSERT_NE(copy, root);
  EXPECT_EQ(copy->name(), "Canon");
  EXPECT_EQ(copy->tag(), "Obstacle");
  EXPECT_EQ(copy->layer(), 8);
  ASSERT_EQ(copy->childCount(), 1);
  GameObject* copyMuzzle = copy->GetChild(0);
  // The copy's root is placed at x = 10 and the child keeps its local offset of 1, giving 11.
  EXPECT_TRUE(copyMuzzle->transform()->position() == Vector3(11, 0, 0));

  Linker* cl = copy->GetComponent<Linker>();
  ASSERT_NE(cl, nullptr);
  EXPECT_EQ(cl->selfObject.get(), copy);
  EXPECT_EQ(cl->child.get(), copyMuzzle->transform());
  EXPECT_EQ(cl->outside.get(), outsideComp);  // outside the tree: kept
  ASSERT_EQ(cl->points.size(), 2u);
  EXPECT_EQ(cl->points[0].get(), copyMuzzle->transform());
  EXPECT_EQ(cl->points[1].get(), outsider->transform());
  EXPECT_EQ(cl->link.target.get(), copyMuzzle->transform());
  EXPECT_EQ(cl->link.weight, 3);
  EXPECT_FLOAT_EQ(cl->speed, 7);
  // The original holds 9; 0 is the member's initial value, since the component is built anew and
  // only registered fields are filled in.
  EXPECT_EQ(cl->unregisteredCounter, 0);
  // The original is untouched.
  EXPECT_EQ(l->child.get(), muzzle->transform());
}

TEST_F(InstantiateTest, CopyPlacedInsideItsOwnOriginalCopiesTheOriginalOnce) {
  // Under the original itself and under one of its descendants: the copy must not copy itself.
  for (int depth : {0, 1}) {
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Child");
    child->transform()->SetParent(root->transform());
    GameObject* leaf = GameObject::Create("Leaf");
    leaf->transform()->SetParent(child->transform());
    Transform* under = depth == 0 ? root->transform() : child->transform();
    // The copy is attached inside the tree being copied. If the walk over the children met the new
    // copy, it would copy that too, and the child counts below would be too high.
    GameObject* copy = Instantiate(*root, under);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parentObject(), under->gameObject());
    ASSERT_EQ(copy->childCount(), 1) << depth;
    EXPECT_EQ(copy->GetChild(0)->name(), "Child");
    ASSERT_EQ(copy->GetChild(0)->childCount(), 1) << depth;
    EXPECT_EQ(copy->GetChild(0)->GetChild(0)->name(), "Leaf");
    EXPECT_EQ(copy->GetChild(0)->GetChild(0)->childCount(), 0) << depth;
    // Removes the original together with the copy beneath it before the next round.
    DestroyImmediate(root);
  }
}

TEST_F(InstantiateTest, CopyAwakesAfterFieldsAreCopiedAndStartsNextFrame) {
  GameObject* original = GameObject::Create("Orig");
  AddRecorder(original, "orig");
  // Lets the original run its own Start now, because the copy carries the same label and the two
  // could not be told apart later.
  Engine::RunFrame();
  Calls().clear();
  Instantiate(*original);
  EXPECT_EQ(Calls(), (V{"orig.Awake", "orig.OnEnable"}));  // label copied before Awake
  Engine::RunFrame();
  // The list still holds the copy's Awake and OnEnable at 0 and 1, so index 2 is the first call of
  // the new frame.
  EXPECT_EQ(Calls()[2], "orig.Start");
}

TEST_F(InstantiateTest, InactiveOriginalGivesInactiveCopyAndComponentFormReturnsTheCopy) {
  GameObject* original = GameObject::Create("Orig");
  Recorder* r = AddRecorder(original, "orig");
  r->SetEnabled(false);
  // Given a component, Instantiate returns its counterpart on the copy, here with the disabled
  // state carried over.
  Recorder* copy = Instantiate(*r);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, r);
  EXPECT_FALSE(copy->enabled());
  original->SetActive(false);
  // Clearing after SetActive drops the original's own calls, so an empty list below means that the
  // inactive copy received neither Awake nor OnEnable.
  Calls().clear();
  GameObject* inactiveCopy = Instantiate(*original);
  EXPECT_FALSE(inactiveCopy->activeSelf());
  EXPECT_TRUE(Calls().empty());
}

TEST_F(InstantiateTest, UnregisteredComponentIsReportedAndLeftOut) {
  LogCapture capture;
  GameObject* original = GameObject::Create("Orig");
  original->AddComponent<Unregistered>();
  // The copy itself still succeeds; only the component without a table is missing.
  GameObject* copy = Instantiate(*original);
  EXPECT_EQ(copy->GetComponent<Unregistered>(), nullptr);
  EXPECT_EQ(capture.Count(LogLevel::Error, "not registered"), 1);
}

using DestroyTest = EngineTest;

TEST_F(DestroyTest, ObjectAndDescendantsGoAtEndOfFrameDisableBeforeDestroy) {
  GameObject* parent = GameObject::Create("P");
  AddRecorder(parent, "p");
  GameObject* child = GameObject::Create("C");
  child->transform()->SetParent(parent->transform());
  AddRecorder(child, "c");
  Ref<GameObject> childRef = child;
  Engine::RunFrame();
  Calls().clear();
  Recorder* p = parent->GetComponent<Recorder>();
  // Destroy is called in the middle of Update, yet the child's Update and both LateUpdate calls
  // still run. Teardown then goes in phases over the whole tree, parent first: every OnDisable
  // comes before the first OnDestroy.
  p->onUpdate = [&] { Destroy(parent); };
  Engine::RunFrame();
  EXPECT_EQ(Calls(), (V{"p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate", "p.OnDisable", "c.OnDisable",
                        "p.OnDestroy", "c.OnDestroy"}));
  // A Ref turns false once its target is gone, whereas the raw child pointer must not be used any
  // more.
  EXPECT_FALSE(childRef);
}

TEST_F(DestroyTest, TransformCannotBeDestroyedAlone) {
  LogCapture capture;
  GameObject* obj = GameObject::Create("A");
  // The request is refused with an error, and the object must still be alive after the frame in
  // which it would have gone.
  Destroy(obj->transform());
  Engine::RunFrame();
  EXPECT_TRUE(obj->IsAlive());
  EXPECT_EQ(capture.Count(LogLevel::Error, "transform"), 1);
}

TEST_F(DestroyTest, DestroyFromOnDestroyRunsInTheSameFrame) {
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  Ref<GameObject> bRef = b;
  // Asks for another destroy while teardown is already running. The requests have to be worked
  // through until none are left, or b would survive this frame.
  struct Chain : Component {
    GameObject* next = nullptr;
    void OnDestroy() override { Destroy(next); }
  };
  a->AddComponent<Chain>()->next = b;
  Destroy(a);
  Engine::RunFrame();
  EXPECT_FALSE(bRef);
}

// One batch of destroys that mixes roots, a parent with its own child, and some of one parent's
// children: each listed object goes once with its subtree, and what stays keeps its order.
TEST_F(DestroyTest, BatchOfRootsParentsAndSomeSiblingsLeavesTheRestInOrder) {
  GameObject* a = GameObject::Create("A");
  GameObject* aChild = GameObject::Create("A1");
  aChild->transform()->SetParent(a->transform());
  GameObject* b = GameObject::Create("B");
  std::vector<GameObject*> kids;
  for (const char* name : {"B1", "B2", "B3", "B4"}) {
    kids.push_back(GameObject::Create(name));
    kids.back()->transform()->SetParent(b->transform());
  }
  GameObject* c = GameObject::Create("C");
  GameObject* d = GameObject::Create("D");
  Ref<GameObject> aChildRef = aChild;
  // Taken before the frame runs, because a is gone afterwards.
  Scene* scene = a->scene();
  // The child A1 is listed ahead of its parent A, so it is reached twice, once by itself and once
  // through A's subtree, but may be torn down only once.
  for (GameObject* o : {aChild, kids[2], a, kids[0], d}) Destroy(o);
  Engine::RunFrame();
  EXPECT_FALSE(aChildRef);
  std::vector<std::string> roots, children;
  for (GameObject* r : scene->GetRootGameObjects()) roots.push_back(r->name());
  for (int i = 0; i < b->childCount(); ++i) children.push_back(b->GetChild(i)->name());
  EXPECT_EQ(roots, (std::vector<std::string>{"B", "C"}));
  // Removing B1 and B3 must close the gaps in order. Filling a gap with the last child would give
  // B4, B2 instead.
  EXPECT_EQ(children, (std::vector<std::string>{"B2", "B4"}));
  EXPECT_TRUE(c->IsAlive());
}

}  // namespace
}  // namespace engine
