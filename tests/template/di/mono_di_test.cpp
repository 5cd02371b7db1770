/*
 * Checks what the MonoDI container lists for injection, when it makes the start calls, and what
 * components get without a container or after a scene change. Recorder components write their
 * calls under their object's name into one shared vector, so a test can compare the whole order at
 * once. For objects active at load, OnAwake runs during the load and the start calls wait for the
 * first frame. That is why several tests load, clear the vector and only then run a frame.
 */
#include "template/di/mono_di.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "template/di/injected_mono.h"
#include "template/di/single_mono.h"
#include "template/levels/scene_progression.h"
#include "tests/support/test_scenes.h"
#include "tests/support/engine_test.h"

namespace {

// Shared by all recorders and outlives each test, so SetUp has to empty it.
std::vector<std::string> calls;

// Records its calls under its object's name; optionally creates another recorder (named after it
// with a ') from inside one of its start calls.
class Recorder : public InjectedMono {
 public:
  std::string spawnDuring;  // "OnSyncStart", "OnSyncAfterStart" or empty
  void OnSyncStart() override {
    calls.push_back(name() + ".OnSyncStart");
    // The call is recorded before the spawn, so whatever the new recorder writes during its
    // creation follows its creator's entry.
    if (spawnDuring == "OnSyncStart") Spawn();
  }
  void OnSyncAfterStart() override {
    calls.push_back(name() + ".OnSyncAfterStart");
    if (spawnDuring == "OnSyncAfterStart") Spawn();
  }
  void OnAwake() override { calls.push_back(name() + ".OnAwake"); }
  // Null when the scene has no container, as nothing is injected then.
  SignalBus* bus() const { return _signalBus.get(); }
  SceneProgression* progression() const { return _sceneProgression.get(); }

 private:
  // The new recorder's spawnDuring is empty, so it does not spawn in turn and the chain ends after
  // one.
  void Spawn() { engine::GameObject::Create(name() + "'")->AddComponent<Recorder>(); }
};

// Throws from its first start call, to show that one failing component does not stop the walk over
// the others.
class Failing : public InjectedMono {
 public:
  void OnSyncStart() override { throw std::runtime_error("boom"); }
};

class Plain : public InjectedMono {};

class Single : public SingleMono {};

}  // namespace

ENGINE_REGISTER(Recorder, InjectedMono);
ENGINE_REGISTER(Failing, InjectedMono);
ENGINE_REGISTER(Plain, InjectedMono);
ENGINE_REGISTER(Single, SingleMono);

namespace {

using test_support::MakeObject;

class MonoDITest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    test_support::EngineTest::SetUp();
    calls.clear();
  }

  // Loads one scene built by `fill` after a system root with the container and a progression.
  void Load(const std::function<void(engine::Scene&, engine::GameObject* root)>& fill, bool withContainer = true) {
    // Capturing by value copies the function behind fill, so the builder does not depend on the
    // caller's temporary. What fill itself captured by reference must still outlive the load.
    test_support::UseScenes({[=](engine::Scene& s) {
      engine::GameObject* root = MakeObject(s, "System");
      if (withContainer) root->AddComponent<MonoDI>();
      root->AddComponent<SceneProgression>();
      fill(s, root);
    }});
    // A failed assertion in this helper leaves only Load; the test that called it goes on.
    ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate(0));
  }
};

TEST_F(MonoDITest, StartCallsRunAllOnSyncStartsThenAllAfterStarts) {
  Load([](engine::Scene& s, engine::GameObject*) {
    for (const char* n : {"A", "B", "C"}) MakeObject(s, n)->AddComponent<Recorder>();
  });
  EXPECT_EQ(calls, (std::vector<std::string>{"A.OnAwake", "B.OnAwake", "C.OnAwake"}));
  // Drops the three OnAwake entries, so the six expected later are three recorders times two start
  // calls.
  calls.clear();
  engine::Engine::RunFrame();
  EXPECT_EQ(calls, (std::vector<std::string>{"A.OnSyncStart", "B.OnSyncStart", "C.OnSyncStart", "A.OnSyncAfterStart",
                                             "B.OnSyncAfterStart", "C.OnSyncAfterStart"}));
  EXPECT_TRUE(MonoDI::Instance()->wasStart());
  engine::Engine::RunFrames(2);
  EXPECT_EQ(calls.size(), 6u) << "the start calls run once";
}

