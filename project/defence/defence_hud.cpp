#include "project/defence/defence_hud.h"

#include <fmt/format.h>

#include "engine/core/input.h"
#include "engine/core/reflection.h"
#include "engine/ui/gui.h"
#include "project/defence/engine_tank.h"
#include "project/defence/tower_hp.h"
#include "project/defence/wave_spawn.h"
#include "project/defence/wave_spawn_tanks.h"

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
  if (Creatures) part(fmt::format("Creatures {}/{}", Creatures->enemyCount, Creatures->WaveSize));
  if (Tanks) part(fmt::format("Tanks {}/{}", Tanks->enemyCount, Tanks->WaveSize));
  return line;
}

void DefenceHud::OnEnable() {
  _drawer = engine::Gui::AddDrawer(*this, [this] {
    engine::GuiStyle style;
    style.fontSize = fontSize;
    style.alignment = engine::TextAnchor::UpperCenter;
    style.textColor = engine::Color(0.08f, 0.1f, 0.2f, 1.0f);
    const float width = static_cast<float>(engine::Screen::width());
    engine::Gui::Box(engine::Rect(0, 0, width, static_cast<float>(fontSize) * 1.6f),
                     engine::Color(1, 1, 1, 0.6f));
    engine::Gui::Label(engine::Rect(0, static_cast<float>(fontSize) * 0.25f, width, static_cast<float>(fontSize) * 1.3f),
                       Line(), style);
  });
}

void DefenceHud::OnDisable() {
  engine::Gui::RemoveDrawer(_drawer);
  _drawer = -1;
}

ENGINE_REGISTER(DefenceHud, engine::Component)
    .Field("Base",      &DefenceHud::Base)       // base health
    .Field("Player",    &DefenceHud::Player)     // player's tank
    .Field("Creatures", &DefenceHud::Creatures)  // creature wave
    .Field("Tanks",     &DefenceHud::Tanks)      // enemy tank wave
    .Field("fontSize",  &DefenceHud::fontSize);  // pixels, default 26
