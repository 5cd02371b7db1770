#include "engine/core/scene.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "tests/engine/core/recorder.h"

namespace engine {
namespace {

using ::engine::testing::AddRecorder;
using ::engine::testing::Calls;
using ::engine::testing::CallsWith;
using ::engine::testing::Recorder;
using V = std::vector<std::string>;

/// Counts its steps in a routine, to show that scene changes end routines.
class Looper : public Component {
 public:
  // Static so that the count can still be read after the scene holding the component is gone.
  // Tests in one process share it, so SetUp sets it back to zero.
  static inline int steps = 0;
  void Start() override { StartRoutine(Loop()); }
  // Has no exit of its own: the count stops growing only when the engine drops the routine along
  // with its owner.
  Routine Loop() {
    for (;;) {
      ++steps;
      co_await NextFrame();
    }
  }
};

struct PhysicsWorldStub : SceneExtension {
  explicit PhysicsWorldStub(bool* gone_) : gone(gone_) {}
  ~PhysicsWorldStub() override { *gone = true; }
  // Borrowed from the test: the flag must outlive the extension, because the destructor writes to
  // it.
  bool* gone;
};

class SceneChange : public ::engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Looper::steps = 0;
    // The position in this list is the build index: first is 0, level1 is 1 and broken is 2. The
    // loader sees the bare name, without folder or extension.
    SceneManager::SetBuildList({"content/scenes/first.json", "content/levels/level1.json", "content/levels/broken.json"});
    // A test loader: scene "first" holds O1 with recorder "old" and a looping routine; "level1"
    // holds a parent with two children; "broken" fails half way.
    SceneManager::SetLoader([](Scene& scene, std::string& error) {
      if (scene.name() == "first") {
        GameObject* o = GameObject::Create("O1", &scene);
        AddRecorder(o, "old");
        o->AddComponent<Looper>();
        return true;
      }
      if (scene.name() == "level1") {
        // The child is created before its parent: Awakes still follow the tree.
        GameObject* a = GameObject::Create("A", &scene);
        AddRecorder(a, "a");
        GameObject* root = GameObject::Create("Root", &scene);
        AddRecorder(root, "root");
        a->transform()->SetParent(root->transform());
        GameObject* b = GameObject::Create("B", &scene);
        AddRecorder(b, "b");
        b->SetTag("Finish");
        return true;
      }
      // Any other name ends up here. One object is made before the failure, so a test can check
      // that a half built scene leaves nothing behind.
      GameObject::Create("Half", &scene)->AddComponent<Recorder>("half");
      error = "/objects/1: expected an object";
      return false;
    });
  }
};

TEST_F(SceneChange, ReplacesOldSceneAtEndOfFrameAndStartsNewOneNextFrame) {
  ASSERT_TRUE(SceneManager::LoadSceneImmediate(0));
  Engine::RunFrames(3);
  // Baseline for the check at the end. The load happens after the updates of its frame, so the
  // routine may add exactly one more step.
  int stepsBefore = Looper::steps;
  EXPECT_GT(stepsBefore, 0);
  Calls().clear();

  // Only files a request; the old scene stays in place until the frame below has run its updates.
  SceneManager::LoadScene(1);
  EXPECT_TRUE(SceneManager::isLoadPending());
  Engine::RunFrame();
  // Old scene: its update ran this frame, then OnDisable/OnDestroy; new scene: Awakes in file order
  // depth first (root, its child a, then b), no Start yet.
  EXPECT_EQ(Calls(), (V{"old.Update", "old.LateUpdate", "old.OnDisable", "old.OnDestroy", "root.Awake",
                        "root.OnEnable", "a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "level1");
  EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), 1);
  EXPECT_EQ(GameObject::Find("O1"), nullptr);
  Calls().clear();
  Engine::RunFrame();
  EXPECT_EQ(Calls(), (V{"root.Start", "a.Start", "b.Start", "root.Update", "a.Update", "b.Update", "root.LateUpdate",
                        "a.LateUpdate", "b.LateUpdate"}));
  EXPECT_EQ(Looper::steps, stepsBefore + 1);  // the old routine ran in the frame of the change, then never
  EXPECT_EQ(FindWithTag("Finish")->name(), "B");
}

TEST_F(SceneChange, FailingLoadLeavesOpenSceneAsItWas) {
  LogCapture capture;
  ASSERT_TRUE(SceneManager::LoadSceneImmediate(0));
  Engine::RunFrame();
  Calls().clear();
  SceneManager::LoadScene(2);
  Engine::RunFrame();
  EXPECT_EQ(Calls(), (V{"old.Update", "old.LateUpdate"}));  // "half" never awoke, "old" stays
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "first");
  EXPECT_NE(GameObject::Find("O1"), nullptr);
  EXPECT_EQ(GameObject::Find("Half"), nullptr);
  EXPECT_EQ(capture.Count(LogLevel::Error, "content/levels/broken.json"), 1);
  EXPECT_EQ(capture.Count(LogLevel::Error, "/objects/1"), 1);
}

