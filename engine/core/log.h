#pragma once
// The engine's log: info, warning and error lines, delivered to sinks in the order they are written.
//
// By default every line is written to standard output as "[frame N] [level] text", where N is the
// frame counter the frame loop publishes through SetFrame. Tests replace or add sinks (LogCapture).
// Thread-safe: a line written from a worker thread is delivered under a lock, whole.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace engine {

enum class LogLevel { Info, Warning, Error };

/// "info", "warning" or "error".
std::string_view ToString(LogLevel level);

/// One line of the log as sinks receive it.
struct LogEntry {
  LogLevel level = LogLevel::Info;  ///< info, warning or error
  std::string text;                 ///< the line, without the frame and level stamp
  std::int64_t frame = 0;  ///< frame counter when the line was written
};

/// The line as standard output shows it: "[frame N] [level] text" (no newline). Other outputs (the
/// browser's console) use the same text.
std::string FormatLine(const LogEntry& entry);

/// The process's log. Write and its shorthands may be called from any thread: each line reaches every
/// sink whole, in the order written. Sinks run under the log's lock, so a sink must not write to the log.
class Log {
 public:
  /// Receives every line written while it is added, on the writing thread, under the log's lock.
  using Sink = std::function<void(const LogEntry&)>;

  ///@{
  /// Writes one line at `level`, stamped with the published frame. The text should start with the
  /// subsystem ("PHYSICS: ..."), except the game's own fixed texts.
  static void Write(LogLevel level, std::string_view text);
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  ///@}

  ///@{
  /// As Info, Warning and Error, with the text formatted by fmt (checked at compile time).
  template <class... A>
  static void Infof(fmt::format_string<A...> f, A&&... a) { Info(fmt::format(f, std::forward<A>(a)...)); }
  template <class... A>
  static void Warningf(fmt::format_string<A...> f, A&&... a) { Warning(fmt::format(f, std::forward<A>(a)...)); }
  template <class... A>
  static void Errorf(fmt::format_string<A...> f, A&&... a) { Error(fmt::format(f, std::forward<A>(a)...)); }
  ///@}

  /// Adds a sink; returns a handle for RemoveSink. Sinks run in the order they were added.
  static int AddSink(Sink sink);
  /// Removes a sink; an unknown handle changes nothing.
  static void RemoveSink(int handle);
  /// Turns the default standard-output sink on or off (on at start).
  static void SetStdoutEnabled(bool enabled);
  /// Published by the frame loop at the start of each frame; stamped on every entry.
  static void SetFrame(std::int64_t frame);
  /// The frame last published.
  static std::int64_t Frame();
};

/// Records every log entry written while it is alive (and, unless echo is set, keeps them off
/// standard output). Use one per test to assert on levels and texts.
class LogCapture {
 public:
  /// Starts recording; with `echo` the lines also still reach standard output.
  explicit LogCapture(bool echo = false);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  /// A copy of the entries captured so far, in order.
  std::vector<LogEntry> Entries() const;
  /// Number of entries of that level (whose text contains `part`, when given).
  int Count(LogLevel level, std::string_view part = {}) const;
  /// True when some entry's text contains `part`.
  bool Contains(std::string_view part) const;
  /// Forgets the entries captured so far.
  void Clear();

 private:
  int handle_ = -1;
  bool echo_ = false;
  bool wasStdout_ = true;
  struct State;
  State* state_;
};

}  // namespace engine
