/*
 * Delivers each log line to standard output and to the registered sinks under one lock, so lines
 * from different threads do not mix. Write stamps an entry with the current frame, prints it if
 * that is enabled, then runs the sinks in order. One process-wide Registry holds the sinks and the
 * output switch. LogCapture uses the same path: its sink copies entries into a State of its own
 * until it is destroyed.
 */
#include "engine/core/log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {

struct Registry {
  std::mutex mutex;
  std::vector<std::pair<int, Log::Sink>> sinks;
  int nextHandle = 1;
  bool stdoutEnabled = true;
};

Registry& registry() {
  static Registry r;
  return r;
}

// Kept outside the registry's lock; it is a lone number that orders no other data, so relaxed
// access is enough.
std::atomic<std::int64_t> g_frame{0};

}  // namespace

std::string_view ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

std::string FormatLine(const LogEntry& entry) {
  return fmt::format("[frame {}] [{}] {}", entry.frame, ToString(entry.level), entry.text);
}

void Log::Write(LogLevel level, std::string_view text) {
  LogEntry entry{level, std::string(text), g_frame.load(std::memory_order_relaxed)};
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  if (r.stdoutEnabled) {
    fmt::print("{}\n", FormatLine(entry));
    std::fflush(stdout);
  }
  // The lock is still held here and the mutex is not recursive, so a sink must not call Write,
  // AddSink or RemoveSink.
  for (auto& [handle, sink] : r.sinks) sink(entry);
}

int Log::AddSink(Sink sink) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  int handle = r.nextHandle++;
  r.sinks.emplace_back(handle, std::move(sink));
  return handle;
}

void Log::RemoveSink(int handle) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  std::erase_if(r.sinks, [handle](const auto& s) { return s.first == handle; });
}

void Log::SetStdoutEnabled(bool enabled) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.stdoutEnabled = enabled;
}

void Log::SetFrame(std::int64_t frame) { g_frame.store(frame, std::memory_order_relaxed); }
std::int64_t Log::Frame() { return g_frame.load(std::memory_order_relaxed); }

struct LogCapture::State {
  mutable std::mutex mutex;
  std::vector<LogEntry> entries;
};

LogCapture::LogCapture(bool echo) : echo_(echo), state_(new State) {
  {
    // The inner block releases the lock before AddSink takes the same mutex.
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    wasStdout_ = r.stdoutEnabled;
    if (!echo_) r.stdoutEnabled = false;
  }
  State* s = state_;
  handle_ = Log::AddSink([s](const LogEntry& e) {
    std::lock_guard lock(s->mutex);
    s->entries.push_back(e);
  });
}

LogCapture::~LogCapture() {
  // The sink holds a raw pointer to the state, so it goes first: RemoveSink waits for a Write in
  // progress, and only then may the state be deleted.
  Log::RemoveSink(handle_);
  if (!echo_) Log::SetStdoutEnabled(wasStdout_);
  delete state_;
}

std::vector<LogEntry> LogCapture::Entries() const {
  std::lock_guard lock(state_->mutex);
  return state_->entries;
}

int LogCapture::Count(LogLevel level, std::string_view part) const {
  std::lock_guard lock(state_->mutex);
  int n = 0;
  for (const auto& e : state_->entries)
    if (e.level == level && (part.empty() || e.text.find(part) != std::string::npos)) ++n;
  return n;
}

bool LogCapture::Contains(std::string_view part) const {
  std::lock_guard lock(state_->mutex);
  for (const auto& e : state_->entries)
    if (e.text.find(part) != std::string::npos) return true;
  return false;
}

void LogCapture::Clear() {
  std::lock_guard lock(state_->mutex);
  state_->entries.clear();
}

}  // namespace engine
