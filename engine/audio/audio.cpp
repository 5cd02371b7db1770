#include "engine/audio/audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#else
// OpenAL implementations without the extension header (the browser's): the names this file asks
// for at run time, with the values the extensions define.
#define ALC_FORMAT_CHANNELS_SOFT 0x1990
#define ALC_FORMAT_TYPE_SOFT 0x1991
#define ALC_STEREO_SOFT 0x1501
#define ALC_SHORT_SOFT 0x1402
#define ALC_FLOAT_SOFT 0x1406
typedef ALCdevice*(*LPALCLOOPBACKOPENDEVICESOFT)(const ALCchar*);
typedef ALCboolean(*LPALCISRENDERFORMATSUPPORTEDSOFT)(ALCdevice*, ALCsizei, ALCenum, ALCenum);
typedef void(*LPALCRENDERSAMPLESSOFT)(ALCdevice*, ALCvoid*, ALCsizei);
typedef void(*LPALDEFERUPDATESSOFT)(void);
typedef void(*LPALPROCESSUPDATESSOFT)(void);
#endif

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/detail/voices.h"
#include "engine/audio/detail/vorbis_stream.h"
#include "engine/audio/wav_file.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

// LeakSanitizer's pause/resume calls, present only when the sanitizer runtime is linked in.
extern "C" {
void __lsan_disable() __attribute__((weak));
void __lsan_enable() __attribute__((weak));
}

namespace engine {
namespace {

// OpenAL Soft allocates process-wide state (its configuration, the backend's libraries) when the
// first device opens and keeps it until exit; the allocations made meanwhile are not leak-checked.
struct DeviceStartupScope {
  DeviceStartupScope() {
    if (&__lsan_disable != nullptr) __lsan_disable();
  }
  ~DeviceStartupScope() {
    if (&__lsan_enable != nullptr) __lsan_enable();
  }
};

// Opening the output device on a machine without one makes OpenAL Soft's ALSA backend print a page
// of ALSA's own complaints; the one info line below says it all. ALSA's messages go through a
// process-wide handler that is set here when the library is present (OpenAL loads the same copy),
// and OpenAL Soft's log level is lowered unless the user set it.
extern "C" void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietSoundLibraries() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  setenv("ALSOFT_LOGLEVEL", "0", 0);
  static void* alsa = dlopen("libasound.so.2", RTLD_LAZY);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&QuietAlsaError);
#endif
}

// A streamed clip keeps this many buffers of this many sample frames queued (at 44.1 kHz about
// 0.74 s ahead); each update decodes at most kStreamSlice of them per voice.
constexpr int kStreamBuffers = 4;
constexpr int kStreamBufferFrames = 8192;
constexpr int kStreamSlice = 2;

struct Voice {
  ALuint source = 0;
  bool inUse = false;
  std::shared_ptr<AudioClip> clip;  // what it plays
  // A streamed clip: its decoder, the voice's own buffers (made on first use, kept until Close)
  // and those of them not queued now.
  std::unique_ptr<audio_detail::VorbisStream> stream;
  std::vector<ALuint> streamBuffers;
  std::vector<ALuint> freeBuffers;
  bool streamEnded = false;
  bool loop = false;
  // Its source went away with its scene (AudioSource::acrossScenes): it plays on, held for the
  // next scene's source of the same clip until the next update.
  bool held = false;
  // A fade asked for by the source (AudioSource::fade, kept for when it is held): a factor on the
  // gain moving by fadeStep per second; at zero while fading out, the voice stops.
  float fade = 0.0f;
  float fadeGain = 1.0f;
  float fadeStep = 0.0f;
  AudioSource* owner = nullptr;  // null for a one-shot whose source went away: it rings out
  bool oneShot = false;
  bool pending = false;  // reserved this frame; alSourcePlay at the frame's end
  bool fading = false;   // stopped while playing: heard going to silence, then freed
  bool fadeRendered = false;
  float volumeScale = 1.0f;
  float pitchScale = 1.0f;
  // The owner's settings as last applied, kept for a one-shot that outlives its owner.
  AudioGroup group = AudioGroup::Sound;
  bool duckMusic = false;
  float volume = 1.0f;
  float pitch = 1.0f;
};

