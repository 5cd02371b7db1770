/*
 * Decodes Ogg Vorbis bytes held in memory into interleaved 16-bit frames, with libvorbisfile
 * pulling its input through callbacks over a shared buffer. Open first inspects the raw pages
 * itself, then hands the bytes to the library and holds the result to the clip limits. Read fills
 * the caller's buffer and counts frames in position_, which Rewind sets back for another pass.
 * Damage met by Read sets failed_, and Read and Rewind then refuse until the next Open.
 */
#include "engine/audio/detail/vorbis_stream.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace engine::audio_detail {
namespace {

// libvorbisfile reads through these callbacks from the clip's bytes in memory.
struct Memory {
  std::shared_ptr<const std::string> bytes;
  std::size_t at = 0;
};

std::size_t ReadBytes(void* out, std::size_t size, std::size_t count, void* source) {
  auto* m = static_cast<Memory*>(source);
  if (size == 0) return 0;
  const std::size_t left = m->bytes->size() - m->at;
  // Counts whole items, as fread does: with 10 bytes left and a size of 4, two items (8 bytes) are
  // copied. With nothing left the count is 0.
  const std::size_t items = std::min(count, left / size);
  std::memcpy(out, m->bytes->data() + m->at, items * size);
  m->at += items * size;
  return items;
}

int SeekBytes(void* source, ogg_int64_t offset, int whence) {
  auto* m = static_cast<Memory*>(source);
  const auto size = static_cast<ogg_int64_t>(m->bytes->size());
  ogg_int64_t to = offset;
  if (whence == SEEK_CUR) to += static_cast<ogg_int64_t>(m->at);
  if (whence == SEEK_END) to += size;
  // The end itself is a valid target, since the library seeks there to find the length; a refused
  // seek leaves the position as it was.
  if (to < 0 || to > size) return -1;
  m->at = static_cast<std::size_t>(to);
  return 0;
}

long TellBytes(void* source) { return static_cast<long>(static_cast<Memory*>(source)->at); }

std::string OpenError(int code) {
  switch (code) {
    case OV_ENOTVORBIS: return "not an Ogg Vorbis stream";
    case OV_EVERSION: return "not an Ogg Vorbis stream (an unknown Vorbis version)";
    case OV_EBADHEADER: return "the stream's headers are damaged";
    case OV_EREAD: return "the file ends early (truncated)";
    default: return "the stream is damaged (decoder error " + std::to_string(code) + ")";
  }
}

// The last Ogg page of a whole file carries the end-of-stream flag (header byte 5, bit 2); the
// decoder itself stops quietly where a cut-off file ends.
bool EndsWithLastPage(const std::string& b) {
  const std::size_t last = b.rfind("OggS");
  return last != std::string::npos && last + 5 < b.size() && (b[last + 5] & 4) != 0;
}

// Ogg's page checksum (polynomial 0x04c11db7, unreflected), with the checksum field counted as 0.
std::uint32_t PageCrc(const std::string& b, std::size_t at, std::size_t size) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t r = i << 24;
      for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
      t[i] = r;
    }
    return t;
  }();
  std::uint32_t crc = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned char c = (i >= 22 && i < 26) ? 0 : static_cast<unsigned char>(b[at + i]);
    crc = (crc << 8) ^ table[((crc >> 24) ^ c) & 0xff];
  }
  return crc;
}

// True when a whole, intact page after the first starts a new stream (its "beginning of stream"
// flag): a chained file. Clips hold one stream; and libvorbisfile 1.3.7 leaks a little memory
// when a chained link's headers are damaged, so such files never reach it.
bool HasChainedStream(const std::string& b) {
  // Starting at 1 skips the first page, whose flag is expected. Moving on by one byte, not by a
  // page, keeps a chance match in the audio data from hiding a real page.
  for (std::size_t at = b.find("OggS", 1); at != std::string::npos; at = b.find("OggS", at + 1)) {
    if (at + 27 > b.size() || (b[at + 5] & 2) == 0) continue;
    const std::size_t segments = static_cast<unsigned char>(b[at + 26]);
    if (at + 27 + segments > b.size()) continue;
    std::size_t size = 27 + segments;
    // A page is its 27-byte header, the segment table and the segments: two segments of 255 and 10
    // bytes make 27 + 2 + 265 = 294.
    for (std::size_t i = 0; i < segments; ++i) size += static_cast<unsigned char>(b[at + 27 + i]);
    if (at + size > b.size()) continue;
    std::uint32_t stored = 0;
    for (int i = 0; i < 4; ++i) stored |= std::uint32_t(static_cast<unsigned char>(b[at + 22 + i])) << (8 * i);
    // The letters OggS can also occur inside packet data; the checksum, stored low byte first,
    // tells a real page from those.
    if (PageCrc(b, at, size) == stored) return true;
  }
  return false;
}

}  // namespace

