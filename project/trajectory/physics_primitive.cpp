/*
 * Wraps the engine's primitive factory and adds the collider that fits the shape, but only where
 * the object does not have one yet, so no second one is added.
 */
#include "project/trajectory/physics_primitive.h"

#include "engine/core/game_object.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"

engine::GameObject* CreatePhysicsPrimitive(engine::PrimitiveType type, engine::Scene* scene) {
  engine::GameObject* obj = engine::CreatePrimitive(type, scene);
  if (type == engine::PrimitiveType::Sphere && obj->GetComponent<engine::SphereCollider>() == nullptr)
    obj->AddComponent<engine::SphereCollider>();
  if (type == engine::PrimitiveType::Cube && obj->GetComponent<engine::BoxCollider>() == nullptr)
    obj->AddComponent<engine::BoxCollider>();
  return obj;
}
