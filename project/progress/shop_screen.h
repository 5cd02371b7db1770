#pragma once
// The shop screen: the character's skins or the cannon looks, bought with money or unlocked by
// coins, and equipped.

#include <vector>

#include "engine/core/object.h"
#include "project/progress/overlay_screen.h"
#include "project/progress/shop.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine
class MoneySystem;

/// Opened from the level map. Two tabs (CHARACTER, CANNONS) of cards in as many columns as fit
/// (2 to 4); each card shows the look, its name and one button: the price (buy), "EQUIP", or
/// "EQUIPPED"; a coin-unlocked item not yet reached shows its coin total instead. A refusal is
/// said on the message line and changes nothing. Equipping dresses the level at once.
class ShopScreen : public OverlayScreen {
 public:
  engine::Ref<MoneySystem> _money;  ///< the scene's wallet (In)

  /// The card button of `item`: buy when not owned, else equip. Returns the purchase's outcome
  /// (Bought also for an equip).
  progress::BuyResult Press(const progress::ShopItem& item);
  void ShowKind(progress::ShopKind kind);
  /// The message line's text.
  std::string Message() const;

 protected:
  std::string Title() const override { return "SHOP"; }
  void Build(engine::Transform& card) override;
  void Refresh() override;

 private:
  struct Card {
    const progress::ShopItem* item = nullptr;
    engine::GameObject* object = nullptr;
    engine::Image* button = nullptr;
    engine::Text* action = nullptr;
  };
  void Layout();
  std::vector<Card> _cards;
  engine::Text* _balance = nullptr;
  engine::Text* _message = nullptr;
  engine::Image* _tabs[2] = {nullptr, nullptr};
  engine::GameObject* _grid = nullptr;
  progress::ShopKind _kind = progress::ShopKind::Skin;
};
