/*
 * Pins down how a signal bus keyed by record type delivers: in subscription order, with a private
 * copy for each subscriber, past failing subscribers, and predictably when the list changes while
 * a fire is running. In the first fixture the receivers append to one shared journal, so a single
 * vector comparison shows who ran, in which order and with which value. The second fixture uses
 * engine components as receivers, to check that destroyed ones are skipped and that failures are
 * logged with the object's name.
 */
#include "template/signal/signal_bus.h"

#include <gtest/gtest.h>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "tests/support/engine_test.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Same layout as Pong, so only the type separates the two when the bus picks subscribers.
struct Ping {
  int value = 0;
};
struct Pong {
  int value = 0;
};
// Serves only as the enclosing scope of Nested in the type name test.
struct Owner {
  struct Nested {
    bool flag = false;
  };
};

using engine::LogCapture;
using engine::LogLevel;

// Appends "<name>:<what>" to a shared journal for every call it receives.
class Recorder {
 public:
  Recorder(std::string name, std::vector<std::string>& journal) : name_(std::move(name)), journal_(journal) {}

  void OnPing(Ping p) {
    journal_.push_back(name_ + ":ping" + std::to_string(p.value));
    p.value = -1;  // changes this subscriber's own copy only
  }
  // Takes the record by reference where OnPing takes it by value; Sub<Ping> has to accept both
  // signatures.
  void OnPingRef(const Ping& p) { journal_.push_back(name_ + ":pingref" + std::to_string(p.value)); }
  void OnPong(Pong p) { journal_.push_back(name_ + ":pong" + std::to_string(p.value)); }
  void Fail(Ping) { throw std::runtime_error("broken subscriber"); }

 private:
  std::string name_;
  // Held by reference, so the vector has to outlive the recorder.
  std::vector<std::string>& journal_;
};

class SignalBusTest : public testing::Test {
 protected:
  SignalBus bus;
  // Declared before the recorders because they bind to it when they are constructed.
  std::vector<std::string> journal;
  Recorder a{"A", journal};
  Recorder b{"B", journal};
};

TEST_F(SignalBusTest, DeliversToSubscribersInOrderEachWithItsOwnCopy) {
  // Sub returns the bus, so calls chain. B is subscribed with two methods: OnPing sets its copy to
  // -1, and OnPingRef reading 7 right after it shows that the copy is not shared.
  bus.Sub<Ping>(&a, &Recorder::OnPing).Sub<Ping>(&b, &Recorder::OnPing).Sub<Ping>(&b, &Recorder::OnPingRef);
  Ping sent{7};
  bus.Fire(sent);
  EXPECT_EQ(journal, (std::vector<std::string>{"A:ping7", "B:ping7", "B:pingref7"}));
  EXPECT_EQ(sent.value, 7);
}

TEST_F(SignalBusTest, SubscriberChangingTheSendersRecordDoesNotChangeWhatOthersReceive) {
  Ping held{5};
  // The callable changes the sender's variable, not its parameter. If Fire handed out references
  // to held, B would record 99 instead of 5.
  bus.Sub<Ping>(&a, [&](Ping) { held.value = 99; });
  bus.Sub<Ping>(&b, &Recorder::OnPingRef);
  bus.Fire(held);
  EXPECT_EQ(journal, (std::vector<std::string>{"B:pingref5"}));
}

TEST_F(SignalBusTest, DeliversOnlyToSubscribersOfTheFiredType) {
  bus.Sub<Ping>(&a, &Recorder::OnPing).Sub<Pong>(&b, &Recorder::OnPong);
  bus.Fire(Pong{2});
  EXPECT_EQ(journal, (std::vector<std::string>{"B:pong2"}));
}