struct State {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  bool loopback = false;
  bool floatOutput = false;
  LPALCRENDERSAMPLESSOFT render = nullptr;
  LPALDEFERUPDATESSOFT deferUpdates = nullptr;
  LPALPROCESSUPDATESSOFT processUpdates = nullptr;
  int rate = 0;
  std::vector<Voice> voices;
  std::vector<AudioListener*> listeners;
  bool warnedListeners = false;
  std::function<bool()> switches[2];
  float duckLevel = 0.25f;
  float duck = 1.0f;  // music factor now, heading for 1 or duckLevel
  WavWriter wav;
  std::string wavPath;
  Audio::RenderSink sink;
  double owedFrames = 0;  // sample frames of game time not rendered yet (fractions carry over)
  std::vector<float> floatBlock;
  std::vector<std::int16_t> shortBlock;
  std::vector<std::int16_t> streamBlock;
  int hook = -1;
  std::int64_t dropped = 0;
};

State& S() {
  static State s;
  return s;
}

int GroupIndex(AudioGroup g) { return g == AudioGroup::Music ? 1 : 0; }

// Our transforms are left-handed (+z forward); OpenAL's are right-handed (-z forward).
void ToAl(const Vector3& v, ALfloat out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = -v.z;
}

void ReleaseVoice(Voice& v) {
  if (v.source != 0) {
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);  // also unqueues a stream's buffers
  }
  v.inUse = false;
  v.owner = nullptr;
  v.pending = false;
  v.fading = false;
  v.fadeRendered = false;
  v.held = false;
  v.fadeGain = 1.0f;
  v.fadeStep = 0.0f;
  v.clip.reset();
  v.stream.reset();
  v.freeBuffers = v.streamBuffers;
  v.streamEnded = false;
}

// Decodes the next stretch of a streamed clip into `buffer` and queues it; a looping clip wraps to
// its start within the buffer, so the loop has no seam. False when nothing is left to queue.
bool QueueStreamBuffer(State& s, Voice& v, ALuint buffer) {
  const int channels = v.clip->channels();
  s.streamBlock.resize(std::size_t(kStreamBufferFrames) * channels);
  int got = 0;
  bool rewound = false;
  while (got < kStreamBufferFrames && !v.streamEnded) {
    std::string why;
    const int n = v.stream->Read(s.streamBlock.data() + std::size_t(got) * channels, kStreamBufferFrames - got, &why);
    if (n < 0) {
      v.clip->ReportDamage(double(v.stream->position()) / v.clip->sampleRate(), why);
      v.streamEnded = true;
    } else if (n == 0) {
      // At the end: a loop starts its next pass (unless the pass was empty), else the stream ends.
      if (!v.loop || rewound || !v.stream->Rewind()) v.streamEnded = true;
      rewound = true;
    } else {
      got += n;
      rewound = false;
    }
  }
  if (got == 0) return false;
  alGetError();
  alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, s.streamBlock.data(),
               static_cast<ALsizei>(std::size_t(got) * channels * sizeof(std::int16_t)), v.clip->sampleRate());
  if (alGetError() != AL_NO_ERROR) {
    v.streamEnded = true;
    return false;
  }
  alSourceQueueBuffers(v.source, 1, &buffer);
  return true;
}

// A streamed voice's share of the update: takes back the buffers that have played and decodes a
// slice (at most kStreamSlice buffers), so a long clip never costs one frame more than that.
void ServiceStream(State& s, Voice& v) {
  ALint processed = 0;
  alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
  for (; processed > 0; --processed) {
    ALuint b = 0;
    alSourceUnqueueBuffers(v.source, 1, &b);
    if (b != 0) v.freeBuffers.push_back(b);
  }
  for (int slice = 0; slice < kStreamSlice && !v.streamEnded && !v.freeBuffers.empty(); ++slice) {
    if (!QueueStreamBuffer(s, v, v.freeBuffers.back())) break;
    v.freeBuffers.pop_back();
  }
}

// Stops a voice without a click: a voice that has been heard goes to zero gain (OpenAL ramps the
// change over the next mix) and is freed at the next update; one never started is freed at once.
void FadeOut(Voice& v) {
  if (v.pending || v.source == 0) {
    ReleaseVoice(v);
    return;
  }
  alSourcef(v.source, AL_GAIN, 0.0f);
  v.owner = nullptr;
  v.fading = true;
}

