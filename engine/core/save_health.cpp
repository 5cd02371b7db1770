/*
 * Keeps, behind one mutex, a map from each failing file to the reason of its latest failure; a
 * success erases the entry, and the notice is built from whatever is left.
 */
#include "engine/core/save_health.h"

#include <map>
#include <mutex>

#include <fmt/format.h>

namespace engine {
namespace {

struct State {
  std::mutex mutex;
  std::map<std::string, std::string> failing;  // file -> reason of its last failed save
};

State& S() {
  static State state;
  return state;
}

}  // namespace

void SaveHealth::Failed(const std::string& file, const std::string& reason) {
  std::lock_guard hold(S().mutex);
  S().failing[file] = reason;
}

void SaveHealth::Succeeded(const std::string& file) {
  std::lock_guard hold(S().mutex);
  S().failing.erase(file);
}

std::string SaveHealth::Notice() {
  std::lock_guard hold(S().mutex);
  if (S().failing.empty()) return {};
  // The map is sorted by file name, so with "a" and "b" both failing the reason of "a" is shown,
  // whichever failed first.
  return fmt::format("Progress is not being saved: {}", S().failing.begin()->second);
}

void SaveHealth::Reset() {
  std::lock_guard hold(S().mutex);
  S().failing.clear();
}

}  // namespace engine
