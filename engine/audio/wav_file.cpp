/*
 * Writes and reads 16-bit PCM WAV files byte by byte in little-endian order. The writer puts a
 * complete header down at Open, appends samples after it, and goes back to rewrite the header as
 * the data grows and at Close. A failed write sets a flag that lasts until the next successful
 * Open and that Close reports. The reader loads the whole file and walks its chunks until it meets
 * the data.
 */
#include "engine/audio/wav_file.h"

#include <cstring>

namespace engine {
namespace {

// Lowest byte first: 0x01020304 is stored as 04 03 02 01.
void Put32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void Put16(unsigned char* p, std::uint16_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
std::uint32_t Get32(const unsigned char* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
// The bytes 44 AC (hex) give 0xAC44, which is 44100.
std::uint16_t Get16(const unsigned char* p) { return std::uint16_t(p[0] | p[1] << 8); }

// 12 bytes of RIFF and WAVE marks, 24 of format chunk and 8 of data chunk heading; the samples
// start right after.
constexpr int kHeaderBytes = 44;

}  // namespace

WavWriter::~WavWriter() { Close(); }

bool WavWriter::Open(const std::string& path, int channels, int sampleRate, std::string* error) {
  Close();
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    if (error) *error = "cannot create " + path + ": " + std::strerror(errno);
    return false;
  }
  channels_ = channels;
  sampleRate_ = sampleRate;
  frames_ = 0;
  sincePatch_ = 0;
  failed_ = false;
  // Writing the header now, with a data size of 0, reserves its 44 bytes so that the first samples
  // land behind it.
  PatchSizes();
  return !failed_;
}

void WavWriter::Write(const std::int16_t* samples, int frames) {
  if (!file_ || frames <= 0) return;
  // WAV data is little-endian, as the samples are in memory on every machine we build for.
  const std::size_t n = std::size_t(frames) * channels_;
  if (std::fwrite(samples, sizeof(std::int16_t), n, file_) != n) failed_ = true;
  frames_ += frames;
  sincePatch_ += frames;
  // At 44100 Hz, blocks of 735 frames bring a new header after every 60th block.
  if (sincePatch_ >= sampleRate_) PatchSizes();
}

void WavWriter::PatchSizes() {
  unsigned char h[kHeaderBytes];
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(frames_ * channels_ * 2);
  std::memcpy(h, "RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes, so it is 44 - 8 = 36 plus the data. One second
  // of stereo at 44100 Hz has 176400 data bytes and gives 176436.
  Put32(h + 4, 36 + dataBytes);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  Put32(h + 16, 16);
  Put16(h + 20, 1);  // PCM
  Put16(h + 22, static_cast<std::uint16_t>(channels_));
  Put32(h + 24, static_cast<std::uint32_t>(sampleRate_));
  Put32(h + 28, static_cast<std::uint32_t>(sampleRate_ * channels_ * 2));
  Put16(h + 32, static_cast<std::uint16_t>(channels_ * 2));
  Put16(h + 34, 16);
  std::memcpy(h + 36, "data", 4);
  Put32(h + 40, dataBytes);
  const long end = std::ftell(file_);
  std::fseek(file_, 0, SEEK_SET);
  if (std::fwrite(h, 1, kHeaderBytes, file_) != kHeaderBytes) failed_ = true;
  // Returns to the end so that the next Write appends instead of overwriting samples. With no
  // samples yet, the header write has already left the position at byte 44.
  if (end > kHeaderBytes) std::fseek(file_, end, SEEK_SET);
  std::fflush(file_);
  sincePatch_ = 0;
}

bool WavWriter::Close() {
  if (!file_) return !failed_;
  PatchSizes();
  // fclose may still have buffered bytes to write, so its result counts as a write too.
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

std::optional<WavData> ReadWav(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<WavData> {
    if (error) *error = path + ": " + why;
    return std::nullopt;
  };
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return fail(std::string("cannot open it: ") + std::strerror(errno));
  std::vector<unsigned char> bytes;
  unsigned char buf[65536];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.insert(bytes.end(), buf, buf + n);
  std::fclose(f);
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return fail("not a WAV file");
  WavData out;
  bool haveFormat = false;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::uint32_t size = Get32(&bytes[at + 4]);
    const std::size_t body = at + 8;
    // A chunk may claim more than the file holds, as in a cut-off recording. If it claims 1000
    // bytes and 600 remain, the 300 samples present are returned.
    const std::size_t avail = std::min<std::size_t>(size, bytes.size() - body);
    if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && avail >= 16) {
      if (Get16(&bytes[body]) != 1 || Get16(&bytes[body + 14]) != 16) return fail("not 16-bit PCM");
      out.channels = Get16(&bytes[body + 2]);
      out.sampleRate = static_cast<int>(Get32(&bytes[body + 4]));
      haveFormat = out.channels > 0;
    } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
      if (!haveFormat) return fail("data before the format chunk");
      out.samples.resize(avail / 2);
      std::memcpy(out.samples.data(), &bytes[body], out.samples.size() * 2);
      return out;
    }
    // Chunks are padded to an even length and the padding is not in the size: a 5-byte chunk is
    // followed by one extra byte.
    at = body + size + (size & 1);
  }
  return fail("no data chunk");
}

}  // namespace engine
