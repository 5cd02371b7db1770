#pragma once
// The win view's stars line: the stars earned, lit one after the other, the shots against par and
// the coins of the winning attempt.

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "template/di/injected_mono.h"

namespace engine {
class AudioSource;
class GameObject;
class Image;
class Text;
}  // namespace engine
class StarsRun;

/// Inside the win view. Once the view is shown and the run has counted the win, it lights
/// `_star1`..`_star3` one by one (`_interval` seconds apart, a `_tick` with each, a small pop) up
/// to the stars earned, and fills "SHOTS 4 / PAR 3" and "COINS 2 / 5" (coins only in a level that
/// has some; without `_coinsText` both go on `_shotsText`'s line). A level without thresholds
/// hides the line.
class StarsView : public InjectedMono {
 public:
  engine::Ref<StarsRun> _run;
  engine::Ref<engine::GameObject> _line;  ///< the whole line (hidden when the level has no stars)
  engine::Ref<engine::Image> _star1;
  engine::Ref<engine::Image> _star2;
  engine::Ref<engine::Image> _star3;
  engine::Ref<engine::Text> _shotsText;
  engine::Ref<engine::Text> _coinsText;
  engine::Ref<engine::AudioSource> _tick;
  float _interval = 0.3f;
  engine::Color _litColor = engine::Color(1.0f, 0.82f, 0.2f, 1.0f);
  engine::Color _dimColor = engine::Color(0.25f, 0.27f, 0.38f, 1.0f);

  void Update() override;
  /// Stars lit so far.
  int Lit() const { return _lit; }

 private:
  engine::Routine LightStars(int stars);
  engine::Image* Star(int i) const;
  bool _started = false;
  int _lit = 0;
};
