#pragma once
// The settings panel: haptics, sound and music switches and the privacy policy button.

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

/// A plain component on the panel's owner. The settings button toggles the panel (OpenView); a
/// release of the pointer outside every screen control closes it (checked after all frame updates,
/// so a tap on a switch button has already run and shows the new state in the same frame). The
/// haptics choice lives in the preferences store under "Haptic" (1 = off; absent or any other
/// value = on) and is read through the class-wide IsHaptic; the sound and music choices likewise
/// under "Sound" and "Music" (IsSound, IsMusic). The audio layer asks IsSound and IsMusic every
/// frame, so a switch is heard at once and a stored choice holds from the first frame. While the
/// panel is open the game is paused (time scale 0); closing it, or the panel going away with its
/// scene, puts back the scale it had. Esc closes the open panel, and quits the game when the panel
/// is closed (desktop). Main thread only.
class SettingsHandler : public engine::Component {
 public:
  /// The preference key of the haptics choice.
  static constexpr const char* HapticId = "Haptic";
  /// The preference keys of the sound effects and music choices (1 = off).
  static constexpr const char* SoundId = "Sound";
  static constexpr const char* MusicId = "Music";

  std::string _url;                            ///< privacy policy address (http or https), set in the scene
  engine::Ref<engine::GameObject> _view;       ///< the settings panel
  engine::Ref<engine::GameObject> _hapticOn;   ///< shown while haptics are on
  engine::Ref<engine::GameObject> _hapticOff;  ///< shown while haptics are off
  engine::Ref<engine::GameObject> _soundOn;    ///< shown while sound effects are on
  engine::Ref<engine::GameObject> _soundOff;   ///< shown while sound effects are off
  engine::Ref<engine::GameObject> _musicOn;    ///< shown while music is on
  engine::Ref<engine::GameObject> _musicOff;   ///< shown while music is off

  /// True unless the stored "Haptic" value is 1.
  static bool IsHaptic();
  /// Stores 0 for true and 1 for false, at once.
  static void SetIsHaptic(bool value);
  /// True unless the stored "Sound" (or "Music") value is 1.
  static bool IsSound();
  static bool IsMusic();
  /// Store 0 for true and 1 for false, at once.
  static void SetIsSound(bool value);
  static void SetIsMusic(bool value);

  /// Closes the panel and shows the stored haptics state.
  void Awake() override;
  /// Esc: closes the open panel, else quits.
  void Update() override;
  /// The close-on-release rule (see the class comment).
  void LateUpdate() override;
  /// An open panel unpauses when its scene unloads.
  void OnDestroy() override;

  /// Shows _hapticOn while haptics are on and _hapticOff while they are off; the same for the
  /// sound and music pairs.
  void UpdateView();
  /// Hides the panel and puts back the time scale it paused.
  void CloseView();
  /// Opens the panel and pauses (time scale 0), or closes it when open (the settings button
  /// toggles). Does not refresh the switch.
  void OpenView();
  /// Switches haptics on.
  void OnEnableHaptic();
  /// Switches haptics off.
  void OnDisableHaptic();
  /// Switch sound effects or music on or off.
  void OnEnableSound();
  void OnDisableSound();
  void OnEnableMusic();
  void OnDisableMusic();
  /// Opens _url outside the app when it is an acceptable address; otherwise logs an error and
  /// opens nothing. Returns whether the platform accepted the request.
  bool OpenPrivacyPolicy();

  /// Whether the panel is open.
  bool isOpen() const { return _isOpen; }

  /// True for an address that may be handed to the system's opener: the engine's one rule,
  /// engine::IsSafeUrl (http:// or https:// with a host, no spaces, control characters, $, backquote,
  /// double quote or backslash).
  /// `reason` gets why not.
  static bool IsAcceptedUrl(std::string_view url, std::string* reason = nullptr);
  /// What opens an accepted address; the default is the platform's opener (Application::OpenURL,
  /// which starts the system's URL handler with an argument vector, never through a shell). Tests
  /// replace it.
  static std::function<bool(const std::string&)>& UrlOpener();

 private:
  bool _isOpen = false;
  float _pausedTimeScale = 1.0f;  // the scale to put back on close
};
