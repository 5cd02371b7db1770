#include "engine/core/prefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/save_health.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Reads in binary mode so that comparisons are byte for byte. A file that cannot be opened gives
// an empty string, the same as an empty file.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces the whole content but creates no parent folder, so the folder must exist already.
void WriteFile(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side apart, and the test name separates
    // tests within one process. A parameterized test has a slash in its name, which makes the path
    // nested and create_directories necessary.
    dir_ = fs::temp_directory_path() /
           ("cannon_prefs_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Has to be read before SetDataDirectory replaces it, as TearDown needs the old value.
    previous_ = Prefs::DataDirectory();
    Prefs::SetWriteThrough(true);
    Prefs::SetDataDirectory(dir_.string());
  }
  void TearDown() override {
    // A test may have switched write-through off, and the setting would carry over to the next
    // one.
    Prefs::SetWriteThrough(true);
    Prefs::SetDataDirectory(previous_);  // leave no store pointing at dir_
    fs::remove_all(dir_);
  }
  // Drops the in-memory store and reads the file again, as a new run would.
  void Reopen() { Prefs::SetDataDirectory(dir_.string()); }
  fs::path file() const { return dir_ / "prefs.json"; }

  fs::path dir_;
  std::string previous_;
};

TEST_F(PrefsTest, WalkthroughValuesSurviveARestart) {
  EXPECT_EQ(Prefs::GetInt("CurrentScene", 1), 1);
  EXPECT_FALSE(Prefs::HasKey("CurrentScene"));
  EXPECT_FALSE(fs::exists(file()));  // reading defaults writes nothing

  Prefs::SetInt("CurrentScene", 3);
  Prefs::SetInt("PlayerMoney", -200);
  EXPECT_TRUE(fs::exists(file()));  // write-through
  EXPECT_EQ(Prefs::FilePath(), file().string());

  Reopen();
  EXPECT_EQ(Prefs::GetInt("CurrentScene", 1), 3);
  EXPECT_EQ(Prefs::GetInt("PlayerMoney"), -200);
  // No Save follows: with write-through on, the deletion itself must reach the file for the
  // reopened store to miss the key.
  Prefs::DeleteKey("CurrentScene");
  Reopen();
  EXPECT_FALSE(Prefs::HasKey("CurrentScene"));
  EXPECT_TRUE(Prefs::HasKey("PlayerMoney"));
  Prefs::DeleteAll();
  Reopen();
  EXPECT_FALSE(Prefs::HasKey("PlayerMoney"));
}

// Covers both ends of the int range and an empty key. The minimum is written as a subtraction
// because 2147483648 does not fit an int, so its negation would have a wider type.
TEST_F(PrefsTest, KeysWithOddCharactersRoundTrip) {
  Prefs::SetInt("a \"quoted\"/key\n", 2147483647);
  Prefs::SetInt("", -2147483647 - 1);
  Reopen();
  EXPECT_EQ(Prefs::GetInt("a \"quoted\"/key\n"), 2147483647);
  EXPECT_EQ(Prefs::GetInt(""), -2147483647 - 1);
}

TEST_F(PrefsTest, WithoutWriteThroughOnlySaveWrites) {
  Prefs::SetWriteThrough(false);
  Prefs::SetInt("Coins", 5);
  EXPECT_FALSE(fs::exists(file()));
  EXPECT_TRUE(Prefs::Save());
  // Drops the value held in memory, so the 5 read next can only come from the file that Save
  // wrote.
  Reopen();
  EXPECT_EQ(Prefs::GetInt("Coins"), 5);
}

// Five write-through saves must leave prefs.json as the only entry, and its text must pass the
// store's own check.
TEST_F(PrefsTest, SaveLeavesNoTemporaryFiles) {
  for (int i = 0; i < 5; ++i) Prefs::SetInt("Coins", i);
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++entries;
  EXPECT_EQ(entries, 1);
  std::string reason;
  EXPECT_TRUE(Prefs::CheckText(ReadFile(file()), &reason)) << reason;
}

