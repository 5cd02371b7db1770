/*
 * Builds a small settings scene by hand, feeds it pointer and key input, and checks the results in
 * object visibility, stored preferences, time scale, audio groups and the address opener. Build()
 * connects the scene and runs one frame, so the tests that touch the panel call it first and then
 * act through clicks or direct handler calls. Preferences, time scale, the quit request and the
 * opener live outside the handler, which is why the store is fresh per test and some tests save or
 * clear that state themselves. The parameterised tests cover how stored values are read and which
 * addresses are accepted; the last test sends scene text through the content check instead.
 */
#include "template/settings/settings_handler.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/content/content_loader.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "engine/core/prefs.h"
#include "engine/core/time.h"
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
    // The click coordinates depend on this size: the settings button at (440, 860) with sides of
    // 100 ends exactly at the corner (540, 960).
    engine::InputFeed::SetScreenSize(540, 960);
  }

  // Must run before a test uses settings or the helpers that read it. The panel is created active,
  // so a test that sees it closed afterwards is seeing the handler's own work during activation or
  // the first frame.
  void Build() {
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    engine::GameObject* holder = engine::GameObject::Create("Settings");
    holder->SetActive(false);  // fields first, then Awake
    settings = holder->AddComponent<SettingsHandler>();
    engine::GameObject* panel = Box("Panel", canvas, {100, 300, 340, 400});
    // Positions are relative to the parent: (100, 100) inside a panel at (100, 300) puts both
    // switch buttons at x 200 to 340 and y 400 to 460 on screen.
    engine::GameObject* on = Box("HapticOn", panel, {100, 100, 140, 60});
    engine::GameObject* off = Box("HapticOff", panel, {100, 100, 140, 60});
    // The visible button names the current state, so tapping "on" has to switch haptics off, and
    // the other way round.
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
    // With anchors and pivot all at the parent's origin corner, anchoredPosition is simply the
    // offset from that corner and sizeDelta is the full size. That lets a Rect be copied over
    // without conversion.
    rt->anchorMin = rt->anchorMax = rt->pivot = engine::Vector2(0, 0);
    rt->anchoredPosition = engine::Vector2(r.x, r.y);
    rt->sizeDelta = engine::Vector2(r.width, r.height);
    o->AddComponent<engine::Image>();
    return o;
  }

  static void Frame(float x, float y, bool down, bool up) { test_support::PointerFrame(x, y, down, up); }
  static void Click(float x, float y) { test_support::Click(x, y); }
  // The centre of the button: 440 + 50 and 860 + 50.
  void ClickSettingsButton() { Click(490, 910); }
  // Both halves of the pair are checked, so a state with both buttons visible, or neither, fails
  // ShowsOn() as well as ShowsOff().
  bool ShowsOn() const { return settings->_hapticOn->activeSelf() && !settings->_hapticOff->activeSelf(); }
  bool ShowsOff() const { return !settings->_hapticOn->activeSelf() && settings->_hapticOff->activeSelf(); }
  bool PanelShown() const { return settings->_view->activeSelf(); }

  test_support::ScopedDataDirectory dataDir;  // an empty store per test
  // Null until Build() runs. The scene object owns the component, so this pointer is no longer
  // valid once that object is destroyed.
  SettingsHandler* settings = nullptr;
};

TEST_F(SettingsPanel, FirstRunIsClosedWithHapticsOn) {
  Build();
  // Nothing has been stored yet, so this is the reading for an absent key.
  EXPECT_TRUE(SettingsHandler::IsHaptic());
  EXPECT_FALSE(PanelShown());
  EXPECT_TRUE(ShowsOn());
}

TEST_F(SettingsPanel, SwitchTapShowsTheNewStateOnTheSameReleaseAndThePanelStaysOpen) {
  Build();
  ClickSettingsButton();
  ASSERT_TRUE(settings->isOpen());
  Click(200, 430);  // the switch: "on" is shown, tapping it switches off
  // The stored value is inverted: 1 means off and 0 means on. The default of -1 tells a missing
  // key apart from both.
  EXPECT_EQ(engine::Prefs::GetInt("Haptic", -1), 1);
  EXPECT_TRUE(ShowsOff());
  EXPECT_TRUE(PanelShown());
  // The same point now hits the "off" button, because the two buttons share one place and only one
  // of them is active.
  Click(200, 430);
  EXPECT_EQ(engine::Prefs::GetInt("Haptic", -1), 0);
  EXPECT_TRUE(ShowsOn());
  EXPECT_TRUE(settings->isOpen());
}