// Renders `frames` sample frames into the file and the sink.
void RenderFrames(State& s, int frames) {
  if (frames <= 0 || !s.render) return;
  s.shortBlock.resize(std::size_t(frames) * 2);
  if (s.floatOutput) {
    s.floatBlock.resize(std::size_t(frames) * 2);
    s.render(s.device, s.floatBlock.data(), frames);
    // Converted here without dither, so that silence stays exactly zero.
    for (std::size_t i = 0; i < s.floatBlock.size(); ++i)
      s.shortBlock[i] = static_cast<std::int16_t>(std::lrint(std::clamp(s.floatBlock[i], -1.0f, 1.0f) * 32767.0f));
  } else {
    s.render(s.device, s.shortBlock.data(), frames);
  }
  if (s.wav.isOpen()) s.wav.Write(s.shortBlock.data(), frames);
  if (s.sink) s.sink(s.shortBlock.data(), frames);
}

}  // namespace

bool Audio::Open(const AudioOptions& options, std::string* error) {
  State& s = S();
  Close();
  std::string why;
  auto fail = [&](std::string reason) {
    if (s.context) {
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(s.context);
    }
    if (s.device) alcCloseDevice(s.device);
    s.context = nullptr;
    s.device = nullptr;
    Log::Infof("AUDIO: {}; the game runs without sound", reason);
    if (error) *error = std::move(reason);
    return false;
  };
  const bool loopback = options.loopback || !options.outputFile.empty();
  const int rate = std::clamp(options.sampleRate, 8000, 192000);
  {
    DeviceStartupScope scope;
    if (loopback) {
      if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
        return fail("this OpenAL has no loopback renderer (ALC_SOFT_loopback), so no audio file can be made");
      auto openLoopback =
          reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
      auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
          alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
      s.render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
      if (!openLoopback || !supported || !s.render) return fail("the loopback renderer's functions are missing");
      s.device = openLoopback(nullptr);
      if (!s.device) return fail("the loopback renderer cannot be opened");
      s.floatOutput = supported(s.device, rate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT);
      if (!s.floatOutput && !supported(s.device, rate, ALC_STEREO_SOFT, ALC_SHORT_SOFT))
        return fail("the loopback renderer cannot render 16-bit stereo at " + std::to_string(rate) + " Hz");
      const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                              ALC_FORMAT_TYPE_SOFT,     s.floatOutput ? ALC_FLOAT_SOFT : ALC_SHORT_SOFT,
                              ALC_FREQUENCY,            rate,
                              0};
      s.context = alcCreateContext(s.device, attrs);
    } else {
      QuietSoundLibraries();
      s.device = alcOpenDevice(nullptr);
      if (!s.device) return fail("no audio output device can be opened");
      s.context = alcCreateContext(s.device, nullptr);
    }
    if (!s.context || !alcMakeContextCurrent(s.context)) return fail("OpenAL cannot create a context on the device");
  }
  s.loopback = loopback;
  s.rate = rate;
  if (!loopback) alcGetIntegerv(s.device, ALC_FREQUENCY, 1, &s.rate);
  if (alIsExtensionPresent("AL_SOFT_deferred_updates")) {
    s.deferUpdates = reinterpret_cast<LPALDEFERUPDATESSOFT>(alGetProcAddress("alDeferUpdatesSOFT"));
    s.processUpdates = reinterpret_cast<LPALPROCESSUPDATESSOFT>(alGetProcAddress("alProcessUpdatesSOFT"));
  }
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);

  // As many sources as OpenAL gives, up to the requested pool.
  alGetError();
  for (int i = 0; i < std::max(1, options.voices); ++i) {
    ALuint src = 0;
    alGenSources(1, &src);
    if (alGetError() != AL_NO_ERROR) break;
    s.voices.push_back(Voice{src});
  }
  if (s.voices.empty()) return fail("OpenAL gives no sources");

  if (!options.outputFile.empty()) {
    std::string werr;
    if (!s.wav.Open(options.outputFile, 2, s.rate, &werr)) {
      for (Voice& v : s.voices) alDeleteSources(1, &v.source);
      s.voices.clear();
      return fail("--audio-out: " + werr);
    }
    s.wavPath = options.outputFile;
  }
  s.owedFrames = 0;
  s.duck = 1.0f;
  s.dropped = 0;
  // Open until Close removes it, across Engine::Reset.
  s.hook = Engine::AddEndOfFrameHook([] { Audio::Update(Time::unscaledDeltaTime()); }, CallbackLifetime::Process);
  if (s.deferUpdates) s.deferUpdates();
  if (loopback)
    Log::Infof("AUDIO: rendering the mix in game time at {} Hz{}{}", s.rate, s.wavPath.empty() ? "" : " to ",
               s.wavPath);
  else
    Log::Infof("AUDIO: playing on \"{}\" at {} Hz, {} sources", alcGetString(s.device, ALC_DEVICE_SPECIFIER), s.rate,
               s.voices.size());
  return true;
}

