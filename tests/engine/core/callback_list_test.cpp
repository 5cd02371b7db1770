/*
 * Pins down what CallbackList does when callbacks add, remove, throw or call Run again during a
 * pass, and how owners and lifetimes decide which entries run and stay. Callbacks append to the
 * fixture's calls vector, and the tests compare that record after one or more passes. Tests about
 * failures read the captured log instead, where the list's name and the place given to Run appear.
 */
#include "engine/core/callback_list.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tests/support/engine_test.h"

namespace engine {
namespace {

class CallbackListTest : public test_support::EngineTest {
 protected:
  CallbackList<int> list{"a test callback"};
  std::vector<std::string> calls;
};

// An empty component that serves as an owner whose enabled state and game object a test can
// switch.
class Owner : public Component {};

TEST_F(CallbackListTest, RunsInTheOrderAddedWithTheArguments) {
  list.Add([&](int v) { calls.push_back("a" + std::to_string(v)); });
  list.Add([&](int v) { calls.push_back("b" + std::to_string(v)); });
  list.Run("here", 7);
  EXPECT_EQ(calls, (std::vector<std::string>{"a7", "b7"}));
}

TEST_F(CallbackListTest, OneAddedDuringAPassFirstRunsInTheNextPass) {
  list.Add([&](int) {
    calls.push_back("a");
    // Adds "late" in the first pass only; in the second, calls already holds two entries here, so
    // no further copy is added.
    if (calls.size() == 1) list.Add([&](int) { calls.push_back("late"); });
  });
  list.Run("here", 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
  list.Run("here", 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "a", "late"}));
}

TEST_F(CallbackListTest, OneRemovedDuringAPassDoesNotRunLaterInThatPass) {
  // Captured by reference, because the first callback is added before the id of the second exists;
  // it is filled in before Run.
  int second = 0;
  list.Add([&](int) {
    calls.push_back("a");
    list.Remove(second);
  });
  second = list.Add([&](int) { calls.push_back("b"); });
  list.Add([&](int) { calls.push_back("c"); });
  list.Run("here", 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
  EXPECT_FALSE(list.Contains(second));
  EXPECT_EQ(list.size(), 2);
}

TEST_F(CallbackListTest, OneRemovingItselfFinishesItsCallAndNeverRunsAgain) {
  int self = 0;
  std::string captured = "kept alive";
  // The string is copied into the callback itself. If Remove destroyed the callback at once, the
  // push_back after it would read a dead string.
  self = list.Add([&, captured](int) {
    list.Remove(self);
    calls.push_back(captured);  // its own state outlives the removal until the call returns
  });
  list.Run("here", 0);
  list.Run("here", 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"kept alive"}));
  EXPECT_TRUE(list.empty());
}

TEST_F(CallbackListTest, AThrowingCallbackIsLoggedWithWhatAndWhereAndThePassGoesOn) {
  LogCapture log;
  list.Add([](int) { throw std::runtime_error("boom"); });
  // An int has no what(), so the log can only say "unknown exception".
  list.Add([](int) { throw 42; });
  list.Add([&](int) { calls.push_back("after"); });
  list.Run("the test pass", 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"after"}));
  EXPECT_EQ(log.Count(LogLevel::Error, "CORE: a test callback failed in the test pass: boom"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "CORE: a test callback failed in the test pass: unknown exception"), 1);
}

TEST_F(CallbackListTest, AnOwnedCallbackRunsWhileItsOwnerIsActiveAndEnabledAndLeavesWithIt) {
  GameObject* o = GameObject::Create("Holder");
  auto* owner = o->AddComponent<Owner>();
  list.Add(*owner, [&](int) { calls.push_back("owned"); });
  list.Run("here", 0);
  owner->SetEnabled(false);
  list.Run("here", 0);
  // Enabled again before the object is deactivated, so each pass tests one reason for skipping
  // alone.
  owner->SetEnabled(true);
  o->SetActive(false);
  list.Run("here", 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"owned"}));
  DestroyImmediate(o);
  // The list is examined only after another pass, so the entry may leave at the destruction or
  // during this pass.
  list.Run("here", 0);
  EXPECT_TRUE(list.empty());
}

TEST_F(CallbackListTest, AFailureOfAnOwnedCallbackNamesTheOwner) {
  LogCapture log;
  auto* owner = GameObject::Create("Fps")->AddComponent<Owner>();
  list.Add(*owner, [](int) { throw std::runtime_error("bad"); });
  list.Run("ignored", 0);
  // The three counts look at pieces of the same message: the owner's name takes the place of the
  // text given to Run.
  EXPECT_EQ(log.Count(LogLevel::Error, "CORE: a test callback failed in "), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, " on \"Fps\": bad"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "ignored"), 0);
}

TEST_F(CallbackListTest, ClearKeepsProcessCallbacks) {
  list.Add([&](int) { calls.push_back("test"); });
  const int kept = list.Add([&](int) { calls.push_back("module"); }, CallbackLifetime::Process);
  list.Clear();
  list.Run("here", 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"module"}));
  EXPECT_TRUE(list.Remove(kept));
  // The first Remove took the entry out, so the same id now finds nothing.
  EXPECT_FALSE(list.Remove(kept));
}

TEST_F(CallbackListTest, ANestedPassSeesTheSameRule) {
  int removed = 0;
  list.Add([&](int depth) {
    calls.push_back("outer" + std::to_string(depth));
    // The depth check stops the recursion: the outer pass hands on 0 and the nested one 1.
    if (depth == 0) list.Run("nested", 1);
  });
  removed = list.Add([&](int depth) {
    calls.push_back("second" + std::to_string(depth));
    list.Remove(removed);
  });
  list.Run("here", 0);
  // The nested pass runs the second callback, which removes itself: the outer pass skips it.
  EXPECT_EQ(calls, (std::vector<std::string>{"outer0", "outer1", "second1"}));
  // Only the outer callback is left.
  EXPECT_EQ(list.size(), 1);
}

TEST_F(CallbackListTest, IdsAreUniqueAcrossLists) {
  CallbackList<> other{"another"};
  const int a = list.Add([](int) {});
  const int b = other.Add([] {});
  EXPECT_NE(a, b);
  // If each list numbered its own entries, a and b could be equal and this call would remove the
  // wrong callback.
  EXPECT_FALSE(other.Remove(a));
  EXPECT_TRUE(list.Contains(a));
}

}  // namespace
}  // namespace engine
