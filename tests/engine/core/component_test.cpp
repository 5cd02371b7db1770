/*
 * Checks when component callbacks reach their objects and in what order. Cases attach recorders
 * that add entries such as "A.Awake" to the one list behind Calls(), drive the engine frame by
 * frame, then compare the whole list or the part CallsWith picks out. The list keeps growing until
 * it is cleared, so a case clears it where only later calls count. Awake and OnEnable arrive
 * inside the call that activates something, while Start, the updates and destruction wait for
 * RunFrame.
 */
#include "engine/core/component.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "tests/engine/core/recorder.h"

namespace engine {
namespace {

using ::engine::testing::AddRecorder;
using ::engine::testing::Calls;
using ::engine::testing::CallsWith;
using ::engine::testing::EngineTest;
using ::engine::testing::Recorder;
using V = std::vector<std::string>;

using ComponentLifecycle = EngineTest;

TEST_F(ComponentLifecycle, Walkthrough) {
  // Created active: Awake and OnEnable at once, Start at the next frame before the first Update.
  GameObject* obj = GameObject::Create("A");
  AddRecorder(obj, "A");
  EXPECT_EQ(Calls(), (V{"A.Awake", "A.OnEnable"}));
  Engine::RunFrame();
  // The filter matches parts of names, so "Update" lets A.LateUpdate through as well.
  EXPECT_EQ(CallsWith({"Start", "Update"}), (V{"A.Start", "A.Update", "A.LateUpdate"}));
  Calls().clear();
  Destroy(obj);
  EXPECT_TRUE(Calls().empty());  // nothing until the end of the frame
  Engine::RunFrame();
  // An object destroyed between frames still gets that frame's updates. Its removal follows them,
  // with OnDisable ahead of OnDestroy.
  EXPECT_EQ(CallsWith({"Update", "Disable", "Destroy"}), (V{"A.Update", "A.LateUpdate", "A.OnDisable", "A.OnDestroy"}));
}

TEST_F(ComponentLifecycle, FrameOrderAcrossComponents) {
  Time::SetFixedDeltaTime(1.0f / 60.0f);  // one fixed step per frame
  Recorder::recordFixed = true;
  GameObject* obj = GameObject::Create("A");
  AddRecorder(obj, "A");
  AddRecorder(obj, "B");
  Calls().clear();
  Engine::RunFrame();
  // Each phase runs over both components before the next phase begins, and both Start calls
  // precede the first FixedUpdate.
  EXPECT_EQ(Calls(), (V{"A.Start", "B.Start", "A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.Update",
                        "A.LateUpdate", "B.LateUpdate"}));
}

TEST_F(ComponentLifecycle, ComponentCreatedMidFrameStartsNextFrameBeforeItsUpdate) {
  GameObject* obj = GameObject::Create("A");
  Recorder* a = AddRecorder(obj, "A");
  Engine::RunFrame();
  Calls().clear();
  a->onUpdate = [&] {
    // Cleared on its first call, or the next frame would create a second N and spoil the last
    // list.
    a->onUpdate = nullptr;
    AddRecorder(GameObject::Create("N"), "N");
  };
  Engine::RunFrame();
  // Awake/OnEnable inside A's Update; no Update, LateUpdate or Start for N in that frame.
  EXPECT_EQ(Calls(), (V{"A.Update", "N.Awake", "N.OnEnable", "A.LateUpdate"}));
  Calls().clear();
  Engine::RunFrame();
  // N.Start comes even before A.Update, because pending starts are handled before the update pass
  // and not just before N's own turn.
  EXPECT_EQ(Calls(), (V{"N.Start", "A.Update", "N.Update", "A.LateUpdate", "N.LateUpdate"}));
}

TEST_F(ComponentLifecycle, InactiveObjectAwakesOnFirstActivation) {
  GameObject* parent = GameObject::Create("P");
  parent->SetActive(false);
  GameObject* child = GameObject::Create("C");
  child->transform()->SetParent(parent->transform());
  // The child's own flag is on, but the inactive parent holds back Awake for anything added here.
  AddRecorder(child, "C");
  Engine::RunFrames(2);
  EXPECT_TRUE(Calls().empty());
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());

