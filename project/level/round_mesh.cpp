/*
 * Pushes a centre, a direction and a strength from the component's fields into a renderer's
 * material once per LateUpdate, keeping no state between frames.
 */
#include "project/level/round_mesh.h"

#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/render/renderer.h"

void RoundMesh::LateUpdate() {
  engine::Renderer* target = Material ? Material.get() : GetComponent<engine::Renderer>();
  if (target == nullptr) return;
  // With no Center set, "_Center" keeps the value the material already held, while direction and
  // strength are still written.
  if (Center) {
    const engine::Vector3 c = Center->localPosition();
    target->material.SetVector("_Center", engine::Vector4(c.x, c.y, c.z, 0));
  }
  target->material.SetVector("_Direction", engine::Vector4(Direction.x, Direction.y, Direction.z, 0));
  target->material.SetFloat("_Power", Power);
}

ENGINE_REGISTER(RoundMesh, engine::Component)
    .Field("Center", &RoundMesh::Center)        // centre transform
    .Field("Material", &RoundMesh::Material)    // renderer whose material is fed
    .Field("Power", &RoundMesh::Power)          // strength
    .Field("Direction", &RoundMesh::Direction);  // direction
