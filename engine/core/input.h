#pragma once
// Input: this frame's pointer, keyboard, named axes and buttons, as game code reads them.
//
// The read side (`Input`, `Screen`) is what components call. The write side (`InputFeed`) is used by
// platforms only: once per frame, at frame step 1, a platform calls InputFeed::BeginSample (which
// clears the went-down / went-up edges of the previous frame), applies the events it received, then
// calls InputFeed::EndSample (which advances the smoothed axes). Between two samples the state is
// constant, so every reader of a frame sees the same values. Main thread only.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

/// Keyboard keys the engine reports. Names (KeyCodeName) are the enumerator names.
enum class KeyCode {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  Space, Return, Escape, Tab, Backspace, Delete,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count  ///< number of key codes; not a key
};

/// The enumerator's name ("A", "Alpha1", "Space", "UpArrow", ...); "None" for out-of-range values.
std::string_view KeyCodeName(KeyCode key);
/// The key with that name, ignoring ASCII case ("r" and "R" both give KeyCode::R); empty when unknown.
std::optional<KeyCode> KeyCodeFromName(std::string_view name);
/// Every key name, in enumerator order, for "valid keys are ..." messages.
std::string KeyCodeNameList();

/// Read side of input. Pointer buttons: 0 primary (a touch screen's first finger), 1 secondary,
/// 2 middle. Named axes: "Horizontal" (A/D, left/right arrows) and "Vertical" (S/W, down/up arrows),
/// each -1..1. Named button: "Fire1" (pointer button 0 or left control). An unknown axis or button
/// name logs one error per name and reads as 0 / not pressed.
class Input {
 public:
  /// Pointer buttons tracked: 0 (primary, the first finger), 1 and 2.
  static constexpr int kPointerButtons = 3;

  /// True in every frame the pointer button is held (the press frame included, the release excluded).
  static bool GetMouseButton(int button);
  /// True only in the frame the pointer button went down.
  static bool GetMouseButtonDown(int button);
  /// True only in the frame the pointer button went up.
  static bool GetMouseButtonUp(int button);
  /// True only in the frame a held pointer button was let go without a release: the system took
  /// the touch (a cancelled touch), the page was hidden or the window lost the focus. The button is
  /// no longer held and GetMouseButtonUp stays false, so nothing that acts on a release (a shot, a
  /// button's press) happens.
  static bool GetMouseButtonCancelled(int button);
  /// Pointer position in pixels from the bottom-left corner (y up); may lie outside the screen.
  /// z is always 0.
  static Vector3 mousePosition();

  ///@{
  /// The key held in this frame / went down in this frame / went up in this frame, as for the
  /// pointer buttons above.
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  ///@}

  /// Smoothed axis value in -1..1: moves towards the raw value at 3 units per second of unscaled
  /// time, snaps to 0 when the raw value reverses.
  static float GetAxis(std::string_view name);
  /// Unsmoothed axis value: -1, 0 or 1 from the keys, or the value a scripted source set.
  static float GetAxisRaw(std::string_view name);

  ///@{
  /// A named button ("Fire1") held / went down / went up in this frame.
  static bool GetButton(std::string_view name);
  static bool GetButtonDown(std::string_view name);
  static bool GetButtonUp(std::string_view name);
  ///@}

  /// Number of fingers on a touch screen (0 with a mouse).
  static int touchCount();
};

/// Screen (window or headless frame) size in pixels. Headless default 540 x 960 (portrait).
class Screen {
 public:
  ///@{
  /// Width / height in pixels.
  static int width();
  static int height();
  ///@}
};

/// Write side of input, used by platforms and input sources.
class InputFeed {
 public:
  /// Starts a frame's sample: clears every went-down / went-up edge; held state and position stay.
  static void BeginSample();
  /// Ends a frame's sample: advances the smoothed axes by `unscaledDeltaTime` seconds.
  static void EndSample(float unscaledDeltaTime);

  /// Pointer button went down (ignored when already held, so repeats make no new edge).
  static void PointerDown(int button);
  /// Pointer button went up (ignored when not held).
  static void PointerUp(int button);
  /// Pointer button let go without a release: no longer held, no went-up edge, a cancelled edge
  /// instead (ignored when not held).
  static void PointerCancel(int button);
  /// Pointer position in pixels from the bottom-left corner.
  static void PointerMove(float x, float y);
  ///@{
  /// A key went down / up (a repeated down while held makes no new edge).
  static void KeyDown(KeyCode key);
  static void KeyUp(KeyCode key);
  ///@}
  /// Sets a named axis to a raw value (clamped to -1..1) that replaces its keys until cleared.
  /// Returns false for an unknown axis name.
  static bool SetAxis(std::string_view name, float value);
  /// Returns a named axis to its keys.
  static bool ClearAxis(std::string_view name);
  /// Fingers on a touch screen this frame (touch platforms; 0 with a mouse).
  static void SetTouchCount(int count);
  /// The screen size Screen::width/height report, in pixels (platforms on a resize; headless runs).
  static void SetScreenSize(int width, int height);

  /// Everything released, centred pointer, axes cleared, screen size kept. For tests and scene tools.
  static void Reset();
};

}  // namespace engine
