/*
 * Arms a countdown when the last scene of the build list is won, then opens the panel and runs its
 * confetti. Build creates the pieces once, hidden and with no life left; Refresh launches them
 * all, and Update moves them until their life runs out. Build must therefore come before Refresh.
 * The countdown and the confetti share Update and unscaled time, so a changed time scale does not
 * affect them.
 */
#include "project/progress/ending_panel.h"

#include <fmt/format.h>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "project/progress/level_stars.h"
#include "project/progress/ui_build.h"

namespace ub = progress::ui_build;
using engine::Color;
using engine::Vector2;

namespace {

constexpr int kPieces = 48;
constexpr float kGravity = -2400;  // canvas units per second squared
constexpr float kLife = 2.2f;

}  // namespace

void EndingPanel::OnSyncStart() {
  if (_signalBus) _signalBus->Sub<&EndingPanel::OnFinishLevel>(this);
}

void EndingPanel::OnFinishLevel(FinishLevelHandler::FinishSignal obj) {
  const engine::Scene* scene = engine::SceneManager::GetActiveScene();
  // Build index 0 is not counted as a level: with 21 scenes the last level is index 20. A list of
  // one scene gives 0 and never arms the panel.
  const int last = engine::SceneManager::sceneCountInBuildSettings() - 1;
  // A second winning signal before the panel opens restarts the countdown from _delay.
  if (obj.IsWin && scene && last >= 1 && scene->buildIndex() == last) _wait = _delay;
}

void EndingPanel::Build(engine::Transform& card) {
  ub::Label(*ub::Rect(card, "Line", {0, 1}, {1, 1}, {0.5f, 1}, {0, -160}, {-40, 90}), "YOU FINISHED EVERY LEVEL", 52,
            Color(0.85f, 0.88f, 1.0f, 1));
  ub::Shape(*ub::Rect(card, "Star", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 90}, {300, 300}),
            Color(1.0f, 0.82f, 0.2f, 1), 0, 5);
  _total = ub::Label(*ub::Rect(card, "Total", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -130}, {700, 110}), "", 84,
                     Color(1.0f, 0.85f, 0.3f, 1));
  ub::Label(*ub::Rect(card, "Caption", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -210}, {700, 60}), "STARS", 44,
            Color(0.75f, 0.78f, 0.9f, 1));
  engine::GameObject* next = ub::Rect(card, "NextButton", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 70}, {560, 150});
  ub::ButtonOn(*next, Color(0.2f, 0.75f, 0.35f, 1), 75, [this] { PressNext(); });
  ub::Label(*ub::Fill(*next->transform(), "Label"), "NEXT", 64, Color(1, 1, 1, 1));
  // Confetti: pieces of the card's colours, drawn over it.
  engine::GameObject* confetti = ub::Rect(card, "Confetti", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  const Color colours[5] = {{1.0f, 0.82f, 0.2f, 1}, {0.3f, 0.8f, 1.0f, 1}, {1.0f, 0.4f, 0.55f, 1},
                            {0.45f, 0.95f, 0.5f, 1}, {0.8f, 0.55f, 1.0f, 1}};
  // Every third piece is a 44 by 44 shape made like the card's star, 16 of the 48; the others are
  // 30 by 18 strips. The colours repeat every five pieces.
  for (int i = 0; i < kPieces; ++i) {
    engine::GameObject* o = ub::Rect(*confetti->transform(), "Piece", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                     {i % 3 == 0 ? 44.0f : 30.0f, i % 3 == 0 ? 44.0f : 18.0f});
    ub::Shape(*o, colours[i % 5], 4, i % 3 == 0 ? 5 : 0);
    Piece p;
    p.rect = o->GetComponent<engine::RectTransform>();
    _pieces.push_back(p);
    // Stays hidden until Refresh gives it a life; until then Update skips it because life is 0.
    o->SetActive(false);
  }
}

void EndingPanel::Refresh() {
  // Three stars is the most per level, so 21 scenes make 20 levels and the text reads "n / 60".
  const int levels = engine::SceneManager::sceneCountInBuildSettings() - 1;
  if (_total) _total->SetText(fmt::format("{} / {}", progress::StarTotal(), 3 * levels));
  // The burst: every piece from the middle, upwards and outwards.
  for (std::size_t i = 0; i < _pieces.size(); ++i) {
    Piece& p = _pieces[i];
    // Fans the pieces from 18 degrees to about 159 degrees, in order of index. The division is by
    // the piece count, so the last piece stops short of 162.
    const float a = engine::Mathf::PI * (0.1f + 0.8f * static_cast<float>(i) / static_cast<float>(_pieces.size()));
    // The remainder runs 0, 2, 4, 1, 3 and repeats, giving speeds from 1200 to 1700 in steps of
    // 125. Neighbouring pieces thus differ in speed without random numbers, and each burst starts
    // the same.
    const float speed = 1200.0f + 500.0f * static_cast<float>((i * 7) % 5) / 4.0f;
    p.position = Vector2(0, 60);
    p.velocity = Vector2(std::cos(a) * speed, std::sin(a) * speed + 400.0f);
    // Lives run from 2.2 s down to 1.93 s, so the pieces do not all vanish in one frame.
    p.life = kLife - 0.03f * static_cast<float>(i % 10);
    p.rect->anchoredPosition = p.position;
    p.rect->gameObject()->SetActive(true);
  }
  if (_sting) _sting->Play();
}

void EndingPanel::Update() {
  const float dt = engine::Time::unscaledDeltaTime();
  if (_wait >= 0) {
    _wait -= dt;
    // The step below zero also disarms the countdown, so Open is called once for each arming.
    if (_wait < 0) {
      engine::Log::Info("UI: the ending appears: every level is finished");
      Open();
    }
  }
  for (Piece& p : _pieces) {
    if (p.life <= 0) continue;
    p.life -= dt;
    // Speed changes before position. Piece 24 leaves straight up at 1575 + 400 = 1975 units per
    // second, so it peaks after about 0.8 s and falls for the rest of its 2.08 s.
    p.velocity.y += kGravity * dt;
    p.position = p.position + p.velocity * dt;
    p.rect->anchoredPosition = p.position;
    if (p.life <= 0) p.rect->gameObject()->SetActive(false);
  }
}

int EndingPanel::Flying() const {
  int n = 0;
  for (const Piece& p : _pieces) n += p.life > 0 ? 1 : 0;
  return n;
}

void EndingPanel::PressNext() {
  Close();
  // Without _finish the button only closes the panel.
  if (_finish) _finish->OnPressNext();
}

ENGINE_REGISTER(EndingPanel, OverlayScreen)
    .Field("_finish", &EndingPanel::_finish)  // the finish screen whose NEXT is pressed
    .Field("_sting", &EndingPanel::_sting)    // the celebration's sound
    .Field("_delay", &EndingPanel::_delay);   // seconds after the win view
