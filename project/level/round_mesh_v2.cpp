/*
 * Pushes a centre, a strength and an offset from the component's fields into a renderer's material
 * once per LateUpdate, keeping no state between frames.
 */
#include "project/level/round_mesh_v2.h"

#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/render/renderer.h"

void RoundMeshV2::LateUpdate() {
  engine::Renderer* target = Material ? Material.get() : GetComponent<engine::Renderer>();
  if (target == nullptr) return;
  // An unset Center skips this write alone: "_Center" stays as it was and both floats below are
  // still updated.
  if (Center) {
    const engine::Vector3 c = Center->localPosition();
    target->material.SetVector("_Center", engine::Vector4(c.x, c.y, c.z, 0));
  }
  target->material.SetFloat("_Power", Power);
  target->material.SetFloat("_Offset", Offset);
}

ENGINE_REGISTER(RoundMeshV2, engine::Component)
    .Field("Center", &RoundMeshV2::Center)      // centre transform
    .Field("Material", &RoundMeshV2::Material)  // renderer whose material is fed
    .Field("Power", &RoundMeshV2::Power)        // strength
    .Field("Offset", &RoundMeshV2::Offset);     // offset
