// cannon --generate SEED --difficulty D --out FILE: a proven level written as a level file, the same
// bytes on every run; bad arguments and an unwritable file are refused with the reason.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/run_cannon.h"

namespace {

namespace fs = std::filesystem;

using test_support::RunCannon;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class GenerateCli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("cannon_generate_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// The written level validates and proves as any level file, and a second run writes the same bytes.
TEST_F(GenerateCli, WritesAProvenLevelTheSameEveryRun) {
  const fs::path a = dir_ / "a.json", b = dir_ / "b.json";
  auto r = RunCannon("--generate 4 --difficulty 3 --out '" + a.string() + "'");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("seed 4 difficulty 3: winnable in "), std::string::npos) << r.out;
  ASSERT_TRUE(fs::exists(a));
  auto again = RunCannon("--generate 4 --difficulty 3 --out '" + b.string() + "'");
  EXPECT_EQ(again.code, 0) << again.out;
  EXPECT_EQ(Slurp(a), Slurp(b));
  auto proven = RunCannon("--validate --prove '" + a.string() + "'");
  EXPECT_EQ(proven.code, 0) << proven.out;
  EXPECT_NE(proven.out.find(a.string() + ": winnable in "), std::string::npos) << proven.out;
}

struct BadCase {
  const char* name;
  std::string args;  // after the binary; DIR stands for the test's folder
  int code;  // the exit code; -1: any failure (the option parser's own codes)
  const char* says;
};

TEST_F(GenerateCli, BadArgumentsAreRefusedWithTheReason) {
  const BadCase cases[] = {
      {"difficulty above 10", "--generate 1 --difficulty 11 --out DIR/x.json", -1, "--difficulty"},
      {"no --out", "--generate 1 --difficulty 2", 2, "--generate needs --out FILE"},
      {"--out without --generate", "--out DIR/x.json", -1, "--out requires --generate"},
      {"seed not a number", "--generate lots --out DIR/x.json", -1, "--generate"},
      {"folder missing", "--generate 1 --difficulty 1 --out DIR/missing/x.json", 1, "--out "},
  };
  for (const BadCase& c : cases) {
    std::string args = c.args;
    for (auto at = args.find("DIR"); at != std::string::npos; at = args.find("DIR")) args.replace(at, 3, dir_.string());
    auto r = RunCannon(args);
    if (c.code < 0) {
      EXPECT_GT(r.code, 0) << c.name << "\n" << r.out;
    } else {
      EXPECT_EQ(r.code, c.code) << c.name << "\n" << r.out;
    }
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.name << "\n" << r.out;
  }
  EXPECT_FALSE(fs::exists(dir_ / "x.json"));
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

}  // namespace
