#pragma once
// Programmer errors: calls that the engine's own contract rules out (a negative time scale, a
// world stepped from inside its own contact handlers). They are checked with ENGINE_ASSERT, which
// goes through one settable handler. The default handler logs the failure at error level and
// returns, so play goes on with the documented fallback of the call; tests install a handler that
// records or fails. Bad data (content, saves, input files) is not a programmer error: it gets the
// loaders' messages instead.

#include <functional>
#include <string>

namespace engine {

/// One failed check, as the handler receives it.
struct AssertFailure {
  const char* condition = "";  ///< the checked expression as written
  const char* file = "";       ///< source file of the check (__FILE__)
  int line = 0;
  std::string message;  ///< what was wrong and what happens instead, with the subsystem prefix
};

/// Called on every failed ENGINE_ASSERT, on the thread that made the check.
using AssertHandler = std::function<void(const AssertFailure&)>;

/// Installs `handler` for every later failure and returns the one it replaces; nullptr restores
/// the default, which logs "<message> [programmer error: <condition> is false at <file>:<line>]"
/// at error level and returns. Set it from the main thread while no check runs on another thread.
AssertHandler SetAssertHandler(AssertHandler handler);

namespace detail {
/// Hands a failure to the current handler.
void AssertFailed(const char* condition, const char* file, int line, std::string message);
}  // namespace detail

}  // namespace engine

/// Checks `condition`; when it is false, hands it with `message` to the assert handler (by default:
/// one error line, and play goes on). Evaluates to the condition's value, so the caller can take the
/// fallback: `if (!ENGINE_ASSERT(dt > 0, "PHYSICS: ...; ignored.")) return;`. Checked in every build.
#define ENGINE_ASSERT(condition, message)                                                         \
  (static_cast<bool>(condition) ? true                                                          \
                                : (::engine::detail::AssertFailed(#condition, __FILE__, __LINE__, \
                                                                  (message)),                   \
                                   false))