TEST_F(PrefsTest, FailedWriteKeepsTheValuesInMemoryAndTriesAgain) {
  Prefs::SetInt("Coins", 1);
  // A non-empty folder where the file goes makes the replacing rename fail.
  fs::remove(file());
  fs::create_directories(file() / "inside");
  {
    LogCapture log;
    Prefs::SetInt("Coins", 9);
    // The write-through attempt inside SetInt must log one error that names the file.
    EXPECT_EQ(log.Count(LogLevel::Error, file().string()), 1);
  }
  EXPECT_EQ(Prefs::GetInt("Coins"), 9);
  {
    LogCapture log;
    EXPECT_FALSE(Prefs::Save());
  }
  int entries = 0;  // the folder only: no temporary file left behind
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++entries;
  EXPECT_EQ(entries, 1);
  fs::remove_all(file());
  // No value was set since the failure, so the store must still know that 9 is unwritten. A Save
  // that took the failed attempt as done would write nothing, and the reopened store would not
  // return 9.
  EXPECT_TRUE(Prefs::Save());  // the next save tries again
  Reopen();
  EXPECT_EQ(Prefs::GetInt("Coins"), 9);
}

// A save that fails puts up the player's notice (with the reason) until a save of the file
// succeeds again; the values stay in memory meanwhile.
TEST_F(PrefsTest, FailedSaveRaisesTheNoticeUntilASaveSucceeds) {
  SaveHealth::Reset();
  Prefs::SetInt("Coins", 1);
  EXPECT_EQ(SaveHealth::Notice(), "");
  fs::remove(file());
  fs::create_directories(file() / "inside");
  {
    LogCapture log;
    Prefs::SetInt("Coins", 2);
    Prefs::SetInt("Coins", 3);
  }
  const std::string notice = SaveHealth::Notice();
  EXPECT_NE(notice.find("Progress is not being saved"), std::string::npos) << notice;
  EXPECT_NE(notice.find("cannot replace the file"), std::string::npos) << notice;  // what failed, as the log says
  fs::remove_all(file());
  Prefs::SetInt("Coins", 4);
  EXPECT_EQ(SaveHealth::Notice(), "");
  Reopen();
  EXPECT_EQ(Prefs::GetInt("Coins"), 4);
}

// A kept damaged file is never replaced: each later one takes the next free name, and whatever
// already has a name (here a folder) is left alone.
TEST_F(PrefsTest, EachDamagedFileIsKeptUnderItsOwnNumberedName) {
  // Occupies the first numbered name in advance. The three rounds then keep their files as
  // prefs.json.damaged, .2 and .3, skipping .1.
  fs::create_directories(dir_ / "prefs.json.damaged.1" / "inside");
  for (const char* text : {"garbage one", "garbage two", "garbage three"}) {
    WriteFile(file(), text);
    Reopen();
    EXPECT_EQ(Prefs::GetInt("Coins", 3), 3);
    // This write is what moves the damaged file aside; reading alone leaves it in place. It also
    // leaves a good file behind, which the next round overwrites with garbage.
    Prefs::SetInt("Coins", 5);
    EXPECT_EQ(Prefs::FailedSaves(), 0);
  }
  EXPECT_EQ(ReadFile(dir_ / "prefs.json.damaged"), "garbage one");
  EXPECT_TRUE(fs::is_directory(dir_ / "prefs.json.damaged.1" / "inside"));
  EXPECT_EQ(ReadFile(dir_ / "prefs.json.damaged.2"), "garbage two");
  EXPECT_EQ(ReadFile(dir_ / "prefs.json.damaged.3"), "garbage three");
  Reopen();
  EXPECT_EQ(Prefs::GetInt("Coins"), 5);
}

// A save that cannot be written (the folder's place is taken by a file) fails, is counted, and
// the values stay in memory.
TEST_F(PrefsTest, FailedSaveIsCountedAndValuesStayInMemory) {
  // A regular file cannot have a folder below it, so creating blocked/data fails whatever rights
  // the test runs with.
  const fs::path blocked = dir_ / "blocked";
  WriteFile(blocked, "a file where the folder should be");
  Prefs::SetDataDirectory((blocked / "data").string());
  {
    LogCapture log;
    Prefs::SetInt("Coins", 5);
    EXPECT_FALSE(Prefs::Save());
    EXPECT_GE(log.Count(LogLevel::Error), 1);
  }
  EXPECT_EQ(Prefs::FailedSaves(), 2);  // the write-through and the explicit save
  EXPECT_EQ(Prefs::GetInt("Coins"), 5);
  // Changing the directory also starts the failure count again from zero.
  Prefs::SetDataDirectory(dir_.string());
  EXPECT_EQ(Prefs::FailedSaves(), 0);
}

