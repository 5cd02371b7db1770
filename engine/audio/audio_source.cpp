#include "engine/audio/audio_source.h"

#include <filesystem>

#include "engine/audio/audio_clip.h"
#include "engine/audio/detail/voices.h"
#include "engine/content/component_checks.h"
#include "engine/content/content_loader.h"
#include "engine/core/reflection.h"

namespace engine {

ENGINE_REGISTER_ENUM(AudioGroup)
    .Value("Sound", AudioGroup::Sound)
    .Value("Music", AudioGroup::Music);

ENGINE_REGISTER(AudioSource, Component)
    .Field("clip",        &AudioSource::clip)         // "content/audio/....ogg"; empty: silent
    .Field("volume",      &AudioSource::volume)       // 0..1, 1
    .Field("pitch",       &AudioSource::pitch)        // speed factor, 1
    .Field("loop",        &AudioSource::loop)         // false
    .Field("playOnAwake", &AudioSource::playOnAwake)  // plays when enabled, false
    .Field("spatial",     &AudioSource::spatial)      // 3D at the transform, false (2D)
    .Field("group",       &AudioSource::group)        // Sound or Music, Sound
    .Field("duckMusic",   &AudioSource::duckMusic)    // music quieter while it plays, false
    .Field("acrossScenes", &AudioSource::acrossScenes) // runs on into the next scene's same clip, false
    .Field("fade",        &AudioSource::fade)         // seconds of fade in (and across scenes out), 0
    .Field("minDistance", &AudioSource::minDistance)  // 3D: full volume within, 10
    .Field("maxDistance", &AudioSource::maxDistance); // 3D: no more attenuation beyond, 60

// The validator's check: the clip file exists under the root and decodes.
ENGINE_COMPONENT_CHECK(AudioSource, [](const content::ComponentFields& f) {
  std::vector<content::ComponentIssue> issues;
  const nlohmann::json* clip = f.Find("clip");
  if (clip && clip->is_string() && !clip->get<std::string>().empty()) {
    const std::string path = clip->get<std::string>();
    std::string error;
    if (!AudioClip::Check((std::filesystem::path(content::ContentLoader::root()) / path).string(), &error))
      issues.push_back({"clip", "the clip " + path + " cannot be played: " + error});
  }
  const float volume = f.GetFloat("volume", 1.0f), pitch = f.GetFloat("pitch", 1.0f);
  if (volume < 0.0f || volume > 1.0f) issues.push_back({"volume", "volume must be between 0 and 1"});
  if (pitch <= 0.0f) issues.push_back({"pitch", "pitch must be above 0 (1 plays at normal speed)"});
  if (const float fade = f.GetFloat("fade", 0.0f); !(fade >= 0.0f && fade <= 60.0f))
    issues.push_back({"fade", "fade must be between 0 and 60 seconds (0: no fade)"});
  return issues;
});

ENGINE_REGISTER(AudioListener, Component);

AudioSource::~AudioSource() { audio_detail::ReleaseOwner(*this); }

// Reloads only when the `clip` field differs from the path last tried, so assigning a new path
// takes effect at the next call. The path is noted even if the load fails, which avoids asking
// again each time.
const std::shared_ptr<AudioClip>& AudioSource::loadedClip() {
  if (loadedPath_ != clip) {
    loadedPath_ = clip;
    clip_ = clip.empty() ? nullptr : AudioClip::Load(clip);
  }
  return clip_;
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) return;
  audio_detail::StopVoice(mainVoice_);
  mainVoice_ = audio_detail::StartVoice(*this, false, 1.0f, 1.0f);
}

void AudioSource::Stop() {
  audio_detail::StopOwner(*this);
  mainVoice_ = -1;
}

// The voice index is not kept, so isPlaying ignores one-shots and a later one does not cut an
// earlier one off. Negative volume scales become 0, and pitch scales below 0.01 become 0.01,
// because OpenAL needs a pitch above zero.
void AudioSource::PlayOneShot(float volumeScale, float pitchScale) {
  if (!isActiveAndEnabled()) return;
  audio_detail::StartVoice(*this, true, std::max(0.0f, volumeScale), std::max(0.01f, pitchScale));
}

// The pool decides, not the index alone: a remembered number does not prove that the voice is
// still this source's.
bool AudioSource::isPlaying() const { return audio_detail::VoiceBelongsTo(mainVoice_, *this); }

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  audio_detail::ReleaseOwner(*this);
  mainVoice_ = -1;
}

void AudioListener::OnEnable() { audio_detail::AddListener(this); }

void AudioListener::OnDisable() { audio_detail::RemoveListener(this); }

}  // namespace engine