TEST_F(SignalBusTest, FailingSubscriberIsLoggedAndTheNextIsServed) {
  LogCapture capture;
  bus.Sub<Ping>(&a, &Recorder::Fail).Sub<Ping>(&b, &Recorder::OnPing);
  EXPECT_NO_THROW(bus.Fire(Ping{1}));
  EXPECT_EQ(journal, (std::vector<std::string>{"B:ping1"}));
  // An ASSERT, because front() below needs a non-empty list.
  ASSERT_EQ(capture.Count(LogLevel::Error), 1);
  const std::string line = capture.Entries().front().text;
  EXPECT_NE(line.find("SIGNAL:"), std::string::npos) << line;
  EXPECT_NE(line.find("Ping"), std::string::npos) << line;
  EXPECT_NE(line.find("Recorder"), std::string::npos) << line;
  EXPECT_NE(line.find("broken subscriber"), std::string::npos) << line;
}

TEST_F(SignalBusTest, FiringAnUnsubscribedTypeDoesNothing) {
  LogCapture capture;
  // A Pong subscriber keeps the bus from being empty, so the test covers a missing type and not
  // just an unused bus. The empty log shows that firing with no subscriber is not reported.
  bus.Sub<Pong>(&a, &Recorder::OnPong);
  bus.Fire(Ping{1});
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(capture.Entries().empty());
  EXPECT_EQ(bus.SubscriberCount<Ping>(), 0u);
}

TEST_F(SignalBusTest, SameCallbackSubscribedTwiceRunsTwice) {
  bus.Sub<Ping>(&a, &Recorder::OnPing).Sub<Ping>(&a, &Recorder::OnPing);
  bus.Fire(Ping{3});
  EXPECT_EQ(journal, (std::vector<std::string>{"A:ping3", "A:ping3"}));
}

TEST_F(SignalBusTest, NestedFireIsDeliveredInFullBeforeTheNextSubscriber) {
  Recorder c{"C", journal};
  bus.Sub<Ping>(&a, [this](Ping p) {
    journal.push_back("A:ping" + std::to_string(p.value));
    // Fires from inside a delivery. Ping 1 reaches A, which sends Pong 2 to C and then B; only
    // after that does Ping 1 go on to B.
    bus.Fire(Pong{p.value + 1});
  });
  bus.Sub<Ping>(&b, &Recorder::OnPing);
  bus.Sub<Pong>(&c, &Recorder::OnPong).Sub<Pong>(&b, &Recorder::OnPong);
  bus.Fire(Ping{1});
  EXPECT_EQ(journal, (std::vector<std::string>{"A:ping1", "C:pong2", "B:pong2", "B:ping1"}));
}

TEST_F(SignalBusTest, NestedFireOfTheSameTypeIsDeliveredInFull) {
  bus.Sub<Ping>(&a, [this](Ping p) {
    journal.push_back("A:ping" + std::to_string(p.value));
    // The condition ends the recursion: Ping 1 fires Ping 2, and Ping 2 fires nothing. The inner
    // fire serves both A and B before the outer one gets to B, hence 1, 2, 2, 1 in the journal.
    if (p.value == 1) bus.Fire(Ping{2});
  });
  bus.Sub<Ping>(&b, &Recorder::OnPing);
  bus.Fire(Ping{1});
  EXPECT_EQ(journal, (std::vector<std::string>{"A:ping1", "A:ping2", "B:ping2", "B:ping1"}));
}

TEST_F(SignalBusTest, SubscriptionWithoutReceiverIsWarnedAndNeverCalled) {
  LogCapture capture;
  // The cast gives the null pointer a class type, which a bare nullptr lacks and Sub needs to
  // match the method. The next line covers the other half: a valid receiver with a null method.
  bus.Sub<Ping>(static_cast<Recorder*>(nullptr), &Recorder::OnPing);
  bus.Sub<Ping>(&a, static_cast<void (Recorder::*)(Ping)>(nullptr));
  bus.Fire(Ping{1});
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(capture.Count(LogLevel::Warning, "never be called"), 2);
}

