#include "template/savable/local_file_interface.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/data_folder.h"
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

// Every byte comes back, from a single byte to more than one read's worth.
TEST(LocalFileInterface, ReadsBackEveryByteOfAnySize) {
  TempDir dir;
  LocalFileInterface file;
  for (const std::size_t n : {std::size_t{1}, std::size_t{2}, std::size_t{65536}, std::size_t{65537}, std::size_t{200000}}) {
    std::vector<std::uint8_t> content(n);
    for (std::size_t i = 0; i < n; ++i) content[i] = static_cast<std::uint8_t>(i * 7 + 1);
    const std::string path = dir.File("size" + std::to_string(n) + ".bin");
    file.WriteBytes(path, content);
    EXPECT_EQ(file.ReadBytes(path), content) << n << " bytes";
  }
}

// A path that cannot be opened for another reason than a missing file (here a file stands where a
// folder should be) fails at the open, naming the file, with no place in the data.
TEST(LocalFileInterface, UnopenablePathFailsAtTheOpen) {
  TempDir dir;
  LocalFileInterface file;
  file.WriteBytes(dir.File("plain.bin"), Content(4, 1));
  const std::string path = dir.File("plain.bin/save.bin");
  try {
    file.ReadBytes(path);
    FAIL() << "no error";
  } catch (const SaveFileError& e) {
    EXPECT_EQ(e.Path(), path);
    EXPECT_EQ(e.Offset(), -1);
    EXPECT_EQ(e.Detail().rfind("cannot open for reading: ", 0), 0u) << e.Detail();
  }
}

TEST(LocalFileInterface, FailedReadAndWriteHaveNoPlaceInTheData) {
  TempDir dir;
  LocalFileInterface file;
  try {
    file.ReadBytes(dir.Path().string());
    FAIL() << "read a folder";
  } catch (const SaveFileError& e) {
    EXPECT_EQ(e.Offset(), 0);  // the read failed before the first byte
    EXPECT_EQ(e.Detail().rfind("read failed: ", 0), 0u) << e.Detail();
  }
  try {
    file.WriteBytes(dir.File("no/such/folder/save.bin"), Content(4, 1));
    FAIL() << "wrote into a missing folder";
  } catch (const SaveFileError& e) {
    EXPECT_EQ(e.Offset(), -1);
  }
}

namespace {

// The lowest descriptor number the process would get next.
int LowestFreeDescriptor() {
  const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ::close(fd);
  return fd;
}

}  // namespace

// Reading leaves no descriptor open, whether the file is read, missing or fails to read.
TEST(LocalFileInterface, ReadingClosesItsDescriptorOnEveryPath) {
  TempDir dir;
  LocalFileInterface file;
  const std::string path = dir.File("save.bin");
  file.WriteBytes(path, Content(10, 3));
  const int before = LowestFreeDescriptor();
  EXPECT_EQ(file.ReadBytes(path), Content(10, 3));
  EXPECT_EQ(LowestFreeDescriptor(), before);
  EXPECT_TRUE(file.ReadBytes(dir.File("none.bin")).empty());
  EXPECT_EQ(LowestFreeDescriptor(), before);
  EXPECT_THROW(file.ReadBytes(dir.Path().string()), SaveFileError);
  EXPECT_EQ(LowestFreeDescriptor(), before);
}

// A process started with its standard input closed gets descriptor 0 for the save file: that is
// a file like any other, read and then closed.
TEST(LocalFileInterface, ReadsThroughDescriptorZero) {
  TempDir dir;
  LocalFileInterface file;
  const std::string path = dir.File("save.bin");
  file.WriteBytes(path, Content(5, 8));
  const int savedStdin = ::fcntl(0, F_DUPFD_CLOEXEC, 3);
  ASSERT_GE(savedStdin, 0);
  ::close(0);
  ASSERT_EQ(LowestFreeDescriptor(), 0);
  std::vector<std::uint8_t> read;
  std::string error;
  try {
    read = file.ReadBytes(path);
  } catch (const std::exception& e) {
    error = e.what();
  }
  const bool zeroClosed = ::fcntl(0, F_GETFD) == -1;
  ::dup2(savedStdin, 0);
  ::close(savedStdin);
  EXPECT_EQ(error, "");
  EXPECT_EQ(read, Content(5, 8));
  EXPECT_TRUE(zeroClosed) << "descriptor 0 was left open";
}

// The data folder lost to another copy (its lock file deleted and locked anew by someone else):
// the save store's writes stop there, as the preferences' do, and the other copy's file stays.
TEST(LocalFileInterface, WritesNothingOnceTheDataFolderBelongsToAnotherCopy) {
  TempDir dir;
  LocalFileInterface file;
  const std::string path = dir.File("rewards.sav");
  engine::DataFolderLock mine(dir.Path().string());
  ASSERT_EQ(mine.state(), engine::DataFolderLock::State::Held);
  engine::DataFolderGuard::Install(&mine);
  file.WriteBytes(path, Content(4, 1));
  std::filesystem::remove(std::filesystem::path(dir.Path()) / engine::DataFolderLock::kFileName);
  engine::DataFolderLock theirs(dir.Path().string());  // a second copy starts on the folder
  ASSERT_EQ(theirs.state(), engine::DataFolderLock::State::Held);
  EXPECT_THROW(file.WriteBytes(path, Content(4, 2)), SaveFileError);
  EXPECT_EQ(file.ReadBytes(path), Content(4, 1));
  engine::DataFolderGuard::Install(nullptr);
}
