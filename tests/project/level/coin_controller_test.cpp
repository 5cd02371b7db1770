// Coins: pick-up, store, rise and fade; only the projectile's own collider collects.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "engine/render/animator.h"
#include "project/controllers/projectile_controller.h"
#include "project/level/coin_controller.h"
#include "engine/ui/text.h"
#include "project/level/coins_system.h"
#include "project/level/coins_ui.h"
#include "project/level/level_sounds.h"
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
  faded.SetFloat("_Glow", 0.3f);
  renderer->SetPropertyBlock(faded);
  run.RunFrames(1);  // Start
  engine::MaterialOverrides now;
  renderer->GetPropertyBlock(now);
  EXPECT_FLOAT_EQ(now.GetFloat("_Alpha", -1), 1.0f);
  EXPECT_FLOAT_EQ(now.GetFloat("_Glow", -1), 0.3f) << "the renderer's other overrides are kept";
}

// Thirty steps: the coin is still there, nearly faded (alpha 1/30), after the 29 frames that follow
// the pick-up, and gone in the next, having risen 30 steps of 7 units per second.
TEST_F(Coins, TheRiseLastsExactlyThirtySteps) {
  auto* renderer = coin->GetComponent<engine::Renderer>();
  const float y = coin->transform()->position().y;
  coin->GetComponent<CoinController>()->OnTriggerEnter(*projectile->GetComponent<engine::SphereCollider>());
  run.RunFrames(29);
  ASSERT_TRUE(coin->activeSelf());
  engine::MaterialOverrides block;
  renderer->GetPropertyBlock(block);
  EXPECT_NEAR(block.GetFloat("_Alpha", -1), 1.0f / 30.0f, 1e-5f);
  EXPECT_NEAR(coin->transform()->position().y - y, 30 * 7.0f / 60.0f, 1e-3f);
  run.RunFrames(1);
  EXPECT_FALSE(coin->activeSelf());
}

TEST_F(Coins, APickUpStopsTheIdleSpinAndSoundsAsACoinOfARun) {
  auto* animator = coin->GetComponent<engine::Animator>();
  ASSERT_NE(animator, nullptr);
  ASSERT_TRUE(animator->enabled());
  ASSERT_NE(LevelSounds::current(), nullptr);
  coin->GetComponent<CoinController>()->OnTriggerEnter(*projectile->GetComponent<engine::SphereCollider>());
  EXPECT_FALSE(animator->enabled());
  // The pick-up played the run's first coin, so the next coin right after it sounds a semitone higher.
  EXPECT_FLOAT_EQ(LevelSounds::PlayCoin(), std::exp2(1 / 12.0f));
}

// Overrides that other effects set on the coin's renderer while it waits stay on while it fades.
TEST_F(Coins, TheFadeKeepsTheRenderersOtherOverrides) {
  auto* renderer = coin->GetComponent<engine::Renderer>();
  engine::MaterialOverrides block;
  renderer->GetPropertyBlock(block);
  block.SetFloat("_Glow", 0.7f);
  renderer->SetPropertyBlock(block);
  coin->GetComponent<CoinController>()->OnTriggerEnter(*projectile->GetComponent<engine::SphereCollider>());
  run.RunFrames(5);
  renderer->GetPropertyBlock(block);
  EXPECT_FLOAT_EQ(block.GetFloat("_Glow", -1), 0.7f);
  EXPECT_NEAR(block.GetFloat("_Alpha", -1), 1.0f - 5.0f / 30.0f, 1e-5f);
}

// The label is refreshed once, when the counter is created, and on every Add; CoinsCount's setter
// only stores the value, also across switching the counter off and on.
TEST_F(Coins, TheSetterOnlyStoresTheTotalAlsoAcrossReenabling) {
  auto* counter = engine::FindObjectOfType<CoinsSystem>();
  auto* ui = engine::FindObjectOfType<CoinsUI>();
  ASSERT_EQ(ui->_coinsText->text, "0");
  counter->SetEnabled(false);
  counter->SetCoinsCount(70);
  counter->SetEnabled(true);
  run.RunFrames(5);
  EXPECT_EQ(ui->_coinsText->text, "0");
  EXPECT_EQ(engine::Prefs::GetInt("Coins", -1), -1) << "nothing stored";
  counter->Add(5);
  EXPECT_EQ(ui->_coinsText->text, "75");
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
