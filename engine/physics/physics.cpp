#include "engine/physics/physics.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/physics/detail/internals.h"

namespace engine {

namespace {

/// The own physics world of a scene created with one.
class ScenePhysicsWorld final : public SceneExtension {
 public:
  PhysicsWorld world;
};

struct PhysicsSettings {
  bool autoSimulation = true;
  Vector3 gravity{0.0f, -9.81f, 0.0f};
  std::uint64_t gravitySerial = 1;
};

PhysicsSettings& Settings() {
  static PhysicsSettings settings;
  return settings;
}

// Engine::Reset brings back the start settings (gravity and automatic stepping).
[[maybe_unused]] const int resetHook = Engine::AddResetHook([] {
  const PhysicsSettings start;
  Physics::SetAutoSimulation(start.autoSimulation);
  Physics::SetGravity(start.gravity);
});

}  // namespace

bool Physics::autoSimulation() { return Settings().autoSimulation; }
void Physics::SetAutoSimulation(bool value) { Settings().autoSimulation = value; }

Vector3 Physics::gravity() { return Settings().gravity; }
void Physics::SetGravity(Vector3 value) {
  Settings().gravity = value;
  ++Settings().gravitySerial;
}
std::uint64_t PhysicsInternals::GravitySerial() { return Settings().gravitySerial; }

PhysicsWorld& Physics::defaultWorld() {
  // Never destroyed: bodies and colliders may still leave it while the process shuts down.
  static PhysicsWorld* world = [] {
    auto* w = new PhysicsWorld();
    // The frame loop's fixed step (after every FixedUpdate of that step) steps the default world.
    Engine::AddFixedStepHook(
        [](float dt) {
          if (Physics::autoSimulation()) Physics::defaultWorld().Simulate(dt);
        },
        CallbackLifetime::Process);
    // An object moved into another scene takes its bodies and colliders to that scene's world at
    // once, so a ray cast or a step right after the move already sees it there.
    SceneManager::AddObjectMovedListener([](GameObject& obj) { PhysicsInternals::Rehome(obj); },
                                         CallbackLifetime::Process);
    return w;
  }();
  return *world;
}

PhysicsWorld& Physics::GetWorld(Scene& scene) {
  if (!scene.hasOwnPhysicsWorld()) return defaultWorld();
  if (auto* own = scene.GetExtension<ScenePhysicsWorld>()) return own->world;
  return scene.EmplaceExtension<ScenePhysicsWorld>().world;
}

void Physics::Rehome(GameObject& obj) { PhysicsInternals::Rehome(obj); }

}  // namespace engine