void Audio::Close() {
  State& s = S();
  if (!s.device) return;
  if (s.hook >= 0) Engine::RemoveHook(s.hook);
  s.hook = -1;
  for (Voice& v : s.voices) {
    if (v.owner && !v.oneShot) v.owner->mainVoice_ = -1;
    if (v.inUse) ReleaseVoice(v);
    alDeleteSources(1, &v.source);
    if (!v.streamBuffers.empty()) alDeleteBuffers(static_cast<ALsizei>(v.streamBuffers.size()), v.streamBuffers.data());
  }
  s.voices.clear();
  AudioClip::ReleaseAllBuffers();
  if (s.wav.isOpen()) {
    const std::int64_t frames = s.wav.framesWritten();
    if (s.wav.Close())
      Log::Infof("AUDIO: wrote {} ({:.2f} s)", s.wavPath, double(frames) / s.rate);
    else
      Log::Errorf("AUDIO: writing {} failed (disk full?); the file is incomplete", s.wavPath);
  }
  s.wavPath.clear();
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(s.context);
  alcCloseDevice(s.device);
  s.context = nullptr;
  s.device = nullptr;
  s.render = nullptr;
  s.deferUpdates = nullptr;
  s.processUpdates = nullptr;
  s.rate = 0;
  s.loopback = false;
}

bool Audio::isOpen() { return S().device != nullptr; }
bool Audio::isLoopback() { return S().loopback; }
int Audio::sampleRate() { return S().rate; }
int Audio::voiceCount() { return static_cast<int>(S().voices.size()); }
int Audio::voicesInUse() {
  int n = 0;
  for (const Voice& v : S().voices) n += v.inUse;
  return n;
}
std::int64_t Audio::droppedCount() { return S().dropped; }

void Audio::SetGroupSwitch(AudioGroup group, std::function<bool()> isOn) {
  S().switches[GroupIndex(group)] = std::move(isOn);
}

const std::function<bool()>& Audio::groupSwitch(AudioGroup group) { return S().switches[GroupIndex(group)]; }

bool Audio::isGroupOn(AudioGroup group) {
  const auto& sw = S().switches[GroupIndex(group)];
  return !sw || sw();
}

void Audio::SetDuckLevel(float level) { S().duckLevel = std::clamp(level, 0.0f, 1.0f); }
void Audio::SetRenderSink(RenderSink sink) { S().sink = std::move(sink); }

