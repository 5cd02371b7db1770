#pragma once
// A small animation state machine: named boolean parameters select one of a list of procedural
// states (bob up and down, spin, pulse/squash the scale), which move a target transform.
//
// Each frame (LateUpdate, scaled time) the active state is the first state whose condition holds
// (`parameter` is true, or `parameter` is empty: the default state); its motion is applied to the
// target as an offset from a base pose. The base pose is the target's local pose when the animator
// starts and is re-taken whenever other code has moved the target since the last frame, so game
// code can still place and turn an animated object. Disabling the animator freezes the pose where
// it is. Parameters keep their values while disabled. Works headless.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Transform;

/// One procedural state.
struct AnimatorState {
  std::string name;                   ///< for GetCurrentStateName
  std::string parameter;              ///< boolean parameter that selects this state; empty = default
  float bobHeight = 0;                ///< world units up and down along local y
  float bobSpeed = 1;                 ///< cycles per second
  Vector3 spin;                       ///< degrees per second about the local axes
  Vector3 pulse;                      ///< scale amplitude per axis (0.2: +-20 %)
  float pulseSpeed = 1;               ///< cycles per second
  bool pulseOnce = false;             ///< true: one squash over 1 / pulseSpeed seconds, then hold
  friend bool operator==(const AnimatorState&, const AnimatorState&) = default;
};

/// The animation state machine described above, moving `target` (its own transform when empty) in
/// LateUpdate on scaled time. Parameters are set by name from code (SetBool) and read each frame.
class Animator : public Component {
 public:
  std::vector<AnimatorState> states;  ///< checked in order; the first whose condition holds runs
  Ref<Transform> target;              ///< what moves; empty = this object's transform
  float speed = 1;                    ///< time multiplier

  void SetBool(std::string_view name, bool value);
  /// The parameter's value; false when it was never set.
  bool GetBool(std::string_view name) const;
  /// Sets every parameter back to false.
  void ResetParameters();
  /// Name of the state that ran last frame ("" before the first frame or with no state).
  const std::string& GetCurrentStateName() const { return currentName_; }
  /// Seconds spent in the current state.
  float stateTime() const { return stateTime_; }

  /// Advances by dt seconds of animation time (what LateUpdate does).
  void Step(float dt);

  void LateUpdate() override;

 private:
  Transform* Target() const;
  const AnimatorState* Select() const;
  struct Param {
    std::string name;
    bool value = false;
  };
  std::vector<Param> params_;
  std::string currentName_;
  int currentIndex_ = -2;  // -2: nothing selected yet
  float stateTime_ = 0;
  bool hasBase_ = false;
  Vector3 basePosition_, baseScale_ = Vector3::one;
  Quaternion baseRotation_;
  Vector3 writtenPosition_, writtenScale_;
  Quaternion writtenRotation_;
};

}  // namespace engine
