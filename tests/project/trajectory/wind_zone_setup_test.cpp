// A wind zone's setup places one copy of the wind effect when the level starts, and none (with an
// error naming the setup) when a reference is missing.

#include "project/trajectory/wind_zone_setup.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "project/trajectory/wind_area.h"
#include "tests/support/level_run.h"

namespace {

int Roots() { return engine::SceneManager::GetActiveScene()->rootCount(); }

class WindSetup : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(run.LoadEditedLevel("content/levels/crosswind.json", [](nlohmann::json&) {}));
    run.RunFrames(2);
    setup = engine::FindObjectOfType<WindZoneSetup>();
    ASSERT_NE(setup, nullptr);
    ASSERT_TRUE(setup->_transform);
    ASSERT_NE(setup->_transform->GetComponent<WindArea>(), nullptr);
  }
  level_run::LevelRun run;
  WindZoneSetup* setup = nullptr;
};

TEST_F(WindSetup, PlacesOneWindEffectPerZone) {
  const int before = Roots();
  setup->OnSyncAfterStart();
  EXPECT_EQ(Roots(), before + 1);
  EXPECT_EQ(run.Count("WIND:"), 0);
}

TEST_F(WindSetup, WithoutItsEffectsHolderOrZoneItPlacesNothingAndSaysWhy) {
  const int before = Roots();
  const auto handler = setup->_dataHandler;
  setup->_dataHandler = nullptr;
  setup->OnSyncAfterStart();
  setup->_dataHandler = handler;
  engine::GameObject* plain = engine::GameObject::Create("Plain");
  setup->_transform = plain->transform();
  setup->OnSyncAfterStart();
  EXPECT_EQ(Roots(), before + 1);  // only the plain object
  int errors = 0;
  for (const auto& e : run.Log())
    if (e.level == engine::LogLevel::Error && e.text.find("WIND: WindZoneSetup on") != std::string::npos) ++errors;
  EXPECT_EQ(errors, 2);
}

}  // namespace