void Audio::Update(double seconds) {
  State& s = S();
  if (!s.device) return;
  // Loopback: first the time step that has just ended, as it sounded before this frame's changes
  // (held back since the last update), so that what frame N asked for is heard from N/60 s.
  if (s.loopback) {
    s.owedFrames += std::max(0.0, seconds) * s.rate;
    const int frames = static_cast<int>(std::floor(s.owedFrames + 1e-6));
    s.owedFrames -= frames;
    RenderFrames(s, frames);
  }
  if (s.deferUpdates) s.deferUpdates();
  const float groupGain[2] = {isGroupOn(AudioGroup::Sound) ? 1.0f : 0.0f, isGroupOn(AudioGroup::Music) ? 1.0f : 0.0f};

  // The listener: the first enabled one.
  for (AudioListener* l : s.listeners) {
    if (!l->isActiveAndEnabled()) continue;
    const Transform* t = l->transform();
    ALfloat pos[3], orient[6];
    ToAl(t->position(), pos);
    ToAl(t->forward(), orient);
    ToAl(t->up(), orient + 3);
    alListenerfv(AL_POSITION, pos);
    alListenerfv(AL_ORIENTATION, orient);
    break;
  }

  // Ducking: the music heads for duckLevel while a ducking sound is asked for or playing, back
  // to full otherwise, over about a quarter of a second.
  bool ducking = false;
  for (const Voice& v : s.voices) ducking = ducking || (v.inUse && (v.owner ? v.owner->duckMusic : v.duckMusic));
  const float target = ducking ? s.duckLevel : 1.0f;
  const float step = seconds > 0 ? float(seconds) * 4.0f : 1.0f;
  s.duck = s.duck < target ? std::min(target, s.duck + step) : std::max(target, s.duck - step);

  for (Voice& v : s.voices) {
    if (!v.inUse) continue;
    if (v.fading) {
      // Freed once the mix that follows the stop has rendered the fade.
      if (v.fadeRendered)
        ReleaseVoice(v);
      else
        v.fadeRendered = true;
      continue;
    }
    if (v.held) {
      // No source of the new scene took it over: it fades out over its own fade time, or stops as
      // any other would.
      v.held = false;
      if (v.fade <= 0.0f) {
        FadeOut(v);
        continue;
      }
      v.fadeStep = -1.0f / v.fade;
    }
    if (!v.pending) {
      if (v.stream) ServiceStream(s, v);
      ALint state = AL_STOPPED;
      alGetSourcei(v.source, AL_SOURCE_STATE, &state);
      ALint queued = 0;
      if (v.stream) alGetSourcei(v.source, AL_BUFFERS_QUEUED, &queued);
      if (state == AL_STOPPED && v.stream && queued > 0) {
        alSourcePlay(v.source);  // the stream ran dry (a long frame) and has been refilled
      } else if (state == AL_STOPPED) {
        if (v.owner && !v.oneShot && v.owner->mainVoice_ >= 0 && &s.voices[v.owner->mainVoice_] == &v)
          v.owner->mainVoice_ = -1;
        ReleaseVoice(v);
        continue;
      }
    }
    if (const AudioSource* o = v.owner) {
      v.group = o->group;
      v.duckMusic = o->duckMusic;
      v.volume = std::clamp(o->volume, 0.0f, 1.0f);
      v.pitch = o->pitch;
      if (o->spatial) {
        ALfloat pos[3];
        ToAl(o->transform()->position(), pos);
        alSourcefv(v.source, AL_POSITION, pos);
      }
    }
    if (v.fadeStep != 0.0f && seconds > 0) {
      v.fadeGain = std::clamp(v.fadeGain + v.fadeStep * float(seconds), 0.0f, 1.0f);
      if (v.fadeGain >= 1.0f) v.fadeStep = 0.0f;
      if (v.fadeGain <= 0.0f && v.fadeStep < 0.0f) {
        FadeOut(v);
        continue;
      }
    }
    const bool music = v.group == AudioGroup::Music;
    float gain = v.volume * v.volumeScale * v.fadeGain * groupGain[music ? 1 : 0];
    if (music && !v.duckMusic) gain *= s.duck;
    alSourcef(v.source, AL_GAIN, gain);
    alSourcef(v.source, AL_PITCH, std::clamp(v.pitch * v.pitchScale, 0.05f, 8.0f));
    if (v.pending) {
      if (v.stream) ServiceStream(s, v);
      alSourcePlay(v.source);
      v.pending = false;
    }
  }
  if (s.processUpdates) s.processUpdates();
  // What the next frame changes (a stop's zero gain, say) waits for its update.
  if (s.deferUpdates) s.deferUpdates();
}

