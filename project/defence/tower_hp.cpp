/*
 * Hits lower the health at once, while the tag change waits for Update, which repeats it each
 * frame.
 */
#include "project/defence/tower_hp.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"

void TowerHP::Dmg_2(int DMG_2count) { CastleHp -= DMG_2count; }

void TowerHP::Update() {
  if (CastleHp <= 0) gameObject()->SetTag("Castle_Destroyed");
}

ENGINE_REGISTER(TowerHP, engine::Component)
    .Field("CastleHp", &TowerHP::CastleHp);  // health, default 20
