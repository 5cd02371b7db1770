/*
 * Turns Ogg Vorbis files into shared in-memory PCM clips and hands their samples to OpenAL on
 * demand. Load looks in a process-wide cache, and on a miss runs Decode and stores the result,
 * failure included. Decoding needs no audio device; only buffer() does, and it makes the OpenAL
 * copy when first asked. The samples stay in the clip, so a buffer dropped when the device closes
 * can be made again after a reopen. The cache has no lock.
 */
#include "engine/audio/audio_clip.h"

#include <AL/al.h>
// The implementation is in Debian's libstb; only the declarations are wanted here.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "engine/audio/audio.h"
#include "engine/content/content_loader.h"
#include "engine/core/json_util.h"
#include "engine/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The limit applies to the encoded file, not to the decoded samples. A file of exactly 16777216
// bytes still passes.
constexpr std::uintmax_t kMaxClipBytes = 16u << 20;

// The transparent comparator std::less<> allows lookups by other string types without building a
// std::string.
std::map<std::string, std::shared_ptr<AudioClip>, std::less<>>& Cache() {
  static std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> cache;  // nullptr: failed
  return cache;
}

// stb_vorbis's error codes, in words.
std::string VorbisError(int code) {
  switch (code) {
    case VORBIS_outofmem: return "out of memory";
    case VORBIS_missing_capture_pattern:
    case VORBIS_invalid_first_page: return "not an Ogg file";
    case VORBIS_invalid_setup:
    case VORBIS_invalid_stream:
    case VORBIS_invalid_stream_structure_version: return "not an Ogg Vorbis stream";
    case VORBIS_unexpected_eof: return "the file ends early (truncated)";
    case VORBIS_incorrect_stream_serial_number:
    case VORBIS_continued_packet_flag_invalid: return "the stream is damaged";
    default: return "the stream is damaged (decoder error " + std::to_string(code) + ")";
  }
}

}  // namespace

// Every failure goes through `fail`, which fills `error` only when the caller gave one. Once the
// decoder is open, each return must close it first, as it is a plain C handle that nothing else
// frees.
std::shared_ptr<AudioClip> AudioClip::Decode(const std::string& fullPath, std::string* error) {
  auto fail = [&](std::string why) -> std::shared_ptr<AudioClip> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  std::error_code ec;
  if (!fs::exists(fullPath, ec)) return fail("no such file");
  if (!fs::is_regular_file(fullPath, ec)) return fail("not a regular file");
  const std::uintmax_t size = fs::file_size(fullPath, ec);
  if (ec) return fail("cannot read it (" + ec.message() + ")");
  if (size > kMaxClipBytes) return fail("larger than 16 MB; clips are short sounds");

  std::string readError;
  const auto bytes = json_util::ReadWholeFile(fullPath, &readError);
  if (!bytes) return fail("cannot read it (" + readError + ")");
  int code = 0;
  stb_vorbis* v = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes->data()),
                                         static_cast<int>(bytes->size()), &code, nullptr);
  if (!v) return fail(VorbisError(code));
  // The decoder stops quietly where a cut-off file ends; the last Ogg page must say "end of
  // stream" (header flag 4), else the file lost its tail.
  const std::size_t lastPage = bytes->rfind("OggS");
  // The flags are byte 5 of a page, after the four letters and a version byte. The length test
  // keeps that read inside the data when the file ends right after the letters.
  if (lastPage == std::string::npos || lastPage + 5 >= bytes->size() || ((*bytes)[lastPage + 5] & 4) == 0) {
    stb_vorbis_close(v);
    return fail(VorbisError(VORBIS_unexpected_eof));
  }
  const stb_vorbis_info info = stb_vorbis_get_info(v);
  if (info.channels < 1 || info.channels > 2) {
    stb_vorbis_close(v);
    return fail(std::to_string(info.channels) + " channels; clips are mono or stereo");
  }
  auto clip = std::make_shared<AudioClip>();
  clip->channels_ = info.channels;
  clip->sampleRate_ = static_cast<int>(info.sample_rate);
  short buf[4096];
  for (;;) {
    // The last argument counts shorts, not frames, while the result counts frames per channel. For
    // stereo one call yields at most 2048 frames, which fill the 4096 shorts, hence the
    // multiplication by the channel count below.
    const int frames = stb_vorbis_get_samples_short_interleaved(v, info.channels, buf, 4096);
    if (frames <= 0) break;
    clip->samples_.insert(clip->samples_.end(), buf, buf + std::size_t(frames) * info.channels);
  }
  // The error has to be read before the close, which frees the decoder that holds it.
  const int late = stb_vorbis_get_error(v);
  stb_vorbis_close(v);
  if (late != VORBIS__no_error && late != VORBIS_need_more_data) return fail(VorbisError(late));
  if (clip->samples_.empty()) return fail("no samples (an empty or damaged stream)");
  return clip;
}

// The key is the path string as given, so two spellings of one file are two entries.
std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
  auto& cache = Cache();
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  std::string error;
  auto clip = Decode((fs::path(content::ContentLoader::root()) / path).string(), &error);
  if (clip) {
    clip->path_ = path;
  } else {
    Log::Errorf("AUDIO: [{}] the clip cannot be played: {}; its sounds stay silent, the game goes on", path, error);
  }
  // A null clip is stored too: the next Load of that path returns at the lookup, without reading
  // the file or logging again.
  cache.emplace(path, clip);
  return clip;
}

void AudioClip::ClearCache() {
  // The buffers go first, while the cache still lists the clips that own them.
  ReleaseAllBuffers();
  Cache().clear();
}

void AudioClip::ReleaseAllBuffers() {
  for (auto& [path, clip] : Cache())
    if (clip) clip->ReleaseBuffer();
}

unsigned AudioClip::buffer() {
  if (buffer_ != 0 || !Audio::isOpen()) return buffer_;
  // OpenAL keeps an error until it is read, so this discards one left by earlier calls, which
  // would otherwise be blamed on alGenBuffers.
  alGetError();
  ALuint b = 0;
  alGenBuffers(1, &b);
  if (alGetError() != AL_NO_ERROR) return 0;
  // The size is in bytes over all channels: one second of stereo at 44100 Hz is 88200 samples, or
  // 176400 bytes.
  alBufferData(b, channels_ == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples_.data(),
               static_cast<ALsizei>(samples_.size() * sizeof(std::int16_t)), sampleRate_);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &b);
    Log::Errorf("AUDIO: [{}] OpenAL refused the clip's samples; it stays silent", path_);
    return 0;
  }
  buffer_ = b;
  return buffer_;
}

void AudioClip::ReleaseBuffer() {
  if (buffer_ != 0 && Audio::isOpen()) alDeleteBuffers(1, &buffer_);
  // The id is cleared even when the device is closed, since buffer() takes a nonzero id as ready
  // to use.
  buffer_ = 0;
}

}  // namespace engine
