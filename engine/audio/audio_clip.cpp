/*
 * Turns Ogg Vorbis files into clips that voices can play, and remembers the results by path. Load
 * goes through Decode and FromBytes, where the declared length decides the form: a short clip is
 * decoded to samples and uploaded by buffer() on first use, a long one keeps its compressed bytes
 * and hands out decoders through OpenStream. Check runs the same decoding for content files, with
 * its own table of answers. Both tables last for the process until ClearCache empties them.
 */
#include "engine/audio/audio_clip.h"

#include <AL/al.h>

#include <filesystem>
#include <map>

#include "engine/audio/audio.h"
#include "engine/audio/detail/vorbis_stream.h"
#include "engine/content/content_loader.h"
#include "engine/core/json_util.h"
#include "engine/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using audio_detail::VorbisStream;

// 16 << 20 is 16,777,216 bytes; a file of exactly that size still passes, as the test below is a
// strict greater-than.
constexpr std::uintmax_t kMaxClipBytes = 16u << 20;

std::map<std::string, std::shared_ptr<AudioClip>, std::less<>>& Cache() {
  static std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> cache;  // nullptr: failed
  return cache;
}

// The content check's answers: a file as it was (size, modification time) and its error, empty
// when it decodes.
struct CheckedFile {
  std::uintmax_t size = 0;
  fs::file_time_type modified;
  std::string error;
};
std::map<std::string, CheckedFile, std::less<>>& Checked() {
  static std::map<std::string, CheckedFile, std::less<>> checked;
  return checked;
}

// The file's bytes, or nullptr and why not.
std::shared_ptr<std::string> ReadClipFile(const std::string& fullPath, std::string* error) {
  auto fail = [&](std::string why) -> std::shared_ptr<std::string> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  std::error_code ec;
  if (!fs::exists(fullPath, ec)) return fail("no such file");
  if (!fs::is_regular_file(fullPath, ec)) return fail("not a regular file");
  const std::uintmax_t size = fs::file_size(fullPath, ec);
  if (ec) return fail("cannot read it (" + ec.message() + ")");
  if (size > kMaxClipBytes) return fail("larger than 16 MB; clips are short sounds or music of a few minutes");
  std::string readError;
  auto bytes = json_util::ReadWholeFile(fullPath, &readError);
  if (!bytes) return fail("cannot read it (" + readError + ")");
  return std::make_shared<std::string>(std::move(*bytes));
}

}  // namespace

AudioClip::~AudioClip() = default;

