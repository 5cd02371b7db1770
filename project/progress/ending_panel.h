#pragma once
// The ending: after the last level's win, a short celebration and a panel that says every level
// is finished, with the star total; its button is the win view's NEXT.

#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "project/progress/overlay_screen.h"
#include "template/ui/finish_level_handler.h"

namespace engine {
class AudioSource;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

/// In every level's HUD; acts only in the last level of the build list. A win there opens the
/// panel `_delay` seconds (unscaled) after the win view, so the stars are counted first: confetti
/// bursts from its middle for about two seconds, `_sting` plays, and the panel reads "YOU FINISHED
/// EVERY LEVEL" with the star total. Its NEXT calls FinishLevelHandler::OnPressNext, so the win
/// is counted and reported like any other and the next level (a random one) opens, whose HUD has
/// the map.
class EndingPanel : public OverlayScreen {
 public:
  engine::Ref<FinishLevelHandler> _finish;    ///< whose NEXT the button presses
  engine::Ref<engine::AudioSource> _sting;    ///< the celebration's sound; may be empty
  float _delay = 1.6f;

  void OnSyncStart() override;
  void Update() override;
  void OnFinishLevel(FinishLevelHandler::FinishSignal obj);
  /// The button: the win view's NEXT.
  void PressNext();
  /// Confetti pieces flying now.
  int Flying() const;

 protected:
  std::string Title() const override { return "WELL DONE!"; }
  bool Closable() const override { return false; }
  engine::Vector2 CardSize() const override { return engine::Vector2(900, 1000); }
  void Build(engine::Transform& card) override;
  void Refresh() override;

 private:
  struct Piece {
    engine::RectTransform* rect = nullptr;
    engine::Vector2 position, velocity;
    float life = 0;
  };
  std::vector<Piece> _pieces;
  engine::Text* _total = nullptr;
  float _wait = -1;  // seconds until the panel opens; < 0: not armed
};
