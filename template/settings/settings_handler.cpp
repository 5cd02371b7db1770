#include "template/settings/settings_handler.h"

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "engine/core/prefs.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/ui/ui_event.h"
#include "template/utils/ui_helper.h"

bool SettingsHandler::IsHaptic() { return engine::Prefs::GetInt(HapticId, 0) != 1; }

void SettingsHandler::SetIsHaptic(bool value) { engine::Prefs::SetInt(HapticId, value ? 0 : 1); }

void SettingsHandler::Awake() {
  CloseView();
  UpdateView();
}

void SettingsHandler::Update() {
  if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
  if (_isOpen) {
    CloseView();
  } else {
    engine::Application::Quit();
  }
}

void SettingsHandler::OnDestroy() {
  if (_isOpen) engine::Time::SetTimeScale(_pausedTimeScale);
  _isOpen = false;
}

void SettingsHandler::LateUpdate() {
  if (!_isOpen || !engine::Input::GetMouseButtonUp(0)) return;
  if (!UiHelper::IsOnUi()) CloseView();
  UpdateView();
}

void SettingsHandler::UpdateView() {
  const bool on = IsHaptic();
  if (_hapticOn) _hapticOn->SetActive(on);
  if (_hapticOff) _hapticOff->SetActive(!on);
}

void SettingsHandler::CloseView() {
  if (_view) _view->SetActive(false);
  if (_isOpen) engine::Time::SetTimeScale(_pausedTimeScale);
  _isOpen = false;
}

void SettingsHandler::OpenView() {
  if (_isOpen) {
    CloseView();
    return;
  }
  if (_view) _view->SetActive(true);
  _pausedTimeScale = engine::Time::timeScale();
  engine::Time::SetTimeScale(0.0f);
  _isOpen = true;
}

void SettingsHandler::OnEnableHaptic() { SetIsHaptic(true); }

void SettingsHandler::OnDisableHaptic() { SetIsHaptic(false); }

bool SettingsHandler::IsAcceptedUrl(std::string_view url, std::string* reason) {
  return engine::IsSafeUrl(url, reason);
}

std::function<bool(const std::string&)>& SettingsHandler::UrlOpener() {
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
    .Field("_hapticOff", &SettingsHandler::_hapticOff); // shown while haptics are off
ENGINE_UI_OPERATIONS(SettingsHandler)
    .Op("OpenView", &SettingsHandler::OpenView)
    .Op("CloseView", &SettingsHandler::CloseView)
    .Op("OnEnableHaptic", &SettingsHandler::OnEnableHaptic)
    .Op("OnDisableHaptic", &SettingsHandler::OnDisableHaptic)
    .Custom("OpenPrivacyPolicy", engine::UiArgumentMode::Void,
            [](SettingsHandler& s, const engine::PersistentCall&) { s.OpenPrivacyPolicy(); });
