#pragma once
// engine/audio: sound over OpenAL 1.1 (OpenAL Soft on the desktop), with run-time checked
// extensions only, so that a browser build's OpenAL serves the same code. Clips are Ogg Vorbis
// files decoded with Xiph's libvorbisfile (AudioClip: short clips whole, long ones streamed in
// slices at the frame's end); AudioSource components play them from a small shared pool of
// OpenAL sources; one AudioListener (on the camera) hears them. Depends on engine/core and, for
// the clip check of content files, engine/content. See docs/audio.md.
//
// Two ways to open it: the default output device (a window run), or OpenAL Soft's loopback device
// (ALC_SOFT_loopback) that renders each frame's time step of samples into a WAV file as the frame
// ends, so the file follows game time however fast frames run (--audio-out): what headless frame N
// asks for is heard from N/60 s in the file. Closed, every call of
// the module is a cheap no-op and the game runs silent.

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

/// Which switch a source obeys: the player's Sound or Music setting.
enum class AudioGroup { Sound, Music };

/// How Audio::Open opens sound: the output device, or the loopback device rendering to a file or a sink.
struct AudioOptions {
  /// Render to this WAV file through the loopback device instead of opening the output device.
  std::string outputFile;
  /// Loopback without a file (tests read the mix through Audio::SetRenderSink).
  bool loopback = false;
  int sampleRate = 44100;
  /// OpenAL sources shared by every AudioSource; a sound that finds none free is dropped.
  int voices = 24;
};

/// The audio device and the per-frame update. Static, main thread only. While open, an
/// end-of-frame hook moves playing sources to their transforms, applies volumes, ducking and the
/// group switches, starts the sounds asked for during the frame and, on the loopback device,
/// renders the frame's samples; so every sound started in a frame is heard from that frame's end.
class Audio {
 public:
  /// Opens the device the options name. False (with one info line, the game runs silent) when
  /// there is no device, no OpenAL or, for loopback, no ALC_SOFT_loopback; `error` gets why.
  static bool Open(const AudioOptions& options, std::string* error = nullptr);
  /// Stops every sound, frees the sources and buffers, finishes the WAV file, closes the device.
  static void Close();
  static bool isOpen();
  /// True when the open device is the loopback renderer.
  static bool isLoopback();

  /// What decides whether a group is heard, asked once per frame (the settings bind the player's
  /// choice here). Default: always on. A group that is off plays at zero volume: loops keep
  /// running and are heard again when it comes back on.
  static void SetGroupSwitch(AudioGroup group, std::function<bool()> isOn);
  /// The switch's answer now.
  static bool isGroupOn(AudioGroup group);
  /// The switch as set (empty: always on).
  static const std::function<bool()>& groupSwitch(AudioGroup group);

  /// Music volume factor while a ducking sound plays (0..1, default 0.25).
  static void SetDuckLevel(float level);

  ///@{
  /// Loopback only: receives each frame's rendered block (interleaved stereo, 16-bit) besides
  /// the file. For tests.
  using RenderSink = std::function<void(const std::int16_t* samples, int frames)>;
  static void SetRenderSink(RenderSink sink);
  ///@}

  /// The end-of-frame work (the hook calls it); exposed for benchmarks. `seconds` of samples are
  /// rendered on the loopback device.
  static void Update(double seconds);

  /// Sources in the pool and in use now.
  static int voiceCount();
  static int voicesInUse();
  /// Sounds dropped for want of a free source since Open.
  static std::int64_t droppedCount();
  /// Output sample rate of the open device (0 when closed).
  static int sampleRate();
};

}  // namespace engine
