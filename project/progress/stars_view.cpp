/*
 * Polls the run each frame until its win is counted, then fills the labels once and hands the
 * stars to a routine that lights them over time. The result is copied into text and a star count
 * at that moment.
 */
#include "project/progress/stars_view.h"

#include <fmt/format.h>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "project/progress/stars_run.h"

engine::Image* StarsView::Star(int i) const {
  const engine::Ref<engine::Image>* stars[3] = {&_star1, &_star2, &_star3};
  return i >= 0 && i < 3 ? stars[i]->get() : nullptr;
}

void StarsView::Update() {
  // Polling means it doesn't matter whether this view or the run handles the win first; `_started`
  // keeps later frames from starting a second routine.
  if (_started || !_run || !_run->result().ready) return;
  _started = true;
  const StarsRun::Result& r = _run->result();
  if (!r.hasPar) {
    if (_line) _line->SetActive(false);
    return;
  }
  // All three are dimmed first, so the unearned ones stay dim when the routine stops.
  for (int i = 0; i < 3; ++i)
    if (engine::Image* s = Star(i)) s->color = _dimColor;
  const std::string shots = fmt::format("SHOTS {} / PAR {}", r.shots, r.par.par);
  const std::string coins = r.par.coins > 0 ? fmt::format("COINS {} / {}", r.coins, r.par.coins) : "";
  if (_coinsText) {
    if (_shotsText) _shotsText->SetText(shots);
    _coinsText->SetText(coins);
  } else if (_shotsText) {
    // One label for both: the coins follow the shots on the same line.
    _shotsText->SetText(coins.empty() ? shots : shots + "   " + coins);
  }
  StartRoutine(LightStars(r.stars));
}

engine::Routine StarsView::LightStars(int stars) {
  // The wait comes before each star, the first included, and a star's pop finishes before the next
  // wait begins.
  for (int i = 0; i < stars && i < 3; ++i) {
    co_await engine::WaitForSeconds(_interval);
    engine::Image* s = Star(i);
    if (s) s->color = _litColor;
    // Counted even when the image reference is unset, so Lit() still reaches the number earned, up
    // to 3.
    ++_lit;
    if (_tick) _tick->PlayOneShot(1.0f, 1.0f + 0.12f * static_cast<float>(i));
    // A short pop: 1.25 times the size, back to 1 over a few frames.
    for (int f = 0; s && f <= 6; ++f) {
      // Falls in a straight line over seven frames: f = 0 gives 1.25, f = 3 gives 1.125 and f = 6
      // exactly 1, so the star ends at normal size.
      const float k = 1.25f - 0.25f * static_cast<float>(f) / 6.0f;
      s->transform()->SetLocalScale(engine::Vector3(k, k, 1.0f));
      co_await engine::NextFrame();
    }
  }
}

ENGINE_REGISTER(StarsView, InjectedMono)
    .Field("_run", &StarsView::_run)
    .Field("_line", &StarsView::_line)
    .Field("_star1", &StarsView::_star1)
    .Field("_star2", &StarsView::_star2)
    .Field("_star3", &StarsView::_star3)
    .Field("_shotsText", &StarsView::_shotsText)
    .Field("_coinsText", &StarsView::_coinsText)
    .Field("_tick", &StarsView::_tick)
    .Field("_interval", &StarsView::_interval)
    .Field("_litColor", &StarsView::_litColor)
    .Field("_dimColor", &StarsView::_dimColor);
