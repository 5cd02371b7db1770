#pragma once
// Built-in primitive shapes with the collider that matches them, for components that build their
// objects in code. CreatePrimitive adds the collider itself through the hook engine/content
// installs; this keeps the guarantee for a sphere and a cube even where that hook is replaced.

#include "engine/render/mesh.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

/// A CreatePrimitive object (mesh + white lit material) in `scene` (the active scene when null)
/// with a SphereCollider of radius 0.5 for a sphere or a BoxCollider of size 1 for a cube (other
/// kinds: whatever the primitive hook gives them, a box of the mesh's size by default). Owned by
/// its scene.
engine::GameObject* CreatePhysicsPrimitive(engine::PrimitiveType type, engine::Scene* scene = nullptr);