std::shared_ptr<AudioClip> AudioClip::FromBytes(std::string bytes, std::string* error) {
  auto fail = [&](std::string why) -> std::shared_ptr<AudioClip> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  auto shared = std::make_shared<const std::string>(std::move(bytes));
  VorbisStream stream;
  std::string why;
  if (!stream.Open(shared, &why)) return fail(why);
  auto clip = std::make_shared<AudioClip>();
  clip->channels_ = stream.channels();
  clip->sampleRate_ = stream.sampleRate();
  // Computed in 64 bits and compared strictly, so a clip exactly at the limit is still decoded
  // whole.
  const std::int64_t whole = std::int64_t(audio_detail::kWholeClipSeconds) * stream.sampleRate();
  if (stream.declaredFrames() > whole) {
    // Long: played as a stream from the bytes.
    clip->frames_ = stream.declaredFrames();
    // The compressed bytes are shared, so they stay alive for the clip and for the decoders opened
    // on them.
    clip->bytes_ = std::move(shared);
    return clip;
  }
  // Room for 4096 frames of up to two channels; a mono stream fills only the first half.
  std::int16_t buf[4096 * 2];
  for (;;) {
    const int frames = stream.Read(buf, 4096, &why);
    if (frames < 0) return fail(why);
    if (frames == 0) break;
    clip->samples_.insert(clip->samples_.end(), buf, buf + std::size_t(frames) * stream.channels());
    // A stream that decodes to more than it declares would grow without end.
    if (stream.position() > whole) return fail("the stream is damaged (it decodes past its declared length)");
  }
  // Samples are interleaved, so 88200 values in stereo make 44100 frames.
  clip->frames_ = static_cast<std::int64_t>(clip->samples_.size()) / clip->channels_;
  if (clip->samples_.empty()) return fail("no samples (an empty or damaged stream)");
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::Decode(const std::string& fullPath, std::string* error) {
  auto bytes = ReadClipFile(fullPath, error);
  if (!bytes) return nullptr;
  return FromBytes(std::move(*bytes), error);
}

bool AudioClip::Check(const std::string& fullPath, std::string* error) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(fullPath, ec);
  // When the size can't be read, ec stays set, and the answer is neither looked up nor stored.
  const fs::file_time_type modified = ec ? fs::file_time_type{} : fs::last_write_time(fullPath, ec);
  auto& checked = Checked();
  if (auto it = checked.find(fullPath); !ec && it != checked.end() && it->second.size == size &&
                                        it->second.modified == modified) {
    if (error) *error = it->second.error;
    return it->second.error.empty();
  }
  std::string why;
  auto clip = Decode(fullPath, &why);
  // For a long clip Decode has only opened the stream, so damage further in shows up only by
  // reading it to the end.
  if (clip && clip->streamed()) {
    // Every sample once, as playing it through would.
    auto stream = clip->OpenStream();
    std::vector<std::int16_t> buf(std::size_t(8192) * clip->channels());
    std::int64_t frames = 0;
    for (int n; stream && (n = stream->Read(buf.data(), 8192, &why)) != 0;) {
      if (n < 0) {
        clip = nullptr;
        break;
      }
      frames += n;
    }
    if (clip && frames == 0) {
      why = "no samples (an empty or damaged stream)";
      clip = nullptr;
    }
  }
  // An empty error is what marks a good file when the stored answer is read back.
  if (clip) why.clear();
  if (!ec) checked[fullPath] = CheckedFile{size, modified, why};
  if (error) *error = why;
  return clip != nullptr;
}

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
  // Failures are stored too, so a bad path is read and logged once, not at every Load.
  cache.emplace(path, clip);
  return clip;
}

// Buffers go first, because they are found by walking the cache.
void AudioClip::ClearCache() {
  ReleaseAllBuffers();
  Cache().clear();
  Checked().clear();
}

// Audio::Close calls this after its sources are deleted, since OpenAL refuses to delete a buffer
// still attached to one, and while the context still exists.
void AudioClip::ReleaseAllBuffers() {
  for (auto& [path, clip] : Cache())
    if (clip) clip->ReleaseBuffer();
}

// Each call gives a decoder with its own position, so several voices can play one clip at once.
// Null for a clip decoded whole.
std::unique_ptr<VorbisStream> AudioClip::OpenStream() const {
  if (!bytes_) return nullptr;
  auto stream = std::make_unique<VorbisStream>();
  if (!stream->Open(bytes_, nullptr)) return nullptr;
  return stream;
}

// The flag belongs to the clip, so loops and further voices that hit the same damage stay quiet.
void AudioClip::ReportDamage(double seconds, const std::string& why) {
  if (damageReported_) return;
  damageReported_ = true;
  Log::Errorf("AUDIO: [{}] the clip is damaged {:.1f} s in: {}; its sound stops there, the game goes on", path_,
              seconds, why);
}

// Zero means nothing to attach: StartVoice takes it as failure unless the clip is streamed. A
// failed upload leaves buffer_ at zero, so the next call tries again.
unsigned AudioClip::buffer() {
  if (buffer_ != 0 || streamed() || !Audio::isOpen()) return buffer_;
  // OpenAL holds an error until it is read; an older one would be mistaken for a failure of
  // alGenBuffers.
  alGetError();
  ALuint b = 0;
  alGenBuffers(1, &b);
  if (alGetError() != AL_NO_ERROR) return 0;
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

// The samples stay in memory, so buffer() can upload them again after the device is reopened.
void AudioClip::ReleaseBuffer() {
  if (buffer_ != 0 && Audio::isOpen()) alDeleteBuffers(1, &buffer_);
  buffer_ = 0;
}

}  // namespace engine
