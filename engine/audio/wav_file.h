#pragma once
// 16-bit PCM WAV files: the streaming writer behind --audio-out, and a reader for tests and tools.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// Appends interleaved 16-bit samples to a WAV file. The header's sizes are brought up to date
/// every second of audio and at Close, so a run that is killed leaves a playable file.
class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  /// Creates (replaces) the file. False with `error` when it cannot be written.
  bool Open(const std::string& path, int channels, int sampleRate, std::string* error);
  /// Appends `frames` sample frames (channels samples each).
  void Write(const std::int16_t* samples, int frames);
  /// Writes the final sizes and closes the file. Returns false when a write failed.
  bool Close();
  /// True between a successful Open and Close.
  bool isOpen() const { return file_ != nullptr; }
  /// Sample frames appended since Open.
  std::int64_t framesWritten() const { return frames_; }

 private:
  void PatchSizes();
  std::FILE* file_ = nullptr;
  int channels_ = 2;
  std::int64_t frames_ = 0;
  std::int64_t sincePatch_ = 0;
  int sampleRate_ = 44100;
  bool failed_ = false;
};

/// A WAV file read whole.
struct WavData {
  int channels = 0;    ///< 1 or 2 (0 before a read)
  int sampleRate = 0;  ///< frames per second
  std::vector<std::int16_t> samples;  ///< interleaved
  /// Sample frames held (samples / channels).
  std::int64_t frames() const { return channels ? std::int64_t(samples.size()) / channels : 0; }
};

/// Reads a 16-bit PCM WAV file; nullopt with `error` for anything else.
std::optional<WavData> ReadWav(const std::string& path, std::string* error);

}  // namespace engine