struct VorbisStream::Impl {
  Memory memory;
  OggVorbis_File file{};
  bool open = false;
};

VorbisStream::VorbisStream() : impl_(std::make_unique<Impl>()) {}

VorbisStream::~VorbisStream() {
  if (impl_->open) ov_clear(&impl_->file);
}

bool VorbisStream::Open(std::shared_ptr<const std::string> bytes, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (impl_->open) ov_clear(&impl_->file);
  impl_->open = false;
  failed_ = false;
  position_ = 0;
  if (!bytes || bytes->compare(0, 4, "OggS") != 0) return fail("not an Ogg file");
  if (!EndsWithLastPage(*bytes)) return fail("the file ends early (truncated: its last page is not the stream's end)");
  if (HasChainedStream(*bytes)) return fail("several streams chained in one file; a clip holds one");
  // The move empties `bytes`, so the checks on it must come before.
  impl_->memory = Memory{std::move(bytes), 0};
  // There is no close callback because Memory owns the bytes. The seek callback is what makes the
  // total length and Rewind available.
  const ov_callbacks callbacks{&ReadBytes, &SeekBytes, nullptr, &TellBytes};
  // On failure the library has already released what it took.
  if (const int code = ov_open_callbacks(&impl_->memory, &impl_->file, nullptr, 0, callbacks); code != 0)
    return fail(OpenError(code));
  // Set before the limits are tested, so a clip refused below still has its decoder cleared by the
  // destructor or the next Open.
  impl_->open = true;
  const vorbis_info* info = ov_info(&impl_->file, 0);
  if (!info) return fail("not an Ogg Vorbis stream");
  channels_ = info->channels;
  rate_ = static_cast<int>(info->rate);
  if (channels_ < 1 || channels_ > 2) return fail(std::to_string(channels_) + " channels; clips are mono or stereo");
  if (info->rate < kMinClipRate || info->rate > kMaxClipRate)
    return fail("a sample rate of " + std::to_string(info->rate) + " Hz; clips are 8 to 192 kHz");
  for (int link = 1; link < ov_streams(&impl_->file); ++link) {
    const vorbis_info* next = ov_info(&impl_->file, link);
    if (!next || next->channels != channels_ || next->rate != info->rate)
      return fail("its chained streams change the channel count or the sample rate");
  }
  const ogg_int64_t total = ov_pcm_total(&impl_->file, -1);
  if (total < 0) return fail("the stream is damaged (no length)");
  declared_ = total;
  if (declared_ > maxFrames())
    return fail("longer than " + std::to_string(kMaxClipSeconds / 60) + " minutes (" +
                std::to_string(declared_ / rate_ / 60) + " minutes declared)");
  return true;
}

int VorbisStream::Read(std::int16_t* out, int maxFrames, std::string* error) {
  if (!impl_->open || failed_) return failed_ ? -1 : 0;
  // A stream may hold more samples than it declares; at maxFrames() `want` becomes 0 and the call
  // returns 0, as at a normal end.
  const std::int64_t room = std::max<std::int64_t>(0, this->maxFrames() - position_);
  const int want = static_cast<int>(std::min<std::int64_t>(maxFrames, room));
  int got = 0;
  while (got < want) {
    int link = 0;
    char* at = reinterpret_cast<char*>(out + std::size_t(got) * channels_);
    // ov_read takes a size in bytes and may return less than asked, hence the loop. For stereo
    // with 256 of 1024 frames done, it is asked for 768 * 2 * 2 = 3072 bytes; the 0, 2, 1 select
    // little-endian, 16-bit, signed samples.
    const long n = ov_read(&impl_->file, at, (want - got) * channels_ * 2, 0, 2, 1, &link);
    if (n == 0) break;
    if (n < 0) {
      // Frames already decoded in this call are given up: the result is -1 and position_ does not
      // move.
      failed_ = true;
      if (error)
        *error = n == OV_HOLE ? "the stream is damaged (a part of it is missing or corrupt)"
                              : "the stream is damaged (decoder error " + std::to_string(n) + ")";
      return -1;
    }
    const vorbis_info* info = ov_info(&impl_->file, link);
    if (!info || info->channels != channels_) {
      failed_ = true;
      if (error) *error = "the stream changes its channel count";
      return -1;
    }
    got += static_cast<int>(n / (2 * channels_));
  }
  position_ += got;
  return got;
}

bool VorbisStream::Rewind() {
  if (!impl_->open || failed_) return false;
  if (ov_pcm_seek(&impl_->file, 0) != 0) return false;
  // Reset only after a successful seek, so the position stays true; the new pass then has the full
  // length limit again.
  position_ = 0;
  return true;
}

}  // namespace engine::audio_detail
