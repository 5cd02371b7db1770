/*
 * Pays for a coin when the projectile touches it, then makes the coin rise, fade and disappear.
 * OnTriggerEnter pays and starts AnimateCoinUp; the coin's own collider, disabled after the
 * payment, marks it as taken.
 */
#include "project/level/coin_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/render/animator.h"
#include "engine/render/renderer.h"
#include "project/controllers/projectile_controller.h"
#include "project/level/coins_system.h"
#include "project/level/level_sounds.h"

void CoinController::Start() {
  _materialPropertyBlock = engine::MaterialOverrides();
  _animator = GetComponent<engine::Animator>();
  _renderer = GetComponent<engine::Renderer>();
  if (_renderer) {
    // Reading the current overrides first keeps the other properties when the block is written
    // back with a new _Alpha.
    _renderer->GetPropertyBlock(_materialPropertyBlock);
    _materialPropertyBlock.SetFloat("_Alpha", 1.0f);
    _renderer->SetPropertyBlock(_materialPropertyBlock);
  }
}

void CoinController::OnTriggerEnter(engine::Collider& other) {
  if (other.gameObject()->GetComponent<ProjectileController>() == nullptr) return;
  // A second overlap in the same step (two colliders of the projectile) must not pay twice.
  auto* own = GetComponent<engine::Collider>();
  if (own != nullptr && !own->enabled()) return;
  if (_coinsSystem) _coinsSystem->Add(10);
  LevelSounds::PlayCoin();
  if (own != nullptr) own->SetEnabled(false);
  StartRoutine(AnimateCoinUp());
}

engine::Routine CoinController::AnimateCoinUp() {
  // A running animator could overwrite the position that the loop below changes.
  if (_animator) _animator->SetEnabled(false);
  gameObject()->SetTag("Untagged");
  const int steps = 30;
  const float speed = 7.0f;
  for (int i = 0; i < steps; ++i) {
    // The rise depends on frame time: at a steady 60 frames per second with one step per frame, 30
    // steps cover 30 * 7 / 60 = 3.5 units.
    transform()->Translate(engine::Vector3::up * (engine::Time::deltaTime() * speed), engine::Space::World);
    if (_renderer) {
      _renderer->GetPropertyBlock(_materialPropertyBlock);
      // Alpha is 1 at the first step, 0.5 at i = 15 and about 0.03 at i = 29; it never reaches 0,
      // so deactivating the object hides the remainder.
      _materialPropertyBlock.SetFloat("_Alpha", 1.0f - static_cast<float>(i) / static_cast<float>(steps));
      _renderer->SetPropertyBlock(_materialPropertyBlock);
    }
    co_await engine::WaitForSeconds(0.01f);
  }
  gameObject()->SetActive(false);
}

ENGINE_REGISTER(CoinController, InjectedMono)
    .Field("_coinsSystem", &CoinController::_coinsSystem, engine::In)  // the scene's counter
    .Field("_animator", &CoinController::_animator)                    // taken at start
    .Field("_renderer", &CoinController::_renderer);                   // taken at start
