// The save store: saves per second in memory, and one full write of a store holding 1,000 entries
// per table (encode + atomic replace with fsync), against writing the same bytes with one plain
// write() call.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>

#include "template/savable/local_file_interface.h"
#include "template/savable/savable_api.h"
#include "template/savable/savable_api_utils.h"
#include "template/savable/savable_container.h"
#include "template/savable/savable_thread.h"

namespace {

class DiscardFiles : public IFileInterface {
 public:
  void WriteBytes(const std::string&, std::span<const std::uint8_t>) override {}
  std::vector<std::uint8_t> ReadBytes(const std::string&) override { return {}; }
};


::DataSource ThousandPerTable() {
  ::DataSource d;
  for (std::uint16_t i = 0; i < 1000; ++i) {
    SavableAPIUtils::Update<std::int32_t>(d.CountInts, d.IntIds, d.Ints, i, i * 7);
    SavableAPIUtils::Update<std::uint32_t>(d.CountUInts, d.UIntIds, d.UInts, i, i * 11u);
    SavableAPIUtils::Update<std::int64_t>(d.CountLong, d.LongIds, d.Longs, i, i * 1'000'000'007LL);
    SavableAPIUtils::Update<std::uint64_t>(d.CountULong, d.ULongIds, d.ULongs, i, i * 3ull);
    SavableAPIUtils::Update<float>(d.CountFloat, d.FloatIds, d.Floats, i, static_cast<float>(i) * 0.5f);
    SavableAPIUtils::Update<double>(d.CountDouble, d.DoubleIds, d.Doubles, i, i / 3.0);
    SavableAPIUtils::Update<std::string>(d.CountString, d.StringIds, d.Strings, i, "player-name-" + std::to_string(i));
  }
  return d;
}

std::string BenchFile() { return (std::filesystem::temp_directory_path() / "bench_savable.bin").string(); }

void BM_SaveIntInMemory(benchmark::State& state) {
  DiscardFiles files;
  SavableAPI store({"unused"}, files);
  for (std::uint16_t i = 0; i < 100; ++i) store.SaveInt(i, i);
  std::int32_t v = 0;
  for (auto _ : state) {
    store.SaveInt(static_cast<std::uint16_t>(v % 100), v);
    ++v;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SaveIntInMemory);

void BM_SaveStringInMemory(benchmark::State& state) {
  DiscardFiles files;
  SavableAPI store({"unused"}, files);
  for (std::uint16_t i = 0; i < 100; ++i) store.SaveString(i, "x");
  const std::string value = "a value of some length";
  std::uint16_t i = 0;
  for (auto _ : state) store.SaveString(static_cast<std::uint16_t>(i++ % 100), value);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SaveStringInMemory);

void BM_EncodeThousandPerTable(benchmark::State& state) {
  const ::DataSource d = ThousandPerTable();
  std::size_t size = 0;
  for (auto _ : state) {
    auto bytes = SavableThread::Encode(d);
    size = bytes.size();
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_EncodeThousandPerTable)->Unit(benchmark::kMicrosecond);

// The worker's whole write: copy and encode under the lock, then temp file, fsync, rename.
void BM_FullWriteThousandPerTable(benchmark::State& state) {
  LocalFileInterface file;
  FixedSavableRecord holder(ThousandPerTable());
  SavableThread thread({BenchFile()}, file, holder);
  for (auto _ : state) thread.WriteFile();
  std::filesystem::remove(BenchFile());
}
BENCHMARK(BM_FullWriteThousandPerTable)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Reference: the same bytes with one plain write() into the file, truncated in place, no fsync.
void BM_PlainWriteSameBytes(benchmark::State& state) {
  const auto bytes = SavableThread::Encode(ThousandPerTable());
  for (auto _ : state) {
    const int fd = ::open(BenchFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
    ::close(fd);
  }
  std::filesystem::remove(BenchFile());
}
BENCHMARK(BM_PlainWriteSameBytes)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Reference with durability: the plain write followed by fsync, to show where the time goes.
void BM_PlainWriteSameBytesWithFsync(benchmark::State& state) {
  const auto bytes = SavableThread::Encode(ThousandPerTable());
  for (auto _ : state) {
    const int fd = ::open(BenchFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
    ::fsync(fd);
    ::close(fd);
  }
  std::filesystem::remove(BenchFile());
}
BENCHMARK(BM_PlainWriteSameBytesWithFsync)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
