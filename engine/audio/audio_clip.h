#pragma once
// A sound file: decoded whole when short, streamed when long.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

namespace audio_detail {
class VorbisStream;
}

/// An Ogg Vorbis clip (mono or stereo), decoded with Xiph's libvorbisfile. A clip of at most
/// 5 s (audio_detail::kWholeClipSeconds) is decoded whole into 16-bit PCM when loaded; a longer one
/// keeps only its file's bytes and each sound of it decodes its own stream a few buffers at a
/// time (music). No clip is longer than 20 minutes (audio_detail::kMaxClipSeconds). Clips are
/// shared: Load returns the same clip for the same path for the life of the process. A clip that
/// is heard in 3D must be mono (OpenAL places mono sounds only; stereo ones play as they are).
class AudioClip {
 public:
  /// Loads `path` (relative to the content root, ContentLoader::root()). On failure logs one
  /// error naming the file and the reason, the first time only, and returns nullptr, then and
  /// on every later call for the same path.
  static std::shared_ptr<AudioClip> Load(const std::string& path);
  /// Loads the file at `fullPath` without caching or logging; nullptr and `error` on failure
  /// (missing, not a regular file, larger than 16 MB, not Ogg Vorbis, damaged, truncated, more
  /// than two channels, an odd sample rate, longer than 20 minutes, empty). A streamed clip's
  /// samples are not decoded here: damage further in is found when it plays (or by Check).
  static std::shared_ptr<AudioClip> Decode(const std::string& fullPath, std::string* error);
  /// As Decode, from the file's bytes.
  static std::shared_ptr<AudioClip> FromBytes(std::string bytes, std::string* error);
  /// The content check: loads the file and decodes every sample once (a streamed clip's too,
  /// without keeping them). The answer is kept per file (path, size and modification time), so a
  /// clip that many sources name is decoded once, and again only after it changes.
  static bool Check(const std::string& fullPath, std::string* error);
  /// Forgets every cached clip and failure, and the checks' answers (tests).
  static void ClearCache();
  /// Deletes every cached clip's OpenAL buffer (the device is closing); the samples stay.
  static void ReleaseAllBuffers();

  ~AudioClip();

  const std::string& path() const { return path_; }
  int channels() const { return channels_; }
  int sampleRate() const { return sampleRate_; }
  /// True for a long clip that plays by streaming (no samples kept).
  bool streamed() const { return bytes_ != nullptr; }
  /// Sample frames (one per channel each): decoded, or for a streamed clip as declared.
  std::int64_t frames() const { return frames_; }
  /// Length in seconds.
  double length() const { return double(frames()) / sampleRate_; }
  /// Interleaved samples (empty for a streamed clip).
  const std::vector<std::int16_t>& samples() const { return samples_; }

  /// The OpenAL buffer holding the samples, made on first use while the device is open; 0 when
  /// closed, when OpenAL refused it, or for a streamed clip.
  unsigned buffer();
  /// Deletes the OpenAL buffer (the device is closing).
  void ReleaseBuffer();

  /// A new decoder at the start of a streamed clip; nullptr for a clip decoded whole.
  std::unique_ptr<audio_detail::VorbisStream> OpenStream() const;
  /// A stream of this clip found damage at `seconds`: logged once per clip, naming the file.
  void ReportDamage(double seconds, const std::string& why);

 private:
  std::string path_;
  int channels_ = 1;
  int sampleRate_ = 44100;
  std::int64_t frames_ = 0;
  std::vector<std::int16_t> samples_;
  std::shared_ptr<const std::string> bytes_;  // streamed clips: the file
  bool damageReported_ = false;
  unsigned buffer_ = 0;
};

}  // namespace engine
