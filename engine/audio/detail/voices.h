#pragma once
// Inside engine/audio: the shared pool of OpenAL sources ("voices") that AudioSource borrows.

namespace engine {
class AudioSource;
class AudioListener;

namespace audio_detail {

/// Reserves a voice for `owner`'s clip; it starts at the frame's end (Audio::Update). Returns the
/// voice index, or -1 when the device is closed, the clip is missing or no voice is free (the
/// last logged as a dropped sound).
int StartVoice(AudioSource& owner, bool oneShot, float volumeScale, float pitchScale);
/// Stops and frees one voice (ignored for -1 or a voice that is already free).
void StopVoice(int voice);
/// Stops and frees every voice `owner` holds.
void StopOwner(const AudioSource& owner);
/// The owner goes away (disabled or destroyed): its Play voice stops, its one-shots ring out.
void ReleaseOwner(const AudioSource& owner);
/// True while the voice is reserved or playing for `owner`.
bool VoiceBelongsTo(int voice, const AudioSource& owner);

void AddListener(AudioListener* listener);
void RemoveListener(AudioListener* listener);

}  // namespace audio_detail
}  // namespace engine
