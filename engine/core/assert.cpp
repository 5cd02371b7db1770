/*
 * Hands each failed check to one process-wide handler. Installing a handler and fetching it for a
 * failure share one mutex, and with no handler set the failure becomes an error line in the log.
 */
#include "engine/core/assert.h"

#include <algorithm>
#include <mutex>
#include <string_view>
#include <utility>

#include "engine/core/log.h"

namespace engine {

namespace {
std::mutex& HandlerMutex() {
  static std::mutex m;
  return m;
}
AssertHandler& Handler() {
  static AssertHandler handler;
  return handler;
}
}  // namespace

AssertHandler SetAssertHandler(AssertHandler handler) {
  std::lock_guard<std::mutex> lock(HandlerMutex());
  return std::exchange(Handler(), std::move(handler));
}

namespace {
// "engine/core/time.cpp" rather than the build machine's absolute path.
const char* TreePath(const char* file) {
  const std::string_view path(file);
  // npos is the largest value, so min skips roots that are not found and keeps the earliest match:
  // "/build/engine/core/time.cpp" gives 6, and file + 7 starts at "engine".
  std::size_t first = std::string_view::npos;
  for (const char* root : {"/engine/", "/template/", "/project/", "/app/", "/tests/"})
    first = std::min(first, path.find(root));
  return first == std::string_view::npos ? file : file + first + 1;
}
}  // namespace

namespace detail {
void AssertFailed(const char* condition, const char* file, int line, std::string message) {
  AssertFailure failure{condition, TreePath(file), line, std::move(message)};
  AssertHandler handler;
  {
    // Only the copy is made under the lock, so a handler may install another handler or fail a
    // check itself without deadlocking.
    std::lock_guard<std::mutex> lock(HandlerMutex());
    handler = Handler();
  }
  if (handler) {
    handler(failure);
    return;
  }
  Log::Errorf("{} [programmer error: {} is false at {}:{}]", failure.message, failure.condition, failure.file,
              failure.line);
}
}  // namespace detail

}  // namespace engine
