#include "template/savable/local_file_interface.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "template/savable/save_file_error.h"
#include "tests/template/savable/savable_test_support.h"

using savable_test::TempDir;

namespace {

std::vector<std::uint8_t> Content(std::size_t n, std::uint8_t fill) { return std::vector<std::uint8_t>(n, fill); }

}  // namespace

TEST(LocalFileInterface, MissingFileReadsEmpty) {
  TempDir dir;
  LocalFileInterface file;
  EXPECT_TRUE(file.ReadBytes(dir.File("none.bin")).empty());
}

TEST(LocalFileInterface, WritesExactlyTheBytesAndReplacesOldContent) {
  TempDir dir;
  LocalFileInterface file;
  const std::string path = dir.File("save.bin");
  file.WriteBytes(path, Content(1000, 7));
  file.WriteBytes(path, Content(3, 9));
  EXPECT_EQ(file.ReadBytes(path), Content(3, 9));
  // Only the file itself remains: no temporary left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 1);
}

// The new content arrives by rename: a second name for the old file keeps the old bytes whole.
TEST(LocalFileInterface, ReplacesTheFileByRenameNotInPlace) {
  TempDir dir;
  LocalFileInterface file;
  const std::string path = dir.File("save.bin");
  const std::string oldName = dir.File("old.bin");
  file.WriteBytes(path, Content(256, 1));
  std::filesystem::create_hard_link(path, oldName);
  file.WriteBytes(path, Content(512, 2));
  EXPECT_EQ(file.ReadBytes(oldName), Content(256, 1));
  EXPECT_EQ(file.ReadBytes(path), Content(512, 2));
}

TEST(LocalFileInterface, WriteIntoMissingFolderFailsNamingTheFile) {
  TempDir dir;
  LocalFileInterface file;
  const std::string path = dir.File("no/such/folder/save.bin");
  try {
    file.WriteBytes(path, Content(4, 1));
    FAIL() << "no error";
  } catch (const SaveFileError& e) {
    EXPECT_EQ(e.Path(), path);
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos);
  }
}

// The rename fails when a non-empty folder holds the name: the error names the file, the folder
// stays, and the temporary file is removed.
TEST(LocalFileInterface, FailedRenameLeavesNoTemporary) {
  TempDir dir;
  LocalFileInterface file;
  const std::string path = dir.File("save.bin");
  std::filesystem::create_directories(dir.Path() / "save.bin" / "inside");
  EXPECT_THROW(file.WriteBytes(path, Content(16, 6)), SaveFileError);
  EXPECT_TRUE(std::filesystem::is_directory(path));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 1);
}

TEST(LocalFileInterface, ReadingAFolderFails) {
  TempDir dir;
  LocalFileInterface file;
  EXPECT_THROW(file.ReadBytes(dir.Path().string()), SaveFileError);
}
