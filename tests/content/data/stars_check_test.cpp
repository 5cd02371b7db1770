// The star thresholds check of CI (scripts/stars.py check): it passes for the stored table and
// fails when a level changes so that its autoplay proof needs another number of shots.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tests/support/run_cannon.h"
#include "tests/support/test_scenes.h"

namespace {

namespace fs = std::filesystem;

struct ShellRun {
  int code = -1;
  std::string out;
};

ShellRun Shell(const std::string& cmd) {
  ShellRun r;
  FILE* pipe = popen((cmd + " 2>&1").c_str(), "r");
  if (!pipe) return r;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
  const int status = pclose(pipe);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string Read(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// An autoplay log whose level lines carry the stored pars (what a run that agrees would print).
std::string LogFromTable(const fs::path& root) {
  const nlohmann::json build = nlohmann::json::parse(Read(root / "content/build.json"));
  const nlohmann::json table = nlohmann::json::parse(Read(root / "content/data/stars.json"));
  std::string log;
  for (std::size_t i = 1; i < build["scenes"].size(); ++i)
    for (const auto& l : table["levels"])
      if (l["scene"] == build["scenes"][i])
        log += "[frame 1] [info] AUTOPLAY: level level=" + std::to_string(i) +
               " outcome=won shots=" + std::to_string(l["par"].get<int>()) + " coins=0 time=1s wall=0.1s\n";
  return log;
}

const std::string kScript = std::string(CANNON_SOURCE_DIR) + "/scripts/stars.py";

TEST(StarsCheck, PassesForARunThatAgreesWithTheStoredTable) {
  test_support::TempDir dir;
  const fs::path log = fs::path(dir.path()) / "autoplay.log";
  std::ofstream(log) << LogFromTable(CANNON_SOURCE_DIR);
  const ShellRun r = Shell("python3 '" + kScript + "' check '" + log.string() + "'");
  EXPECT_EQ(r.code, 0) << r.out;
}

TEST(StarsCheck, FailsWhenALevelChangesItsPar) {
  // A copy of the content in which level 4 (two cannons, par 2) is replaced by level 1's three
  // cannons; its autoplay proof then takes three shots.
  test_support::TempDir dir;
  const fs::path root = dir.path();
  fs::copy(fs::path(CANNON_SOURCE_DIR) / "content", root / "content", fs::copy_options::recursive);
  fs::copy_file(root / "content/levels/level1.json", root / "content/levels/finish_slowdown.json",
                fs::copy_options::overwrite_existing);
  const ShellRun proof = Shell("'" + std::string(CANNON_BINARY_DIR) + "/bin/cannon' --root '" + root.string() +
                          "' --headless --autoplay --levels 4 --data-dir '" + (root / "data").string() + "'");
  ASSERT_EQ(proof.code, 0) << proof.out;
  ASSERT_NE(proof.out.find("AUTOPLAY: level level=4 outcome=won shots=3"), std::string::npos) << proof.out;

  // The other levels as stored, level 4 as the fresh proof found it.
  std::string log;
  std::istringstream lines(LogFromTable(root));
  for (std::string line; std::getline(lines, line);)
    if (line.find("level=4 ") == std::string::npos) log += line + "\n";
  log += proof.out;
  std::ofstream(root / "autoplay.log") << log;

  const ShellRun r = Shell("python3 '" + kScript + "' --root '" + root.string() + "' check '" + (root / "autoplay.log").string() + "'");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_NE(r.out.find("content/levels/finish_slowdown.json: stored par 2, the fresh run gives 3"), std::string::npos)
      << r.out;

  // Rewriting the table from that run makes the check pass again.
  EXPECT_EQ(Shell("python3 '" + kScript + "' --root '" + root.string() + "' write '" + (root / "autoplay.log").string() + "'").code, 0);
  const ShellRun again = Shell("python3 '" + kScript + "' --root '" + root.string() + "' check '" + (root / "autoplay.log").string() + "'");
  EXPECT_EQ(again.code, 0) << again.out;
}

TEST(StarsCheck, ALostLevelInTheRunIsAnErrorNotNewThresholds) {
  test_support::TempDir dir;
  const fs::path log = fs::path(dir.path()) / "autoplay.log";
  std::string text = LogFromTable(CANNON_SOURCE_DIR);
  text.replace(text.find("outcome=won"), 11, "outcome=lost");
  std::ofstream(log) << text;
  const ShellRun r = Shell("python3 '" + kScript + "' check '" + log.string() + "'");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_NE(r.out.find("level 1 was lost"), std::string::npos) << r.out;
}

}  // namespace
