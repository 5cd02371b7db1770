/*
 * Loads the shop catalogue from JSON, checks it, and keeps the bought and chosen state in
 * preferences. ShopCatalogue::Get() parses the file once and hands out a shared catalogue, whose
 * items the rest of the code passes around by reference. IsOwned() is the gate for Chosen(), Buy()
 * and Choose(), so a stored choice counts only while its item is owned. Buy() and Choose() group
 * their preference changes in a PrefsBatch, so related keys are stored together.
 */
#include "project/progress/shop.h"

#include <set>

#include "engine/content/data_files.h"
#include "engine/core/json_util.h"
#include "engine/core/prefs.h"
#include "project/progress/data_rules.h"
#include "project/progress/prefs_batch.h"
#include "template/monetization/money_system.h"

namespace progress {

namespace {

// Says that a load was tried, not that it succeeded; an empty catalogue with this set is a valid
// state.
bool loaded = false;
ShopCatalogue catalogue;

const std::vector<std::string> kEyes = {"round", "wide", "sleepy"};
const std::vector<std::string> kHats = {"none", "cap", "top", "crown"};

void CheckColor(const nlohmann::json& item, const char* name, const std::string& path, const std::string& file,
                std::vector<engine::Problem>& problems) {
  // Colours are optional: when one is absent, ColorOf keeps the look's built-in default.
  if (!item.contains(name)) return;
  const nlohmann::json& c = item.at(name);
  bool ok = c.is_array() && (c.size() == 3 || c.size() == 4);
  // The loop stops at the first bad entry, and the type is tested before the value is read. [1,
  // 0.5, 2] fails at its third number.
  for (std::size_t i = 0; ok && i < c.size(); ++i) ok = c[i].is_number() && c[i].get<double>() >= 0 && c[i].get<double>() <= 1;
  if (!ok)
    problems.push_back(engine::MakeProblem(engine::ProblemId::ExpectedType, file, engine::JsonPointerJoin(path, name),
                                           "a colour [r, g, b] or [r, g, b, a] of numbers from 0 to 1",
                                           engine::json_util::Describe(c)));
}

void CheckChoice(const nlohmann::json& item, const char* name, const std::vector<std::string>& valid,
                 const std::string& path, const std::string& file, std::vector<engine::Problem>& problems) {
  const std::string* v = data_rules::String(item, name, path, file, problems);
  // A null result means there is no string to compare, so the choice test is skipped.
  if (v && std::find(valid.begin(), valid.end(), *v) == valid.end())
    problems.push_back(engine::MakeProblem(engine::ProblemId::OutOfRange, file, engine::JsonPointerJoin(path, name),
                                           engine::json_util::Describe(item.at(name)), engine::json_util::QuoteList(valid)));
}

// Indexes the array without testing it, so the value must already satisfy CheckColor. Three
// numbers give an opaque colour: [1, 0, 0] becomes (1, 0, 0, 1).
engine::Color ColorOf(const nlohmann::json& item, const char* name, engine::Color fallback) {
  if (!item.contains(name)) return fallback;
  const nlohmann::json& c = item.at(name);
  return engine::Color(c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c.size() > 3 ? c[3].get<float>() : 1.0f);
}

}  // namespace

const ShopCatalogue& ShopCatalogue::Get() {
  if (!loaded) {
    // Set before reading, so a broken file is tried and logged once rather than on every call.
    loaded = true;
    std::optional<nlohmann::json> doc = data_rules::Load(kPath, kFormat, "SHOP", "the shop offers nothing");
    catalogue = doc ? FromJson(*doc) : ShopCatalogue{};
  }
  return catalogue;
}

// Destroys the items, so references and pointers taken from the old catalogue, such as those held
// by shop cards, must not be used afterwards. The next Get() reads the file again.
void ShopCatalogue::Reset() {
  loaded = false;
  catalogue = ShopCatalogue{};
}

void ShopCatalogue::Check(const nlohmann::json& doc, const std::string& file, std::vector<engine::Problem>& problems) {
  data_rules::Members(doc, "", file, {"format", "comment", "items"}, {"items"}, problems);
  const nlohmann::json* items = data_rules::Array(doc, "items", "", file, problems);
  if (!items) return;
  std::set<std::string> ids;
  // Counts default items: index 0 for skins, 1 for cannons, in the same order as `kinds` below.
  int defaults[2] = {0, 0};
  for (std::size_t i = 0; i < items->size(); ++i) {
    const nlohmann::json& item = (*items)[i];
    const std::string path = engine::JsonPointerJoin("/items", i);
    // An item that fails here gets no further checks and is not counted as a default, so one bad
    // item can also cause a default-count problem.
    if (!data_rules::Members(item, path, file,
                             {"id", "name", "kind", "price", "unlockCoins", "body", "band", "eyes", "hat", "hatColor",
                              "trail", "base", "barrel", "ring"},
                             {"id", "name", "kind"}, problems))
      continue;
    // insert().second is false for an id already seen. Ids must be unique because the preference
    // keys are built from them: two items sharing one would share ownership and choice.
    if (const std::string* id = data_rules::String(item, "id", path, file, problems); id && !ids.insert(*id).second)
      problems.push_back(engine::MakeProblem(engine::ProblemId::DuplicateMember, file, engine::JsonPointerJoin(path, "id"), *id));
    data_rules::String(item, "name", path, file, problems);
    CheckChoice(item, "kind", {"skin", "cannon"}, path, file, problems);
    // Every price is 1 or more: the wallet's spend credits a negative amount.
    data_rules::Int(item, "price", path, file, 1, 1000000, problems);
    data_rules::Int(item, "unlockCoins", path, file, 1, 1000000, problems);
    // An item is either sold or unlocked, never both; IsOwned() would look at the coins and ignore
    // a purchase.
    if (item.contains("price") && item.contains("unlockCoins"))
      problems.push_back(engine::MakeProblem(engine::ProblemId::ConflictingMembers, file, path, "price, unlockCoins"));
    if (!item.contains("price") && !item.contains("unlockCoins")) {
      const std::string kind = item.value("kind", "");
      if (kind == "skin") ++defaults[0];
      if (kind == "cannon") ++defaults[1];
    }
    for (const char* c : {"body", "band", "hatColor", "trail", "base", "barrel", "ring"}) CheckColor(item, c, path, file, problems);
    if (item.contains("eyes")) CheckChoice(item, "eyes", kEyes, path, file, problems);
    if (item.contains("hat")) CheckChoice(item, "hat", kHats, path, file, problems);
  }
  const char* kinds[2] = {"skin", "cannon"};
  // Two free skins and one free cannon give counts of 2 and 1, so only the skin count is reported.
  for (int k = 0; k < 2; ++k)
    if (defaults[k] != 1)
      problems.push_back(engine::MakeProblem(engine::ProblemId::OutOfRange, file, "/items",
                                             fmt::format("{} default {} item(s) (no price, no unlockCoins)", defaults[k], kinds[k]),
                                             "exactly 1"));
}

// Expects a document that satisfies Check(): required members are read with at(), and any kind
// other than "cannon" becomes a skin. A missing price and unlock both read as 0, which is what
// makes an item the default.
ShopCatalogue ShopCatalogue::FromJson(const nlohmann::json& doc) {
  ShopCatalogue shop;
  for (const nlohmann::json& j : doc.at("items")) {
    ShopItem item;
    item.id = j.at("id").get<std::string>();
    item.name = j.at("name").get<std::string>();
    item.kind = j.at("kind") == "cannon" ? ShopKind::Cannon : ShopKind::Skin;
    item.price = j.value("price", 0);
    item.unlockCoins = j.value("unlockCoins", 0);
    item.body = ColorOf(j, "body", item.body);
    item.band = ColorOf(j, "band", item.band);
    item.eyes = j.value("eyes", item.eyes);
    item.hat = j.value("hat", item.hat);
    item.hatColor = ColorOf(j, "hatColor", item.hatColor);
    // The presence of the colour is what switches the trail on; there is no separate flag in the
    // file.
    item.trail = j.contains("trail");
    item.trailColor = ColorOf(j, "trail", item.trailColor);
    item.base = ColorOf(j, "base", item.base);
    item.barrel = ColorOf(j, "barrel", item.barrel);
    item.ring = ColorOf(j, "ring", item.ring);
    shop.items_.push_back(std::move(item));
  }
  return shop;
}

// Returns a pointer into this catalogue, or nullptr for an unknown id.
const ShopItem* ShopCatalogue::Find(std::string_view id) const {
  for (const ShopItem& item : items_)
    if (item.id == id) return &item;
  return nullptr;
}

const ShopItem& ShopCatalogue::Default(ShopKind kind) const {
  for (const ShopItem& item : items_)
    if (item.kind == kind && item.isDefault()) return item;
  // Function-local statics outlive the call, so the returned reference stays valid even when the
  // catalogue is empty.
  static const ShopItem builtInSkin = [] {
    ShopItem i;
    i.id = "builtin_skin";
    i.name = "CLASSIC";
    return i;
  }();
  static const ShopItem builtInCannon = [] {
    ShopItem i;
    i.id = "builtin_cannon";
    i.name = "CLASSIC";
    i.kind = ShopKind::Cannon;
    return i;
  }();
  return kind == ShopKind::Skin ? builtInSkin : builtInCannon;
}

ENGINE_DATA_FILE(ShopCatalogue::kFormat, &ShopCatalogue::Check);

std::string OwnedKey(std::string_view id) { return "ShopOwned." + std::string(id); }
std::string ChosenKey(std::string_view id) { return "ShopChosen." + std::string(id); }

bool IsOwned(const ShopItem& item) {
  if (item.isDefault()) return true;
  // Worked out from the coin total each time, with no owned key written. With an unlock at 50, 49
  // coins give false and 50 give true.
  if (item.unlockCoins > 0) return engine::Prefs::GetInt("Coins", 0) >= item.unlockCoins;
  return engine::Prefs::GetInt(OwnedKey(item.id), 0) == 1;
}

// If several items of a kind carry the chosen flag, the first owned one in catalogue order wins.
// The result refers to the catalogue's own item unless Default() falls back to a built-in, so
// callers can compare addresses.
const ShopItem& Chosen(const ShopCatalogue& shop, ShopKind kind) {
  for (const ShopItem& item : shop.items())
    if (item.kind == kind && engine::Prefs::GetInt(ChosenKey(item.id), 0) == 1 && IsOwned(item)) return item;
  return shop.Default(kind);
}

BuyResult Buy(const ShopItem& item, MoneySystem& wallet) {
  if (IsOwned(item)) return BuyResult::AlreadyOwned;
  // Reached by items still locked behind coins, whose price is 0. It also keeps amounts below 1
  // away from the wallet's spend.
  if (item.price < 1) return BuyResult::NotForSale;
  if (!wallet.IsPurchasable(item.price)) return BuyResult::TooPoor;
  // Taken before the spend so that a failed save can restore it. With 100 in the wallet and a
  // price of 60, the balance drops to 40 and returns to 100 if the commit fails.
  const int before = wallet.PlayerMoney();
  PrefsBatch batch;
  // The wallet has the last word; when it refuses, the owned key has not been set yet.
  if (!wallet.Decrement(item.price)) return BuyResult::TooPoor;
  engine::Prefs::SetInt(OwnedKey(item.id), 1);
  if (!batch.Commit()) {
    // Not stored, so not bought: both go back, and the batch's closing save writes the old state.
    wallet.SetPlayerMoney(before);
    engine::Prefs::DeleteKey(OwnedKey(item.id));
    return BuyResult::NotSaved;
  }
  return BuyResult::Bought;
}

bool Choose(const ShopCatalogue& shop, const ShopItem& item) {
  if (!IsOwned(item)) return false;
  PrefsBatch batch;
  // Clears the flag on the other items of the same kind only, so picking a cannon leaves the
  // chosen skin alone.
  for (const ShopItem& other : shop.items())
    if (other.kind == item.kind && other.id != item.id) engine::Prefs::DeleteKey(ChosenKey(other.id));
  engine::Prefs::SetInt(ChosenKey(item.id), 1);
  return true;
}

std::string_view BuyResultText(BuyResult r) {
  switch (r) {
    case BuyResult::Bought: return "";
    case BuyResult::AlreadyOwned: return "ALREADY YOURS";
    case BuyResult::NotForSale: return "COLLECT MORE COINS TO UNLOCK";
    case BuyResult::TooPoor: return "NOT ENOUGH MONEY";
    case BuyResult::NotSaved: return "COULD NOT SAVE - NOTHING BOUGHT";
  }
  return "";
}

}  // namespace progress
