/*
 * Appends game events to a file as lines of JSON and reads them back. Report builds the object,
 * asks the data folder guard, creates the folder and passes the text to AppendLine, which closes
 * off an unfinished last line before writing. Read drops lines it cannot use, so damage to one
 * line leaves the others readable.
 */
#include "template/analytics/analytics_sink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/data_folder.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"

namespace {

// Shared by all Report calls; a refusal by the folder guard leaves it unchanged.
bool failureReported = false;

std::string UtcTimestamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // The remainder is the part within the second: 1700000000042 ms gives 42, printed as 042.
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  return fmt::format("{}.{:03}Z", text, millis);
}

// Appends `text` and a line break in one write, first ending a line an earlier cut-short append
// left open.
bool AppendLine(const std::string& path, std::string text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  struct stat st {};
  // Keeps this value when the file is empty or its end cannot be read, so no extra break is added.
  char last = '\n';
  if (::fstat(fd, &st) == 0 && st.st_size > 0) {
    // The append descriptor is write-only, so reading the last byte needs a second one.
    const int reader = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (reader >= 0) {
      if (::pread(reader, &last, 1, st.st_size - 1) != 1) last = '\n';
      ::close(reader);
    }
  }
  // After a cut line such as {"event":"lev the break leaves that fragment alone on its line, where
  // Read counts it as broken.
  if (last != '\n') text.insert(text.begin(), '\n');
  text += '\n';
  std::size_t done = 0;
  bool ok = true;
  while (ok && done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    // An interrupted write is retried; a partial one goes on from `done`.
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  // Closing comes first in the expression so that it also happens after a failed write.
  return (::close(fd) == 0) && ok;
}

}  // namespace

AnalyticsSink::Events AnalyticsSink::Read(const std::string& path) {
  Events out;
  std::ifstream in(path, std::ios::binary);
  for (std::string text; std::getline(in, text);) {
    if (text.empty()) continue;
    // The false turns exceptions off: bad text gives a discarded value instead.
    nlohmann::json event = nlohmann::json::parse(text, nullptr, false);
    if (event.is_discarded() || !event.is_object() || !event.contains("event")) {
      ++out.brokenLines;
      continue;
    }
    out.events.push_back(std::move(event));
  }
  return out;
}

std::string AnalyticsSink::FilePath() {
  return (std::filesystem::path(engine::Prefs::DataDirectory()) / "analytics.jsonl").string();
}

bool AnalyticsSink::Report(std::string_view event, int level, std::optional<int> score) {
  nlohmann::json line;
  line["event"] = event;
  line["level"] = level;
  if (score) line["score"] = *score;
  line["timestamp"] = UtcTimestamp();

  const std::string path = FilePath();
  // Not into a folder another copy of the game took over (the guard logs that once).
  if (std::string why; !engine::DataFolderGuard::MayWrite(&why)) return false;
  std::error_code ec;
  // The error is not checked here because a missing folder makes the open in AppendLine fail,
  // which is reported below.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  if (!AppendLine(path, line.dump())) {
    if (!failureReported) {
      engine::Log::Errorf("ANALYTICS: [{}] could not append the \"{}\" event; analytics events are dropped until a "
                          "write succeeds. Play goes on.",
                          path, event);
      failureReported = true;
    }
    return false;
  }
  failureReported = false;
  return true;
}
