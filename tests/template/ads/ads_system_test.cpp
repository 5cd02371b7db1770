/*
 * Checks how ad requests travel from an AdsSystem component to the provider that its instances
 * share, and which answer comes back through the callback. The stock system runs against a
 * FakeAdsProvider, while a subclass installs a provider that counts its calls. That shared
 * provider survives an engine reset, so the fixture drops it before and after each test.
 */
#include "template/ads/ads_system.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "template/ads/fake_ads_provider.h"
#include "tests/support/engine_test.h"

namespace {

// A provider without ads that counts what it is asked.
class EmptyProvider : public IAdsProvider {
 public:
  int inits = 0, shows = 0;
  void Init() override { ++inits; }
  bool IsAvailable() override { return false; }
  void ShowAds(std::function<void(bool)> onFinish) override {
    ++shows;
    // Answers true even though no ad is available, so a false result in a test can only come from
    // AdsSystem itself.
    onFinish(true);
  }
};

// Non-owning: the shared_ptr in _adsProvider keeps the object alive, so use this only until
// ResetProvider.
EmptyProvider* installed = nullptr;

class EmptyAdsSystem : public AdsSystem {
 public:
  void Init() override {
    auto p = std::make_shared<EmptyProvider>();
    installed = p.get();
    _adsProvider = p;
    p->Init();
  }
};

class AdsSystemTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    test_support::EngineTest::SetUp();
    AdsSystem::ResetProvider();
  }
  void TearDown() override {
    test_support::EngineTest::TearDown();
    AdsSystem::ResetProvider();
  }
};

TEST_F(AdsSystemTest, FakeProviderAnswersTrueBeforeShowAdsReturns) {
  auto* ads = engine::GameObject::Create("Ads")->AddComponent<AdsSystem>();
  ASSERT_NE(dynamic_cast<FakeAdsProvider*>(AdsSystem::provider()), nullptr);
  EXPECT_TRUE(ads->IsAvailable());
  std::optional<bool> result;
  ads->ShowAds([&](bool success) { result = success; });
  EXPECT_EQ(result, true);
  ads->ShowAds(nullptr);  // no callback is fine
}

TEST_F(AdsSystemTest, NoAdAnswersFalseWithoutAskingTheProviderToShow) {
  auto* ads = engine::GameObject::Create("Ads")->AddComponent<EmptyAdsSystem>();
  std::optional<bool> result;
  ads->ShowAds([&](bool success) { result = success; });
  EXPECT_EQ(result, false);
  EXPECT_EQ(installed->shows, 0);
  EXPECT_EQ(installed->inits, 1);
}

TEST_F(AdsSystemTest, LaterAdsSystemsKeepTheFirstProvider) {
  engine::GameObject::Create("First")->AddComponent<EmptyAdsSystem>();
  IAdsProvider* first = AdsSystem::provider();
  // The reset clears the scene but not the provider. A plain AdsSystem would otherwise bring a
  // fake one, so the same pointer shows the first was kept.
  engine::Engine::Reset();  // a later scene
  engine::GameObject::Create("Second")->AddComponent<AdsSystem>();
  EXPECT_EQ(AdsSystem::provider(), first);
  EXPECT_EQ(installed->inits, 1);
}

TEST_F(AdsSystemTest, InactiveAdsSystemStillAnswers) {
  auto* ads = engine::GameObject::Create("Ads")->AddComponent<AdsSystem>();
  ads->gameObject()->SetActive(false);
  // Starts empty, so a callback that never ran cannot pass for a false answer.
  std::optional<bool> result;
  ads->ShowAds([&](bool success) { result = success; });
  EXPECT_EQ(result, false);
}

}  // namespace
