// The shop: its catalogue's checks and pricing, buying through the wallet, choosing, and the
// chosen looks on a level's character and cannons.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/content/content_loader.h"
#include "engine/content/data_files.h"
#include "engine/core/game_object.h"
#include "engine/core/prefs.h"
#include "engine/core/transform.h"
#include "engine/render/renderer.h"
#include "project/controllers/canon_controller.h"
#include "project/controllers/projectile_look.h"
#include "project/progress/shop.h"
#include "project/progress/shop_screen.h"
#include "template/monetization/money_system.h"
#include "tests/support/engine_test.h"
#include "tests/support/level_run.h"
#include "tests/support/test_scenes.h"

namespace {

using progress::BuyResult;
using progress::ShopCatalogue;
using progress::ShopKind;

// Reads the catalogue from the source tree through CANNON_SOURCE_DIR, so the tests don't depend on
// the working directory. A file that can't be opened gives an empty string, and the failure then
// shows up where the text is parsed.
std::string Shipped() {
  std::ifstream in(std::string(CANNON_SOURCE_DIR) + "/content/data/shop.json");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Takes the shipped text through the same steps as a data file: DataFiles::Read checks it against
// kFormat and collects problems, and FromJson runs only on a document that passed. A refused file
// is recorded as a test failure with its first problem, and the caller gets an empty catalogue.
ShopCatalogue ShippedCatalogue() {
  std::vector<engine::Problem> problems;
  auto doc = engine::content::DataFiles::Read(Shipped(), "shop.json", ShopCatalogue::kFormat, problems);
  EXPECT_TRUE(doc) << (problems.empty() ? "" : problems[0].ToString());
  return doc ? ShopCatalogue::FromJson(*doc) : ShopCatalogue{};
}

TEST(ShopCatalogueFile, OffersEnoughLooksPricedSoThatEveryLevelWonOnceBuysAboutHalf) {
  const ShopCatalogue shop = ShippedCatalogue();
  int skins = 0, cannons = 0, coinUnlocks = 0;
  std::vector<int> prices;
  for (const auto& item : shop.items()) {
    (item.kind == ShopKind::Skin ? skins : cannons)++;
    // An item is counted as a coin unlock or as priced by which of its two numbers is above 0. The
    // defaults have neither, so they add to the skin or cannon count only.
    if (item.unlockCoins > 0) ++coinUnlocks;
    if (item.price > 0) prices.push_back(item.price);
  }
  EXPECT_GE(skins, 6);
  EXPECT_GE(cannons, 4);
  EXPECT_GE(coinUnlocks, 1);
  // 30 wins pay 200 each. Buying the cheapest first, that money buys about half the priced items.
  std::sort(prices.begin(), prices.end());
  // Plays a thrifty buyer. With prices 800, 1000 and 6000 the money goes 6000, 5200, 4200, the
  // last item is too dear, and bought ends at 2.
  int money = 30 * 200, bought = 0;
  // The order is ascending, so once one price is out of reach the later ones are too, and bought
  // is the largest number of items this money can buy.
  for (int p : prices)
    if (p <= money) money -= p, ++bought;
  // Multiplying by 10 keeps the 40 % and 70 % bounds in whole numbers. With 12 priced items the
  // bounds are 48 and 84, so 5 to 8 purchases pass. The cast keeps the comparison between signed
  // values.
  EXPECT_GE(bought * 10, static_cast<int>(prices.size()) * 4) << bought << " of " << prices.size();
  EXPECT_LE(bought * 10, static_cast<int>(prices.size()) * 7) << bought << " of " << prices.size();
  // Every skin differs from the default by its eyes, a hat or a trail as well as its colour.
  for (const auto& item : shop.items()) {
    if (item.kind == ShopKind::Skin && !item.isDefault()) {
      // EXPECT rather than ASSERT, so one run names each skin that differs from the default by
      // colour alone.
      EXPECT_TRUE(item.eyes != "round" || item.hat != "none" || item.trail) << item.id;
    }
  }
}

struct BadShop {
  const char* name;
  const char* item;  // one extra item added to the shipped file
  // JSON pointer the single problem must carry. The shipped list holds 13 items, 0 to 12, so the
  // added one sits at index 13, and adding an item to shop.json means changing these numbers. A
  // fault of the list as a whole points at "/items", and a clash between two fields points at the
  // item itself.
  const char* where;
};

// Holds no state of its own; it only gives the tests below their BadShop parameter.
class ShopCatalogueBadItem : public ::testing::TestWithParam<BadShop> {};

TEST_P(ShopCatalogueBadItem, IsRefusedNamingThePlace) {
  nlohmann::json doc = nlohmann::json::parse(Shipped());
  // Starting from the valid shipped file means the added item is the only thing that can be
  // refused.
  doc["items"].push_back(nlohmann::json::parse(GetParam().item));
  const auto problems = engine::content::DataFiles::CheckText(doc.dump(), "content/data/shop.json");
  // Exactly one problem: a mistake that is reported twice fails too. ASSERT stops the test here
  // because the next line reads problems[0].
  ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "" : problems[0].ToString());
  EXPECT_EQ(problems[0].path, GetParam().where) << problems[0].ToString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShopCatalogueBadItem,
    ::testing::Values(
        // A price of 0 or less would be a credit through the wallet's debit.
        BadShop{"ZeroPrice", R"({"id": "x", "name": "X", "kind": "skin", "price": 0})", "/items/13/price"},
        BadShop{"NegativePrice", R"({"id": "x", "name": "X", "kind": "skin", "price": -50})", "/items/13/price"},
        BadShop{"PriceAndUnlock", R"({"id": "x", "name": "X", "kind": "skin", "price": 5, "unlockCoins": 5})", "/items/13"},
        BadShop{"SecondDefault", R"({"id": "x", "name": "X", "kind": "cannon"})", "/items"},
        BadShop{"DuplicateId", R"({"id": "skin_lime", "name": "X", "kind": "skin", "price": 5})", "/items/13/id"},
        BadShop{"UnknownHat", R"({"id": "x", "name": "X", "kind": "skin", "price": 5, "hat": "helmet"})", "/items/13/hat"},
        BadShop{"BadColour", R"({"id": "x", "name": "X", "kind": "skin", "price": 5, "body": [2, 0, 0]})", "/items/13/body"},
        BadShop{"UnknownKind", R"({"id": "x", "name": "X", "kind": "hat", "price": 5})", "/items/13/kind"}),
    [](const auto& info) { return std::string(info.param.name); });

// Gives each test a data directory, the shipped catalogue and a wallet with a chosen balance. The
// purchase functions keep their state in Prefs, so the tests prepare and inspect that store
// directly.
class ShopBuying : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    shop_ = ShippedCatalogue();
  }
  // The balance is stored before the component exists, so the wallet finds it however early it
  // reads it.
  MoneySystem* Wallet(int money) {
    engine::Prefs::SetInt("PlayerMoney", money);
    return engine::GameObject::Create("System")->AddComponent<MoneySystem>();
  }
  // The id must exist in the shipped catalogue, as the result of Find is dereferenced unchecked.
  // It returns the element inside shop_, not a copy, which lets the tests compare addresses with
  // what Chosen returns.
  const progress::ShopItem& Item(const char* id) { return *shop_.Find(id); }
  test_support::ScopedDataDirectory dataDir_;
  ShopCatalogue shop_;
};

