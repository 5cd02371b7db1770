/*
 * Checks component lookups up and down the hierarchy, active state, sibling order, paths, and how
 * activation holds Awake back. Most cases share a tree of five objects that the fixture builds
 * anew for each test, with one inactive branch placed first so that queries which skip it give
 * another answer than those which do not. The last cases build a single object and read the
 * recorded calls.
 */
#include "engine/core/game_object.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "tests/engine/core/recorder.h"

namespace engine {
namespace {

using ::engine::testing::AddRecorder;
using ::engine::testing::Calls;
using ::engine::testing::Recorder;

// Empty on purpose: only the types matter, and the derived one shows that a lookup by base class
// finds it too.
class Marker : public Component {};
class SpecialMarker : public Marker {};

class Hierarchy : public ::engine::testing::EngineTest {
 protected:
  // root
  //   a (inactive)
  //     a1        <- Marker
  //   b           <- SpecialMarker
  //     b1        <- Marker
  void SetUp() override {
    EngineTest::SetUp();
    root = GameObject::Create("root");
    a = Child("a", root);
    a1 = Child("a1", a);
    b = Child("b", root);
    b1 = Child("b1", b);
    a1->AddComponent<Marker>();
    b->AddComponent<SpecialMarker>();
    b1->AddComponent<Marker>();
    // Switched off last, when the tree is complete. Only a's own flag changes; a1 stays active in
    // itself but not in the hierarchy.
    a->SetActive(false);
  }
  static GameObject* Child(const char* name, GameObject* parent) {
    GameObject* o = GameObject::Create(name);
    o->transform()->SetParent(parent->transform(), false);
    return o;
  }
  GameObject *root, *a, *a1, *b, *b1;
};

TEST_F(Hierarchy, ChildQueriesGoDepthFirstAndSkipInactiveUnlessAsked) {
  // The branch under a comes first but is inactive, so the first match is on b.
  EXPECT_EQ(root->GetComponentInChildren<Marker>(), b->GetComponent<SpecialMarker>());  // derived types match
  EXPECT_EQ(root->GetComponentInChildren<Marker>(true), a1->GetComponent<Marker>());
  auto active = root->GetComponentsInChildren<Marker>();
  ASSERT_EQ(active.size(), 2u);
  EXPECT_EQ(active[0]->gameObject(), b);
  EXPECT_EQ(active[1]->gameObject(), b1);
  EXPECT_EQ(root->GetComponentsInChildren<Marker>(true).size(), 3u);
  // One transform for each of the five objects.
  EXPECT_EQ(root->GetComponentsInChildren<Transform>(true).size(), 5u);
  EXPECT_EQ(a1->GetComponentInChildren<Marker>(), nullptr);  // inactive itself
}

TEST_F(Hierarchy, ParentQueryWalksUpToTheNearest) {
  EXPECT_EQ(b1->GetComponentInParent<SpecialMarker>(), b->GetComponent<SpecialMarker>());
  // The search begins at the object itself, so b1's own Marker wins over the one on b.
  EXPECT_EQ(b1->GetComponentInParent<Marker>(), b1->GetComponent<Marker>());
  // a1 has a Marker, but it is inactive through a and is skipped unless inactive objects are asked
  // for.
  EXPECT_EQ(a1->GetComponentInParent<Marker>(), nullptr);
  EXPECT_EQ(a1->GetComponentInParent<Marker>(true), a1->GetComponent<Marker>());
}

TEST_F(Hierarchy, ActiveInHierarchyFollowsAncestors) {
  EXPECT_TRUE(a1->activeSelf());
  EXPECT_FALSE(a1->activeInHierarchy());
  a->SetActive(true);
  EXPECT_TRUE(a1->activeInHierarchy());
  root->SetActive(false);
  EXPECT_FALSE(b1->activeInHierarchy());
  // A search by name passes over inactive objects, here b1 through its root.
  EXPECT_EQ(GameObject::Find("b1"), nullptr);
  root->SetActive(true);
  EXPECT_EQ(GameObject::Find("b1"), b1);
}

TEST_F(Hierarchy, SiblingOrderAndPaths) {
  EXPECT_EQ(b->transform()->GetSiblingIndex(), 1);
  // The order changes from a, b to b, a. Paths go by name, so "a/a1" still resolves below.
  b->transform()->SetAsFirstSibling();
  EXPECT_EQ(root->GetChild(0), b);
  EXPECT_EQ(root->transform()->Find("a/a1"), a1->transform());
  EXPECT_EQ(root->transform()->Find("a/zz"), nullptr);
  EXPECT_EQ(root->transform()->root(), root->transform());
  EXPECT_EQ(b1->transform()->root(), root->transform());
}

TEST_F(Hierarchy, DestroyingAComponentLeavesTheObject) {
  Marker* m = b1->GetComponent<Marker>();
  Ref<Marker> ref = m;
  Destroy(m);
  Engine::RunFrame();
  EXPECT_FALSE(ref);
  EXPECT_TRUE(b1->IsAlive());
  // The one component left is the transform.
  EXPECT_EQ(b1->componentCount(), 1);
}

using GameObjectTest = ::engine::testing::EngineTest;

TEST_F(GameObjectTest, ComponentAddedToInactiveObjectWaitsForActivation) {
  GameObject* o = GameObject::Create("O");
  o->SetActive(false);
  AddRecorder(o, "r");
  EXPECT_TRUE(Calls().empty());
  o->SetActive(true);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
}

TEST_F(GameObjectTest, DeactivationInsideAwakeHoldsBackLaterComponents) {
  struct SelfDestruct : Component {
    // Runs inside AddComponent, so the object is already inactive when that call returns.
    void Awake() override { gameObject()->SetActive(false); }
  };
  GameObject* o = GameObject::Create("O");
  o->AddComponent<SelfDestruct>();
  Recorder* r = AddRecorder(o, "r");
  EXPECT_TRUE(Calls().empty());  // the object went inactive before r was added
  // The recorder's own flag was never touched; it counts as inactive because its object is.
  EXPECT_FALSE(r->isActiveAndEnabled());
}

}  // namespace
}  // namespace engine
