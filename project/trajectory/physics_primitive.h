#pragma once
// Built-in primitive shapes with the collider that matches them, for components that build their
// objects in code (the engine's CreatePrimitive gives the mesh only).

#include "engine/render/mesh.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

/// A CreatePrimitive object (mesh + white lit material) in `scene` (the active scene when null)
/// plus a SphereCollider of radius 0.5 for a sphere or a BoxCollider of size 1 for a cube; other
/// kinds get no collider. Owned by its scene.
engine::GameObject* CreatePhysicsPrimitive(engine::PrimitiveType type, engine::Scene* scene = nullptr);
