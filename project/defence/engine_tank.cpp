/*
 * Runs the player's tank on two clocks: Update samples the fire button and handles destruction
 * once per frame, while FixedUpdate fires, moves, turns and aims in physics steps. `_fireQueued`
 * carries a release from the first to the second. Start looks up the Rigidbody and the TowerHP the
 * rest relies on; without the former the hull stays put, but turret and guns still work.
 */
#include "project/defence/engine_tank.h"

#include <cmath>

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "project/defence/bullet_tank.h"
#include "project/defence/defence_fx.h"
#include "project/defence/tower_hp.h"

using engine::Quaternion;
using engine::Vector3;

void EngineTank::Start() {
  n = 0;
  Check = false;
  TankEngine = GetComponent<engine::Rigidbody>();
  if (!TankEngine) engine::Log::Errorf("DEFENCE: tank \"{}\" has no Rigidbody; it cannot drive", name());
  TowerHp = Towerbug ? Towerbug->GetComponent<TowerHP>() : nullptr;
  if (!TowerHp)
    engine::Log::Errorf("DEFENCE: tank \"{}\" has no TowerHP on its Towerbug object; it cannot be destroyed", name());
}

void EngineTank::Update() {
  // A release is kept until a physics step fires it: a frame can have no step (the release would
  // be lost) or two (it would fire twice).
  if (engine::Input::GetButtonUp("Fire1")) _fireQueued = true;

  // Check makes this run once; without it every later frame at zero health would spawn another
  // effect.
  if (TowerHp && TowerHp->CastleHp <= 0 && !Check) {
    for (auto& mesh : Meshes)
      if (mesh) mesh->SetActive(false);
    const Vector3 at = Towerbug ? Towerbug->transform()->position() : transform()->position();
    DefenceFx::SpawnEffect(DestroyParticle, at, impactNormal_2, 3.0f);
    Check = true;
  }
}

void EngineTank::FixedUpdate() {
  Fire();
  Move();
  Rotates();
  RotatesTower();
}

void EngineTank::Fire() {
  if (!_fireQueued) return;
  _fireQueued = false;
  if (shootElement.empty()) return;
  // n is a public field and may lie outside the list, for instance after shootElement shrank; it
  // then restarts at barrel 0 instead of reading out of bounds.
  if (n < 0 || n >= static_cast<int>(shootElement.size())) n = 0;
  for (auto& fx : ShootFX)
    if (fx) fx->Play();
  engine::Transform* barrel = shootElement[static_cast<size_t>(n)].get();
  if (barrel != nullptr && bullet) {
    // The shell takes the turret's rotation, so the impulse along its forward axis sends it where
    // the turret points; with no Tower it leaves along the hull.
    const Quaternion turn = Tower ? Tower->transform()->rotation() : transform()->rotation();
    if (engine::GameObject* copy = engine::Instantiate(bullet, barrel->position(), turn)) {
      if (auto* shell = copy->GetComponent<BulletTank>()) shell->ShootElement = barrel;
      if (auto* body = copy->GetComponent<engine::Rigidbody>())
        body->AddForce(copy->transform()->forward() * kShellImpulse, engine::ForceMode::Impulse);
      engine::Destroy(copy, kShellLifetime);
    }
  }
  // Advances even when this barrel's reference is empty, so a missing muzzle costs one shot and
  // does not block the others. With 2 barrels n goes 0, 1, 0.
  n = (n + 1) % static_cast<int>(shootElement.size());
}

void EngineTank::Move() {
  if (!TankEngine) return;
  const float drive = engine::Input::GetAxisRaw("Vertical");
  const Vector3 forward = TankEngine->rotation() * Vector3::forward;
  TankEngine->MovePosition(TankEngine->position() + forward * (drive * kMoveSpeed * engine::Time::deltaTime()));
}

void EngineTank::Rotates() {
  if (!TankEngine) return;
  const float turn = engine::Input::GetAxisRaw("Horizontal") * kRotateSpeed * engine::Time::deltaTime();
  TankEngine->MoveRotation(TankEngine->rotation() * Quaternion::Euler(0.0f, turn, 0.0f));
}

void EngineTank::RotatesTower() {
  if (!cam || !Tower) return;
  const engine::Ray ray = cam->ScreenPointToRay(engine::Input::mousePosition());
  // The ground plane through the origin, normal straight up.
  if (std::fabs(ray.direction.y) < 1e-6f) return;
  // Solves origin.y + along * direction.y = 0: a camera at height 10 with direction.y = -0.5 gives
  // along = 20. A negative result means the plane lies behind the ray.
  const float along = -ray.origin.y / ray.direction.y;
  if (along < 0.0f) return;
  const Vector3 d = ray.GetPoint(along) - transform()->position();
  // x comes before z because the heading is measured from +z towards +x: d = (0, 0, 1) gives 0 and
  // d = (1, 0, 0) gives 90 degrees.
  const float heading = std::atan2(d.x, d.z) * 57.29578f;
  Tower->transform()->SetRotation(Quaternion::Euler(0.0f, heading, 0.0f));
}

ENGINE_REGISTER(EngineTank, engine::Component)
    .Field("Tower",           &EngineTank::Tower)            // turret object
    .Field("shootElement",    &EngineTank::shootElement)     // barrel muzzles
    .Field("bullet",          &EngineTank::bullet)           // shell template
    .Field("ShootFX",         &EngineTank::ShootFX)          // shot effects
    .Field("DestroyParticle", &EngineTank::DestroyParticle)  // destruction effect template
    .Field("Towerbug",        &EngineTank::Towerbug)         // hit-volume object with the TowerHP
    .Field("cam",             &EngineTank::cam)              // pointer camera
    .Field("impactNormal_2",  &EngineTank::impactNormal_2)   // destruction effect up axis
    .Field("Meshes",          &EngineTank::Meshes);          // hidden on destruction
