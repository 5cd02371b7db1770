// Kill test: a child process saves in a tight loop with a worker that writes on every pass, and is
// killed with SIGKILL at random moments. After every kill the file must decode cleanly and hold a
// state the store's memory was in at some moment (the store's guarantee, docs/savable.md), which
// only holds if a write can never leave a half-written file.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <thread>

#include "engine/core/log.h"
#include "template/savable/local_file_interface.h"
#include "template/savable/savable_api.h"
#include "template/savable/savable_thread.h"
#include "tests/template/savable/savable_test_support.h"

namespace {

constexpr std::uint16_t kCounterId = 1;
constexpr std::uint16_t kTextId = 2;

// A string whose length and letters follow the counter, so the file's size moves across buffer
// sizes (256 bytes to about 4 KiB) from one state to the next.
std::string TextFor(std::int64_t i) {
  if (i < 0) return "";
  return std::string(static_cast<std::size_t>((i * 37) % 3000), static_cast<char>('a' + i % 26));
}

[[noreturn]] void RunChild(const std::string& path) {
  try {
    engine::Log::SetStdoutEnabled(false);
    LocalFileInterface file;
    SavableAPI store({path}, file, std::chrono::milliseconds(0));
    for (std::int64_t i = store.GetLong(kCounterId) + 1;; ++i) {
      store.SaveLong(kCounterId, i);
      store.SaveString(kTextId, TextFor(i));
    }
  } catch (...) {
  }
  ::_exit(3);
}

}  // namespace

TEST(SavableCrash, FileSurvivesSigkillAtRandomMomentsFiftyTimes) {
  savable_test::TempDir dir;
  const std::string path = dir.File("crash.bin");
  {
    LocalFileInterface file;
    SavableAPI store({path}, file);
    store.SaveLong(kCounterId, 0);
    store.SaveString(kTextId, TextFor(0));
  }
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> delayUs(2000, 40000);
  std::int64_t last = 0;
  std::string lastText = TextFor(0);
  int killsWithTemporaryLeft = 0;
  for (int round = 0; round < 50; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) RunChild(path);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the child ended on its own, status " << status;

    LocalFileInterface file;
    const auto bytes = file.ReadBytes(path);
    engine::LogCapture log;
    ::DataSource d;
    ASSERT_NO_THROW(d = SavableThread::Decode(bytes, path)) << "round " << round;
    ASSERT_EQ(log.Count(engine::LogLevel::Warning), 0) << "round " << round << ": the file was cut short";
    ASSERT_EQ(d.CountLong, 1) << "round " << round;
    ASSERT_EQ(d.CountString, 1) << "round " << round;
    const std::int64_t k = d.Longs->front();
    const std::string& text = d.Strings->front();
    // The child starts from the file the last kill left, (last, lastText), and its memory then
    // passes through (last + 1, lastText), (last + 1, T(last + 1)), (last + 2, T(last + 1)),
    // (last + 2, T(last + 2)), ...: each save is its own change, so a write may fall between the
    // counter and its text. The file holds one of those states (or the old file, when the child
    // wrote nothing). The text alone can lag the counter by more than one step when a child is
    // killed between its two saves and the next child's first write carries only its counter.
    const bool reachable = text == TextFor(k) || (k >= last + 2 && text == TextFor(k - 1)) ||
                           ((k == last || k == last + 1) && text == lastText);
    ASSERT_TRUE(reachable) << "round " << round << ": counter " << k << " (was " << last << "), text of "
                           << text.size() << " bytes (was " << lastText.size() << ")";
    ASSERT_GE(k, last) << "round " << round;
    last = k;
    lastText = text;

    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
      if (entry.path().filename() != "crash.bin") {
        ++killsWithTemporaryLeft;
        std::filesystem::remove(entry.path());
      }
    }
  }
  RecordProperty("KillsDuringAWrite", killsWithTemporaryLeft);
  RecordProperty("FinalCounter", static_cast<int>(last));
  std::printf("50 kills: %d left a temporary file (killed mid-write), counter reached %lld\n", killsWithTemporaryLeft,
              static_cast<long long>(last));
}
