#pragma once

#include <memory>

#include "engine/core/math.h"
#include "template/di/injected_mono.h"

/// The pointer as sampled in one frame (primary button, mouse button 0; on a touch screen the
/// first finger).
class MouseInputData {
 public:
  bool IsDown = false;   ///< went down in the sampled frame
  bool IsUp = false;     ///< was released in the sampled frame
  bool IsPress = false;  ///< held in the sampled frame (press frame included, release frame not)
};

/// The five keys as sampled in one frame (held, not pressed this frame).
class InputData {
 public:
  bool IsUp = false;       ///< W held
  bool IsDown = false;     ///< S held
  bool IsRight = false;    ///< D held
  bool IsLeft = false;     ///< A held
  bool IsRestart = false;  ///< R held
};

/// The scene's input sampler, on or under the system root. Once per frame (its Update) it
/// overwrites both records from the engine's input; while R is held it reloads the level, every
/// frame. The records exist from its first frame on and belong to it; readers keep the InputSystem
/// and read through it each time. The sampling allocates nothing.
class InputSystem : public InjectedMono {
 public:
  /// The keyboard record; nullptr before the component's first frame. Owned by this component.
  ::InputData* InputData() const { return _inputData.get(); }
  /// The pointer record; nullptr before the component's first frame. Owned by this component.
  ::MouseInputData* MouseInputData() const { return _mouseInputData.get(); }

  void Start() override;
  void Update() override;

 private:
  std::unique_ptr<::InputData> _inputData;
  std::unique_ptr<::MouseInputData> _mouseInputData;
};

/// The pointer position as a fraction of the screen: (0, 0) bottom-left to (1, 1) top-right while
/// the pointer is on the screen; not clamped.
class InputNormalized {
 public:
  static engine::Vector2 GetMousePos();
};