// The start calls normally wait for the container's first frame. Once that has passed, activation
// makes both of them itself, and they come before OnAwake, the reverse of the order at load.
TEST_F(MonoDITest, ComponentActivatedAfterTheFirstFrameStartsInsideItsCreation) {
  Recorder* late = nullptr;
  Load([&](engine::Scene& s, engine::GameObject*) {
    engine::GameObject* obj = MakeObject(s, "L");
    obj->SetActive(false);
    late = obj->AddComponent<Recorder>();
  });
  engine::Engine::RunFrame();
  EXPECT_TRUE(calls.empty()) << "an inactive object is created at its first activation";
  late->gameObject()->SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"L.OnSyncStart", "L.OnSyncAfterStart", "L.OnAwake"}));
  // The late component is injected just like those present at load.
  EXPECT_EQ(late->bus(), MonoDI::Instance()->signalBus().get());
  EXPECT_NE(late->progression(), nullptr);
}

// A' is created while the OnSyncStart pass is still running. It only awakes inside A's call, then
// takes its place behind B in this pass and again in the OnSyncAfterStart pass.
TEST_F(MonoDITest, ComponentCreatedDuringOnSyncStartJoinsTheWalk) {
  Load([](engine::Scene& s, engine::GameObject*) {
    MakeObject(s, "A")->AddComponent<Recorder>()->spawnDuring = "OnSyncStart";
    MakeObject(s, "B")->AddComponent<Recorder>();
  });
  calls.clear();
  engine::Engine::RunFrame();
  EXPECT_EQ(calls, (std::vector<std::string>{"A.OnSyncStart", "A'.OnAwake", "B.OnSyncStart", "A'.OnSyncStart",
                                             "A.OnSyncAfterStart", "B.OnSyncAfterStart", "A'.OnSyncAfterStart"}));
}

// The OnSyncStart pass is already over when A' appears, so A' gets both start calls inside its
// creation, between those of A and B. It is not called a second time at the end of the walk.
TEST_F(MonoDITest, ComponentCreatedDuringOnSyncAfterStartStartsAtOnce) {
  Load([](engine::Scene& s, engine::GameObject*) {
    MakeObject(s, "A")->AddComponent<Recorder>()->spawnDuring = "OnSyncAfterStart";
    MakeObject(s, "B")->AddComponent<Recorder>();
  });
  calls.clear();
  engine::Engine::RunFrame();
  EXPECT_EQ(calls, (std::vector<std::string>{"A.OnSyncStart", "B.OnSyncStart", "A.OnSyncAfterStart", "A'.OnSyncStart",
                                             "A'.OnSyncAfterStart", "A'.OnAwake", "B.OnSyncAfterStart"}));
}

// The exception is caught for each component: F leaves one logged error with its type name, and B
// still goes through both passes.
TEST_F(MonoDITest, FailingStartCallIsLoggedAndTheOthersStillStart) {
  engine::LogCapture log;
  Load([](engine::Scene& s, engine::GameObject*) {
    MakeObject(s, "F")->AddComponent<Failing>();
    MakeObject(s, "B")->AddComponent<Recorder>();
  });
  calls.clear();
  engine::Engine::RunFrame();
  EXPECT_EQ(calls, (std::vector<std::string>{"B.OnSyncStart", "B.OnSyncAfterStart"}));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "OnSyncStart of Failing"), 1);
}

TEST_F(MonoDITest, SceneWithoutContainerLogsOneErrorNamingTheSceneAndDoesNotCrash) {
  // Created before the load, so that errors logged while the scene is built are counted too.
  engine::LogCapture log;
  Recorder* a = nullptr;
  Load(
      [&](engine::Scene& s, engine::GameObject*) {
        a = MakeObject(s, "A")->AddComponent<Recorder>();
        MakeObject(s, "B")->AddComponent<Recorder>();
      },
      /*withContainer=*/false);
  // Two recorders and three frames would give more than one error if each component or each frame
  // reported the missing container.
  engine::Engine::RunFrames(3);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "scene \"scene0\" (tests/scene0.json) has no MonoDI container"), 1);
  EXPECT_EQ(a->bus(), nullptr);
  EXPECT_EQ(a->progression(), nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"A.OnAwake", "B.OnAwake"})) << "no start calls without a container";
}

