/*
 * Draws the shop and turns button presses into purchases and choices. Build() creates cards for
 * both kinds once; after that, switching tabs or pressing a button updates the existing cards
 * through Refresh(), which ends in Layout() to hide the other kind and place the rest. Cards and
 * button callbacks hold pointers to items inside the shared ShopCatalogue, so that catalogue must
 * not be reset while the screen is in use. Ownership and choice are read from preferences at each
 * refresh rather than stored in the cards.
 */
#include "project/progress/shop_screen.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "project/progress/look_dresser.h"
#include "project/progress/ui_build.h"
#include "template/monetization/money_system.h"

namespace ub = progress::ui_build;
using engine::Color;
using engine::Vector2;
using progress::ShopKind;

namespace {

// Layout() derives both the column count and the card spacing from these sizes.
constexpr float kCardW = 400, kCardH = 250, kGap = 24;

// A small picture of the item: the character with its band, eyes, hat and trail, or a cannon.
void Preview(engine::Transform& parent, const progress::ShopItem& item) {
  engine::GameObject* p = ub::Rect(parent, "Preview", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {24, 16}, {150, 150});
  engine::Transform& t = *p->transform();
  if (item.kind == ShopKind::Skin) {
    if (item.trail) {
      Color c = item.trailColor;
      // Works on a copy of the colour, so the fade applies to the picture and not to the
      // catalogue's item.
      c.a *= 0.6f;
      ub::Shape(*ub::Rect(t, "Trail", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {-10, -20}, {80, 40}), c, 20);
    }
    ub::Shape(*ub::Rect(t, "Body", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -10}, {120, 120}), item.body, 60);
    ub::Shape(*ub::Rect(t, "Band", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -40}, {118, 18}), item.band, 4);
    // Sleepy eyes are 26 wide and 14 high, wide ones 34 by 34, and any other value gives the round
    // 26 by 26. The pupils scale with them: 11.7 by 7 for sleepy.
    const float eyeH = item.eyes == "sleepy" ? 14.0f : item.eyes == "wide" ? 34.0f : 26.0f;
    const float eyeW = item.eyes == "wide" ? 34.0f : 26.0f;
    for (float x : {-22.0f, 22.0f}) {
      ub::Shape(*ub::Rect(t, "Eye", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, 4}, {eyeW, eyeH}), Color(1, 1, 1, 1), eyeH * 0.5f);
      ub::Shape(*ub::Rect(t, "Pupil", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, 2}, {eyeW * 0.45f, eyeH * 0.5f}),
                Color(0.08f, 0.08f, 0.12f, 1), eyeH * 0.25f);
    }
    // "none", or any other name not handled here, draws no hat.
    if (item.hat == "cap") {
      ub::Shape(*ub::Rect(t, "Hat", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 50}, {90, 40}), item.hatColor, 20);
      ub::Shape(*ub::Rect(t, "Peak", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-36, 36}, {60, 12}), item.hatColor, 6);
    } else if (item.hat == "top") {
      ub::Shape(*ub::Rect(t, "Brim", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {110, 12}), item.hatColor, 4);
      ub::Shape(*ub::Rect(t, "Tube", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 66}, {64, 50}), item.hatColor, 4);
    } else if (item.hat == "crown") {
      ub::Shape(*ub::Rect(t, "Crown", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 54}, {70, 40}), item.hatColor, 0, 5);
    }
  } else {
    ub::Shape(*ub::Rect(t, "Barrel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 20}, {56, 110}), item.barrel, 12);
    ub::Shape(*ub::Rect(t, "Ring", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 70}, {64, 16}), item.ring, 6);
    ub::Shape(*ub::Rect(t, "Base", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -30}, {100, 100}), item.base, 50);
  }
}

}  // namespace

