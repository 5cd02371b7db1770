#include "template/settings/settings_handler.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "engine/core/prefs.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/test_scenes.h"
#include "tests/support/engine_test.h"

namespace {

// The panel at (100, 300) 340 x 400 with the haptics switch (two buttons in the same place) inside
// it, and the settings button at the top right, outside it.
class SettingsPanel : public test_support::EngineTest {
 protected:
  void SetUp() override {
    test_support::EngineTest::SetUp();
    engine::InputFeed::SetScreenSize(540, 960);
  }

  void Build() {
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    engine::GameObject* holder = engine::GameObject::Create("Settings");
    holder->SetActive(false);  // fields first, then Awake
    settings = holder->AddComponent<SettingsHandler>();
    engine::GameObject* panel = Box("Panel", canvas, {100, 300, 340, 400});
    engine::GameObject* on = Box("HapticOn", panel, {100, 100, 140, 60});
    engine::GameObject* off = Box("HapticOff", panel, {100, 100, 140, 60});
    on->AddComponent<engine::Button>()->onClick.AddListener([this] { settings->OnDisableHaptic(); });
    off->AddComponent<engine::Button>()->onClick.AddListener([this] { settings->OnEnableHaptic(); });
    engine::GameObject* open = Box("SettingsButton", canvas, {440, 860, 100, 100});
    open->AddComponent<engine::Button>()->onClick.AddListener([this] { settings->OpenView(); });
    settings->_view = panel;
    settings->_hapticOn = on;
    settings->_hapticOff = off;
    holder->SetActive(true);
    engine::Engine::RunFrame();
  }

  static engine::GameObject* Box(const char* name, engine::GameObject* parent, engine::Rect r) {
    engine::GameObject* o = engine::GameObject::Create(name);
    o->transform()->SetParent(parent->transform());
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = engine::Vector2(0, 0);
    rt->anchoredPosition = engine::Vector2(r.x, r.y);
    rt->sizeDelta = engine::Vector2(r.width, r.height);
    o->AddComponent<engine::Image>();
    return o;
  }

  static void Frame(float x, float y, bool down, bool up) { test_support::PointerFrame(x, y, down, up); }
  static void Click(float x, float y) { test_support::Click(x, y); }
  void ClickSettingsButton() { Click(490, 910); }
  bool ShowsOn() const { return settings->_hapticOn->activeSelf() && !settings->_hapticOff->activeSelf(); }
  bool ShowsOff() const { return !settings->_hapticOn->activeSelf() && settings->_hapticOff->activeSelf(); }
  bool PanelShown() const { return settings->_view->activeSelf(); }