// The sound and music switches: stored at once under "Sound" and "Music" (1 = off), shown by their
// pairs, and obeyed by the audio layer from the stored value (so also at start).
TEST_F(SettingsPanel, SoundAndMusicSwitchesStoreTheChoiceAndTheAudioLayerFollows) {
  Build();
  // Plain objects without buttons are enough here, since the test calls the handler's methods
  // directly.
  engine::GameObject* pairs[4];
  const char* names[4] = {"SoundOn", "SoundOff", "MusicOn", "MusicOff"};
  for (int i = 0; i < 4; ++i) pairs[i] = engine::GameObject::Create(names[i]);
  settings->_soundOn = pairs[0];
  settings->_soundOff = pairs[1];
  settings->_musicOn = pairs[2];
  settings->_musicOff = pairs[3];
  // The fields were filled after Build() had already activated the handler, so the new pairs show
  // the stored state only after an explicit refresh.
  settings->UpdateView();
  EXPECT_TRUE(pairs[0]->activeSelf() && !pairs[1]->activeSelf() && pairs[2]->activeSelf() && !pairs[3]->activeSelf());
  EXPECT_TRUE(engine::Audio::isGroupOn(engine::AudioGroup::Sound));
  EXPECT_TRUE(engine::Audio::isGroupOn(engine::AudioGroup::Music));

  settings->OnDisableMusic();
  EXPECT_EQ(engine::Prefs::GetInt("Music", -1), 1);
  // Checked before any UpdateView(), so the audio state cannot depend on the view being refreshed.
  EXPECT_FALSE(engine::Audio::isGroupOn(engine::AudioGroup::Music));
  EXPECT_TRUE(engine::Audio::isGroupOn(engine::AudioGroup::Sound)) << "the switches are independent";
  settings->OnDisableSound();
  EXPECT_EQ(engine::Prefs::GetInt("Sound", -1), 1);
  EXPECT_FALSE(engine::Audio::isGroupOn(engine::AudioGroup::Sound));
  settings->UpdateView();
  EXPECT_TRUE(!pairs[0]->activeSelf() && pairs[1]->activeSelf() && !pairs[2]->activeSelf() && pairs[3]->activeSelf());

  settings->OnEnableSound();
  settings->OnEnableMusic();
  EXPECT_EQ(engine::Prefs::GetInt("Sound", -1), 0);
  EXPECT_EQ(engine::Prefs::GetInt("Music", -1), 0);
  EXPECT_TRUE(engine::Audio::isGroupOn(engine::AudioGroup::Sound));
  EXPECT_TRUE(engine::Audio::isGroupOn(engine::AudioGroup::Music));
  // A value stored by anyone else (a previous run's file) is obeyed the same way.
  engine::Prefs::SetInt("Sound", 1);
  EXPECT_FALSE(engine::Audio::isGroupOn(engine::AudioGroup::Sound));
  // Only exactly 1 switches the group off. Any other number, such as 5, reads as on, the same rule
  // the haptics key follows.
  engine::Prefs::SetInt("Sound", 5);
  EXPECT_TRUE(engine::Audio::isGroupOn(engine::AudioGroup::Sound));
  engine::Prefs::DeleteKey("Sound");
  engine::Prefs::DeleteKey("Music");
}

