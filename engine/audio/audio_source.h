#pragma once
// AudioSource: plays a clip, in 2D or at its transform's position.

#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/component.h"

namespace engine {

class AudioClip;

/// Plays `clip` through a source borrowed from the shared pool. Play and PlayOneShot ask for the
/// sound; it starts when the frame ends (Audio's end-of-frame update), so a Play followed by Stop
/// in the same frame is never heard. With `playOnAwake` it plays each time it becomes enabled and
/// active. A 3D source follows its transform every frame. When no source is free the sound is
/// dropped with one log line. Disabling or destroying the component stops Play's sound; its
/// one-shots ring out (a button's click is heard though the press loads another scene). A missing
/// or damaged clip is reported once (by AudioClip) and the source stays silent.
class AudioSource : public Component {
 public:
  std::string clip;                  ///< path under the content root, e.g. "content/audio/shot.ogg"
  float volume = 1.0f;               ///< 0..1
  float pitch = 1.0f;                ///< playback speed factor, > 0
  bool loop = false;                 ///< Play repeats until Stop
  bool playOnAwake = false;          ///< Play whenever it becomes enabled and active
  bool spatial = false;              ///< 3D at the transform (mono clips); false: 2D, centred
  AudioGroup group = AudioGroup::Sound;  ///< which setting switches it
  bool duckMusic = false;            ///< while playing, other music plays quieter
  /// Play's sound runs on across scene loads: when this source goes away with its scene, the
  /// sound keeps playing until the frame's end, and the next scene's source with acrossScenes and
  /// the same clip takes it over where it is instead of starting it again (music).
  bool acrossScenes = false;
  /// Seconds over which Play's sound fades in from silence; with acrossScenes also the crossfade
  /// when this source finds another clip's sound held from the last scene, and the fade out of its
  /// own held sound when no source takes it over. 0: no fade (a stop is still click-free).
  float fade = 0.0f;
  float minDistance = 10.0f;         ///< 3D: full volume up to this distance
  float maxDistance = 60.0f;         ///< 3D: no further attenuation beyond this distance

  ~AudioSource() override;

  /// Plays the clip from its start (restarting it when already playing).
  void Play();
  /// Stops every sound of this source (Play's and the one-shots).
  void Stop();
  /// Plays the clip once more, overlapping what already plays, at volume * volumeScale and
  /// pitch * pitchScale. The one-shot ends with its clip (never loops).
  void PlayOneShot(float volumeScale = 1.0f, float pitchScale = 1.0f);
  /// True while Play's sound is asked for or playing.
  bool isPlaying() const;

  /// The clip loaded from `clip` (nullptr when it is empty, missing or damaged).
  const std::shared_ptr<AudioClip>& loadedClip();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Audio;
  std::shared_ptr<AudioClip> clip_;
  std::string loadedPath_;
  int mainVoice_ = -1;  // the pool voice of Play's sound, -1 when none
};

/// Where the sounds are heard from: the main camera carries one. The first enabled listener
/// places OpenAL's listener each frame at its transform, facing its forward; a second enabled
/// one is ignored with one warning.
class AudioListener : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
