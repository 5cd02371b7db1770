/*
 * Watches the flying character each frame and raises or withdraws the hint. Update settles the end
 * cases first, then Track measures rest and time out of view and may call Show, and last the pulse
 * is drawn from the time since Show. Show stores the pulse target's scale and Withdraw puts it
 * back.
 */
#include "project/level/miss_hint.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "project/controllers/projectile_controller.h"
#include "project/level/level_outcome.h"
#include "project/level/level_sounds.h"

void MissHint::Update() {
  if (_over) return;
  if (_outcome && _outcome->decided()) {
    Withdraw("the level is decided");
    _over = true;
    return;
  }
  if (!_projectile) _projectile = engine::FindObjectOfType<ProjectileController>();
  if (!_projectile) return;
  const double now = engine::Time::timeAsDouble();
  if (_projectile->ProjectileStatus != ProjectileStatus::ISFLY) {
    // Caught (or finished, or in lava, which say so themselves): a new flight starts afresh.
    if (_projectile->ProjectileStatus == ProjectileStatus::ISINCANON) Withdraw("a cannon caught the character");
    // Makes the first Track call of the next flight reset the anchor and both timers, so time left
    // from this flight cannot raise the hint.
    _tracking = false;
    return;
  }
  Track(_projectile->transform()->position(), now);
  if (_shown && _pulse) {
    // The phase starts at 0, where the cosine is 1 and the scale is unchanged, so the pulse begins
    // without a jump. At 1.5 pulses per second the peak comes after a third of a second: 1 + 0.15
    // x 0.5 x 2 = 1.15 times the base.
    const double phase = (now - _shownAt) * _pulseRate * 2.0 * 3.14159265358979;
    const float grow = 1.0f + _pulseAmount * 0.5f * static_cast<float>(1.0 - std::cos(phase));
    _pulse->SetLocalScale(_pulseBase * grow);
  }
}

void MissHint::Track(engine::Vector3 position, double now) {
  if (!_tracking) {
    _tracking = true;
    _restAnchor = position;
    _restSince = now;
    _outSince = -1;
  }
  // The anchor stays put until it is left behind, so slow drift still counts as motion: at 0.02
  // units a frame the third frame is 0.06 away and restarts the timer.
  if (engine::Vector3::Distance(position, _restAnchor) > _restDistance) {
    _restAnchor = position;
    _restSince = now;
  }
  bool outOfView = false;
  if (engine::Camera* camera = engine::Camera::main()) {
    const engine::Vector3 v = camera->WorldToViewportPoint(position);
    // A point behind the camera can still project into 0..1, so its depth is tested too.
    outOfView = v.z <= 0 || v.x < 0 || v.x > 1 || v.y < 0 || v.y > 1;
  }
  if (!outOfView)
    _outSince = -1;
  else if (_outSince < 0)
    _outSince = now;
  if (_shown) return;
  if (now - _restSince >= _restTime)
    Show("the character came to rest outside a cannon");
  else if (_outSince >= 0 && now - _outSince >= _outOfViewTime)
    Show("the character left the camera's view");
}

void MissHint::Show(const char* why) {
  _shown = true;
  _shownAt = engine::Time::timeAsDouble();
  engine::Log::Infof("GAME: MISSED hint: {}", why);
  if (_label) _label->SetActive(true);
  if (_pulse) _pulseBase = _pulse->localScale();
  LevelSounds::Play(LevelSounds::kMissed);
}

void MissHint::Withdraw(const char* why) {
  if (!_shown) return;
  _shown = false;
  engine::Log::Infof("GAME: MISSED hint withdrawn: {}", why);
  if (_label) _label->SetActive(false);
  if (_pulse) _pulse->SetLocalScale(_pulseBase);
}

ENGINE_REGISTER(MissHint, InjectedMono)
    .Field("_outcome", &MissHint::_outcome, engine::In)  // the level's outcome
    .Field("_label", &MissHint::_label)                  // the "MISSED" label
    .Field("_pulse", &MissHint::_pulse)                  // the restart button
    .Field("_restDistance", &MissHint::_restDistance)    // 0.05
    .Field("_restTime", &MissHint::_restTime)            // 0.4 s
    .Field("_outOfViewTime", &MissHint::_outOfViewTime)  // 0.3 s
    .Field("_pulseAmount", &MissHint::_pulseAmount)      // 0.15
    .Field("_pulseRate", &MissHint::_pulseRate);         // 1.5 per second