TEST_F(SettingsPanel, ReleaseOnThePanelKeepsItOpenAndOnTheGameFieldClosesIt) {
  Build();
  ClickSettingsButton();
  // The panel covers x 100 to 440 and y 300 to 700, so this point is inside it but clear of the
  // switch, which starts at (200, 400).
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
  // OpenView() is itself a toggle: from the closed state the first call opens the panel and the
  // second closes it again.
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

// ---- The pause ---------------------------------------------------------------------------------

TEST_F(SettingsPanel, OpenPanelPausesAndClosingPutsBackTheScaleItFound) {
  Build();
  // A scale other than 1 is needed here: code that always went back to 1 on closing would pass
  // with the normal scale but fails with 0.5.
  engine::Time::SetTimeScale(0.5f);
  ClickSettingsButton();
  ASSERT_TRUE(settings->isOpen());
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  // Taken while the panel is already open, so the exact comparison after the next click holds only
  // if scaled time stands still.
  const float before = engine::Time::time();
  Click(120, 320);  // on the panel: stays open, and no scaled time passes
  EXPECT_EQ(engine::Time::time(), before);
  ClickSettingsButton();  // the button toggles it closed
  EXPECT_EQ(engine::Time::timeScale(), 0.5f);
  // The second round closes by the other route, so both the button and a release outside must
  // restore the scale found at this opening.
  ClickSettingsButton();
  Click(270, 100);  // a release on the game field closes it too
  EXPECT_FALSE(settings->isOpen());
  EXPECT_EQ(engine::Time::timeScale(), 0.5f);
  settings->CloseView();  // closing a closed panel leaves the scale alone
  EXPECT_EQ(engine::Time::timeScale(), 0.5f);
}

TEST_F(SettingsPanel, APanelOpenWhenItsSceneGoesAwayUnpauses) {
  Build();
  ClickSettingsButton();
  ASSERT_EQ(engine::Time::timeScale(), 0.0f);
  // Nothing closes the panel first, so the handler's own teardown has to restore the scale. It is
  // global and would otherwise stay at 0 for whatever scene comes next. After this line settings
  // must not be used.
  engine::DestroyImmediate(settings->gameObject());
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(SettingsPanel, EscClosesTheOpenPanelAndQuitsWhenNoneIsOpen) {
  Build();
  // The request is shared by the whole process. Clearing it first keeps an earlier request from
  // deciding the checks below, and clearing it at the end keeps this one from reaching later
  // tests.
  engine::Application::ClearQuitRequest();
  ClickSettingsButton();
  // Press and release get a frame each, so a second call produces a new key press rather than a
  // key that is still held. Each sample is completed before the frame that reads it.
  auto esc = [] {
    engine::InputFeed::BeginSample();
    engine::InputFeed::KeyDown(engine::KeyCode::Escape);
    engine::InputFeed::EndSample(1.0f / 60);
    engine::Engine::RunFrame();
    engine::InputFeed::BeginSample();
    engine::InputFeed::KeyUp(engine::KeyCode::Escape);
    engine::InputFeed::EndSample(1.0f / 60);
    engine::Engine::RunFrame();
  };
  esc();
  EXPECT_FALSE(settings->isOpen());
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  // One press must do one thing: the press that closes the panel may not also ask to quit. The
  // next press finds no open panel and does.
  EXPECT_FALSE(engine::Application::isQuitRequested());
  esc();
  EXPECT_TRUE(engine::Application::isQuitRequested());
  engine::Application::ClearQuitRequest();
}

struct HapticCase {
  const char* name;
  // Without a value the key is never written, which is a different case from a stored 0 even
  // though both read as on.
  std::optional<int> stored;
  bool on;
};
// GoogleTest finds this overload by argument type and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const HapticCase& c, std::ostream* os) { *os << c.name; }

class HapticKey : public SettingsPanel, public ::testing::WithParamInterface<HapticCase> {};

// Build() is not called, so settings stays null; IsHaptic() is static and needs only the store.
TEST_P(HapticKey, ReadsAsOnUnlessOne) {
  if (GetParam().stored) engine::Prefs::SetInt("Haptic", *GetParam().stored);
  EXPECT_EQ(SettingsHandler::IsHaptic(), GetParam().on);
}

// Five and MinusOne separate the rule "1 is off" from "non-zero is off" and "positive is off". The
// names become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Values, HapticKey,
                         ::testing::Values(HapticCase{"Absent", std::nullopt, true}, HapticCase{"Zero", 0, true},
                                           HapticCase{"One", 1, false}, HapticCase{"Five", 5, true},
                                           HapticCase{"MinusOne", -1, true}),
                         [](const ::testing::TestParamInfo<HapticCase>& info) { return std::string(info.param.name); });

// ---- The privacy address ------------------------------------------------------------------------

struct UrlCase {
  const char* name;
  const char* url;
  // Expected from both IsAcceptedUrl() and the result of OpenPrivacyPolicy(), so the two cannot
  // drift apart unnoticed.
  bool accepted;
};
void PrintTo(const UrlCase& c, std::ostream* os) { *os << c.name; }

class PrivacyAddress : public SettingsPanel, public ::testing::WithParamInterface<UrlCase> {};

// Refused addresses never reach the opener; accepted ones reach it unchanged, once.
TEST_P(PrivacyAddress, OnlyPlainWebAddressesReachTheOpener) {
  std::vector<std::string> opened;
  // The opener is shared, and its replacement refers to a local vector. It is put back right after
  // the call under test, before the checks and before that vector goes out of scope.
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
    // Comparing the whole list catches a second call as well as a changed address.
    EXPECT_EQ(opened, std::vector<std::string>{GetParam().url});
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  } else {
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "SETTINGS: refused to open the privacy policy address"), 1);
  }
}

