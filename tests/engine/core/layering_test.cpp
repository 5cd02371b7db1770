// The layers of the source tree: the engine includes no template or game code, the template no game
// code, and code outside a module never reaches into its detail headers or namespace.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Every "file: line" under `folder` whose text contains one of `needles`.
std::vector<std::string> Offenders(const std::string& folder, const std::vector<std::string>& needles) {
  std::vector<std::string> out;
  const fs::path root = fs::path(CANNON_SOURCE_DIR) / folder;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    std::ifstream in(entry.path());
    std::string line;
    for (int n = 1; std::getline(in, line); ++n)
      for (const std::string& needle : needles)
        if (line.find(needle) != std::string::npos)
          out.push_back(fs::relative(entry.path(), CANNON_SOURCE_DIR).string() + ":" + std::to_string(n) + ": " + line);
  }
  return out;
}

TEST(Layering, TheEngineIncludesNoTemplateOrGameCode) {
  EXPECT_EQ(Offenders("engine", {"#include \"template/", "#include \"project/"}), std::vector<std::string>{});
}

TEST(Layering, TheTemplateIncludesNoGameCode) {
  EXPECT_EQ(Offenders("template", {"#include \"project/"}), std::vector<std::string>{});
}

TEST(Layering, TemplateAndGameCodeNeverUseTheEnginesDetails) {
  for (const char* folder : {"template", "project"})
    EXPECT_EQ(Offenders(folder, {"engine::detail", "/detail/"}), std::vector<std::string>{}) << folder;
}

}  // namespace
