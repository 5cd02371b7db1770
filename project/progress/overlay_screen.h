#pragma once
// A full-screen panel of the HUD built in code (the level map, the shop, the reward panels and
// the ending): a dimmed backdrop that takes every touch, a card with a title and a close button.

#include <string>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "template/di/injected_mono.h"

namespace engine {
class GameObject;
class Text;
class Transform;
}  // namespace engine

/// On a full-screen rectangle of the HUD. Open() builds the panel the first time and shows it;
/// while it is open the game's time scale is 0, as for the settings panel (nothing moves and no
/// loss can happen behind it), and the cannon manager leaves the touches to the UI because the
/// backdrop is a hit target. Close(), the close button or the panel's scene going away put the
/// time scale back; so does Esc for the panel on top (the settings handler then does not quit).
/// Derived screens fill the card (Build) and update it on every Open (Refresh).
class OverlayScreen : public InjectedMono {
 public:
  void OnDestroy() override;
  /// Esc closes the panel on top (a closable one).
  void LateUpdate() override;

  /// Shows the panel (building it on first use).
  void Open();
  void Close();
  bool isOpen() const { return _isOpen; }
  /// The card, once built.
  engine::Transform* card() const { return _card; }

 protected:
  /// The card's title and whether it has a close button.
  virtual std::string Title() const = 0;
  virtual bool Closable() const { return true; }
  /// The card's size in canvas units, centred; (0, 0): the whole screen less a margin.
  virtual engine::Vector2 CardSize() const { return engine::Vector2(0, 0); }
  /// Fills the card (a rectangle of the whole screen less a margin, title at its top).
  virtual void Build(engine::Transform& card) = 0;
  /// Updates the card's contents to the stored state; called on every Open.
  virtual void Refresh() {}

 private:
  engine::GameObject* _panel = nullptr;
  engine::Transform* _card = nullptr;
  bool _isOpen = false;
  float _pausedTimeScale = 1.0f;
};