void ShopScreen::Build(engine::Transform& card) {
  engine::GameObject* balance = ub::Rect(card, "Balance", {0, 1}, {0, 1}, {0, 1}, {40, -40}, {300, 90});
  _balance = ub::Label(*balance, "", 56, Color(0.45f, 0.95f, 0.5f, 1), engine::TextAnchor::MiddleLeft);
  const char* names[2] = {"CHARACTER", "CANNONS"};
  for (int k = 0; k < 2; ++k) {
    // Tabs 410 wide with centres 215 to either side leave a gap of 20 between them.
    engine::GameObject* tab = ub::Rect(card, names[k], {0.5f, 1}, {0.5f, 1}, {0.5f, 1},
                                       {(k == 0 ? -1.0f : 1.0f) * 215.0f, -160}, {410, 100});
    const ShopKind kind = k == 0 ? ShopKind::Skin : ShopKind::Cannon;
    ub::ButtonOn(*tab, Color(0.3f, 0.33f, 0.5f, 1), 50, [this, kind] { ShowKind(kind); });
    // Kept so that Refresh() can recolour the tab of the kind being shown.
    _tabs[k] = tab->GetComponent<engine::Image>();
    ub::Label(*ub::Fill(*tab->transform(), "Label"), names[k], 44, Color(1, 1, 1, 1));
  }
  engine::GameObject* message = ub::Rect(card, "Message", {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {-60, 80});
  _message = ub::Label(*message, "", 46, Color(1.0f, 0.55f, 0.45f, 1));
  _grid = ub::Rect(card, "Grid", {0, 0}, {1, 1}, {0.5f, 1}, {0, -290}, {-40, -400});
  // Cards are made for both kinds, whichever tab is open; Layout() later activates those of the
  // current one.
  for (const progress::ShopItem& item : progress::ShopCatalogue::Get().items()) {
    Card c;
    c.item = &item;
    // The position is a placeholder until Layout() assigns a grid cell.
    c.object = ub::Rect(*_grid->transform(), item.id, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {kCardW, kCardH});
    ub::Shape(*c.object, Color(0.2f, 0.22f, 0.36f, 1), 36);
    Preview(*c.object->transform(), item);
    ub::Label(*ub::Rect(*c.object->transform(), "Name", {0, 1}, {1, 1}, {0, 1}, {190, -24}, {-200, 70}), item.name, 44,
              Color(1, 1, 1, 1), engine::TextAnchor::MiddleLeft);
    engine::GameObject* button = ub::Rect(*c.object->transform(), "Action", {1, 0}, {1, 0}, {1, 0}, {-20, 24}, {190, 90});
    // The callback copies this pointer, which refers to the catalogue's item and so stays usable
    // after the loop ends.
    const progress::ShopItem* it = &item;
    ub::ButtonOn(*button, Color(0.2f, 0.7f, 0.35f, 1), 45, [this, it] { Press(*it); });
    c.button = button->GetComponent<engine::Image>();
    c.action = ub::Label(*ub::Fill(*button->transform(), "Label"), "", 34, Color(1, 1, 1, 1));
    _cards.push_back(c);
  }
}

// Clears the old message first, since a refusal concerns an item that may no longer be visible.
// The kind must be set before Refresh(), which reads it for the tab colours and the layout.
void ShopScreen::ShowKind(ShopKind kind) {
  _kind = kind;
  if (_message) _message->SetText("");
  Refresh();
}

std::string ShopScreen::Message() const { return _message ? _message->GetText() : std::string(); }

void ShopScreen::Layout() {
  if (!_grid) return;
  const float width = _grid->GetComponent<engine::RectTransform>()->rect().width;
  // The last column needs no gap after it, so one gap is added to the width before dividing. A
  // width of 1300 gives 1324 / 424, so 3 columns; the result is held between 2 and 4.
  const int cols = std::clamp(static_cast<int>((width + kGap) / (kCardW + kGap)), 2, 4);
  // Counts only shown cards, so hidden ones leave no holes in the grid.
  int n = 0;
  for (Card& c : _cards) {
    const bool shown = c.item->kind == _kind;
    c.object->SetActive(shown);
    if (!shown) continue;
    const int col = n % cols, row = n / cols;
    // Centres the columns around 0: three columns sit at -424, 0 and 424, two at -212 and 212.
    // Rows go down by 274 each.
    const float x = (static_cast<float>(col) - static_cast<float>(cols - 1) * 0.5f) * (kCardW + kGap);
    c.object->GetComponent<engine::RectTransform>()->anchoredPosition = Vector2(x, -static_cast<float>(row) * (kCardH + kGap));
    ++n;
  }
}

void ShopScreen::Refresh() {
  if (_balance) _balance->SetText(fmt::format("${}", _money ? _money->PlayerMoney() : 0));
  for (int k = 0; k < 2; ++k)
    if (_tabs[k])
      _tabs[k]->color = (k == 0) == (_kind == ShopKind::Skin) ? Color(0.95f, 0.55f, 0.2f, 1) : Color(0.3f, 0.33f, 0.5f, 1);
  const progress::ShopCatalogue& shop = progress::ShopCatalogue::Get();
  const int coins = engine::Prefs::GetInt("Coins", 0);
  for (Card& c : _cards) {
    const progress::ShopItem& item = *c.item;
    const bool owned = progress::IsOwned(item);
    // Compares addresses, which works because the cards and Chosen() refer to the same catalogue
    // items. If Chosen() falls back to a built-in look, no card is marked.
    const bool chosen = &progress::Chosen(shop, item.kind) == &item;
    std::string text;
    Color color(0.2f, 0.7f, 0.35f, 1);
    // The order of the tests matters: a chosen item is also owned, so it must be tested first to
    // read EQUIPPED.
    if (chosen) {
      text = "EQUIPPED";
      color = Color(0.35f, 0.38f, 0.55f, 1);
    } else if (owned) {
      text = "EQUIP";
      color = Color(0.25f, 0.55f, 0.95f, 1);
    } else if (item.unlockCoins > 0) {
      // Shows progress towards the unlock: 12 coins of 50 reads "12/50".
      text = fmt::format("{}/{}", std::min(coins, item.unlockCoins), item.unlockCoins);
      color = Color(0.55f, 0.48f, 0.2f, 1);
    } else {
      text = fmt::format("${}", item.price);
      // Grey is only a hint; the button still works, and Press() then shows why the purchase was
      // refused.
      if (!_money || !_money->IsPurchasable(item.price)) color = Color(0.45f, 0.45f, 0.5f, 1);
    }
    c.action->SetText(text);
    c.button->color = color;
  }
  Layout();
}

// One button serves both buying and equipping: an item not yet owned is bought first, and a
// successful purchase is equipped at once. Returns the purchase result, with Bought also standing
// for an item that was already owned.
progress::BuyResult ShopScreen::Press(const progress::ShopItem& item) {
  const progress::ShopCatalogue& shop = progress::ShopCatalogue::Get();
  // Starting from Bought lets an owned item skip the purchase and go straight to being chosen.
  progress::BuyResult result = progress::BuyResult::Bought;
  if (!progress::IsOwned(item)) {
    result = _money ? progress::Buy(item, *_money) : progress::BuyResult::TooPoor;
    // `_money` can be used here because a missing wallet gives TooPoor, never Bought.
    if (result == progress::BuyResult::Bought)
      engine::Log::Infof("SHOP: bought \"{}\" for ${}; balance ${}", item.id, item.price, _money->PlayerMoney());
  }
  if (result == progress::BuyResult::Bought) {
    progress::Choose(shop, item);
    // Applies the new choice to the scene straight away; a scene without a dresser still has the
    // choice stored.
    if (auto* dresser = engine::FindObjectOfType<LookDresser>()) dresser->Dress();
  }
  if (_message) {
    std::string text(progress::BuyResultText(result));
    // Replaces the general refusal text with the item's own coin total.
    if (result == progress::BuyResult::NotForSale) text = fmt::format("COLLECT {} COINS TO UNLOCK", item.unlockCoins);
    _message->SetText(text);
  }
  // Runs after refusals as well, so balance, labels and colours match the stored state whatever
  // the outcome.
  Refresh();
  return result;
}

ENGINE_REGISTER(ShopScreen, OverlayScreen)
    .Field("_money", &ShopScreen::_money, engine::In);  // the scene's wallet
