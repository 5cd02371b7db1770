// Every test executable keeps its preferences (and other player data) in a temporary folder of its
// own, so that no test reads or writes the real player's files under ~/.local/share/cannon.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/core/prefs.h"

namespace {

class PlayerDataSandbox : public ::testing::Environment {
 public:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("cannon_test_data_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    engine::Prefs::SetDataDirectory(dir_.string());
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

 private:
  std::filesystem::path dir_;
};

[[maybe_unused]] ::testing::Environment* const g_sandbox =
    ::testing::AddGlobalTestEnvironment(new PlayerDataSandbox);

}  // namespace