namespace audio_detail {

int StartVoice(AudioSource& owner, bool oneShot, float volumeScale, float pitchScale) {
  State& s = S();
  if (!s.device) return -1;
  const auto& clip = owner.loadedClip();
  if (!clip) return -1;
  if (!oneShot && owner.acrossScenes) {
    // The sound of the same clip that the last scene's source left playing goes on from where it
    // is; a held sound of another clip makes way.
    for (std::size_t i = 0; i < s.voices.size(); ++i) {
      Voice& v = s.voices[i];
      if (!v.inUse || !v.held) continue;
      if (v.clip != clip) {
        // Across the load, the new scene's fade time, if any, is a crossfade.
        v.held = false;
        if (owner.fade > 0.0f)
          v.fadeStep = -1.0f / owner.fade;
        else
          FadeOut(v);
        continue;
      }
      v.held = false;
      v.owner = &owner;
      v.fade = std::max(0.0f, owner.fade);
      return static_cast<int>(i);
    }
  }
  const ALuint buffer = clip->buffer();
  if (buffer == 0 && !clip->streamed()) return -1;
  for (std::size_t i = 0; i < s.voices.size(); ++i) {
    Voice& v = s.voices[i];
    if (v.inUse) continue;
    if (clip->streamed()) {
      v.stream = clip->OpenStream();
      if (!v.stream) return -1;
      if (v.streamBuffers.empty()) {
        alGetError();
        v.streamBuffers.resize(kStreamBuffers);
        alGenBuffers(kStreamBuffers, v.streamBuffers.data());
        if (alGetError() != AL_NO_ERROR) {
          v.streamBuffers.clear();
          v.stream.reset();
          return -1;
        }
      }
      v.freeBuffers = v.streamBuffers;
      v.streamEnded = false;
    }
    v.inUse = true;
    v.clip = clip;
    v.loop = !oneShot && owner.loop;
    v.fade = oneShot ? 0.0f : std::max(0.0f, owner.fade);
    v.fadeGain = v.fade > 0.0f ? 0.0f : 1.0f;
    v.fadeStep = v.fade > 0.0f ? 1.0f / v.fade : 0.0f;
    v.owner = &owner;
    v.oneShot = oneShot;
    v.pending = true;
    v.volumeScale = volumeScale;
    v.pitchScale = pitchScale;
    v.group = owner.group;
    v.duckMusic = owner.duckMusic;
    v.volume = std::clamp(owner.volume, 0.0f, 1.0f);
    v.pitch = owner.pitch;
    // A stream queues its buffers at the frame's end and loops by decoding its start again.
    alSourcei(v.source, AL_BUFFER, clip->streamed() ? 0 : static_cast<ALint>(buffer));
    alSourcei(v.source, AL_LOOPING, v.loop && !clip->streamed() ? AL_TRUE : AL_FALSE);
    alSourcef(v.source, AL_GAIN, 0.0f);
    if (owner.spatial) {
      alSourcei(v.source, AL_SOURCE_RELATIVE, AL_FALSE);
      alSourcef(v.source, AL_REFERENCE_DISTANCE, std::max(0.01f, owner.minDistance));
      alSourcef(v.source, AL_MAX_DISTANCE, std::max(owner.minDistance, owner.maxDistance));
      alSourcef(v.source, AL_ROLLOFF_FACTOR, 1.0f);
    } else {
      const ALfloat zero[3] = {0, 0, 0};
      alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
      alSourcefv(v.source, AL_POSITION, zero);
      alSourcef(v.source, AL_ROLLOFF_FACTOR, 0.0f);
    }
    return static_cast<int>(i);
  }
  ++s.dropped;
  Log::Warningf("AUDIO: all {} sources are busy; the sound {} of \"{}\" is dropped", s.voices.size(), clip->path(),
                owner.gameObject()->name());
  return -1;
}

void StopVoice(int voice) {
  State& s = S();
  if (voice < 0 || voice >= static_cast<int>(s.voices.size())) return;
  if (s.voices[voice].inUse && !s.voices[voice].fading) FadeOut(s.voices[voice]);
}

void StopOwner(const AudioSource& owner) {
  for (Voice& v : S().voices)
    if (v.inUse && v.owner == &owner) FadeOut(v);
}

void ReleaseOwner(const AudioSource& owner) {
  for (Voice& v : S().voices) {
    if (!v.inUse || v.owner != &owner) continue;
    if (v.oneShot) {
      v.owner = nullptr;  // rings out with the settings it had
    } else if (owner.acrossScenes) {
      v.owner = nullptr;  // plays on with the settings it had, for the next scene's source
      v.held = true;
    } else {
      FadeOut(v);
    }
  }
}

bool VoiceBelongsTo(int voice, const AudioSource& owner) {
  State& s = S();
  return voice >= 0 && voice < static_cast<int>(s.voices.size()) && s.voices[voice].inUse &&
         s.voices[voice].owner == &owner;
}

void AddListener(AudioListener* listener) {
  State& s = S();
  s.listeners.push_back(listener);
  int enabled = 0;
  for (AudioListener* l : s.listeners) enabled += l->isActiveAndEnabled();
  if (enabled > 1 && !s.warnedListeners) {
    s.warnedListeners = true;
    Log::Warningf("AUDIO: {} AudioListeners are enabled; \"{}\" is heard from and \"{}\" is ignored", enabled,
                  s.listeners.front()->gameObject()->name(), listener->gameObject()->name());
  }
}

void RemoveListener(AudioListener* listener) { std::erase(S().listeners, listener); }

}  // namespace audio_detail
}  // namespace engine