TEST_F(SignalBusTest, UnSubRemovesOneOccurrenceOfThatCallback) {
  // The list is A, B, A. Removing the first A leaves B, A, the order expected below; removing the
  // last one would leave A, B.
  bus.Sub<Ping>(&a, &Recorder::OnPing).Sub<Ping>(&b, &Recorder::OnPing).Sub<Ping>(&a, &Recorder::OnPing);
  bus.UnSub<Ping>(&a, &Recorder::OnPing);
  bus.Fire(Ping{1});
  EXPECT_EQ(journal, (std::vector<std::string>{"B:ping1", "A:ping1"}));

  journal.clear();
  bus.UnSub<Ping>(&a, &Recorder::OnPingRef);  // never subscribed: nothing changes
  bus.UnSub<Pong>(&a, &Recorder::OnPong);     // type never used
  // Takes out the two entries that are left, which also shows that the two calls above removed
  // neither.
  bus.UnSub<Ping>(&a, &Recorder::OnPing).UnSub<Ping>(&b, &Recorder::OnPing);
  bus.Fire(Ping{2});
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(bus.SubscriberCount<Ping>(), 0u);
}

TEST_F(SignalBusTest, SubscriberAddedDuringDeliveryWaitsForTheNextFire) {
  bool added = false;
  bus.Sub<Ping>(&a, [&](Ping p) {
    journal.push_back("A:ping" + std::to_string(p.value));
    // Without this flag each later fire would add another 64 subscriptions, and the count at the
    // end would not hold.
    if (!added) {
      added = true;
      // Enough subscriptions to make the list reallocate under the ongoing delivery.
      for (int i = 0; i < 64; ++i) bus.Sub<Ping>(&b, &Recorder::OnPingRef);
    }
  });
  bus.Sub<Ping>(&b, &Recorder::OnPing);
  bus.Fire(Ping{1});
  EXPECT_EQ(journal, (std::vector<std::string>{"A:ping1", "B:ping1"}));
  journal.clear();
  bus.Fire(Ping{2});
  // The two original subscribers plus the 64 added during the first fire; the flag is already set,
  // so the second fire adds none.
  EXPECT_EQ(journal.size(), 2u + 64u);
}

TEST_F(SignalBusTest, SubscriberRemovedDuringDeliveryIsNotCalledAfterwards) {
  Recorder c{"C", journal};
  bus.Sub<Ping>(&c, &Recorder::OnPing);
  // The list is C, A, B, and this callable is the middle entry. C has run by the time it is
  // removed, so its entry stays in the journal, while B is removed before its turn and never
  // appears.
  bus.Sub<Ping>(&a, [&](Ping) {
    journal.push_back("A");
    bus.UnSub<Ping>(&c, &Recorder::OnPing);  // earlier in the list: already served
    bus.UnSub<Ping>(&b, &Recorder::OnPing);  // later in the list: skipped from now on
  });
  bus.Sub<Ping>(&b, &Recorder::OnPing);
  bus.Fire(Ping{1});
  EXPECT_EQ(journal, (std::vector<std::string>{"C:ping1", "A"}));
  journal.clear();
  bus.Fire(Ping{2});
  EXPECT_EQ(journal, (std::vector<std::string>{"A"}));
  // Only the callable is left; its UnSub calls in the second fire find nothing to remove.
  EXPECT_EQ(bus.SubscriberCount<Ping>(), 1u);
}

TEST_F(SignalBusTest, SubscriberRemovingItselfDuringDeliveryIsSafe) {
  bus.Sub<Ping>(&a, &Recorder::OnPing);
  bus.Sub<Ping>(&b, [&](Ping) {
    journal.push_back("B-once");
    // Removes an entry that lies before the running one. The entry after it must still be served
    // exactly once in the same fire, so positions shifting under the loop may neither skip nor
    // repeat it. In the second fire this call finds nothing.
    bus.UnSub<Ping>(&a, &Recorder::OnPing);
  });
  bus.Sub<Ping>(&a, &Recorder::OnPingRef);
  bus.Fire(Ping{1}).Fire(Ping{2});
  EXPECT_EQ(journal, (std::vector<std::string>{"A:ping1", "B-once", "A:pingref1", "B-once", "A:pingref2"}));
}

