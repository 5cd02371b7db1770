/*
 * Checks the lock that lets one holder at a time use a data folder, the test for a writable
 * folder, and the clean-up of leftover temporary files. The lock case forks real child processes,
 * since it must hold across processes and end with a killed one. The other cases compare the
 * reported state, reason or count with what is then on disk, mostly inside a temporary folder of
 * their own.
 */
#include "engine/core/data_folder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "tests/support/test_scenes.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// One holder at a time, also against another process; the lock goes with its holder, however it
// ends (a killed process leaves no stale lock).
TEST(DataFolderLockTest, OneHolderAtATimeAndFreedWhenTheHolderEnds) {
  test_support::TempDir dir;
  // Held through a pointer so that reset() can release it in the middle of the test.
  auto first = std::make_unique<DataFolderLock>(dir.path());
  ASSERT_EQ(first->state(), DataFolderLock::State::Held);
  // A second lock in the same process is refused too, and the end of this temporary must not free
  // the lock that first holds.
  EXPECT_EQ(DataFolderLock(dir.path()).state(), DataFolderLock::State::InUse);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child reports through its exit status, 0 for InUse. _exit skips the destructors and exit
  // handlers copied from the parent, so the child neither cleans up the folder nor goes on with
  // the test run.
  if (child == 0) ::_exit(DataFolderLock(dir.path()).state() == DataFolderLock::State::InUse ? 0 : 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another process could take a held lock";
  first.reset();
  // This temporary takes the lock and gives it up at the end of the statement, which leaves it
  // free for the next child.
  EXPECT_EQ(DataFolderLock(dir.path()).state(), DataFolderLock::State::Held);

  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    DataFolderLock lock(dir.path());
    ::pause();
    ::_exit(0);
  }
  // The parent is not told when the child has the lock, so it polls: up to 500 tries, 2000
  // microseconds apart, about one second in all.
  for (int i = 0; i < 500 && DataFolderLock(dir.path()).state() != DataFolderLock::State::InUse; ++i) ::usleep(2000);
  EXPECT_EQ(DataFolderLock(dir.path()).state(), DataFolderLock::State::InUse);
  ::kill(holder, SIGKILL);
  ::waitpid(holder, &status, 0);
  // waitpid has returned, so the killed child is gone and its lock must be free, though its
  // destructor never ran.
  EXPECT_EQ(DataFolderLock(dir.path()).state(), DataFolderLock::State::Held);
}

TEST(DataFolderLockTest, MissingFolderIsUnlockedWithTheReason) {
  std::string error;
  DataFolderLock lock("/nonexistent-cannon-folder/data", &error);
  // Unlocked is a state apart from InUse: no lock could be made, and nobody else is holding one.
  EXPECT_EQ(lock.state(), DataFolderLock::State::Unlocked);
  EXPECT_NE(error.find("/nonexistent-cannon-folder/data/cannon.lock"), std::string::npos) << error;
}

TEST(DataFolderTest, WritableCheckMakesTheFolderOrSaysWhyNot) {
  test_support::TempDir dir;
  // A plain file, used below once as the folder itself and once as the parent of a folder.
  std::ofstream(dir.path() + "/file") << "x";
  struct Case {
    std::string folder;
    std::string reason;  // empty: writable
  };
  const std::vector<Case> cases = {
      {dir.path() + "/new/nested", ""},
      {dir.path(), ""},
      {dir.path() + "/file", "Not a directory"},
      {dir.path() + "/file/data", "cannot create the folder"},
      {"", "no folder given"},
  };
  for (const auto& c : cases) {
    std::string reason;
    const bool ok = CheckFolderWritable(c.folder, &reason);
    // Success is expected exactly when the case gives no reason.
    EXPECT_EQ(ok, c.reason.empty()) << c.folder << ": " << reason;
    if (!c.reason.empty()) {
      EXPECT_NE(reason.find(c.reason), std::string::npos) << c.folder << ": " << reason;
    }
  }
  // Both missing levels, new and nested, were created by the check.
  EXPECT_TRUE(fs::is_directory(dir.path() + "/new/nested"));
  // The probe file is gone again.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() + "/new/nested"), fs::directory_iterator()), 0);
}

// Only the temporary files of the atomic writer go; everything else stays.
TEST(DataFolderTest, StaleTemporaryFilesAreRemovedAndNothingElse) {
  test_support::TempDir dir;
  const std::vector<std::string> stale = {"prefs.json.tmp123-0", "save.bin.tmp9-41"};
  // Near misses of the pattern ".tmp", digits, a dash, digits, end of name: notes.tmp has no
  // numbers, a.tmp12 no dash, and x.tmp1-2b ends in a letter.
  const std::vector<std::string> kept = {"prefs.json", "prefs.json.damaged", "notes.tmp", "a.tmp12", "x.tmp1-2b",
                                         "cannon.lock"};
  for (const auto& n : stale) std::ofstream(dir.path() + "/" + n) << "x";
  for (const auto& n : kept) std::ofstream(dir.path() + "/" + n) << "x";
  // The name fits the pattern but belongs to a folder, so it stays and the count below is 2, not
  // 3.
  fs::create_directories(dir.path() + "/folder.tmp1-1");
  EXPECT_EQ(RemoveStaleTemporaryFiles(dir.path()), 2);
  for (const auto& n : stale) EXPECT_FALSE(fs::exists(dir.path() + "/" + n)) << n;
  for (const auto& n : kept) EXPECT_TRUE(fs::exists(dir.path() + "/" + n)) << n;
  EXPECT_TRUE(fs::is_directory(dir.path() + "/folder.tmp1-1"));
  // A missing folder counts as nothing to remove.
  EXPECT_EQ(RemoveStaleTemporaryFiles(dir.path() + "/missing"), 0);
}

}  // namespace
}  // namespace engine