// The text is a C string and ends at its first zero byte, so a case cannot contain one.
struct DamagedCase {
  const char* name;
  const char* text;
};
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

// PrefsTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PrefsDamaged : public PrefsTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(PrefsDamaged, ReadsAsDefaultsWarnsOnceAndKeepsTheFileUntilTheNextSave) {
  const std::string text = GetParam().text;
  WriteFile(file(), text);
  Reopen();
  {
    // The capture starts after Reopen and still has to see the warning, so the file is read at the
    // first access and not when the directory is set. Three reads follow, yet only one may warn.
    LogCapture log;
    EXPECT_EQ(Prefs::GetInt("CurrentScene", 1), 1);
    EXPECT_FALSE(Prefs::HasKey("Coins"));
    EXPECT_EQ(Prefs::GetInt("Coins", 7), 7);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, file().string()), 1);
  }
  EXPECT_TRUE(Prefs::Save());  // nothing changed: nothing written
  EXPECT_EQ(ReadFile(file()), text);

  // The first real change causes a write, and the damaged text must be under its new name before
  // the fresh file takes its place.
  Prefs::SetInt("Coins", 4);
  EXPECT_EQ(ReadFile(dir_ / "prefs.json.damaged"), text);
  Reopen();
  LogCapture log;
  EXPECT_EQ(Prefs::GetInt("Coins"), 4);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

// The two range rows lie one step outside int: 2147483648 and -2147483649. Truncated lacks its two
// closing braces. DuplicateKey must refuse the file rather than choose between 1 and 2.
INSTANTIATE_TEST_SUITE_P(
    Table, PrefsDamaged,
    ::testing::Values(
        DamagedCase{"Empty", ""},
        DamagedCase{"Truncated", R"({"format": "cannon-prefs", "version": 1, "ints": {"Coins": 3)"},
        DamagedCase{"Binary", "\x01\xff\xfe garbage"},
        DamagedCase{"NotAnObject", "[1, 2, 3]"},
        DamagedCase{"WrongFormat", R"({"format": "other", "version": 1, "ints": {}})"},
        DamagedCase{"FutureVersion", R"({"format": "cannon-prefs", "version": 2, "ints": {}})"},
        DamagedCase{"IntsMissing", R"({"format": "cannon-prefs", "version": 1})"},
        DamagedCase{"IntsNotObject", R"({"format": "cannon-prefs", "version": 1, "ints": [1]})"},
        DamagedCase{"ValueNotInteger", R"({"format": "cannon-prefs", "version": 1, "ints": {"Coins": "3"}})"},
        DamagedCase{"ValueFraction", R"({"format": "cannon-prefs", "version": 1, "ints": {"Coins": 1.5}})"},
        DamagedCase{"ValueTooLarge", R"({"format": "cannon-prefs", "version": 1, "ints": {"Coins": 2147483648}})"},
        DamagedCase{"DuplicateKey", R"({"format": "cannon-prefs", "version": 1, "ints": {"Coins": 1, "Coins": 2}})"},
        DamagedCase{"ValueTooSmall", R"({"format": "cannon-prefs", "version": 1, "ints": {"Coins": -2147483649}})"}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return info.param.name; });

TEST(PrefsDefaults, DataDirectoryFollowsXdgThenHome) {
  std::string oldXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
  std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("XDG_DATA_HOME", "/xdg", 1);
  EXPECT_EQ(Prefs::DefaultDataDirectory(), "/xdg/cannon");
  ::setenv("XDG_DATA_HOME", "relative", 1);  // relative values are ignored, as XDG asks
  ::setenv("HOME", "/home/p", 1);
  bool homeless = true;
  EXPECT_EQ(Prefs::DefaultDataDirectory(&homeless), "/home/p/.local/share/cannon");
  EXPECT_FALSE(homeless);
  // Neither: a folder under the current one, and the caller is told so that it can say where.
  ::unsetenv("XDG_DATA_HOME");
  ::unsetenv("HOME");
  EXPECT_EQ(Prefs::DefaultDataDirectory(&homeless), "cannon-data");
  EXPECT_TRUE(homeless);
  if (oldXdg.empty()) ::unsetenv("XDG_DATA_HOME"); else ::setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
  ::setenv("HOME", oldHome.c_str(), 1);
}

}  // namespace
}  // namespace engine