TEST_F(SceneChange, OutOfRangeIndexIsRefused) {
  LogCapture capture;
  // The build list has three entries, so 0 to 2 are valid. A refused index must not leave a
  // request pending.
  SceneManager::LoadScene(7);
  EXPECT_FALSE(SceneManager::isLoadPending());
  EXPECT_EQ(capture.Count(LogLevel::Error, "7"), 1);
  EXPECT_EQ(SceneManager::BuildIndexOf("level1"), 1);
}

// A scene file outside the build list (a play mode beside the levels) opens with build index -1,
// leaves the build list as it is, and competes with index requests: the frame's last request wins.
TEST_F(SceneChange, SceneFileOutsideTheBuildListOpensWithoutJoiningIt) {
  ASSERT_TRUE(SceneManager::LoadSceneImmediate(0));
  SceneManager::LoadSceneFile("content/modes/level1.json");  // the loader fills it as "level1"
  EXPECT_TRUE(SceneManager::isLoadPending());
  EXPECT_EQ(SceneManager::pendingBuildIndex(), -1);
  Engine::RunFrame();
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "level1");
  EXPECT_EQ(SceneManager::GetActiveScene()->path(), "content/modes/level1.json");
  EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), -1);
  EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 3);
  EXPECT_FALSE(SceneManager::isLoadPending());

  SceneManager::LoadSceneFile("content/modes/level1.json");
  SceneManager::LoadScene(0);  // the later request wins
  Engine::RunFrame();
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "first");
  SceneManager::LoadScene(1);
  SceneManager::LoadSceneFile("content/modes/first.json");
  Engine::RunFrame();
  EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), -1);

  LogCapture capture;
  SceneManager::LoadSceneFile("content/modes/broken.json");
  Engine::RunFrame();
  EXPECT_EQ(capture.Count(LogLevel::Error, "content/modes/broken.json"), 1);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "first") << "a file that does not load leaves the open scene";
}

// A request made against an older, longer build list is refused when the frame ends.
TEST_F(SceneChange, PendingLoadBeyondAReplacedBuildListIsRefused) {
  ASSERT_TRUE(SceneManager::LoadSceneImmediate(0));
  SceneManager::LoadScene(2);
  SceneManager::SetBuildList({"content/scenes/first.json"});
  LogCapture capture;
  Engine::RunFrame();
  EXPECT_EQ(capture.Count(LogLevel::Error, "cannot load scene 2"), 1);
  EXPECT_FALSE(SceneManager::isLoadPending());
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "first");
}