TEST_F(MonoDITest, InjectionListIsRootTreeThenSinglesThenBus) {
  engine::LogCapture log;
  Plain* underRoot = nullptr;
  Single* single = nullptr;
  Load([&](engine::Scene& s, engine::GameObject* root) {
    underRoot = MakeObject(s, "child", root)->AddComponent<Plain>();
    MakeObject(s, "hidden", root)->SetActive(false);
    single = MakeObject(s, "single")->AddComponent<Single>();
  });
  MonoDI* di = MonoDI::Instance();
  ASSERT_NE(di, nullptr);
  const InjectionList& list = di->injectionList();
  // root: Transform, MonoDI, SceneProgression; child: Transform, Plain; "hidden" is inactive and
  // left out; then the single component; then the bus.
  ASSERT_EQ(list.size(), 7u);
  // The indexes follow from the order: the root has 0 to 2, the child's Transform is 3 and its
  // Plain 4, then Single at 5 and the bus at 6. Listing the Transform of the hidden object would
  // make it eight entries.
  EXPECT_EQ(list[1].object.get(), di);
  EXPECT_EQ(list[4].object.get(), underRoot);
  EXPECT_EQ(list[5].object.get(), single);
  EXPECT_EQ(list[6].type, std::type_index(typeid(SignalBus)));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// The walk over the root's tree finds the component once and the collection of single components
// finds it again. The error is logged, but both entries stay in the list.
TEST_F(MonoDITest, SingleUnderTheRootIsReportedAndListedTwice) {
  engine::LogCapture log;
  Single* single = nullptr;
  Load([&](engine::Scene& s, engine::GameObject* root) { single = MakeObject(s, "single", root)->AddComponent<Single>(); });
  const InjectionList& list = MonoDI::Instance()->injectionList();
  int seen = 0;
  // The comparison counts as 0 or 1, so seen is the number of entries for this component.
  for (const Injectable& i : list) seen += i.object.get() == single;
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "single components must not be placed under the system root"), 1);
}

TEST_F(MonoDITest, NewSceneGetsNewBusAndServices) {
  std::vector<Recorder*> recorders;
  // Used for both scenes and run once for each load, so recorders[0] belongs to the first scene
  // and recorders[1] to the second.
  auto build = [&](engine::Scene& s) {
    engine::GameObject* root = MakeObject(s, "System");
    root->AddComponent<MonoDI>();
    root->AddComponent<SceneProgression>();
    recorders.push_back(MakeObject(s, "R")->AddComponent<Recorder>());
  };
  test_support::UseScenes({build, build});
  ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate(0));
  engine::Engine::RunFrame();
  // Holding the first bus keeps its memory in use, so the second bus cannot get the same address
  // and the comparison of pointers below means something.
  std::shared_ptr<SignalBus> firstBus = MonoDI::Instance()->signalBus();
  // Serves only as an address to compare with; it must not be followed once the second scene has
  // replaced the first.
  SceneProgression* firstProgression = recorders[0]->progression();
  engine::SceneManager::LoadScene(1);
  // The requested load is carried out within this frame, and the new recorder is injected during
  // that load, without a frame of its own.
  engine::Engine::RunFrame();
  ASSERT_EQ(recorders.size(), 2u);
  Recorder* second = recorders[1];
  EXPECT_NE(second->bus(), nullptr);
  EXPECT_NE(second->bus(), firstBus.get());
  EXPECT_EQ(second->bus(), MonoDI::Instance()->signalBus().get());
  EXPECT_NE(second->progression(), nullptr);
  EXPECT_NE(second->progression(), firstProgression);
  EXPECT_EQ(second->progression()->gameObject()->scene()->buildIndex(), 1);
  EXPECT_EQ(firstBus.use_count(), 1) << "only this test still holds the old scene's bus";
}

}  // namespace
