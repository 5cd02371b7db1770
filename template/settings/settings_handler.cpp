/*
 * Keeps three player switches as integers in the preferences store and runs the panel that shows
 * and changes them, pausing the game while it is open. The static getters and setters are the only
 * route to the stored values; the panel's icon pairs are redrawn from them, not from copies held
 * in the component. _isOpen and _pausedTimeScale together carry the pause, so opening, closing and
 * destruction must change them in step. The end of the code exposes the fields and button
 * operations by name and checks the privacy address with the same rule the button uses.
 */
#include "template/settings/settings_handler.h"

#include "engine/audio/audio.h"
#include "engine/content/component_checks.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "engine/core/prefs.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/ui/ui_event.h"
#include "template/utils/ui_helper.h"

// The stored flag means "off", so a missing key falls back to 0 and reads as on. Getter and setter
// must keep the same inversion: SetIsHaptic(false) stores 1, and 1 != 1 is false here.
bool SettingsHandler::IsHaptic() { return engine::Prefs::GetInt(HapticId, 0) != 1; }

void SettingsHandler::SetIsHaptic(bool value) { engine::Prefs::SetInt(HapticId, value ? 0 : 1); }

bool SettingsHandler::IsSound() { return engine::Prefs::GetInt(SoundId, 0) != 1; }
bool SettingsHandler::IsMusic() { return engine::Prefs::GetInt(MusicId, 0) != 1; }
void SettingsHandler::SetIsSound(bool value) { engine::Prefs::SetInt(SoundId, value ? 0 : 1); }
void SettingsHandler::SetIsMusic(bool value) { engine::Prefs::SetInt(MusicId, value ? 0 : 1); }

namespace {
// The player's choices switch the audio layer's groups from the program's start.
const bool kAudioSwitchesBound = [] {
  // Registers the functions rather than their current results, so a later change of preference is
  // seen whenever the audio layer asks again. The constant exists only to run this during static
  // initialization.
  engine::Audio::SetGroupSwitch(engine::AudioGroup::Sound, &SettingsHandler::IsSound);
  engine::Audio::SetGroupSwitch(engine::AudioGroup::Music, &SettingsHandler::IsMusic);
  return true;
}();

// Either reference may be unset; the other object still follows the switch.
void ShowPair(const engine::Ref<engine::GameObject>& on, const engine::Ref<engine::GameObject>& off, bool isOn) {
  if (on) on->SetActive(isOn);
  if (off) off->SetActive(!isOn);
}
}  // namespace

void SettingsHandler::Awake() {
  // _isOpen is still false on a fresh component, so this hides the panel without touching the time
  // scale.
  CloseView();
  UpdateView();
}

void SettingsHandler::Update() {
  if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
  if (_isOpen) {
    CloseView();
  } else if (!UiHelper::AnyPanelOpen()) {  // an open panel takes the Esc and closes itself
    engine::Application::Quit();
  }
}

void SettingsHandler::OnDestroy() {
  if (_isOpen) engine::Time::SetTimeScale(_pausedTimeScale);
  _isOpen = false;
}

void SettingsHandler::LateUpdate() {
  if (!_isOpen || !engine::Input::GetMouseButtonUp(0)) return;
  // Closing comes before the refresh, and the icons are refreshed either way. The switch
  // operations only store a value, so this is where their result becomes visible.
  if (!UiHelper::IsOnUi()) CloseView();
  UpdateView();
}

void SettingsHandler::UpdateView() {
  ShowPair(_hapticOn, _hapticOff, IsHaptic());
  ShowPair(_soundOn, _soundOff, IsSound());
  ShowPair(_musicOn, _musicOff, IsMusic());
}

void SettingsHandler::CloseView() {
  if (_view) _view->SetActive(false);
  // The guard matters because CloseView may run on a closed panel: a game running at 0.5 would
  // otherwise be set to an old saved scale.
  if (_isOpen) engine::Time::SetTimeScale(_pausedTimeScale);
  _isOpen = false;
}

void SettingsHandler::OpenView() {
  // Returning here also protects the saved scale: opening twice would save 0, and closing would
  // then leave the game paused.
  if (_isOpen) {
    CloseView();
    return;
  }
  if (_view) _view->SetActive(true);
  // Must be read before the scale is zeroed. At 0.5, this saves 0.5, the next line pauses, and
  // CloseView puts 0.5 back.
  _pausedTimeScale = engine::Time::timeScale();
  engine::Time::SetTimeScale(0.0f);
  _isOpen = true;
}

