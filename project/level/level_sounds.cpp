/*
 * Routes game events to the audio sources of one active component. Enabling an instance stores it
 * in a file-wide pointer that the static calls read, so callers need no reference to it. PlayCoin
 * and Aim keep their state on that instance and sound through Play.
 */
#include "project/level/level_sounds.h"

#include <algorithm>
#include <cmath>

#include "engine/core/reflection.h"
#include "engine/core/time.h"

namespace {
LevelSounds* g_current = nullptr;
}

LevelSounds* LevelSounds::current() { return g_current; }

void LevelSounds::OnEnable() { g_current = this; }

void LevelSounds::OnDisable() {
  // Another instance may have been enabled in the meantime, and its registration must survive this
  // one being disabled.
  if (g_current == this) g_current = nullptr;
}

void LevelSounds::Play(Cue cue, float volumeScale, float pitchScale) {
  if (LevelSounds* s = current())
    if (engine::AudioSource* source = (s->*cue).get()) source->PlayOneShot(volumeScale, pitchScale);
}

float LevelSounds::PlayCoin() {
  LevelSounds* s = current();
  if (!s) return 1.0f;
  const double now = engine::Time::unscaledTimeAsDouble();
  // The hugely negative initial time puts the first coin at step 0. Steps are semitones: step 3
  // gives a pitch of about 1.19, and step 12 gives 2.
  s->_coinStep = now - s->_lastCoinTime <= s->_coinRun ? std::min(s->_coinStep + 1, 12) : 0;
  s->_lastCoinTime = now;
  const float pitch = std::exp2(s->_coinStep / 12.0f);
  Play(&LevelSounds::_coin, 1.0f, pitch);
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
  // Rounding can push the dot product of two unit vectors just past 1, where acos would return
  // NaN.
  const float cosine = std::clamp(engine::Vector3::Dot(engine::Vector3::Normalize(direction),
                                                       engine::Vector3::Normalize(s->_lastAim)),
                                  -1.0f, 1.0f);
  // The reference direction moves only on a tick, so slow turning adds up: at 4 degrees per tick,
  // three turns of 1.5 degrees the same way tick on the third.
  if (std::acos(cosine) * 57.29578f < std::max(0.5f, s->_aimStep)) return false;
  s->_lastAim = direction;
  Play(&LevelSounds::_aim);
  return true;
}

void LevelSounds::AimReleased() {
  if (LevelSounds* s = current()) s->_hasAim = false;
}

ENGINE_REGISTER(LevelSounds, engine::Component)
    .Field("_aim",        &LevelSounds::_aim)         // aim tick
    .Field("_shot",       &LevelSounds::_shot)        // cannon shot
    .Field("_suck",       &LevelSounds::_suck)        // suction into a cannon
    .Field("_catch",      &LevelSounds::_catch)       // a cannon holds the character
    .Field("_coin",       &LevelSounds::_coin)        // coin taken
    .Field("_bounce",     &LevelSounds::_bounce)      // bounce off a solid
    .Field("_lava",       &LevelSounds::_lava)        // fall into lava
    .Field("_finishSlow", &LevelSounds::_finishSlow)  // the finish zone's slow-down
    .Field("_land",       &LevelSounds::_land)        // landing on the finish platform
    .Field("_aimStep",    &LevelSounds::_aimStep)     // degrees per tick, 4
    .Field("_coinRun",    &LevelSounds::_coinRun);    // seconds between coins of a run, 0.8
