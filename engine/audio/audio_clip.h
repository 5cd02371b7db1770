#pragma once
// A decoded sound file.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// 16-bit PCM decoded from an Ogg Vorbis file (mono or stereo). Clips are shared: Load returns
/// the same clip for the same path for the life of the process. A clip that is heard in 3D must
/// be mono (OpenAL places mono sounds only; stereo ones play as they are).
class AudioClip {
 public:
  /// Decodes `path` (relative to the content root, ContentLoader::root()). On failure logs one
  /// error naming the file and the reason, the first time only, and returns nullptr, then and
  /// on every later call for the same path.
  static std::shared_ptr<AudioClip> Load(const std::string& path);
  /// Decodes the file at `fullPath` without caching or logging; nullptr and `error` on failure
  /// (missing, not a regular file, larger than 16 MB, not Ogg Vorbis, damaged, more than two
  /// channels, empty). Used by Load and the content check.
  static std::shared_ptr<AudioClip> Decode(const std::string& fullPath, std::string* error);
  /// Forgets every cached clip and failure (tests).
  static void ClearCache();
  /// Deletes every cached clip's OpenAL buffer (the device is closing); the samples stay.
  static void ReleaseAllBuffers();

  const std::string& path() const { return path_; }
  int channels() const { return channels_; }
  int sampleRate() const { return sampleRate_; }
  /// Sample frames (one per channel each).
  std::int64_t frames() const { return static_cast<std::int64_t>(samples_.size()) / channels_; }
  /// Length in seconds.
  double length() const { return double(frames()) / sampleRate_; }
  /// Interleaved samples.
  const std::vector<std::int16_t>& samples() const { return samples_; }

  /// The OpenAL buffer holding the samples, made on first use while the device is open; 0 when
  /// closed or when OpenAL refused it.
  unsigned buffer();
  /// Deletes the OpenAL buffer (the device is closing).
  void ReleaseBuffer();

 private:
  std::string path_;
  int channels_ = 1;
  int sampleRate_ = 44100;
  std::vector<std::int16_t> samples_;
  unsigned buffer_ = 0;
};

}  // namespace engine
