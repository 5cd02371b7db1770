// The level HUD played headless in this process with the shipped content: win level 1 and press
// next, lose level 1 and press replay, and check what the next scene's labels say.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/content_loader.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/input_source.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/core/scripted_input.h"
#include "engine/core/time.h"
#include "engine/platform/headless_platform.h"
#include "tests/support/test_scenes.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "template/monetization/money_system.h"
#include "tests/support/engine_test.h"

namespace {

// A scripted timeline (optional) plus actions tied to frames, so that a test can press a button
// wherever the layout put it at that moment.
class DrivenInput : public engine::IInputSource {
 public:
  explicit DrivenInput(std::optional<engine::ScriptedInput> script) : script_(std::move(script)) {}
  void Apply(std::int64_t frame) override {
    if (script_) script_->Apply(frame);
    auto it = actions_.find(frame);
    if (it == actions_.end()) return;
    for (auto& action : it->second) action();
  }
  void At(std::int64_t frame, std::function<void()> action) { actions_[frame].push_back(std::move(action)); }

 private:
  std::optional<engine::ScriptedInput> script_;
  std::map<std::int64_t, std::vector<std::function<void()>>> actions_;
};

class HudFlow : public test_support::EngineTest {
 protected:
  void SetUp() override {
    test_support::EngineTest::SetUp();
    std::vector<engine::Problem> problems;
    ASSERT_TRUE(engine::content::ContentLoader::Install(CANNON_SOURCE_DIR, problems));
  }

  void Play(std::optional<engine::ScriptedInput> script) {
    auto input = std::make_unique<DrivenInput>(std::move(script));
    input_ = input.get();
    platform_ = std::make_unique<engine::HeadlessPlatform>();
    platform_->SetInputSource(std::move(input));
    engine::Engine::SetPlatform(platform_.get());
  }

  // Runs frames until `done` holds (true) or `limit` frames have run (false).
  bool RunUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
      engine::Engine::RunFrame();
      if (done()) return true;
    }
    return false;
  }

  static bool IsActive(const char* name) { return engine::GameObject::Find(name) != nullptr; }

  // Presses and releases the pointer over the centre of the active object `name` in the next two
  // frames.
  void TapOn(const std::string& name) {
    const std::int64_t frame = engine::Time::frameCount() + 1;
    input_->At(frame, [name] {
      engine::GameObject* obj = engine::GameObject::Find(name);
      ASSERT_NE(obj, nullptr) << name;
      const engine::Vector2 c = obj->GetComponent<engine::RectTransform>()->screenRect().center();
      engine::InputFeed::PointerMove(c.x, c.y);
      engine::InputFeed::PointerDown(0);
    });
    input_->At(frame + 1, [] { engine::InputFeed::PointerUp(0); });
  }

  static std::string LabelOf(const char* name) {
    engine::GameObject* obj = engine::GameObject::Find(name);
    if (obj == nullptr) return "<no " + std::string(name) + ">";
    return obj->GetComponent<engine::Text>()->GetText();
  }

  static std::string ActiveScene() { return engine::SceneManager::GetActiveScene()->name(); }

  test_support::ScopedDataDirectory dataDir_;  // an empty store per test
  std::unique_ptr<engine::HeadlessPlatform> platform_;
  DrivenInput* input_ = nullptr;
};

TEST_F(HudFlow, WinLevelOnePressNextAndTheNextLevelShowsLevelTwoAndTheNewBalance) {
  Play(engine::ScriptedInput::Load(std::string(CANNON_SOURCE_DIR) + "/tests/data/levels/level1_win.json"));
  ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate(1));
  engine::Engine::RunFrames(3);
  EXPECT_EQ(LabelOf("LevelText"), "LEVEL 1");
  EXPECT_EQ(LabelOf("MoneyText"), "0");

  ASSERT_TRUE(RunUntil([] { return IsActive("NextButton"); }, 900)) << "the win view never showed";
  EXPECT_EQ(engine::FindObjectOfType<MoneySystem>()->PlayerMoney(), 200);  // paid before any press
  EXPECT_EQ(engine::Prefs::GetInt("PlayerMoney", -1), 200);
  EXPECT_EQ(LabelOf("EarnText"), "$200");
  EXPECT_FALSE(IsActive("TryAgainButton"));
  EXPECT_EQ(LabelOf("MoneyText"), "0");  // written once per scene

  TapOn("NextButton");
  ASSERT_TRUE(RunUntil([] { return ActiveScene() == "level2"; }, 5));
  engine::Engine::RunFrames(2);
  EXPECT_EQ(LabelOf("LevelText"), "LEVEL 2");
  EXPECT_EQ(LabelOf("MoneyText"), "200");
  EXPECT_FALSE(IsActive("NextButton"));  // the new scene's finish views start hidden
}

TEST_F(HudFlow, LoseLevelOnePressReplayAndTheSameLevelOpensWithTheBalanceUnchanged) {
  engine::Prefs::SetInt("PlayerMoney", 350);
  // The first tap only dismisses the start panel; the drag fires cannon A up and to the left, away
  // from every other cannon.
  Play(engine::ScriptedInput::Parse(R"({"events": [
    {"frame": 5, "pointer": "tap", "x": 270, "y": 480},
    {"frames": [20, 40], "pointer": "drag", "from": [270, 480], "to": [160, 670]}]})",
                                    "lose script"));
  ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate(1));
  ASSERT_TRUE(RunUntil([] { return IsActive("TryAgainButton"); }, 1500)) << "the lose view never showed";
  EXPECT_FALSE(IsActive("EarnText"));  // a loss never shows the reward line
  EXPECT_EQ(engine::Prefs::GetInt("PlayerMoney", -1), 350);

  TapOn("TryAgainButton");
  const engine::Scene* before = engine::SceneManager::GetActiveScene();
  ASSERT_TRUE(RunUntil([before] { return engine::SceneManager::GetActiveScene() != before; }, 5));
  engine::Engine::RunFrames(2);
  EXPECT_EQ(ActiveScene(), "level1");
  EXPECT_EQ(LabelOf("LevelText"), "LEVEL 1");
  EXPECT_EQ(LabelOf("MoneyText"), "350");
  EXPECT_EQ(engine::Prefs::GetInt("PlayerMoney", -1), 350);
}

TEST_F(HudFlow, StartPanelShowsOnTheSecondFrameAndTheFirstReleaseStartsTheTutorial) {
  Play(engine::ScriptedInput::Parse(R"({"events": [{"frame": 5, "pointer": "tap", "x": 270, "y": 480}]})", "tap"));
  ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate(1));
  engine::Engine::RunFrame();
  EXPECT_FALSE(IsActive("StartPanel"));
  engine::Engine::RunFrame();
  EXPECT_TRUE(IsActive("StartPanel"));
  EXPECT_FALSE(IsActive("TutorialView"));
  engine::Engine::RunFrames(4);  // the release lands in frame 6
  EXPECT_FALSE(IsActive("StartPanel"));
  EXPECT_TRUE(IsActive("TutorialView"));
  EXPECT_FALSE(IsActive("SettingsPanel"));
}

}  // namespace
