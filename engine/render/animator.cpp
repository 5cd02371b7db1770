#include "engine/render/animator.h"

#include <cmath>

#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace engine {

ENGINE_REGISTER_STRUCT(AnimatorState)
    .Field("name",       &AnimatorState::name)        // shown by GetCurrentStateName
    .Field("parameter",  &AnimatorState::parameter)   // bool that selects it ("IsFly"); empty = default
    .Field("bobHeight",  &AnimatorState::bobHeight)   // world units, 0
    .Field("bobSpeed",   &AnimatorState::bobSpeed)    // cycles/s, 1
    .Field("spin",       &AnimatorState::spin)        // degrees/s about local axes
    .Field("pulse",      &AnimatorState::pulse)       // scale amplitude per axis
    .Field("pulseSpeed", &AnimatorState::pulseSpeed)  // cycles/s, 1
    .Field("pulseOnce",  &AnimatorState::pulseOnce);  // one squash then hold; false

ENGINE_REGISTER(Animator, Component)
    .Field("states", &Animator::states)  // procedural states, first match wins
    .Field("target", &Animator::target)  // transform to move; empty = own
    .Field("speed",  &Animator::speed);  // time multiplier, 1

void Animator::SetBool(std::string_view name, bool value) {
  for (Param& p : params_) {
    if (p.name == name) {
      p.value = value;
      return;
    }
  }
  params_.push_back({std::string(name), value});
}

bool Animator::GetBool(std::string_view name) const {
  for (const Param& p : params_)
    if (p.name == name) return p.value;
  return false;
}

void Animator::ResetParameters() {
  for (Param& p : params_) p.value = false;
}

Transform* Animator::Target() const {
  if (Transform* t = target.get()) return t;
  return transform();
}

const AnimatorState* Animator::Select() const {
  for (const AnimatorState& s : states)
    if (s.parameter.empty() || GetBool(s.parameter)) return &s;
  return nullptr;
}

void Animator::Step(float dt) {
  Transform* t = Target();
  if (!t) return;
  const AnimatorState* state = Select();
  const int index = state ? static_cast<int>(state - states.data()) : -1;
  if (index != currentIndex_) {
    currentIndex_ = index;
    currentName_ = state ? state->name : std::string();
    stateTime_ = 0;
  } else {
    stateTime_ += dt * speed;
  }

  // Someone else moved the target since our last write: their value becomes the new base. Each
  // channel separately, so that physics moving the position does not re-base a spinning rotation.
  if (!hasBase_ || !(t->localPosition() == writtenPosition_)) basePosition_ = t->localPosition();
  if (!hasBase_ || !(t->localRotation() == writtenRotation_)) baseRotation_ = t->localRotation();
  if (!hasBase_ || !(t->localScale() == writtenScale_)) baseScale_ = t->localScale();
  hasBase_ = true;

  Vector3 position = basePosition_;
  Quaternion rotation = baseRotation_;
  Vector3 scale = baseScale_;
  if (state) {
    const float time = stateTime_;
    const float twoPi = 2.0f * Mathf::PI;
    if (state->bobHeight != 0) position.y += state->bobHeight * std::sin(time * state->bobSpeed * twoPi);
    if (state->spin.sqrMagnitude() > 0) rotation = baseRotation_ * Quaternion::Euler(state->spin * time);
    if (state->pulse.sqrMagnitude() > 0) {
      float phase = time * state->pulseSpeed;
      if (state->pulseOnce && phase > 0.5f) phase = 0.5f;
      const float w = std::sin(phase * twoPi);
      // Squash: grows on the axes with positive amplitude while shrinking those with negative.
      scale = Vector3::Scale(baseScale_, Vector3::one + state->pulse * (state->pulseOnce ? std::fabs(w) : w));
      if (state->pulseOnce && phase >= 0.5f) scale = baseScale_;
    }
  }
  // Only write what changes: a write counts as a move for physics and other observers.
  if (!(t->localPosition() == position)) t->SetLocalPosition(position);
  if (!(t->localRotation() == rotation)) t->SetLocalRotation(rotation);
  if (!(t->localScale() == scale)) t->SetLocalScale(scale);
  writtenPosition_ = t->localPosition();
  writtenRotation_ = t->localRotation();
  writtenScale_ = t->localScale();
}

void Animator::LateUpdate() { Step(Time::deltaTime()); }

}  // namespace engine
