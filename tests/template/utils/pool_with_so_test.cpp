/*
 * Checks a pool that keeps a queue per id object. GetFromPool takes the oldest object queued under
 * the id; if there is none it calls onMissing, which returns nothing and has to put an object in
 * the pool itself, and then takes that one. If the queue is still empty after that, PoolError is
 * thrown. The journal shows the enter and exit calls in order.
 */
#include "template/utils/pool_with_so.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Serves as an id: the pool goes by its address, not by `name`.
struct Kind {
  std::string name;
};

class Pooled : public IPoolObject {
 public:
  Pooled(std::string name, std::vector<std::string>& journal) : _name(std::move(name)), _journal(journal) {}
  void OnEnterPool() override { _journal.push_back(_name + ":enter"); }
  void OnExitPool() override { _journal.push_back(_name + ":exit"); }

 private:
  std::string _name;
  std::vector<std::string>& _journal;
};

using Journal = std::vector<std::string>;
using KindPool = PoolWithSO<Kind, Pooled>;

class PoolWithSOTest : public testing::Test {
 protected:
  void SetUp() override { KindPool::ForceClearAll(); }
  // The pool is static and its keys are the addresses of `red` and `blue`, which a later fixture
  // may get again, so it is emptied before this fixture goes.
  void TearDown() override { KindPool::ForceClearAll(); }

  Pooled* Make(const std::string& name) {
    made.push_back(std::make_unique<Pooled>(name, journal));
    return made.back().get();
  }
  // The usual onMissing: makes one object and pools it under `id`.
  std::function<void()> AddsOneFor(const Kind* id) {
    return [this, id] {
      ++factoryCalls;
      // The first call for `red` makes "red1"; the number runs on across ids.
      KindPool::SetInPool(id, Make(id->name + std::to_string(factoryCalls)));
    };
  }

  Journal journal;
  std::vector<std::unique_ptr<Pooled>> made;
  int factoryCalls = 0;
  Kind red{"red"};
  Kind blue{"blue"};
};

}  // namespace

TEST_F(PoolWithSOTest, MissingObjectIsAddedByOnMissingAndHandedOutAtOnce) {
  Pooled* obj = KindPool::GetFromPool(&red, AddsOneFor(&red));
  EXPECT_EQ(obj, made.back().get());
  EXPECT_EQ(factoryCalls, 1);
  // The new object passes through the pool on its way out, so it is told both enter and exit.
  EXPECT_EQ(journal, (Journal{"red1:enter", "red1:exit"}));
}

TEST_F(PoolWithSOTest, ObjectsOfOneIdComeBackOldestFirst) {
  Pooled* a = Make("a");
  Pooled* b = Make("b");
  KindPool::SetInPool(&red, a);
  KindPool::SetInPool(&red, b);
  KindPool::SetInPool(&red, a);  // twice: queued once
  EXPECT_EQ(KindPool::GetFromPool(&red, AddsOneFor(&red)), a);
  EXPECT_EQ(KindPool::GetFromPool(&red, AddsOneFor(&red)), b);
  EXPECT_EQ(factoryCalls, 0);
  EXPECT_NE(KindPool::GetFromPool(&red, AddsOneFor(&red)), a);
  EXPECT_EQ(factoryCalls, 1);
}

TEST_F(PoolWithSOTest, IdsAreComparedByIdentity) {
  Kind redAgain{"red"};  // equal-looking, distinct
  Pooled* a = Make("a");
  KindPool::SetInPool(&red, a);
  EXPECT_NE(KindPool::GetFromPool(&redAgain, AddsOneFor(&redAgain)), a);
  EXPECT_EQ(KindPool::GetFromPool(&red, AddsOneFor(&red)), a);
  EXPECT_EQ(factoryCalls, 1);
}

TEST_F(PoolWithSOTest, ForceClearAllForgetsEveryIdWithoutTelling) {
  Pooled* a = Make("a");
  KindPool::SetInPool(&red, a);
  KindPool::SetInPool(&blue, Make("b"));
  KindPool::ForceClearAll();
  journal.clear();
  EXPECT_NE(KindPool::GetFromPool(&red, AddsOneFor(&red)), a);
  EXPECT_EQ(journal, (Journal{"red1:enter", "red1:exit"}));
}

// onMissing that adds nothing, or adds under another id, is a clear error, not undefined behaviour.
TEST_F(PoolWithSOTest, OnMissingThatAddsNothingFailsClearly) {
  EXPECT_THROW(KindPool::GetFromPool(&red, [] {}), PoolError);
  // Here onMissing pools "blue1" under `blue`, so `red` still has nothing. That object stays for
  // the last check.
  EXPECT_THROW(KindPool::GetFromPool(&red, AddsOneFor(&blue)), PoolError);
  // An entry whose list has run empty fails the same way.
  KindPool::SetInPool(&red, Make("a"));
  // Takes "a" and leaves `red` with an empty queue.
  KindPool::GetFromPool(&red, [] {});
  try {
    KindPool::GetFromPool(&red, [] {});
    FAIL() << "no error";
  } catch (const PoolError& e) {
    EXPECT_NE(std::string(e.what()).find("onMissing"), std::string::npos);
  }
  // The object pooled under the other id is still there for its own id.
  EXPECT_NE(KindPool::GetFromPool(&blue, [] {}), nullptr);
}