  // Activation reaches down to the child at once, with no frame in between.
  parent->SetActive(true);
  EXPECT_EQ(Calls(), (V{"C.Awake", "C.OnEnable"}));
  Calls().clear();
  Engine::RunFrame();
  EXPECT_EQ(Calls(), (V{"C.Start", "C.Update", "C.LateUpdate"}));
  Calls().clear();
  parent->SetActive(false);
  parent->SetActive(true);
  // Awake and Start happen once; enable/disable pair up.
  EXPECT_EQ(Calls(), (V{"C.OnDisable", "C.OnEnable"}));
}

TEST_F(ComponentLifecycle, DisabledComponentGetsAwakeButNoUpdatesUntilEnabled) {
  GameObject* obj = GameObject::Create("A");
  obj->SetActive(false);
  Recorder* r = AddRecorder(obj, "A");
  // Disabled while the object is still inactive, so OnEnable has not run yet and must not run at
  // activation either.
  r->SetEnabled(false);
  obj->SetActive(true);
  // Awake depends on the object being active, not on the component being enabled.
  EXPECT_EQ(Calls(), (V{"A.Awake"}));
  Engine::RunFrame();
  EXPECT_EQ(Calls(), (V{"A.Awake"}));
  r->SetEnabled(true);
  Engine::RunFrame();
  // The list was not cleared, so it also shows that enabling brings no second Awake.
  EXPECT_EQ(Calls(), (V{"A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"}));
}

TEST_F(ComponentLifecycle, DisabledBeforeItsFirstFrameStartsWhenEnabledAgain) {
  GameObject* obj = GameObject::Create("A");
  Recorder* r = AddRecorder(obj, "A");
  // Awake and OnEnable have run by now, but Start is still pending. Disabling must hold that Start
  // back without losing it.
  r->SetEnabled(false);
  Engine::RunFrame();
  EXPECT_EQ(CallsWith({"Start"}), V{});
  r->SetEnabled(true);
  Engine::RunFrame();
  EXPECT_EQ(CallsWith({"Start", "Update"}), (V{"A.Start", "A.Update", "A.LateUpdate"}));
}

TEST_F(ComponentLifecycle, DestroyedBeforeAwakeGetsNoOnDestroy) {
  GameObject* obj = GameObject::Create("A");
  obj->SetActive(false);
  AddRecorder(obj, "A");
  // The recorder never had its Awake, so destruction owes it neither OnDisable nor OnDestroy.
  Destroy(obj);
  Engine::RunFrame();
  EXPECT_TRUE(Calls().empty());
}

TEST_F(ComponentLifecycle, FailureInUpdateIsLoggedAndFrameGoesOn) {
  LogCapture capture;
  GameObject* obj = GameObject::Create("Thrower");
  Recorder* a = AddRecorder(obj, "A");
  AddRecorder(obj, "B");
  // Gets Start out of the way, so the next frame's list holds update calls alone.
  Engine::RunFrame();
  Calls().clear();
  a->onUpdate = [] { throw std::runtime_error("boom"); };
  Engine::RunFrame();
  // The exception ends only A's Update call: B still updates, and A itself still gets LateUpdate.
  EXPECT_EQ(Calls(), (V{"A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
  EXPECT_EQ(capture.Count(LogLevel::Error, "boom"), 1);
  // The error entry has to carry the object's name as well as the exception text.
  EXPECT_EQ(capture.Count(LogLevel::Error, "Thrower"), 1);
}

TEST_F(ComponentLifecycle, RefReadsEmptyAfterDestroyTakesEffect) {
  GameObject* obj = GameObject::Create("A");
  Recorder* r = AddRecorder(obj, "A");
  Ref<Recorder> ref = r;
  Ref<GameObject> objRef = obj;
  Destroy(r);
  EXPECT_TRUE(ref);  // still there until the end of the frame
  Engine::RunFrame();
  EXPECT_FALSE(ref);
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_TRUE(objRef);
  EXPECT_EQ(obj->GetComponent<Recorder>(), nullptr);
  // Access through an empty Ref throws instead of following a null pointer.
  EXPECT_THROW((void)ref->label, NullReferenceError);
}

TEST_F(ComponentLifecycle, DelayedDestroyWaitsScaledTime) {
  Engine::SetHeadlessFrameTime(0.1);
  GameObject* obj = GameObject::Create("A");
  Ref<GameObject> ref = obj;
  // Due at 0.35 s with frames of 0.1 s: three frames reach 0.3, and the fourth passes the mark at
  // 0.4.
  Destroy(obj, 0.35f);
  Engine::RunFrames(3);  // t = 0.3
  EXPECT_TRUE(ref);
  Time::SetTimeScale(0.0f);
  // In unscaled time these frames would add 0.5 s and the object would be gone.
  Engine::RunFrames(5);  // paused: no scaled time passes
  EXPECT_TRUE(ref);
  Time::SetTimeScale(1.0f);
  Engine::RunFrame();  // t = 0.4
  EXPECT_FALSE(ref);
  // The frame time is engine-wide, so the default is put back.
  Engine::SetHeadlessFrameTime(1.0 / 60.0);
}

TEST_F(ComponentLifecycle, TagsLayersAndLookups) {
  LogCapture capture;
  GameObject* obj = GameObject::Create("A");
  EXPECT_EQ(obj->tag(), "Untagged");
  obj->SetTag("Finish");
  EXPECT_TRUE(obj->CompareTag("Finish"));
  obj->SetLayer(8);
  // Layer 32 is refused with an error, and the earlier value 8 stays.
  obj->SetLayer(32);
  EXPECT_EQ(obj->layer(), 8);
  EXPECT_EQ(capture.Count(LogLevel::Error, "layer 32"), 1);
  Recorder* r = AddRecorder(obj, "A");
  EXPECT_EQ(r->tag(), "Finish");
  // A lookup by the base class returns the first component, which is the transform and not the
  // recorder.
  EXPECT_EQ(obj->GetComponent<Component>(), obj->transform());
  EXPECT_EQ(obj->GetComponents<Recorder>().size(), 1u);
  EXPECT_EQ(r->GetComponent<Recorder>(), r);
}

}  // namespace
}  // namespace engine