// Refused rows cover other schemes, a missing scheme or host, a host starting with a dash, and
// characters such as quotes, spaces, line breaks, semicolons and pipes. Ampersand, apostrophe and
// percent escapes must stay accepted, because ordinary web addresses use them. A change to the
// accepted characters needs a row here on the matching side.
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
  // The prefix has 20 characters, so the address is 2120 long. Its characters are all acceptable
  // ones, which leaves the length as the only reason to refuse it; the exact limit is not fixed by
  // this test.
  EXPECT_FALSE(SettingsHandler::IsAcceptedUrl("https://example.com/" + std::string(2100, 'a')));
}

// The default opener is the platform's: the address arrives there verbatim (the window platform
// hands it to the system's URL handler as one argument, without a shell).
class RecordingPlatform : public engine::IPlatform {
 public:
  void PumpEvents() override {}
  // A constant step whatever the argument, so frames do not depend on the real clock.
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

// UrlOpener() is left untouched here, so the address takes the default path from
// OpenPrivacyPolicy() to the platform's OpenURL().
TEST_F(SettingsPanel, DefaultOpenerIsThePlatformsAndRefusedAddressesNeverGetThere) {
  RecordingPlatform platform;
  engine::Engine::SetPlatform(&platform);
  Build();
  settings->_url = "https://example.com/privacy";
  EXPECT_TRUE(settings->OpenPrivacyPolicy());
  settings->_url = "https://example.com/$(reboot)";
  engine::LogCapture log;
  EXPECT_FALSE(settings->OpenPrivacyPolicy());
  // Checked after both calls: the single entry shows that the first address arrived unchanged and
  // that the second did not arrive at all.
  EXPECT_EQ(platform.opened, std::vector<std::string>{"https://example.com/privacy"});
}

TEST_F(SettingsPanel, PlatformWithoutOpenerIsReportedNotSilent) {
  Build();  // no platform: headless
  settings->_url = "https://example.com/privacy";
  engine::LogCapture log;
  // The address itself is acceptable, so false here means that opening failed. That is logged as a
  // warning, while a refused address is logged as an error.
  EXPECT_FALSE(settings->OpenPrivacyPolicy());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "could not be opened"), 1);
}

// The content check refuses the privacy addresses the opener would refuse when tapped, at the
// field's path; an address it accepts passes.
TEST(SettingsHandlerContent, ValidatorRefusesAPrivacyAddressTheOpenerWouldRefuse) {
  struct Case {
    // Raw JSON members that are pasted into the component after its type, so each case must be
    // valid in that place.
    const char* fields;
    const char* path;  // empty: no problem
  };
  for (const Case& c : {Case{R"("_url": "https://example.com/p?a=1&b=2")", ""},
                        Case{R"x("_url": "https://example.com/$(id)")x", "/objects/0/components/0/_url"},
                        Case{R"("_url": "mailto:privacy@example.com")", "/objects/0/components/0/_url"},
                        Case{R"("_url": "")", "/objects/0/components/0/_url"},
                        Case{R"("_hapticOn": null)", "/objects/0/components/0"}}) {
    // The closing brackets end the component, its list, the object, the object list and the root,
    // in that order. With one object and one component, the paths use index 0 for both.
    const std::string scene =
        std::string(R"({"objects": [{"components": [{"type": "SettingsHandler", )") + c.fields + "}]}]}";
    const auto problems = engine::content::ContentLoader::CheckSceneText(scene, "s.json");
    if (std::string(c.path).empty()) {
      // The message is evaluated only when the expectation fails, that is when the list is not
      // empty, so reading its first entry is valid.
      EXPECT_TRUE(problems.empty()) << c.fields << ": " << problems[0].ToString();
      continue;
    }
    // An assertion rather than an expectation, because the lines below read the first entry. A
    // wrong count ends the whole test, not just this case.
    ASSERT_EQ(problems.size(), 1u) << c.fields;
    EXPECT_EQ(problems[0].id, engine::ProblemId::ComponentRule) << c.fields;
    EXPECT_EQ(problems[0].path, c.path) << c.fields;
  }
}

}  // namespace
