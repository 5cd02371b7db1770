#include "project/controllers/collision_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/physics/physics.h"
#include "project/controllers/projectile_controller.h"
#include "project/level/level_outcome.h"
#include "project/level/level_sounds.h"
#include "project/managers/canon_manager.h"
#include "template/levels/scene_progression.h"

using engine::Vector3;

void CollisionController::Start() {
  if (engine::GameObject* plat = engine::FindWithTag(level_vocabulary::Tag(LevelKind::FinishPlatform)))
    _finishPlat = plat->transform();
}

void CollisionController::OnCollisionEnter(engine::Collision& collision) {
  engine::GameObject* other = collision.gameObject();
  if (other == nullptr) return;
  // The projectile's judged boxes are triggers inside its solid sphere: within one step their
  // overlap with a solid is reported before the sphere's contact, so the bounce counts the solid
  // contacts on their own and the rule counts every contact.
  const bool firstSolid = _solidTouching.Enter(other);
  const bool first = _touching.Enter(other);
  // Solids without a sound of their own (platforms, obstacles) are bounced off.
  if (firstSolid && level_vocabulary::Bounces(other->tag())) LevelSounds::Play(LevelSounds::kBounce);
  if (first) OnContact(other->tag());
}

void CollisionController::OnTriggerEnter(engine::Collider& other) {
  if (_touching.Enter(other.gameObject())) OnContact(other.gameObject()->tag());
}

void CollisionController::OnCollisionExit(engine::Collision& collision) {
  if (engine::GameObject* other = collision.gameObject()) {
    _solidTouching.Exit(other);
    _touching.Exit(other);
  }
}

void CollisionController::OnTriggerExit(engine::Collider& other) { _touching.Exit(other.gameObject()); }

// The steps the rules are made of. Each reads and changes only what its name says.
struct ContactSteps {
  // Obstacle: the flight goes on at the speed it had when it touched.
  static void KeepFlightVelocity(ContactContext& c) {
    c.keptVelocity = c.projectileBody != nullptr ? c.projectileBody->velocity() : Vector3::zero;
  }
  static void StopGravityAndAnimation(ContactContext& c) { c.projectile.DisableAnimatorAfterObstacle(); }
  static void RestoreFlightVelocity(ContactContext& c) {
    if (c.rules._rigidbody) c.rules._rigidbody->SetVelocity(c.keptVelocity);
  }
  // Finish zone: the flight slows to the zone's share of its speed.
  static void SlowFlight(ContactContext& c) {
    if (c.projectileBody != nullptr) c.projectileBody->SetVelocity(c.projectileBody->velocity() * c.kind.slowFactor);
  }
  static void PlaySlowingSound(ContactContext&) { LevelSounds::Play(LevelSounds::kFinishSlow); }
  // Finish platform: the win.
  static void LogWin(ContactContext&) { engine::Log::Info("FinishPlat"); }
  static void PlayLandingSound(ContactContext&) { LevelSounds::Play(LevelSounds::kLand); }
  static void StopOwnBody(ContactContext& c) {
    if (!c.rules._rigidbody) return;
    c.rules._rigidbody->SetUseGravity(false);
    c.rules._rigidbody->SetVelocity(Vector3::zero);
  }
  static void PlayFinishAnimation(ContactContext& c) { c.projectile.EnableFinishAnimation(); }
  static void SnapOntoPlatform(ContactContext& c) {
    if (c.rules._finishPlat) c.projectile.SetPosition(c.rules._finishPlat->position(), c.rules._finishPlat->localScale());
  }
  static void AnnounceWin(ContactContext& c) {
    c.rules.StartRoutine(c.rules._sceneProgression->LoadNexSceneAfterSomeTime(false, c.kind.announceSeconds));
  }
  // The win is fixed from here: screen buttons that would restart the level lock.
  static void DecideWin(ContactContext& c) {
    if (c.rules._levelOutcome) c.rules._levelOutcome->Decide(true);
  }
  // Lava and the level border: the loss.
  static void LogLoss(ContactContext&) { engine::Log::Info("laval"); }
  // The lose view names the cause.
  static void RecordLava(ContactContext& c) {
    if (c.rules._levelOutcome) c.rules._levelOutcome->SetLossCause(LossCause::Lava);
  }
  static void RecordOutOfBounds(ContactContext& c) {
    if (c.rules._levelOutcome) c.rules._levelOutcome->SetLossCause(LossCause::OutOfBounds);
  }
  static void PlayBorderSound(ContactContext&) { LevelSounds::Play(LevelSounds::kBorder); }
  static void StopInLava(ContactContext& c) { c.projectile.StopProjectile(); }
  static void AnnounceLoss(ContactContext& c) {
    c.rules.StartRoutine(c.rules._sceneProgression->ReloadSceneAfterSomeTime(c.kind.announceSeconds));
  }
  static void SinkIntoLava(ContactContext& c) {
    if (c.rules._rigidbody) c.rules._rigidbody->SetVelocity(Vector3(0, -c.kind.sinkSpeed, 0));
  }
  // Every terminal contact.
  static void DisableOwnBox(ContactContext& c) { c.rules.DisableOwnBox(); }
  static void StopCannonTimer(ContactContext& c) {
    if (c.rules._canonManager) c.rules._canonManager->StopTimeRoutine();
  }
};

