/*
 * Checks that WriteFileAtomically either replaces a file whole or leaves the old one as it was,
 * with no temporary file left in the folder. Each test works in its own temporary folder, reads
 * results back through ReadFile and counts the folder's entries to spot leftovers. Failures are
 * provoked with folders that are missing or stand in the way.
 */
#include "engine/core/atomic_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/json_util.h"
#include "tests/support/test_scenes.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A file that cannot be read gives an empty string, so compare against text that is not empty to
// prove that the file exists.
std::string ReadFile(const fs::path& p) {
  std::string error;
  return json_util::ReadWholeFile(p.string(), &error).value_or("");
}

class AtomicFile : public ::testing::Test {
 protected:
  // Counts files and folders directly in dir_, without descending; a leftover temporary file
  // beside the target would raise the number.
  int Entries() const {
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++n;
    return n;
  }
  std::string File(const char* name) const { return (dir_ / name).string(); }

  // Must stay declared before dir_, which is initialised from it.
  test_support::TempDir temp_;
  fs::path dir_ = temp_.path();
};

TEST_F(AtomicFile, ReplacesTheContentByRenameAndLeavesNoTemporary) {
  const std::string path = File("data.bin");
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(path, std::string(1000, 'a'), &error)) << error;
  // Writing into the existing file would change the bytes under both names; a rename moves only
  // the name data.bin to a new file.
  fs::create_hard_link(path, File("old.bin"));  // a second name sees the old bytes whole
  // The explicit length 3 keeps the zero bytes; built from the bare literal, the string would be
  // empty.
  ASSERT_TRUE(WriteFileAtomically(path, std::string("\0b\0", 3), &error)) << error;
  EXPECT_EQ(ReadFile(path), std::string("\0b\0", 3));
  EXPECT_EQ(ReadFile(File("old.bin")), std::string(1000, 'a'));
  EXPECT_EQ(Entries(), 2);
}

TEST_F(AtomicFile, KeepsTheOldFileAsideWhenAsked) {
  const std::string path = File("prefs.json");
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(path, "old", &error)) << error;
  ASSERT_TRUE(WriteFileAtomically(path, "new", &error, path + ".damaged")) << error;
  EXPECT_EQ(ReadFile(path), "new");
  EXPECT_EQ(ReadFile(path + ".damaged"), "old");
  // No old file: nothing to keep, and the replacement still happens.
  ASSERT_TRUE(WriteFileAtomically(File("fresh.json"), "x", &error, File("fresh.json.damaged"))) << error;
  EXPECT_FALSE(fs::exists(File("fresh.json.damaged")));
}

// A killed run with the same process id may have left temporary files of the names this run
// uses; they do not block a write.
TEST_F(AtomicFile, LeftoverTemporaryOfAnEarlierProcessDoesNotBlockTheWrite) {
  const std::string path = File("save.bin");
  fs::create_directories(dir_ / "elsewhere");
  const fs::path target = dir_ / "elsewhere" / "keep.txt";
  { std::ofstream(target) << "untouched"; }
  // Occupies a wide range of numbers, because earlier writes in this process may already have used
  // the low ones. Odd numbers are links to keep.txt, so a write that followed one would destroy
  // "untouched".
  for (int n = 0; n < 2000; ++n) {
    const std::string stale = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(n);
    if (n % 2 == 0) {
      std::ofstream(stale) << "stale";
    } else {
      fs::create_symlink(target, stale);
    }
  }
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(path, "new", &error)) << error;
  EXPECT_EQ(ReadFile(path), "new");
  EXPECT_EQ(ReadFile(target), "untouched");
}

// Every failure names what failed, keeps the old file and removes the temporary file.
TEST_F(AtomicFile, FailuresKeepTheOldFileAndLeaveNoTemporary) {
  const std::string path = File("save.bin");
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(path, "old", &error)) << error;

  // A folder that is not empty cannot be replaced by a file, so moving the old file to this name
  // fails.
  fs::create_directories(dir_ / "aside" / "inside");
  EXPECT_FALSE(WriteFileAtomically(path, "new", &error, File("aside")));
  EXPECT_NE(error.find("cannot keep the old file aside"), std::string::npos) << error;
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(Entries(), 2);

  EXPECT_FALSE(WriteFileAtomically(File("missing/save.bin"), "new", &error));
  EXPECT_NE(error.find("cannot create the temporary file"), std::string::npos) << error;

  fs::create_directories(dir_ / "folder.bin" / "inside");
  EXPECT_FALSE(WriteFileAtomically(File("folder.bin"), "new", &error));
  EXPECT_NE(error.find("cannot replace the file"), std::string::npos) << error;
  // save.bin, aside and folder.bin; a fourth entry would be a temporary file.
  EXPECT_EQ(Entries(), 3);
}

}  // namespace
}  // namespace engine
