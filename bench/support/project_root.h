#pragma once
// The project root of a benchmark program: the folder above the executable that holds
// content/build.json (build/bin/bench_x -> the source tree), else the current folder.

#include <filesystem>
#include <string>

namespace bench_support {

inline std::string ProjectRoot() {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (fs::path p = fs::read_symlink("/proc/self/exe", ec).parent_path(); !p.empty() && p != p.root_path();
       p = p.parent_path())
    if (fs::exists(p / "content" / "build.json", ec)) return p.string();
  return ".";
}

}  // namespace bench_support