TEST_F(ShopBuying, APurchasePaysThroughTheWalletAndIsStoredWithTheBalanceInOneFile) {
  MoneySystem* wallet = Wallet(1000);
  EXPECT_FALSE(progress::IsOwned(Item("skin_ocean")));
  // skin_ocean costs 800, so 1000 leaves 200.
  EXPECT_EQ(progress::Buy(Item("skin_ocean"), *wallet), BuyResult::Bought);
  EXPECT_EQ(wallet->PlayerMoney(), 200);
  EXPECT_TRUE(progress::IsOwned(Item("skin_ocean")));
  // Reads the file itself instead of asking Prefs, which shows that Buy has already written both
  // values to disk without a separate save.
  std::ifstream in(engine::Prefs::FilePath());
  const nlohmann::json ints = nlohmann::json::parse(in)["ints"];
  EXPECT_EQ(ints["PlayerMoney"], 200);
  EXPECT_EQ(ints["ShopOwned.skin_ocean"], 1);
  // A repeated purchase has its own answer and must not charge a second time.
  EXPECT_EQ(progress::Buy(Item("skin_ocean"), *wallet), BuyResult::AlreadyOwned);
  EXPECT_EQ(wallet->PlayerMoney(), 200);
}

TEST_F(ShopBuying, APurchaseThatCannotBePaidChangesNothing) {
  // One short of the price of 800, the closest balance that must still be refused.
  MoneySystem* wallet = Wallet(799);
  std::ifstream before(engine::Prefs::FilePath());
  const std::string fileBefore((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());
  EXPECT_EQ(progress::Buy(Item("skin_ocean"), *wallet), BuyResult::TooPoor);
  EXPECT_EQ(progress::BuyResultText(BuyResult::TooPoor), "NOT ENOUGH MONEY");
  EXPECT_EQ(wallet->PlayerMoney(), 799);
  EXPECT_FALSE(progress::IsOwned(Item("skin_ocean")));
  std::ifstream after(engine::Prefs::FilePath());
  const std::string fileAfter((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>());
  // Compares the whole text, so a refused purchase may not leave any other key behind either.
  EXPECT_EQ(fileBefore, fileAfter);
}

TEST_F(ShopBuying, APurchaseTheFileCannotHoldIsUndone) {
  MoneySystem* wallet = Wallet(1000);
  // The data folder's place is taken by a file: every save fails.
  const std::string blocked = dataDir_.path() + "/blocked";
  std::ofstream(blocked) << "x";
  // A directory can't be created below a regular file, so this path makes the save inside Buy
  // fail.
  engine::Prefs::SetDataDirectory(blocked + "/data");
  // Set again after the switch of directory, so that the purchase starts from a known 1000 in the
  // new place.
  engine::Prefs::SetInt("PlayerMoney", 1000);
  EXPECT_EQ(progress::Buy(Item("skin_ocean"), *wallet), BuyResult::NotSaved);
  // The wallet, the stored balance and the ownership must all be back at their old values; undoing
  // only one of them would lose money or give an item away.
  EXPECT_EQ(wallet->PlayerMoney(), 1000);
  EXPECT_EQ(engine::Prefs::GetInt("PlayerMoney"), 1000);
  EXPECT_FALSE(progress::IsOwned(Item("skin_ocean")));
  // Points Prefs back at the fixture's own directory before the teardown.
  engine::Prefs::SetDataDirectory(dataDir_.path());
}

TEST_F(ShopBuying, CoinItemsUnlockAtTheCollectedTotalAndAreNeverSold) {
  MoneySystem* wallet = Wallet(100000);
  // The balance is far more than enough, so the refusal comes from the item being a coin unlock
  // and not from its cost.
  EXPECT_EQ(progress::Buy(Item("skin_lime"), *wallet), BuyResult::NotForSale);
  EXPECT_EQ(wallet->PlayerMoney(), 100000);
  // The threshold is 100 and counts as reached at exactly 100: 99 is locked, 100 is owned.
  // Ownership follows from the total, with no purchase made.
  engine::Prefs::SetInt("Coins", 99);
  EXPECT_FALSE(progress::IsOwned(Item("skin_lime")));
  engine::Prefs::SetInt("Coins", 100);
  EXPECT_TRUE(progress::IsOwned(Item("skin_lime")));
  EXPECT_EQ(engine::Prefs::GetInt("Coins"), 100);  // nothing spends the coins
}

TEST_F(ShopBuying, ChoosingKeepsOneItemPerKindAndOnlyOwnedOnes) {
  MoneySystem* wallet = Wallet(5000);
  // Compares addresses, so Chosen must return the catalogue's own element. With nothing chosen yet
  // it is the default skin.
  EXPECT_EQ(&progress::Chosen(shop_, ShopKind::Skin), &Item("skin_classic"));
  EXPECT_FALSE(progress::Choose(shop_, Item("skin_king")));
  ASSERT_EQ(progress::Buy(Item("skin_king"), *wallet), BuyResult::Bought);
  ASSERT_EQ(progress::Buy(Item("cannon_brass"), *wallet), BuyResult::Bought);
  EXPECT_TRUE(progress::Choose(shop_, Item("skin_king")));
  EXPECT_TRUE(progress::Choose(shop_, Item("cannon_brass")));
  EXPECT_EQ(&progress::Chosen(shop_, ShopKind::Skin), &Item("skin_king"));
  EXPECT_TRUE(progress::Choose(shop_, Item("skin_classic")));
  EXPECT_EQ(&progress::Chosen(shop_, ShopKind::Skin), &Item("skin_classic"));
  // Choosing another skin removes the old skin's key, which keeps one choice per kind. The
  // cannon's choice below is separate and survives.
  EXPECT_FALSE(engine::Prefs::HasKey("ShopChosen.skin_king"));
  EXPECT_EQ(&progress::Chosen(shop_, ShopKind::Cannon), &Item("cannon_brass"));
  // A chosen item that is no longer owned (a coin unlock with a damaged total) falls back.
  engine::Prefs::SetInt("ShopChosen.skin_comet", 1);
  engine::Prefs::SetInt("Coins", 0);
  EXPECT_EQ(&progress::Chosen(shop_, ShopKind::Skin), &Item("skin_classic"));
}

TEST(ShopLooks, TheChosenLooksDressEveryLevelFromTheStore) {
  for (int level : {1, 13}) {
    SCOPED_TRACE(level);
    level_run::LevelRun run;
    // Both keys are needed: a chosen item that isn't owned falls back to the default. They are
    // stored before LoadLevel so the level finds them when it dresses its objects.
    engine::Prefs::SetInt("ShopOwned.skin_king", 1);
    engine::Prefs::SetInt("ShopChosen.skin_king", 1);
    engine::Prefs::SetInt("ShopOwned.cannon_night", 1);
    engine::Prefs::SetInt("ShopChosen.cannon_night", 1);
    ShopCatalogue::Reset();
    run.SetInput(R"({"events": []})");
    ASSERT_TRUE(run.LoadLevel(level));
    run.RunFrames(3);
    const progress::ShopItem& king = *ShopCatalogue::Get().Find("skin_king");
    const progress::ShopItem& night = *ShopCatalogue::Get().Find("cannon_night");
    auto* look = engine::FindObjectOfType<ProjectileLook>();
    ASSERT_NE(look, nullptr);
    // Expects the child to exist and to carry a MeshRenderer; neither is checked before use.
    auto color = [](engine::Transform* t) { return t->gameObject()->GetComponent<engine::MeshRenderer>()->material.color; };
    EXPECT_EQ(color(look->transform()->Find("Body")), king.body);
    EXPECT_NE(look->transform()->Find("Hat"), nullptr);
    const auto cannons = engine::FindObjectsByType<CanonController>();
    // Without this an empty list would let the loop below pass without comparing anything.
    ASSERT_FALSE(cannons.empty());
    for (CanonController* c : cannons) EXPECT_EQ(color(c->transform()->Find("Barrel")), night.barrel);
  }
}

}  // namespace

namespace {

TEST(ShopScreenPress, SaysWhyItRefusesAndEquipsWhatItSells) {
  level_run::LevelRun run;
  engine::Prefs::SetInt("PlayerMoney", 900);
  ShopCatalogue::Reset();
  run.SetInput(R"({"events": []})");
  ASSERT_TRUE(run.LoadLevel(1));
  run.RunFrames(2);
  ShopScreen* shop = engine::FindObjectOfType<ShopScreen>();
  ASSERT_NE(shop, nullptr);
  shop->Open();
  const ShopCatalogue& items = ShopCatalogue::Get();
  EXPECT_EQ(shop->Press(*items.Find("skin_berry")), BuyResult::TooPoor);
  EXPECT_EQ(shop->Message(), "NOT ENOUGH MONEY");
  EXPECT_EQ(engine::Prefs::GetInt("PlayerMoney"), 900);
  EXPECT_EQ(shop->Press(*items.Find("skin_lime")), BuyResult::NotForSale);
  EXPECT_EQ(shop->Message(), "COLLECT 100 COINS TO UNLOCK");
  // 900 less 800 leaves 100. The success also clears the refusal message left by the press before.
  EXPECT_EQ(shop->Press(*items.Find("skin_ocean")), BuyResult::Bought);
  EXPECT_EQ(shop->Message(), "");
  EXPECT_EQ(engine::Prefs::GetInt("PlayerMoney"), 100);
  EXPECT_EQ(engine::Prefs::GetInt("ShopChosen.skin_ocean"), 1);
  // Equipped at once: the level's character wears it.
  auto* look = engine::FindObjectOfType<ProjectileLook>();
  ASSERT_NE(look, nullptr);
  // No frame runs between the press and this check, so Press itself must have changed the look.
  EXPECT_EQ(look->transform()->Find("Body")->gameObject()->GetComponent<engine::MeshRenderer>()->material.color,
            items.Find("skin_ocean")->body);
  // Pressing an owned item equips it, for free.
  EXPECT_EQ(shop->Press(*items.Find("skin_classic")), BuyResult::Bought);
  // Press answers Bought here, where Buy would answer AlreadyOwned, so the unchanged balance is
  // what shows that nothing was paid.
  EXPECT_EQ(engine::Prefs::GetInt("PlayerMoney"), 100);
  EXPECT_EQ(&progress::Chosen(items, ShopKind::Skin), items.Find("skin_classic"));
}

}  // namespace
