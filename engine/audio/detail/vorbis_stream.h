#pragma once
// Inside engine/audio: Ogg Vorbis decoding over Xiph's libvorbisfile, from bytes in memory.

#include <cstdint>
#include <memory>
#include <string>

namespace engine::audio_detail {

/// The longest clip, in seconds of samples per pass: 20 minutes. A clip that declares more is
/// refused when opened, and a stream that decodes past it ends there.
constexpr int kMaxClipSeconds = 20 * 60;
/// Clips that declare at most this many seconds are decoded whole when first played; longer ones
/// are streamed, a few buffers at a time.
constexpr int kWholeClipSeconds = 5;
/// Sample rates a clip may have (Hz).
constexpr int kMinClipRate = 8000, kMaxClipRate = 192000;

/// One decoder over a clip's file bytes (shared, never copied). Not thread-safe; each playing
/// stream has its own.
class VorbisStream {
 public:
  VorbisStream();
  ~VorbisStream();
  VorbisStream(const VorbisStream&) = delete;
  VorbisStream& operator=(const VorbisStream&) = delete;

  /// Reads the headers and the declared length. False with the reason in `error`: not an Ogg
  /// file, not an Ogg Vorbis stream, damaged headers, the file ends early (its last page is not
  /// the end of the stream), several streams chained in one file, more than two channels, a sample rate outside kMinClipRate to
  /// kMaxClipRate, links that change the channel count or rate, longer than kMaxClipSeconds.
  bool Open(std::shared_ptr<const std::string> bytes, std::string* error);
  int channels() const { return channels_; }
  int sampleRate() const { return rate_; }
  /// Sample frames the stream declares (its last page's position).
  std::int64_t declaredFrames() const { return declared_; }

  /// Decodes up to `maxFrames` interleaved 16-bit frames into `out`. Returns the frames decoded,
  /// 0 at the end of the stream (or at kMaxClipSeconds), -1 when the stream is damaged (`error`
  /// says how; the stream stays at its end from then on).
  int Read(std::int16_t* out, int maxFrames, std::string* error);
  /// Back to the first sample (a loop's next pass). False when the stream cannot seek.
  bool Rewind();
  /// Sample frames decoded since the open or the last Rewind.
  std::int64_t position() const { return position_; }
  /// kMaxClipSeconds in sample frames at this stream's rate.
  std::int64_t maxFrames() const { return std::int64_t(kMaxClipSeconds) * rate_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int channels_ = 0;
  int rate_ = 0;
  std::int64_t declared_ = 0;
  std::int64_t position_ = 0;
  bool failed_ = false;
};

}  // namespace engine::audio_detail
