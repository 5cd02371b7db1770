// Kill test of buying (the harness of tests/template/savable/savable_crash_test.cpp): a child
// process buys shop items in a tight loop and is killed with SIGKILL at random moments. After
// every kill the preferences file must read cleanly and hold money and items that agree: the
// balance plus the prices of the items owned is always the starting balance. Money lost without
// the item, or an item got for free, breaks that sum.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "project/progress/prefs_batch.h"
#include "project/progress/shop.h"
#include "template/monetization/money_system.h"
#include "tests/support/test_scenes.h"

namespace {

namespace fs = std::filesystem;

const char* kCatalogue = R"({"format": "cannon-shop", "items": [
  {"id": "a", "name": "A", "kind": "skin"}, {"id": "b", "name": "B", "kind": "cannon"},
  {"id": "s1", "name": "S1", "kind": "skin", "price": 300}, {"id": "s2", "name": "S2", "kind": "skin", "price": 700},
  {"id": "s3", "name": "S3", "kind": "skin", "price": 1100}, {"id": "c1", "name": "C1", "kind": "cannon", "price": 1900}]})";
constexpr int kStart = 300 + 700 + 1100 + 1900;

[[noreturn]] void RunChild(const std::string& dir, const progress::ShopCatalogue& shop) {
  try {
    engine::Log::SetStdoutEnabled(false);
    engine::Prefs::SetDataDirectory(dir);
    MoneySystem* wallet = engine::GameObject::Create("System")->AddComponent<MoneySystem>();
    for (;;) {
      bool boughtAny = false;
      for (const progress::ShopItem& item : shop.items()) {
        if (item.price < 1 || progress::IsOwned(item)) continue;
        if (progress::Buy(item, *wallet) != progress::BuyResult::Bought) ::_exit(4);
        boughtAny = true;
      }
      if (!boughtAny) {
        // Everything owned: give it all back for the money in one write, and buy again.
        progress::PrefsBatch batch;
        for (const progress::ShopItem& item : shop.items()) engine::Prefs::DeleteKey(progress::OwnedKey(item.id));
        wallet->SetPlayerMoney(kStart);
      }
    }
  } catch (...) {
  }
  ::_exit(3);
}

TEST(ShopKill, MoneyAndItemsAgreeAfterTwoHundredKillsDuringBuying) {
  test_support::TempDir dir;
  std::vector<engine::Problem> problems;
  const progress::ShopCatalogue shop = progress::ShopCatalogue::FromJson(nlohmann::json::parse(kCatalogue));
  const fs::path file = fs::path(dir.path()) / "prefs.json";
  std::ofstream(file) << R"({"format": "cannon-prefs", "version": 1, "ints": {"PlayerMoney": )" << kStart << "}}";
  std::mt19937 random(2027);
  std::uniform_int_distribution<int> delayUs(500, 25000);
  int killsWithTemporaryLeft = 0, statesWithItems = 0, lastOwned = -1, changes = 0;
  for (int round = 0; round < 200; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) RunChild(dir.path(), shop);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the child ended on its own, status " << status;

    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string reason;
    ASSERT_TRUE(engine::Prefs::CheckText(text, &reason)) << "round " << round << ": " << reason;
    const nlohmann::json ints = nlohmann::json::parse(text)["ints"];
    int sum = ints.value("PlayerMoney", 0), owned = 0;
    for (const progress::ShopItem& item : shop.items()) {
      const int v = ints.value(progress::OwnedKey(item.id), 0);
      ASSERT_TRUE(v == 0 || v == 1) << "round " << round << ": " << item.id << " = " << v;
      if (v == 1) sum += item.price, ++owned;
    }
    ASSERT_EQ(sum, kStart) << "round " << round << ": money and items disagree: " << text;
    if (owned > 0) ++statesWithItems;
    if (owned != lastOwned) ++changes;
    lastOwned = owned;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("prefs.json.tmp", 0) == 0) {
        ++killsWithTemporaryLeft;
        fs::remove(entry.path());
      }
    }
  }
  // The kills fell at many different moments of the buying, not all before the first purchase.
  EXPECT_GT(statesWithItems, 20);
  EXPECT_GT(changes, 20);
  std::printf("200 kills: %d left a temporary file (killed mid-write), %d states held items, %d changes\n",
              killsWithTemporaryLeft, statesWithItems, changes);
}

}  // namespace
