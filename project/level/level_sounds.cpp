/*
 * Routes static sound calls to the LevelSounds held in `g_current`, the one enabled last. Play
 * looks the cue up by name among that object's children on each call, so there is no cached list
 * to keep in step with the scene. PlayCoin and Aim add state on top: the first raises the pitch
 * over a run of coins, the second turns a stream of directions into spaced ticks. Both sound
 * through Play.
 */
#include "project/level/level_sounds.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace {
LevelSounds* g_current = nullptr;
}

LevelSounds* LevelSounds::current() { return g_current; }

void LevelSounds::OnEnable() { g_current = this; }

// If another instance has been enabled since, it stays current when this one goes.
void LevelSounds::OnDisable() {
  if (g_current == this) g_current = nullptr;
}

const std::vector<std::string_view>& LevelSounds::PlayedCues() {
  static const std::vector<std::string_view> cues = {kAim,   kShot,   kSuck,       kCatch, kCoin,  kBounce,
                                                     kLava,  kBorder, kFinishSlow, kLand,  kMissed};
  return cues;
}

engine::AudioSource* LevelSounds::Cue(std::string_view name) const {
  engine::Transform* self = transform();
  for (int i = 0; i < self->childCount(); ++i) {
    engine::Transform* child = self->GetChild(i);
    // The first child with the name decides, even when it has no AudioSource.
    if (child->gameObject()->name() == name) return child->GetComponent<engine::AudioSource>();
  }
  return nullptr;
}

std::vector<std::string> LevelSounds::CueNames() const {
  std::vector<std::string> names;
  engine::Transform* self = transform();
  for (int i = 0; i < self->childCount(); ++i) {
    engine::Transform* child = self->GetChild(i);
    if (child->GetComponent<engine::AudioSource>() != nullptr) names.push_back(child->gameObject()->name());
  }
  return names;
}

void LevelSounds::Play(std::string_view cue, float volumeScale, float pitchScale) {
  LevelSounds* s = current();
  if (s == nullptr) return;
  engine::AudioSource* source = s->Cue(cue);
  if (source == nullptr) {
    if (std::find(s->_warned.begin(), s->_warned.end(), cue) == s->_warned.end()) {
      s->_warned.emplace_back(cue);
      engine::Log::Warningf("AUDIO: the level's sounds on \"{}\" have no cue \"{}\" (a child with an AudioSource)",
                            s->gameObject()->name(), cue);
    }
    return;
  }
  if (source->gameObject()->activeInHierarchy()) source->PlayOneShot(volumeScale, pitchScale);
}

float LevelSounds::PlayCoin() {
  LevelSounds* s = current();
  if (!s) return 1.0f;
  // Unscaled time keeps the run's window the same length while the game is slowed.
  const double now = engine::Time::unscaledTimeAsDouble();
  s->_coinStep = now - s->_lastCoinTime <= s->_coinRun ? std::min(s->_coinStep + 1, 12) : 0;
  s->_lastCoinTime = now;
  // Step 0 gives 1, step 1 about 1.059, and the cap of 12 gives 2.
  const float pitch = std::exp2(s->_coinStep / 12.0f);
  Play(kCoin, 1.0f, pitch);
  return pitch;
}

bool LevelSounds::Aim(engine::Vector3 direction) {
  LevelSounds* s = current();
  if (!s || direction.sqrMagnitude() < 1e-10f) return false;
  if (!s->_hasAim) {
    s->_lastAim = direction;
    s->_hasAim = true;
    return false;
  }
  // Rounding can push the dot product just past 1, where acos gives NaN.
  const float cosine = std::clamp(engine::Vector3::Dot(engine::Vector3::Normalize(direction),
                                                       engine::Vector3::Normalize(s->_lastAim)),
                                  -1.0f, 1.0f);
  // Measured from the last tick, not the last call, so slow turning adds up: with a step of 4
  // degrees and 1.5 degrees per call, the third call ticks at 4.5.
  if (std::acos(cosine) * 57.29578f < std::max(0.5f, s->_aimStep)) return false;
  s->_lastAim = direction;
  Play(kAim);
  return true;
}

void LevelSounds::AimReleased() {
  if (LevelSounds* s = current()) s->_hasAim = false;
}

ENGINE_REGISTER(LevelSounds, engine::Component)
    .Field("_aimStep",    &LevelSounds::_aimStep)     // degrees per tick, 4
    .Field("_coinRun",    &LevelSounds::_coinRun);    // seconds between coins of a run, 0.8