#define CONTACT_STEP(name) ContactStep{#name, &ContactSteps::name}
#define CONTACT_RULE(kind) LevelKind::kind, level_vocabulary::Tag(LevelKind::kind)

const std::vector<ContactRule>& CollisionController::Rules() {
  static const std::vector<ContactRule> rules = {
      {CONTACT_RULE(Obstacle), {CONTACT_STEP(KeepFlightVelocity), CONTACT_STEP(StopGravityAndAnimation),
                    CONTACT_STEP(RestoreFlightVelocity)}},
      {CONTACT_RULE(FinishZone), {CONTACT_STEP(SlowFlight), CONTACT_STEP(PlaySlowingSound)}},
      {CONTACT_RULE(FinishPlatform), {CONTACT_STEP(LogWin), CONTACT_STEP(PlayLandingSound), CONTACT_STEP(StopOwnBody), CONTACT_STEP(PlayFinishAnimation),
                          CONTACT_STEP(SnapOntoPlatform), CONTACT_STEP(DisableOwnBox), CONTACT_STEP(AnnounceWin),
                          CONTACT_STEP(StopCannonTimer), CONTACT_STEP(DecideWin)}},
      {CONTACT_RULE(Lava), {CONTACT_STEP(LogLoss), CONTACT_STEP(RecordLava), CONTACT_STEP(StopInLava),
                CONTACT_STEP(DisableOwnBox), CONTACT_STEP(AnnounceLoss), CONTACT_STEP(StopCannonTimer),
                CONTACT_STEP(SinkIntoLava)}},
      {CONTACT_RULE(LevelBorder), {CONTACT_STEP(LogLoss), CONTACT_STEP(RecordOutOfBounds), CONTACT_STEP(PlayBorderSound),
                       CONTACT_STEP(DisableOwnBox), CONTACT_STEP(AnnounceLoss),
                       CONTACT_STEP(StopCannonTimer)}},
  };
  return rules;
}

#undef CONTACT_RULE
#undef CONTACT_STEP

const ContactRule* CollisionController::RuleFor(std::string_view tag) {
  for (const ContactRule& r : Rules())
    if (r.tag == tag) return &r;
  return nullptr;
}

void CollisionController::OnContact(std::string_view tag) {
  // The rules change the flight, so a contact delivered after the box went off is not judged.
  auto* box = GetComponent<engine::BoxCollider>();
  if (box != nullptr && !box->enabled()) return;
  if (!_projectileController) return;
  const ContactRule* rule = RuleFor(tag);
  if (rule == nullptr) return;
  ContactContext context{*this, *_projectileController, _projectileController->GetComponent<engine::Rigidbody>(),
                         Vector3::zero, level_vocabulary::Of(rule->kind)};
  for (const ContactStep& step : rule->steps) step.run(context);
}

void CollisionController::DisableOwnBox() {
  if (auto* box = GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
}

ENGINE_REGISTER(CollisionController, InjectedMono)
    .Field("_canonManager", &CollisionController::_canonManager, engine::In)  // the scene's cannon manager
    .Field("_projectileController", &CollisionController::_projectileController)  // judged projectile
    .Field("_rigidbody", &CollisionController::_rigidbody)                    // its body
    .Field("_finishPlat", &CollisionController::_finishPlat)                  // found by tag at start
    .Field("_levelOutcome", &CollisionController::_levelOutcome, engine::In);  // the level's outcome
