// Coins: pick-up, store, rise and fade; only the projectile's own collider collects.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "project/controllers/projectile_controller.h"
#include "project/level/coin_controller.h"
#include "engine/ui/text.h"
#include "project/level/coins_system.h"
#include "project/level/coins_ui.h"
#include "project/level/moving_platform_controller.h"
#include "engine/render/renderer.h"
#include "tests/support/level_run.h"

using engine::Vector3;

namespace {

class Coins : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(run.LoadLevel(2));
    run.RunFrames(2);
    coin = engine::GameObject::Find("Coin 1");
    ASSERT_NE(coin, nullptr);
    projectile = engine::FindObjectOfType<ProjectileController>();
  }
  level_run::LevelRun run;
  engine::GameObject* coin = nullptr;
  ProjectileController* projectile = nullptr;
};

TEST_F(Coins, APickUpAddsTenStoresItRisesFadesAndGoes) {
  auto* sphere = projectile->GetComponent<engine::SphereCollider>();
  coin->GetComponent<CoinController>()->OnTriggerEnter(*sphere);
  EXPECT_EQ(engine::Prefs::GetInt("Coins", 0), 10);
  EXPECT_EQ(engine::FindObjectOfType<CoinsSystem>()->CoinsCount(), 10);
  EXPECT_EQ(engine::FindObjectOfType<CoinsUI>()->_coinsText->text, "10");
  EXPECT_FALSE(coin->GetComponent<engine::SphereCollider>()->enabled());
  EXPECT_EQ(coin->tag(), "Untagged");
  const float y = coin->transform()->position().y;
  run.RunFrames(10);
  // Ten more steps of 7 units per second, fading by a thirtieth per step.
  EXPECT_NEAR(coin->transform()->position().y - y, 10 * 7.0f / 60.0f, 1e-3f);
  engine::MaterialOverrides block;
  coin->GetComponent<engine::Renderer>()->GetPropertyBlock(block);
  EXPECT_NEAR(block.GetFloat("_Alpha", -1), 1.0f - 10.0f / 30.0f, 1e-4f);
  run.RunFrames(25);
  EXPECT_FALSE(coin->activeSelf());
  // A second contact on the way up pays nothing.
  coin->GetComponent<CoinController>()->OnTriggerEnter(*sphere);
  EXPECT_EQ(engine::Prefs::GetInt("Coins", 0), 10);
}

TEST_F(Coins, ACoinStartsFullyOpaqueWhateverItsRendererHeld) {
  engine::GameObject* copy = engine::Instantiate(*coin);
  auto* renderer = copy->GetComponent<engine::Renderer>();
  ASSERT_NE(renderer, nullptr);
  engine::MaterialOverrides faded;
  faded.SetFloat("_Alpha", 0.25f);
  renderer->SetPropertyBlock(faded);
  run.RunFrames(1);  // Start
  engine::MaterialOverrides now;
  renderer->GetPropertyBlock(now);
  EXPECT_FLOAT_EQ(now.GetFloat("_Alpha", -1), 1.0f);
}

TEST_F(Coins, AColliderOnAChildOfTheProjectileCollectsNothing) {
  auto* spineBox = projectile->_projectileSpine->GetComponent<engine::BoxCollider>();
  coin->GetComponent<CoinController>()->OnTriggerEnter(*spineBox);
  EXPECT_EQ(engine::Prefs::GetInt("Coins", 0), 0);
  EXPECT_TRUE(coin->GetComponent<engine::SphereCollider>()->enabled());
}

TEST(CoinBalance, ALevelStartsFromTheStoredBalanceAndShowsIt) {
  level_run::LevelRun run;
  engine::Prefs::SetInt("Coins", 40);
  ASSERT_TRUE(run.LoadLevel(2));
  auto* coins = engine::FindObjectOfType<CoinsSystem>();
  ASSERT_NE(coins, nullptr);
  EXPECT_EQ(coins->CoinsCount(), 40);
  run.RunFrames(2);
  EXPECT_EQ(engine::FindObjectOfType<CoinsUI>()->_coinsText->text, "40");
  coins->Add(10);
  EXPECT_EQ(engine::Prefs::GetInt("Coins", 0), 50);
}

TEST_F(Coins, TheBalanceLabelWithoutItsTextOrCounterDoesNothing) {
  auto* ui = engine::FindObjectOfType<CoinsUI>();
  ASSERT_NE(ui, nullptr);
  const auto text = ui->_coinsText;
  ui->_coinsText = nullptr;
  EXPECT_NO_THROW(ui->UpdateText());
  ui->_coinsText = text;
  ui->_coinsSystem = nullptr;
  EXPECT_NO_THROW(ui->UpdateText());
}

}  // namespace
