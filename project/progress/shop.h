#pragma once
// The shop: looks for the character and the cannons, priced in content/data/shop.json, paid from
// the wallet, owned and chosen items kept in the preferences store.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/data_problem.h"
#include "engine/core/math.h"

class MoneySystem;

namespace progress {

enum class ShopKind { Skin, Cannon };

/// One item. Exactly one item of each kind is the default (no price, no unlock: owned from the
/// start); every other item has either a price (1 or more, paid from the wallet) or an unlock at a
/// collected-coin total ("Coins", which is never spent).
struct ShopItem {
  std::string id;
  std::string name;
  ShopKind kind = ShopKind::Skin;
  int price = 0;        ///< 0: not for sale (the default, or unlocked by coins)
  int unlockCoins = 0;  ///< 0: not unlocked by coins
  // A skin's look.
  engine::Color body = engine::Color(1.0f, 0.45f, 0.1f, 1.0f);
  engine::Color band = engine::Color(0.85f, 0.25f, 0.05f, 1.0f);
  std::string eyes = "round";  ///< "round", "wide", "sleepy"
  std::string hat = "none";    ///< "none", "cap", "top", "crown"
  engine::Color hatColor = engine::Color(0.15f, 0.15f, 0.2f, 1.0f);
  bool trail = false;
  engine::Color trailColor = engine::Color::white;
  // A cannon's look.
  engine::Color base = engine::Color(0.2f, 0.24f, 0.32f, 1.0f);
  engine::Color barrel = engine::Color(0.3f, 0.36f, 0.48f, 1.0f);
  engine::Color ring = engine::Color(1.0f, 0.8f, 0.15f, 1.0f);

  bool isDefault() const { return price == 0 && unlockCoins == 0; }
};

class ShopCatalogue {
 public:
  static constexpr const char* kPath = "content/data/shop.json";
  static constexpr const char* kFormat = "cannon-shop";

  /// The catalogue of kPath (read on first use; a broken file logs every problem and leaves the
  /// shop with the built-in default looks only).
  static const ShopCatalogue& Get();
  static void Reset();
  static void Check(const nlohmann::json& doc, const std::string& file, std::vector<engine::Problem>& problems);
  static ShopCatalogue FromJson(const nlohmann::json& doc);

  const std::vector<ShopItem>& items() const { return items_; }
  const ShopItem* Find(std::string_view id) const;
  /// The default item of a kind (a built-in one when the catalogue has none).
  const ShopItem& Default(ShopKind kind) const;

 private:
  std::vector<ShopItem> items_;
};

/// "ShopOwned.ID" = 1 once bought; "ShopChosen.ID" = 1 for the chosen item of each kind.
std::string OwnedKey(std::string_view id);
std::string ChosenKey(std::string_view id);

/// Owned: the default, bought, or unlocked by the collected coins.
bool IsOwned(const ShopItem& item);
/// The chosen item of a kind (the default when none is chosen or the chosen one is not owned).
const ShopItem& Chosen(const ShopCatalogue& shop, ShopKind kind);

enum class BuyResult { Bought, AlreadyOwned, NotForSale, TooPoor, NotSaved };
/// Buys `item` from `wallet` through its own spend rules. A purchase that cannot be paid changes
/// nothing. A purchase is one write of the store: write-through is off while the balance and the
/// item change, then the store is saved once, so a kill never leaves one without the other. When
/// that save fails the purchase is undone in memory too (NotSaved): an item is owned only once the
/// file holds it.
BuyResult Buy(const ShopItem& item, MoneySystem& wallet);
/// Makes an owned item the chosen one of its kind (one write). False when it is not owned.
bool Choose(const ShopCatalogue& shop, const ShopItem& item);
/// The text a refusal shows ("NOT ENOUGH MONEY", ...); empty for Bought.
std::string_view BuyResultText(BuyResult r);

}  // namespace progress
