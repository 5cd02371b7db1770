// Clip decoding with libvorbisfile. What the main thread pays for a long clip: opening it (headers
// and declared length), one update's slice of its stream (two 8192-frame buffers, the most a voice
// decodes per frame) and, for the content check, decoding all of it; as the reference in the same
// run, decoding a short clip whole (what its first play costs). The long clip is a 10-minute
// stereo track made with sox and oggenc into the temporary folder (not committed: 5.7 MB).
// Run with --benchmark_enable_random_interleaving=true --benchmark_repetitions=5.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/detail/vorbis_stream.h"

namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The 10-minute track, made once per run: pink noise with a slow tremolo, low-passed, at oggenc's
// quality 3 (about 75 kbit/s, as music would be).
const std::string& LongTrack() {
  static const std::string bytes = [] {
    const fs::path ogg = fs::temp_directory_path() / "cannon_bench_10min.ogg";
    if (!fs::exists(ogg)) {
      const fs::path wav = fs::temp_directory_path() / "cannon_bench_10min.wav";
      const std::string cmd = "sox -n -r 44100 -c 2 -b 16 '" + wav.string() +
                              "' synth 600 pinknoise tremolo 2 60 lowpass 4000 vol 0.3 && oggenc -Q -q 3 -s 1234 -o '" +
                              ogg.string() + "' '" + wav.string() + "'";
      const int rc = std::system(cmd.c_str());
      fs::remove(wav);
      if (rc != 0) return std::string();
    }
    return Bytes(ogg);
  }();
  return bytes;
}

void DecodeShortClipWhole(benchmark::State& state) {
  const std::string bytes = Bytes(fs::path(CANNON_SOURCE_DIR) / "content/audio/sting_lose.ogg");
  std::int64_t frames = 0;
  for (auto _ : state) {
    std::string error;
    auto clip = engine::AudioClip::FromBytes(bytes, &error);
    if (!clip || clip->streamed()) state.SkipWithError("sting_lose.ogg is not decoded whole");
    frames += clip ? clip->frames() : 0;
  }
  state.counters["audio_s_per_s"] = benchmark::Counter(double(frames) / 44100, benchmark::Counter::kIsRate);
}
BENCHMARK(DecodeShortClipWhole)->Unit(benchmark::kMicrosecond);

void OpenLongClip(benchmark::State& state) {
  const std::string& bytes = LongTrack();
  if (bytes.empty()) return state.SkipWithError("sox or oggenc is missing");
  for (auto _ : state) {
    std::string error;
    auto clip = engine::AudioClip::FromBytes(bytes, &error);  // a copy of the bytes, as reading the file gives
    if (!clip || !clip->streamed()) state.SkipWithError(error.c_str());
  }
}
BENCHMARK(OpenLongClip)->Unit(benchmark::kMicrosecond);

void StreamSliceOfLongClip(benchmark::State& state) {
  const std::string& bytes = LongTrack();
  if (bytes.empty()) return state.SkipWithError("sox or oggenc is missing");
  std::string error;
  auto clip = engine::AudioClip::FromBytes(bytes, &error);
  auto stream = clip->OpenStream();
  std::vector<std::int16_t> buf(8192 * 2);
  std::int64_t frames = 0;
  for (auto _ : state) {
    for (int b = 0; b < 2; ++b) {
      int got = 0;
      while (got < 8192) {
        const int n = stream->Read(buf.data(), 8192 - got, &error);
        if (n <= 0) {
          stream->Rewind();
          continue;
        }
        got += n;
      }
      frames += got;
    }
  }
  state.counters["audio_s_per_s"] = benchmark::Counter(double(frames) / 44100, benchmark::Counter::kIsRate);
}
BENCHMARK(StreamSliceOfLongClip)->Unit(benchmark::kMicrosecond);

void CheckLongClip(benchmark::State& state) {
  const std::string& bytes = LongTrack();
  if (bytes.empty()) return state.SkipWithError("sox or oggenc is missing");
  std::string error;
  auto clip = engine::AudioClip::FromBytes(bytes, &error);
  std::vector<std::int16_t> buf(8192 * 2);
  for (auto _ : state) {
    auto stream = clip->OpenStream();
    while (stream->Read(buf.data(), 8192, &error) > 0) {
    }
  }
  state.counters["audio_s_per_s"] = benchmark::Counter(double(clip->frames()) / 44100, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(CheckLongClip)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