TEST_F(SignalBusTest, ClearDropsEverySubscriptionAlsoDuringDelivery) {
  bus.Sub<Ping>(&a, [&](Ping) {
    journal.push_back("A");
    // Drops the list while one of its own callables is running. B gets nothing even from the
    // current fire, and the two fires that follow find no subscriber of either type.
    bus.Clear();
  });
  bus.Sub<Ping>(&b, &Recorder::OnPing).Sub<Pong>(&b, &Recorder::OnPong);
  bus.Fire(Ping{1}).Fire(Ping{2}).Fire(Pong{3});
  EXPECT_EQ(journal, (std::vector<std::string>{"A"}));
  EXPECT_EQ(bus.SubscriberCount<Ping>(), 0u);

  // The bus accepts subscriptions again after Clear, and Dispose then drops them as well. The
  // journal still holds just the entry from the first fire.
  bus.Sub<Pong>(&b, &Recorder::OnPong);
  bus.Dispose();
  bus.Fire(Pong{4});
  EXPECT_EQ(journal, (std::vector<std::string>{"A"}));
}

// A component receiver, for the liveness tests.
class PingListener : public engine::Component {
 public:
  void OnPing(Ping p) { received.push_back(p.value); }
  void Fail(Ping) { throw std::runtime_error("listener broke"); }
  std::vector<int> received;
};

class SignalBusComponentTest : public test_support::EngineTest {
 protected:
  // The returned pointer is usable only until its game object is destroyed.
  PingListener* MakeListener(const char* name) {
    return engine::GameObject::Create(name)->AddComponent<PingListener>();
  }
  SignalBus bus;
};

TEST_F(SignalBusComponentTest, DestroyedReceiverIsSkipped) {
  PingListener* first = MakeListener("First");
  PingListener* second = MakeListener("Second");
  // Two ways to subscribe: with the method as template argument, where the record type follows
  // from its parameter, or with the type named and the method passed as a value.
  bus.Sub<&PingListener::OnPing>(first).Sub<Ping>(second, &PingListener::OnPing);
  int callableRuns = 0;
  // The callable never touches first, yet it is bound to it as receiver, so it has to stop when
  // first is destroyed.
  bus.Sub<Ping>(first, [&](Ping) { ++callableRuns; });
  bus.Fire(Ping{1});
  EXPECT_EQ(first->received, std::vector<int>{1});
  EXPECT_EQ(second->received, std::vector<int>{1});

  // From here on first dangles, so the checks below read only second and the local counter.
  engine::DestroyImmediate(first->gameObject());
  bus.Fire(Ping{2});
  EXPECT_EQ(second->received, (std::vector<int>{1, 2}));
  EXPECT_EQ(callableRuns, 1);
  // Skipped subscriptions still count: the two bound to the destroyed listener remain in the list
  // beside the live one.
  EXPECT_EQ(bus.SubscriberCount<Ping>(), 3u);
}

TEST_F(SignalBusComponentTest, FailureNamesRecordReceiverTypeAndObject) {
  LogCapture capture;
  PingListener* cannon = MakeListener("Cannon");
  bus.Sub<&PingListener::Fail>(cannon);
  bus.Fire(Ping{1});
  ASSERT_EQ(capture.Count(LogLevel::Error), 1);
  const std::string line = capture.Entries().front().text;
  EXPECT_NE(line.find("PingListener"), std::string::npos) << line;
  EXPECT_NE(line.find("\"Cannon\""), std::string::npos) << line;
  EXPECT_NE(line.find("listener broke"), std::string::npos) << line;
}

TEST_F(SignalBusComponentTest, BusIsAnEngineObjectThatRefsCanHold) {
  // Compiles only if SignalBus is a type that Ref accepts, so the line is a check in itself.
  engine::Ref<SignalBus> ref = &bus;
  EXPECT_TRUE(ref);
  EXPECT_EQ(ref->name(), "SignalBus");
}

TEST(SignalTypeName, NamesNestedRecordTypesWithTheirOwner) {
  // The anonymous namespace is spelled by the compiler: "{anonymous}" (gcc), "(anonymous namespace)" (clang).
  const std::string_view nested = signal_detail::TypeName<Owner::Nested>();
  const std::string_view ping = signal_detail::TypeName<Ping>();
  EXPECT_TRUE(nested == "{anonymous}::Owner::Nested" || nested == "(anonymous namespace)::Owner::Nested") << nested;
  EXPECT_TRUE(ping == "{anonymous}::Ping" || ping == "(anonymous namespace)::Ping") << ping;
}

}  // namespace
