/*
 * Plays the level's shared effects and places its wind effects. Except at the finish, each event
 * first starts a sound through LevelSounds, then hands one stored effect to Play, which moves and
 * plays it, or passes the field name to ReportMissing when the reference is empty. Wind takes
 * another path: CreateNewWind instantiates a template, so several can exist side by side. Both
 * paths share the bit mask that limits the error log.
 */
#include "project/handler/data_handler.h"

#include <iterator>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "project/level/level_sounds.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

// A name's index here is its bit in `_reportedMissing`, so the spelling must match the strings
// passed to ReportMissing.
constexpr std::string_view kEffectFields[] = {"_shootingEffectNuke", "_shootingEffectConfetti", "_onLavaFall",
                                               "_onWin", "_windPs", "_suckPS"};

float SignOf(float v) { return v >= 0.0f ? 1.0f : -1.0f; }  // zero counts as positive

}  // namespace

// Finds the field's index and uses it as a bit: "_windPs" is entry 4, so its bit is 16. A bit that
// is already set ends the call before logging. A name that is not in the list has no bit and would
// be logged on every call.
void DataHandler::ReportMissing(std::string_view field) {
  for (unsigned i = 0; i < std::size(kEffectFields); ++i) {
    if (kEffectFields[i] != field) continue;
    if ((_reportedMissing & (1u << i)) != 0) return;
    _reportedMissing |= 1u << i;
  }
  engine::Log::Errorf("HANDLER: DataHandler on \"{}\" has no {} set; that effect is not shown. Set it in the scene.",
                      name(), field);
}

bool DataHandler::Play(engine::Ref<engine::ParticleSystem>& effect, std::string_view field, Vector3 position,
                       const Quaternion* rotation) {
  engine::ParticleSystem* ps = effect.get();
  if (ps == nullptr) {
    ReportMissing(field);
    return false;
  }
  // Without a rotation the effect keeps the one it already has.
  if (rotation != nullptr) ps->transform()->SetRotation(*rotation);
  ps->transform()->SetPosition(position);
  ps->Play();
  return true;
}

void DataHandler::PlayShootingEffect(engine::Transform* t, Vector3 direcion) {
  // The sound comes before the null check, so a shot is heard even without a transform to place
  // the effects at.
  LevelSounds::Play(LevelSounds::kShot);
  if (t == nullptr) return;
  const Quaternion muzzle = t->rotation();
  Play(_shootingEffectNuke, "_shootingEffectNuke", t->position(), &muzzle);
  const Quaternion along = Quaternion::FromToRotation(Vector3::forward, direcion);
  Play(_shootingEffectConfetti, "_shootingEffectConfetti", t->position(), &along);
}

void DataHandler::PlayParticleSuckEffect(Vector3 pos) {
  LevelSounds::Play(LevelSounds::kSuck);
  Play(_suckPS, "_suckPS", pos);
}

void DataHandler::OnLavalFall(Vector3 position) {
  LevelSounds::Play(LevelSounds::kLava);
  Play(_onLavaFall, "_onLavaFall", position);
}

void DataHandler::OnFinish(Vector3 position) { Play(_onWin, "_onWin", position); }

engine::GameObject* DataHandler::CreateNewWind(Vector3 pos, Vector3 dirToLook, Vector3 scale) {
  if (!_windPs) {
    ReportMissing("_windPs");
    return nullptr;
  }
  // Half the zone's size towards the side the wind comes from; the copy always sits at z = 0.
  const Vector3 at(pos.x - scale.x * SignOf(dirToLook.x) * 0.5f, pos.y - scale.y * SignOf(dirToLook.y) * 0.5f, 0.0f);
  // For a pos of (10, 4), a scale of (6, 2) and a direction of (-1, 1), `at` is (10 + 3, 4 - 1, 0)
  // = (13, 3, 0).
  engine::GameObject* copy = engine::Instantiate(_windPs, at, Quaternion::identity);
  if (copy == nullptr) return nullptr;
  copy->transform()->SetRotation(Quaternion::FromToRotation(Vector3::right, dirToLook));
  // Only the proportions of `scale` survive: (3, 4, 0) becomes (1.2, 1.6, 0), and so does (6, 8,
  // 0).
  copy->transform()->SetLocalScale(scale.normalized() * 2.0f);
  return copy;
}

ENGINE_DEFINE_REF_TYPE(DataHandler);

ENGINE_REGISTER(DataHandler, InjectedMono)
    .Field("_shootingEffectNuke",     &DataHandler::_shootingEffectNuke)      // muzzle blast at a shot
    .Field("_shootingEffectConfetti", &DataHandler::_shootingEffectConfetti)  // burst along the shot
    .Field("_onLavaFall",             &DataHandler::_onLavaFall)              // projectile in lava
    .Field("_onWin",                  &DataHandler::_onWin)                   // projectile at the finish
    .Field("_windPs",                 &DataHandler::_windPs)                  // template, one copy per wind zone
    .Field("_material",               &DataHandler::_material)                // trajectory line material
    .Field("_lineRColor",             &DataHandler::_lineRColor)              // trajectory line gradient
    .Field("_pointsCount",            &DataHandler::_pointsCount)             // predicted steps, > 0
    .Field("_suckPS",                 &DataHandler::_suckPS);                 // cannon sucking in
