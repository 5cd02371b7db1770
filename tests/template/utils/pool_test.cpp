/*
 * Follows objects into and out of a pool that is shared by all code using the same type. SetInPool
 * queues an object and calls its OnEnterPool; GetFromPool takes the oldest one and calls its
 * OnExitPool, or returns what the factory makes if the queue is empty. The objects write these
 * calls to a journal, which the tests compare in order.
 */
#include "template/utils/pool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Records "name:enter" / "name:exit" in a shared journal.
class Pooled : public IPoolObject {
 public:
  Pooled(std::string name, std::vector<std::string>& journal) : _name(std::move(name)), _journal(journal) {}
  void OnEnterPool() override { _journal.push_back(_name + ":enter"); }
  void OnExitPool() override { _journal.push_back(_name + ":exit"); }

 private:
  std::string _name;
  std::vector<std::string>& _journal;
};

class Other : public Pooled {
  using Pooled::Pooled;
};

using Journal = std::vector<std::string>;

class PoolTest : public testing::Test {
 protected:
  // The queues are static, one per type, and outlive a test. TearDown clears them as well, since
  // they hold plain pointers to objects that `made` frees with the fixture.
  void SetUp() override {
    Pool<Pooled>::ForceClearAll();
    Pool<Other>::ForceClearAll();
  }
  void TearDown() override { SetUp(); }

  Pooled* Make(const std::string& name) {
    made.push_back(std::make_unique<Pooled>(name, journal));
    return made.back().get();
  }

  Journal journal;
  std::vector<std::unique_ptr<Pooled>> made;
  int factoryCalls = 0;
  std::function<Pooled*()> factory = [this] {
    ++factoryCalls;
    return Make("new" + std::to_string(factoryCalls));
  };
};

}  // namespace

TEST_F(PoolTest, FreshPoolReturnsTheFactoryObjectWithoutExit) {
  Pooled* obj = Pool<Pooled>::GetFromPool(factory);
  EXPECT_EQ(factoryCalls, 1);
  EXPECT_EQ(obj, made.back().get());
  // The factory's object was never in the pool, so it gets no exit call.
  EXPECT_TRUE(journal.empty());
}

TEST_F(PoolTest, ObjectsComeBackOldestFirst) {
  Pooled* a = Make("a");
  Pooled* b = Make("b");
  Pool<Pooled>::SetInPool(a);
  Pool<Pooled>::SetInPool(b);
  EXPECT_EQ(Pool<Pooled>::GetFromPool(factory), a);
  EXPECT_EQ(Pool<Pooled>::GetFromPool(factory), b);
  EXPECT_EQ(factoryCalls, 0);
  EXPECT_EQ(journal, (Journal{"a:enter", "b:enter", "a:exit", "b:exit"}));
}

TEST_F(PoolTest, HandedBackTwiceIsQueuedOnceButToldTwice) {
  Pooled* a = Make("a");
  Pool<Pooled>::SetInPool(a);
  Pool<Pooled>::SetInPool(a);
  EXPECT_EQ(Pool<Pooled>::GetFromPool(factory), a);
  EXPECT_NE(Pool<Pooled>::GetFromPool(factory), a);
  EXPECT_EQ(factoryCalls, 1);
  // The second hand-back calls OnEnterPool again but adds no second entry, so the second request
  // went to the factory.
  EXPECT_EQ(journal, (Journal{"a:enter", "a:enter", "a:exit"}));
}

TEST_F(PoolTest, ForceClearAllForgetsWithoutTelling) {
  Pooled* a = Make("a");
  Pool<Pooled>::SetInPool(a);
  Pool<Pooled>::ForceClearAll();
  EXPECT_NE(Pool<Pooled>::GetFromPool(factory), a);
  EXPECT_EQ(factoryCalls, 1);
  EXPECT_EQ(journal, (Journal{"a:enter"}));
}

TEST_F(PoolTest, EachTypeHasItsOwnQueue) {
  Other other("o", journal);
  Pool<Other>::SetInPool(&other);
  EXPECT_NE(Pool<Pooled>::GetFromPool(factory), &other);
  // This factory returns null, so `other` can only come from the queue. The call also takes the
  // stack object out of the pool before it goes out of scope.
  EXPECT_EQ(Pool<Other>::GetFromPool([] { return nullptr; }), &other);
}
