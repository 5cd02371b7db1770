// The data-folder lock across processes: a running copy of the game holds the folder, a second
// copy is refused without touching it, and a lock bypassed by deleting its file (or the whole
// folder) is found before the next save: taken back when nobody else holds the folder, else the
// copy stops saving and says so.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/data_folder.h"
#include "engine/core/prefs.h"
#include "engine/core/save_health.h"
#include "tests/support/run_cannon.h"

namespace {

namespace fs = std::filesystem;
using test_support::RunCannon;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every file of the folder but the lock file, with its bytes.
std::map<std::string, std::string> FilesOf(const fs::path& dir) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.path().filename() != engine::DataFolderLock::kFileName) files[e.path().filename().string()] = ReadAll(e.path());
  return files;
}

// A copy of the game running headless on `data` until stopped, its output in `log`.
class RunningCopy {
 public:
  RunningCopy(const fs::path& data, const fs::path& log) : data_(data) {
    const std::string cannon = std::string(CANNON_BINARY_DIR) + "/bin/cannon";
    pid_ = ::fork();
    if (pid_ == 0) {
      if (::chdir(CANNON_SOURCE_DIR) != 0) ::_exit(120);
      if (!::freopen(log.c_str(), "w", stdout)) ::_exit(121);
      ::dup2(::fileno(stdout), 2);
      ::execl(cannon.c_str(), "cannon", "--headless", "--data-dir", data.c_str(), nullptr);
      ::_exit(122);
    }
  }
  ~RunningCopy() { Stop(); }

  // True once the copy holds the folder's lock (at most 20 s).
  bool WaitHeld() const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      if (fs::exists(data_ / engine::DataFolderLock::kFileName) &&
          engine::DataFolderLock(data_.string()).state() == engine::DataFolderLock::State::InUse)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  bool Running() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }
  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  fs::path data_;
  pid_t pid_ = -1;
};

class DataFolderLockAcrossProcesses : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("cannon_lock_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    data_ = dir_ / "data";
    fs::create_directories(data_);
    engine::SaveHealth::Reset();
  }
  void TearDown() override {
    engine::Prefs::SetDataDirectory((dir_ / "unused").string());
    engine::DataFolderGuard::Install(nullptr);
    engine::SaveHealth::Reset();
    fs::remove_all(dir_);
  }
  fs::path dir_, data_;
};

// An autoplay range stores its first level at start: a copy refused on a folder another copy holds
// must not have written it (nor anything else) first.
TEST_F(DataFolderLockAcrossProcesses, RefusedAutoplayCopyLeavesTheRunningCopysFilesAlone) {
  std::ofstream(data_ / "prefs.json") << R"({"format": "cannon-prefs", "version": 1, "ints": {"CurrentScene": 5, "Coins": 7}})";
  RunningCopy running(data_, dir_ / "running.log");
  ASSERT_TRUE(running.WaitHeld()) << ReadAll(dir_ / "running.log");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // whatever it writes at start is written
  const auto before = FilesOf(data_);
  ASSERT_NE(before.at("prefs.json").find("\"CurrentScene\": 5"), std::string::npos) << before.at("prefs.json");

  for (const std::string& args : {std::string("--headless --autoplay --levels 2"), std::string("--headless --autoplay --levels 3-4"),
                                  std::string("--headless --level 2 --frames 5")}) {
    const auto r = RunCannon(args + " --data-dir '" + data_.string() + "'");
    EXPECT_EQ(r.code, 1) << args << "\n" << r.out;
    EXPECT_NE(r.out.find("is in use by another copy of the game"), std::string::npos) << r.out;
    EXPECT_EQ(FilesOf(data_), before) << args << ": the refused copy changed the folder";
  }
  EXPECT_TRUE(running.Running());
}