void SettingsHandler::OnEnableHaptic() { SetIsHaptic(true); }

void SettingsHandler::OnDisableHaptic() { SetIsHaptic(false); }

void SettingsHandler::OnEnableSound() { SetIsSound(true); }
void SettingsHandler::OnDisableSound() { SetIsSound(false); }
void SettingsHandler::OnEnableMusic() { SetIsMusic(true); }
void SettingsHandler::OnDisableMusic() { SetIsMusic(false); }

bool SettingsHandler::IsAcceptedUrl(std::string_view url, std::string* reason) {
  return engine::IsSafeUrl(url, reason);
}

std::function<bool(const std::string&)>& SettingsHandler::UrlOpener() {
  // Created on the first call and shared by reference, so assigning to the result changes what
  // every later OpenPrivacyPolicy uses.
  static std::function<bool(const std::string&)> opener = [](const std::string& url) {
    return engine::Application::OpenURL(url);
  };
  return opener;
}

bool SettingsHandler::OpenPrivacyPolicy() {
  std::string reason;
  if (!IsAcceptedUrl(_url, &reason)) {
    engine::Log::Errorf("SETTINGS: refused to open the privacy policy address \"{}\": {}", _url, reason);
    return false;
  }
  const auto& opener = UrlOpener();
  // An empty std::function would throw when called, so it is tested first and treated as a failed
  // open.
  if (!opener || !opener(_url)) {
    engine::Log::Warningf("SETTINGS: the privacy policy address {} could not be opened on this platform", _url);
    return false;
  }
  return true;
}

ENGINE_REGISTER(SettingsHandler, engine::Component)
    .Field("_url", &SettingsHandler::_url)              // privacy policy address, http(s) only
    .Field("_view", &SettingsHandler::_view)            // settings panel, closed at creation
    .Field("_hapticOn", &SettingsHandler::_hapticOn)    // shown while haptics are on
    .Field("_hapticOff", &SettingsHandler::_hapticOff)  // shown while haptics are off
    .Field("_soundOn", &SettingsHandler::_soundOn)      // shown while sound effects are on
    .Field("_soundOff", &SettingsHandler::_soundOff)    // shown while sound effects are off
    .Field("_musicOn", &SettingsHandler::_musicOn)      // shown while music is on
    .Field("_musicOff", &SettingsHandler::_musicOff);   // shown while music is off
// OpenPrivacyPolicy returns a bool, unlike the void operations, so it is bound through a lambda
// that drops the result.
ENGINE_UI_OPERATIONS(SettingsHandler)
    .Op("OpenView", &SettingsHandler::OpenView)
    .Op("CloseView", &SettingsHandler::CloseView)
    .Op("OnEnableHaptic", &SettingsHandler::OnEnableHaptic)
    .Op("OnDisableHaptic", &SettingsHandler::OnDisableHaptic)
    .Op("OnEnableSound", &SettingsHandler::OnEnableSound)
    .Op("OnDisableSound", &SettingsHandler::OnDisableSound)
    .Op("OnEnableMusic", &SettingsHandler::OnEnableMusic)
    .Op("OnDisableMusic", &SettingsHandler::OnDisableMusic)
    .Custom("OpenPrivacyPolicy", engine::UiArgumentMode::Void,
            [](SettingsHandler& s, const engine::PersistentCall&) { s.OpenPrivacyPolicy(); });

// `cannon --validate` refuses a privacy address the opener would refuse when the player taps it.
ENGINE_COMPONENT_CHECK(SettingsHandler, [](const engine::content::ComponentFields& f) {
  // Works on the raw fields without a component instance, which is why IsAcceptedUrl is static.
  // The is_string test must precede get, which throws for other JSON types.
  std::vector<engine::content::ComponentIssue> issues;
  const nlohmann::json* url = f.Find("_url");
  std::string reason;
  if (url == nullptr) {
    issues.push_back({"", "no privacy policy address (_url); the privacy button would open nothing"});
  } else if (url->is_string() && !SettingsHandler::IsAcceptedUrl(url->get<std::string>(), &reason)) {
    issues.push_back({"_url", "the privacy policy address would be refused when opened: " + reason});
  }
  return issues;
});