TEST_F(SceneChange, CreatedSceneHasOwnPhysicsFlagExtensionAndGoesWithNextLoad) {
  ASSERT_TRUE(SceneManager::LoadSceneImmediate(0));
  // The new scene is loaded beside the active one and does not become active itself.
  Scene* prediction = SceneManager::CreateScene("PhysicsScene1", true);
  EXPECT_TRUE(prediction->hasOwnPhysicsWorld());
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "first");
  bool gone = false;
  prediction->EmplaceExtension<PhysicsWorldStub>(&gone);
  EXPECT_NE(prediction->GetExtension<PhysicsWorldStub>(), nullptr);

  // Without a scene argument the object goes to the active scene, so it has to be moved
  // explicitly.
  GameObject* ball = GameObject::Create("HiddenBall");
  EXPECT_EQ(ball->scene()->name(), "first");
  ASSERT_TRUE(SceneManager::MoveGameObjectToScene(ball, prediction));
  EXPECT_EQ(ball->scene(), prediction);
  EXPECT_EQ(prediction->rootCount(), 1);
  // One transform each for O1 in "first" and HiddenBall in the prediction scene gives 2.
  EXPECT_EQ(FindObjectsByType<Transform>().size(), 2u);  // finds see every loaded scene

  SceneManager::LoadScene(1);
  Engine::RunFrame();
  // The scene owns its extension: dropping the scene runs the destructor that sets the flag.
  EXPECT_TRUE(gone);
  EXPECT_EQ(SceneManager::sceneCount(), 1);
  EXPECT_EQ(GameObject::Find("HiddenBall"), nullptr);
}

TEST_F(SceneChange, FindsSeeOnlyActiveObjectsInSceneOrder) {
  ASSERT_TRUE(SceneManager::LoadSceneImmediate(1));
  auto all = FindObjectsByType<Recorder>();
  ASSERT_EQ(all.size(), 3u);
  // Root comes before A although A was created first, as the order follows the tree.
  EXPECT_EQ(all[0]->label, "root");
  EXPECT_EQ(all[1]->label, "a");
  GameObject::Find("A")->SetActive(false);
  EXPECT_EQ(FindObjectsByType<Recorder>().size(), 2u);
  // Passing true also counts the inactive A, so the result goes back from 2 to 3.
  EXPECT_EQ(FindObjectsByType<Recorder>(true).size(), 3u);
  EXPECT_EQ(FindObjectOfType<Recorder>()->label, "root");
  GameObject::Find("B")->SetActive(false);
  EXPECT_TRUE(FindGameObjectsWithTag("Finish").empty());
}

TEST_F(SceneChange, TemplatesNeverReceiveCallsAndSurviveLoads) {
  Scene* store = SceneManager::TemplateScene();
  GameObject* tmpl = GameObject::Create("CoinTemplate", store);
  AddRecorder(tmpl, "tmpl");
  ASSERT_TRUE(SceneManager::LoadSceneImmediate(0));
  Engine::RunFrames(2);
  EXPECT_TRUE(CallsWith({"tmpl"}).empty());
  EXPECT_EQ(GameObject::Find("CoinTemplate"), nullptr);  // finds skip the store
  SceneManager::LoadScene(1);
  Engine::RunFrame();
  EXPECT_TRUE(tmpl->IsAlive());
  // The copy goes to the active scene and carries the label over, so its calls are logged as
  // "tmpl" too. The template itself has logged nothing, hence both entries below come from the
  // copy.
  GameObject* copy = Instantiate(*tmpl);
  EXPECT_EQ(copy->scene()->name(), "level1");
  EXPECT_EQ(CallsWith({"tmpl"}), (V{"tmpl.Awake", "tmpl.OnEnable"}));
}

TEST_F(SceneChange, ImmediateLoadDuringAFrameWaitsForTheEndOfIt) {
  LogCapture capture;
  ASSERT_TRUE(SceneManager::LoadSceneImmediate(0));
  Engine::RunFrame();
  // The callback runs inside O1's own update. Replacing the scene at once would destroy the
  // recorder while its code is still running, so the load is put off with a warning.
  GameObject::Find("O1")->GetComponent<Recorder>()->onUpdate = [] { SceneManager::LoadSceneImmediate(1); };
  Calls().clear();
  Engine::RunFrame();
  EXPECT_EQ(Calls()[0], "old.Update");
  EXPECT_EQ(Calls()[1], "old.LateUpdate");  // the caller survived its own frame
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "level1");
  EXPECT_EQ(capture.Count(LogLevel::Warning, "during a frame"), 1);
}

}  // namespace
}  // namespace engine
