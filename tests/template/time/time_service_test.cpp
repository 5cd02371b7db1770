/*
 * Checks the order in which a time service runs its updaters, how a changed delta travels through
 * one pass, and what happens when the list changes during a pass. Each updater writes its name and
 * the delta in milliseconds to a shared journal, and an optional action lets a test interfere from
 * inside the pass.
 */
#include "template/time/time_service.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Appends "name:deltaTime" to a shared journal and then runs an optional action.
class RecordingUpdater : public IUpdater {
 public:
  RecordingUpdater(std::string name, std::vector<std::string>& journal) : _name(std::move(name)), _journal(journal) {}
  void OnUpdate(float& deltaTime) override {
    _journal.push_back(_name + ":" + std::to_string(static_cast<int>(deltaTime * 1000)));
    // Runs after the entry is written, so an updater that changes the delta still records the
    // value it received.
    if (action) action(deltaTime);
  }
  std::function<void(float&)> action;

 private:
  std::string _name;
  std::vector<std::string>& _journal;
};

using Journal = std::vector<std::string>;

}  // namespace

TEST(TimeService, RunsUpdatersInOrderWithTheFrameTime) {
  Journal journal;
  RecordingUpdater a("a", journal), b("b", journal);
  TimeService service;
  service.Register(&a);
  service.Register(&b);
  service.Register(&a);  // twice: runs twice
  service.UpdateFromMono(0.016f);
  EXPECT_EQ(journal, (Journal{"a:16", "b:16", "a:16"}));
  journal.clear();
  service.UnRegister(&a);  // the first occurrence only
  service.UpdateFromMono(0.02f);
  EXPECT_EQ(journal, (Journal{"b:20", "a:20"}));
}

TEST(TimeService, DeltaChangeReachesLaterUpdatersForThisFrameOnly) {
  Journal journal;
  RecordingUpdater a("a", journal), b("b", journal), c("c", journal);
  // The delta is passed by reference along the list, so c sees 500 while a and b see 10. The
  // second pass starts from its own argument, and a sees 10 again.
  b.action = [](float& dt) { dt = 0.5f; };
  TimeService service;
  service.Register(&a);
  service.Register(&b);
  service.Register(&c);
  service.UpdateFromMono(0.01f);
  service.UpdateFromMono(0.01f);
  EXPECT_EQ(journal, (Journal{"a:10", "b:10", "c:500", "a:10", "b:10", "c:500"}));
}

TEST(TimeService, UpdaterRegisteredDuringAPassRunsInThatPass) {
  Journal journal;
  RecordingUpdater a("a", journal), late("late", journal);
  TimeService service;
  a.action = [&](float&) {
    // The journal has one entry only right after a's first run, so late is registered once.
    if (journal.size() == 1) service.Register(&late);
  };
  service.Register(&a);
  service.UpdateFromMono(0.001f);
  EXPECT_EQ(journal, (Journal{"a:1", "late:1"}));
}

TEST(TimeService, UpdaterRemovingItselfMakesTheNextSkipThatFrame) {
  Journal journal;
  RecordingUpdater a("a", journal), b("b", journal), c("c", journal);
  TimeService service;
  // With a at index 0 removed, b moves to index 0 while the pass goes on to index 1, which is now
  // c. So b misses this frame and runs again in the next one.
  a.action = [&](float&) { service.UnRegister(&a); };
  service.Register(&a);
  service.Register(&b);
  service.Register(&c);
  service.UpdateFromMono(0.001f);
  EXPECT_EQ(journal, (Journal{"a:1", "c:1"}));
  journal.clear();
  service.UpdateFromMono(0.001f);
  EXPECT_EQ(journal, (Journal{"b:1", "c:1"}));
}

TEST(TimeService, UnRegisterOfAStrangerChangesNothing) {
  Journal journal;
  RecordingUpdater a("a", journal), b("b", journal);
  TimeService service;
  service.Register(&a);
  // The updater was never registered; the call must neither fail nor remove a.
  service.UnRegister(&b);
  service.UpdateFromMono(0.001f);
  EXPECT_EQ(journal, (Journal{"a:1"}));
}
