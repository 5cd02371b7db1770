/*
 * Takes an object from the shared pool when the space key is released and starts one routine per
 * object to return it, so several can be out at once, each with its own delay.
 */
#include "template/samples/pool_controller.h"

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "template/samples/pool_object_mono.h"
#include "template/utils/pool.h"

PoolObjectMono* PoolController::Create() {
  engine::GameObject* copy = engine::Instantiate(Prefab);
  if (copy == nullptr) return nullptr;
  auto* obj = copy->GetComponent<PoolObjectMono>();
  if (obj == nullptr) {
    engine::Log::Errorf("SAMPLES: PoolController's Prefab \"{}\" has no PoolObjectMono on its root, so nothing is pooled; "
                        "add one to the template", Prefab.path);
    // The copy already exists in the scene at this point and would stay there unpooled.
    engine::Destroy(copy);
    return nullptr;
  }
  ++_created;
  return obj;
}

void PoolController::Update() {
  if (!engine::Input::GetKeyUp(engine::KeyCode::Space)) return;
  PoolObjectMono* obj = Pool<PoolObjectMono>::GetFromPool([this] { return Create(); });
  if (obj != nullptr) StartRoutine(DestroyObjectAfterTime(obj));
}

engine::Routine PoolController::DestroyObjectAfterTime(PoolObjectMono* obj) {
  // Held as a Ref across the wait because the object may be destroyed meanwhile; the test after
  // the wait relies on it.
  engine::Ref<PoolObjectMono> held = obj;
  co_await engine::WaitForSeconds(2.0f);
  if (held) Pool<PoolObjectMono>::SetInPool(held.get());
}

void PoolController::OnDestroy() { Pool<PoolObjectMono>::ForceClearAll(); }

ENGINE_REGISTER(PoolController, engine::Component)
    .Field("Prefab", &PoolController::Prefab);  // pooled template