  test_support::ScopedDataDirectory dataDir;  // an empty store per test
  SettingsHandler* settings = nullptr;
};

TEST_F(SettingsPanel, FirstRunIsClosedWithHapticsOn) {
  Build();
  EXPECT_TRUE(SettingsHandler::IsHaptic());
  EXPECT_FALSE(PanelShown());
  EXPECT_TRUE(ShowsOn());
}

TEST_F(SettingsPanel, SwitchTapShowsTheNewStateOnTheSameReleaseAndThePanelStaysOpen) {
  Build();
  ClickSettingsButton();
  ASSERT_TRUE(settings->isOpen());
  Click(200, 430);  // the switch: "on" is shown, tapping it switches off
  EXPECT_EQ(engine::Prefs::GetInt("Haptic", -1), 1);
  EXPECT_TRUE(ShowsOff());
  EXPECT_TRUE(PanelShown());
  Click(200, 430);
  EXPECT_EQ(engine::Prefs::GetInt("Haptic", -1), 0);
  EXPECT_TRUE(ShowsOn());
  EXPECT_TRUE(settings->isOpen());
}

TEST_F(SettingsPanel, ReleaseOnThePanelKeepsItOpenAndOnTheGameFieldClosesIt) {
  Build();
  ClickSettingsButton();
  Click(120, 320);  // the panel's own background
  EXPECT_TRUE(settings->isOpen());
  Click(270, 100);  // below the panel: no screen control there
  EXPECT_FALSE(settings->isOpen());
  EXPECT_FALSE(PanelShown());
}

TEST_F(SettingsPanel, SettingsButtonToggles) {
  Build();
  ClickSettingsButton();
  EXPECT_TRUE(PanelShown());
  ClickSettingsButton();
  EXPECT_FALSE(PanelShown());
  settings->OpenView();
  settings->OpenView();
  EXPECT_FALSE(settings->isOpen());
}

TEST_F(SettingsPanel, WhileClosedReleasesDoNothing) {
  Build();
  engine::Prefs::SetInt("Haptic", 1);  // changed elsewhere: the closed panel does not refresh
  Click(270, 100);
  EXPECT_TRUE(ShowsOn());
  EXPECT_FALSE(settings->isOpen());
}

struct HapticCase {
  const char* name;
  std::optional<int> stored;
  bool on;
};
void PrintTo(const HapticCase& c, std::ostream* os) { *os << c.name; }

class HapticKey : public SettingsPanel, public ::testing::WithParamInterface<HapticCase> {};

TEST_P(HapticKey, ReadsAsOnUnlessOne) {
  if (GetParam().stored) engine::Prefs::SetInt("Haptic", *GetParam().stored);
  EXPECT_EQ(SettingsHandler::IsHaptic(), GetParam().on);
}

INSTANTIATE_TEST_SUITE_P(Values, HapticKey,
                         ::testing::Values(HapticCase{"Absent", std::nullopt, true}, HapticCase{"Zero", 0, true},
                                           HapticCase{"One", 1, false}, HapticCase{"Five", 5, true},
                                           HapticCase{"MinusOne", -1, true}),
                         [](const ::testing::TestParamInfo<HapticCase>& info) { return std::string(info.param.name); });

// ---- The privacy address ------------------------------------------------------------------------

struct UrlCase {
  const char* name;
  const char* url;
  bool accepted;
};
void PrintTo(const UrlCase& c, std::ostream* os) { *os << c.name; }

class PrivacyAddress : public SettingsPanel, public ::testing::WithParamInterface<UrlCase> {};

// Refused addresses never reach the opener; accepted ones reach it unchanged, once.
TEST_P(PrivacyAddress, OnlyPlainWebAddressesReachTheOpener) {
  std::vector<std::string> opened;
  auto saved = SettingsHandler::UrlOpener();
  SettingsHandler::UrlOpener() = [&opened](const std::string& url) {
    opened.push_back(url);
    return true;
  };
  Build();
  settings->_url = GetParam().url;
  engine::LogCapture log;
  const bool ok = settings->OpenPrivacyPolicy();
  SettingsHandler::UrlOpener() = saved;

  EXPECT_EQ(SettingsHandler::IsAcceptedUrl(GetParam().url), GetParam().accepted);
  EXPECT_EQ(ok, GetParam().accepted);
  if (GetParam().accepted) {
    EXPECT_EQ(opened, std::vector<std::string>{GetParam().url});
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  } else {
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "SETTINGS: refused to open the privacy policy address"), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PrivacyAddress,
    ::testing::Values(
        UrlCase{"Https", "https://example.com/privacy", true},
        UrlCase{"Http", "http://example.com/privacy", true},
        UrlCase{"UpperCaseScheme", "HTTPS://Example.com/Privacy", true},
        UrlCase{"PathQueryAndFragment", "https://example.com/legal/privacy-policy.html?lang=en#data", true},
        UrlCase{"PortAndPercentEscapes", "https://example.com:8443/a%20b", true},
        UrlCase{"Empty", "", false},
        UrlCase{"Javascript", "javascript:alert(1)", false},
        UrlCase{"File", "file:///etc/passwd", false},
        UrlCase{"Mailto", "mailto:privacy@example.com", false},
        UrlCase{"NoScheme", "example.com/privacy", false},
        UrlCase{"SchemeOnly", "https://", false},
        UrlCase{"OptionLikeHost", "https://-e/privacy", false},
        UrlCase{"Semicolon", "https://example.com/;rm -rf ~", false},
        UrlCase{"CommandSubstitution", "https://example.com/$(touch /tmp/x)", false},
        UrlCase{"Backticks", "https://example.com/`id`", false},
        UrlCase{"Pipe", "https://example.com/|sh", false},
        UrlCase{"Ampersand", "https://example.com/p?a=1&b=2", true},
        UrlCase{"Apostrophe", "https://example.com/'x'", true},
        UrlCase{"PunycodeHost", "https://xn--caf-dma.example/privacy", true},
        UrlCase{"PercentEncodedHost", "https://%C3%A9cole.example/privacy", true},
        UrlCase{"DoubleQuote", "https://example.com/\"x\"", false},
        UrlCase{"Backslash", "https://example.com/\\x", false},
        UrlCase{"Space", "https://example.com/a b", false},
        UrlCase{"Newline", "https://example.com/\nxdg-open file:///", false},
        UrlCase{"Redirect", "https://example.com/>out", false}),
    [](const ::testing::TestParamInfo<UrlCase>& info) { return std::string(info.param.name); });

TEST_F(SettingsPanel, OverlongAddressIsRefused) {
  EXPECT_FALSE(SettingsHandler::IsAcceptedUrl("https://example.com/" + std::string(2100, 'a')));
}

// The default opener is the platform's: the address arrives there verbatim (the window platform
// hands it to the system's URL handler as one argument, without a shell).
class RecordingPlatform : public engine::IPlatform {
 public:
  void PumpEvents() override {}
  double NextFrameTime(int) override { return 1.0 / 60; }
  void Present() override {}
  bool QuitRequested() const override { return false; }
  bool IsHeadless() const override { return true; }
  bool OpenURL(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
  std::vector<std::string> opened;
};

TEST_F(SettingsPanel, DefaultOpenerIsThePlatformsAndRefusedAddressesNeverGetThere) {
  RecordingPlatform platform;
  engine::Engine::SetPlatform(&platform);
  Build();
  settings->_url = "https://example.com/privacy";
  EXPECT_TRUE(settings->OpenPrivacyPolicy());
  settings->_url = "https://example.com/$(reboot)";
  engine::LogCapture log;
  EXPECT_FALSE(settings->OpenPrivacyPolicy());
  EXPECT_EQ(platform.opened, std::vector<std::string>{"https://example.com/privacy"});
}

TEST_F(SettingsPanel, PlatformWithoutOpenerIsReportedNotSilent) {
  Build();  // no platform: headless
  settings->_url = "https://example.com/privacy";
  engine::LogCapture log;
  EXPECT_FALSE(settings->OpenPrivacyPolicy());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "could not be opened"), 1);
}

}  // namespace
