// The finds are served from lists kept by type and by tag; "the first found" decides injection and
// game rules, so their results must be exactly what a walk over the loaded scenes gives: scene
// order, disabled components included, inactive objects only when asked. A seeded run of random
// hierarchy edits compares them with such a walk after every edit.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "tests/support/engine_test.h"

namespace engine {
namespace {

struct Marked {  // not a component: finds cross-cast to it
  virtual ~Marked() = default;
};
// Beta derives from Alpha, so a find for Alpha must return both. Gamma is reached as Marked only
// through its second base.
struct FoundAlpha : Component {};
struct FoundBeta : FoundAlpha {};
struct FoundGamma : Component, Marked {};
ENGINE_REGISTER(FoundAlpha, Component);
ENGINE_REGISTER(FoundBeta, FoundAlpha);
ENGINE_REGISTER(FoundGamma, Component);

// Gives the reference result: it goes through the components of each visited object in index order
// and keeps those that cast to T. dynamic_cast also covers Marked, which is no component, and
// derived classes.
template <class T>
std::vector<T*> WalkFind(bool includeInactive) {
  std::vector<T*> out;
  detail::VisitLoadedObjects(includeInactive, [&](GameObject& o) {
    for (int i = 0; i < o.componentCount(); ++i)
      if (auto* t = dynamic_cast<T*>(o.GetComponentAt(i))) out.push_back(t);
    return true;
  });
  return out;
}

// The tag finds take no inactive flag and are compared with a walk over active objects only.
std::vector<GameObject*> WalkTagged(const std::string& tag) {
  std::vector<GameObject*> out;
  detail::VisitLoadedObjects(false, [&](GameObject& o) {
    if (o.CompareTag(tag)) out.push_back(&o);
    return true;
  });
  return out;
}

// Compares the list and the single find with the walk, first without and then with inactive
// objects. An ASSERT leaves only this function, so the caller has to look for a fatal failure
// itself.
template <class T>
void ExpectSameFinds(const std::string& after) {
  for (bool inactive : {false, true}) {
    const std::vector<T*> walked = WalkFind<T>(inactive);
    ASSERT_EQ(FindObjectsByType<T>(inactive), walked) << typeid(T).name() << " inactive=" << inactive << " after " << after;
    // The single find must return the front of the same list, or null when the walk found nothing.
    ASSERT_EQ(FindObjectOfType<T>(inactive), walked.empty() ? nullptr : walked.front()) << after;
  }
}

class FindIndexTest : public test_support::EngineTest {
 protected:
  // Collects objects from the scenes, inactive ones included, so that edits also hit objects the
  // default finds do not return.
  std::vector<GameObject*> LiveObjects() {
    std::vector<GameObject*> out;
    for (int s = 0; s < SceneManager::sceneCount(); ++s)
      for (GameObject* root : SceneManager::GetSceneAt(s)->GetRootGameObjects())
        root->VisitTree(true, [&](GameObject& o) {
          out.push_back(&o);
          return true;
        });
    return out;
  }
};

TEST_F(FindIndexTest, RandomEditsGiveTheSameResultsAsAWalkOfTheScenes) {
  // The fixed seed repeats the same edits with the same standard library, so the step named in a
  // failure can be reached again.
  std::mt19937 rng(17);
  // Gives a number from 0 to n - 1, so n must be at least 1.
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  const std::vector<std::string> tags = {"Untagged", "Player", "MainCamera"};
  // Called for its effect, since pick(sceneCount()) below needs at least one scene.
  SceneManager::GetActiveScene();
  // Templates never appear in finds.
  GameObject* stored = GameObject::Create("Stored", SceneManager::TemplateScene());
  stored->AddComponent<FoundAlpha>();
  // The stored object has both a type and a tag that are searched for below, so a leak into either
  // kind of list would show.
  stored->SetTag("Player");

  for (int step = 0; step < 1500; ++step) {
    // Collected anew for each step, because the step before may have destroyed some of the
    // objects.
    std::vector<GameObject*> objects = LiveObjects();
    GameObject* any = objects.empty() ? nullptr : objects[static_cast<std::size_t>(pick(static_cast<int>(objects.size())))];
    std::string what;
    // With fewer than six objects the step must create one. That also guards the other cases,
    // which use any without a null check: it is null only when the list is empty, and then case 0
    // runs.
    switch (objects.size() < 6 ? 0 : pick(12)) {
      case 0: {
        Scene* scene = SceneManager::GetSceneAt(pick(SceneManager::sceneCount()));
        GameObject* o = GameObject::Create("O" + std::to_string(step), scene);
        if (any != nullptr && pick(2) == 0 && any->scene()->isLoaded()) o->transform()->SetParent(any->transform(), false);
        what = "create";
        break;
      }
      case 1:
      case 2: {
        const int k = pick(3);
        if (k == 0) any->AddComponent<FoundAlpha>();
        if (k == 1) any->AddComponent<FoundBeta>();
        if (k == 2) any->AddComponent<FoundGamma>();
        what = "add component";
        break;
      }
      case 3: {
        GameObject* other = objects[static_cast<std::size_t>(pick(static_cast<int>(objects.size())))];
        // The check keeps an object from ending up below its own descendant, which would close a
        // loop in the hierarchy.
        if (!other->transform()->IsChildOf(*any->transform())) any->transform()->SetParent(other->transform(), pick(2) == 0);
        what = "reparent";
        break;
      }
      case 4:
        // The index runs from 0 to 3 whatever the number of siblings, so it can lie past the last
        // one.
        any->transform()->SetSiblingIndex(pick(4));
        what = "sibling index";
        break;
      case 5:
        any->SetActive(!any->activeSelf());
        what = "toggle active";
        break;
      case 6: {
        // Index 0 is the transform, which must be neither destroyed nor disabled. With three
        // components, 1 + pick(2) gives 1 or 2.
        if (any->componentCount() > 1) {
          Component* c = any->GetComponentAt(1 + pick(any->componentCount() - 1));
          if (pick(3) == 0) {
            DestroyImmediate(c);
            what = "destroy component";
          } else {
            c->SetEnabled(!c->enabled());
            what = "toggle enabled";
          }
        }
        break;
      }
      case 7:
        // Acts one time in three. The pointers collected for this step may dangle afterwards, and
        // nothing below reads them.
        if (pick(3) == 0) DestroyImmediate(any);
        what = "destroy object";
        break;
      case 8:
        any->SetTag(tags[static_cast<std::size_t>(pick(3))]);
        what = "tag";
        break;
      case 9: {
        // New scenes are added only below three; otherwise the step moves an object, possibly to
        // the scene it is already in.
        if (SceneManager::sceneCount() < 3 && pick(2) == 0) {
          SceneManager::CreateScene("S" + std::to_string(step));
          what = "create scene";
        } else {
          SceneManager::MoveGameObjectToScene(any, SceneManager::GetSceneAt(pick(SceneManager::sceneCount())));
          what = "move to scene";
        }
        break;
      }
      case 10:
        // The last scene is never unloaded, so the picks by scene count stay valid.
        if (SceneManager::sceneCount() > 1 && pick(4) == 0) {
          SceneManager::UnloadScene(SceneManager::GetSceneAt(pick(SceneManager::sceneCount())));
          what = "unload scene";
        }
        break;
      case 11:
        // The copy either gets no parent or goes below its own original, which also deepens the
        // tree.
        Instantiate(*any, pick(2) == 0 ? nullptr : any->transform());
        what = "instantiate";
        break;
    }
    // The finds are compared even when the step changed nothing; the text then holds little more
    // than the step number.
    what += " at step " + std::to_string(step);
    ExpectSameFinds<FoundAlpha>(what);
    ExpectSameFinds<FoundBeta>(what);
    ExpectSameFinds<FoundGamma>(what);
    ExpectSameFinds<Marked>(what);
    ExpectSameFinds<Transform>(what);
    for (const std::string& tag : tags) {
      ASSERT_EQ(FindGameObjectsWithTag(tag), WalkTagged(tag)) << tag << " after " << what;
      const auto walked = WalkTagged(tag);
      ASSERT_EQ(FindWithTag(tag), walked.empty() ? nullptr : walked.front()) << tag << " after " << what;
    }
    // Stops at the first difference, since later steps would only repeat it.
    if (HasFatalFailure()) return;
  }
}

TEST_F(FindIndexTest, FirstFoundFollowsSceneOrderNotCreationOrder) {
  Scene* scene = SceneManager::GetActiveScene();
  GameObject* late = GameObject::Create("Late", scene);
  GameObject* early = GameObject::Create("Early", scene);
  auto* second = late->AddComponent<FoundAlpha>();
  auto* first = early->AddComponent<FoundAlpha>();
  // Early was created second but now leads the scene, so creation order and scene order disagree.
  early->transform()->SetAsFirstSibling();
  EXPECT_EQ(FindObjectOfType<FoundAlpha>(), first);
  EXPECT_EQ(FindObjectsByType<FoundAlpha>(), (std::vector<FoundAlpha*>{first, second}));
  // An object's own components come before its children's, whatever their indices.
  GameObject* child = GameObject::Create("Child", scene);
  auto* childAlpha = child->AddComponent<FoundAlpha>();
  child->transform()->SetParent(early->transform(), false);
  // Added after the child's component but owned by the parent, so it must come out between first
  // and childAlpha.
  auto* own = early->AddComponent<FoundBeta>();
  EXPECT_EQ(FindObjectsByType<FoundAlpha>(), (std::vector<FoundAlpha*>{first, own, childAlpha, second}));
}

}  // namespace
}  // namespace engine
