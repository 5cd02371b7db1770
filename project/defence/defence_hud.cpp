/*
 * Shows the field's state as text bands over the screen and signals damage to the base. Update
 * compares the base's health with the value kept from the frame before, and a drop starts the
 * flash timer. The drawer added in OnEnable builds its text afresh through Line, takes its colours
 * from that timer and has FittedFontSize match the text to the screen's width.
 */
#include "project/defence/defence_hud.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/input.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/render/font.h"
#include "engine/ui/gui.h"
#include "project/defence/defence_goal.h"
#include "project/defence/engine_tank.h"
#include "project/defence/tower_hp.h"
#include "project/defence/wave_spawner.h"

std::string DefenceHud::Line() const {
  std::string line;
  auto part = [&line](const std::string& text) {
    if (!line.empty()) line += "   ";
    line += text;
  };
  if (Base) part(Base->CastleHp > 0 ? fmt::format("Base {}", Base->CastleHp) : "Base destroyed");
  if (Player && Player->TowerHp) {
    const int hp = Player->TowerHp->CastleHp;
    part(hp > 0 ? fmt::format("Tank {}", hp) : "Tank destroyed");
  }
  if (Goal && !Goal->Spawners.empty()) {
    int come = 0;
    // Negative means no wave is waiting; a real wait is never below 0, so the two can't be
    // confused.
    double next = -1;
    const double elapsed = Goal->ElapsedSeconds();
    for (const auto& s : Goal->Spawners) {
      if (!s) continue;
      if (s->enemyCount > 0) {
        ++come;
      } else {
        // With 8.2 s elapsed and a startTime of 20 the wait is 11.8, shown rounded up as 12 s. A
        // spawner past its startTime that has made no enemy yet waits 0 instead of a negative
        // time.
        const double in = std::max(0.0, static_cast<double>(s->startTime) - elapsed);
        if (next < 0 || in < next) next = in;
      }
    }
    part(fmt::format("Wave {}/{}", come, Goal->Spawners.size()));
    part(next < 0 ? std::string("last wave") : fmt::format("next in {} s", static_cast<int>(std::ceil(next))));
  }
  return line;
}

// Starting from the real health lets a loss before the first Update count as a drop.
void DefenceHud::Start() { _lastBaseHealth = Base ? Base->CastleHp : 0; }

void DefenceHud::Update() {
  if (_flashLeft > 0) _flashLeft -= engine::Time::unscaledDeltaTime();  // also over a stopped field
  if (!Base) return;
  if (Base->CastleHp < _lastBaseHealth) {
    // Every hit restarts the timer, so hits less than a flash apart stay silent after the first.
    if (_flashLeft <= 0 && _baseHitSound) _baseHitSound->Play();
    _flashLeft = kFlashSeconds;
  }
  // Follows rises too, so a later loss is measured from the raised health.
  _lastBaseHealth = Base->CastleHp;
}

int DefenceHud::FittedFontSize(const std::string& text, float width) const {
  auto font = engine::Font::Default();
  if (!font || text.empty()) return fontSize;
  const float measured = font->MeasureWidth(text, static_cast<float>(fontSize));
  const float room = width * 0.94f;
  if (measured <= room || measured <= 0.0f) return fontSize;
  // Takes text width as proportional to font size: 500 px measured at size 26 on a 360 px screen
  // leaves 338.4 px of room and gives 17. The cast rounds down to stay inside the room; the floor
  // of 8 wins over fitting.
  return std::max(8, static_cast<int>(static_cast<float>(fontSize) * room / measured));
}

void DefenceHud::OnEnable() {
  _drawer = engine::Gui::AddDrawer(*this, [this] {
    const float width = static_cast<float>(engine::Screen::width());
    const float height = static_cast<float>(engine::Screen::height());
    auto band = [width](const std::string& text, int size, float y, engine::Color text_color, engine::Color fill) {
      engine::GuiStyle style;
      style.fontSize = size;
      style.alignment = engine::TextAnchor::UpperCenter;
      style.textColor = text_color;
      const float s = static_cast<float>(size);
      engine::Gui::Box(engine::Rect(0, y, width, s * 1.6f), fill);
      engine::Gui::Label(engine::Rect(0, y + s * 0.25f, width, s * 1.3f), text, style);
    };
    const std::string line = Line();
    const bool flash = flashing();
    band(line, FittedFontSize(line, width), 0, flash ? engine::Color(1, 1, 1, 1) : engine::Color(0.08f, 0.1f, 0.2f, 1.0f),
         flash ? engine::Color(0.85f, 0.15f, 0.12f, 0.85f) : engine::Color(1, 1, 1, 0.6f));
    if (!Help.empty()) {
      const int size = FittedFontSize(Help, width) * 4 / 5;
      // The band is 1.6 font sizes high, so starting that far above the bottom edge makes it end
      // there.
      band(Help, size, height - static_cast<float>(size) * 1.6f, engine::Color(1, 1, 1, 1),
           engine::Color(0.05f, 0.07f, 0.15f, 0.55f));
    }
  });
}

void DefenceHud::OnDisable() {
  // The drawer captures this component, so it must not outlast the enabled state.
  engine::Gui::RemoveDrawer(_drawer);
  _drawer = -1;
}

ENGINE_REGISTER(DefenceHud, engine::Component)
    .Field("Base",      &DefenceHud::Base)       // base health
    .Field("Player",    &DefenceHud::Player)     // player's tank
    .Field("Goal",      &DefenceHud::Goal)       // the field's goal: its spawners are the waves
    .Field("_baseHitSound", &DefenceHud::_baseHitSound)  // played when the base is hit
    .Field("fontSize",  &DefenceHud::fontSize)   // pixels at most, default 26
    .Field("Help",      &DefenceHud::Help);      // controls line at the bottom