// The lock file (or the folder) deleted while this process holds it, and nobody else took the
// folder: the next save takes the lock back, writes, and a second copy is refused again.
TEST_F(DataFolderLockAcrossProcesses, BypassedLockIsTakenBackWhenNobodyHoldsTheFolder) {
  for (const bool wholeFolder : {false, true}) {
    SCOPED_TRACE(wholeFolder ? "the folder deleted" : "cannon.lock deleted");
    fs::create_directories(data_);
    engine::DataFolderLock lock(data_.string());
    ASSERT_EQ(lock.state(), engine::DataFolderLock::State::Held);
    engine::DataFolderGuard::Install(&lock);
    engine::Prefs::SetDataDirectory(data_.string());
    engine::Prefs::SetInt("Coins", 1);
    ASSERT_TRUE(fs::exists(data_ / "prefs.json"));

    if (wholeFolder) fs::remove_all(data_);
    else fs::remove(data_ / engine::DataFolderLock::kFileName);
    // The bypass: a second copy could start now.
    engine::Prefs::SetInt("Coins", 2);
    EXPECT_EQ(lock.state(), engine::DataFolderLock::State::Held);
    EXPECT_NE(ReadAll(data_ / "prefs.json").find("\"Coins\": 2"), std::string::npos) << ReadAll(data_ / "prefs.json");
    EXPECT_EQ(engine::Prefs::FailedSaves(), 0);
    EXPECT_EQ(engine::SaveHealth::Notice(), "");

    const auto second = RunCannon("--headless --frames 3 --data-dir '" + data_.string() + "'");
    EXPECT_EQ(second.code, 1) << second.out;
    EXPECT_NE(second.out.find("is in use by another copy of the game"), std::string::npos) << second.out;
    engine::Prefs::SetDataDirectory((dir_ / "unused").string());
    engine::DataFolderGuard::Install(nullptr);
  }
}

// The lock file (or the folder) deleted and a second copy started on the folder: this process
// finds it before its next save, stops saving for the rest of the run (the other copy's files stay
// as that copy wrote them) and says so on screen; the second copy runs on.
TEST_F(DataFolderLockAcrossProcesses, BypassedLockTakenByAnotherCopyStopsTheSaves) {
  for (const bool wholeFolder : {false, true}) {
    SCOPED_TRACE(wholeFolder ? "the folder deleted" : "cannon.lock deleted");
    fs::create_directories(data_);
    engine::DataFolderLock lock(data_.string());
    ASSERT_EQ(lock.state(), engine::DataFolderLock::State::Held);
    engine::DataFolderGuard::Install(&lock);
    engine::Prefs::SetDataDirectory(data_.string());
    engine::Prefs::SetInt("Coins", 1);

    if (wholeFolder) fs::remove_all(data_);
    else fs::remove(data_ / engine::DataFolderLock::kFileName);
    RunningCopy other(data_, dir_ / "other.log");
    ASSERT_TRUE(other.WaitHeld()) << ReadAll(dir_ / "other.log");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto theirs = FilesOf(data_);

    for (int coins : {2, 3}) engine::Prefs::SetInt("Coins", coins);
    EXPECT_FALSE(engine::Prefs::Save());
    EXPECT_EQ(FilesOf(data_), theirs) << "this copy undid the other copy's files";
    EXPECT_EQ(engine::Prefs::FailedSaves(), 3);
    EXPECT_NE(engine::SaveHealth::Notice().find("another copy of the game took over the data folder"), std::string::npos)
        << engine::SaveHealth::Notice();
    EXPECT_NE(lock.state(), engine::DataFolderLock::State::Held);
    // Stopped for good: the other copy ending does not let this one write over its progress.
    other.Stop();
    engine::Prefs::SetInt("Coins", 4);
    EXPECT_EQ(FilesOf(data_), theirs);
    EXPECT_EQ(engine::Prefs::GetInt("Coins"), 4);  // the values stay in memory

    engine::Prefs::SetDataDirectory((dir_ / "unused").string());
    engine::DataFolderGuard::Install(nullptr);
    engine::SaveHealth::Reset();
    fs::remove_all(data_);
  }
}

// Without HOME and XDG_DATA_HOME the data goes to a folder under the current one: said in one line
// naming the full place, not silently.
TEST_F(DataFolderLockAcrossProcesses, DataFolderWithoutAHomeIsLoggedWithItsPlace) {
  const std::string cmd = "cd '" + dir_.string() + "' && env -u HOME -u XDG_DATA_HOME '" + CANNON_BINARY_DIR +
                          "/bin/cannon' --headless --frames 3 --root '" + CANNON_SOURCE_DIR + "' 2>&1";
  std::string out;
  FILE* pipe = ::popen(cmd.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int status = ::pclose(pipe);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  EXPECT_NE(out.find("[warning] DATA: [cannon-data] neither HOME nor XDG_DATA_HOME is set; progress is kept in " +
                     (dir_ / "cannon-data").string()),
            std::string::npos)
      << out;
  EXPECT_TRUE(fs::is_directory(dir_ / "cannon-data"));
}

}  // namespace
