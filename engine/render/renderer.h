#pragma once
// Renderers: the components that draw something for a camera. Switching a renderer off (its
// enabled flag) hides it and nothing else; its object still updates. A renderer holds its own copy
// of a material (`material`) and optional per-renderer property overrides (SetPropertyBlock).

#include <cstdint>
#include <functional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class Camera;
class RenderDevice;
struct MeshInstance;

/// Base of every drawable component (meshes, line strips, particle systems).
class Renderer : public Component {
 public:
  Material material;  ///< the material this renderer draws with (a value; edit it freely)

  ///@{
  /// The material (the same value as the field; every renderer owns its own copy).
  Material& sharedMaterial() { return material; }
  void SetMaterial(const Material& m) { material = m; }
  ///@}

  /// Copies this renderer's overrides into block (clearing what it held).
  void GetPropertyBlock(MaterialOverrides& block) const { block = block_; }
  /// Replaces this renderer's overrides with a copy of block.
  void SetPropertyBlock(const MaterialOverrides& block) { block_ = block; }
  bool HasPropertyBlock() const { return !block_.isEmpty(); }
  const MaterialOverrides& propertyBlock() const { return block_; }

  /// The material with this renderer's overrides applied, as the shaders see it.
  ResolvedMaterial resolvedMaterial() const { return Resolve(material, &block_); }
  /// World-space box around what this renderer draws.
  virtual Bounds bounds() const;
  /// True for renderers drawn after opaque ones (blended).
  virtual bool isTransparent() const { return resolvedMaterial().transparent; }
  /// Which group of a camera's pass it belongs to: 0 meshes, 1 line strips, 2 particles.
  virtual int drawGroup() const { return 0; }
  /// Draws for a camera (called by the frame drawer only while a render device exists).
  virtual void Draw(RenderDevice& device, const Camera& camera, const Matrix4x4& viewProj) = 0;

 private:
  MaterialOverrides block_;
};

/// Which built-in mesh an object shows (drawn by the MeshRenderer on the same object).
class MeshFilter : public Component {
 public:
  PrimitiveType mesh = PrimitiveType::Cube;
  const MeshData& sharedMesh() const { return PrimitiveMesh(mesh); }
};

/// Draws its object's MeshFilter mesh with its material, lit or flat. Its world box, model matrix
/// and normal matrix are kept until its transform moves or its mesh changes, so an object that
/// stands still costs a frame only its copy into the camera's instanced draws.
class MeshRenderer : public Renderer {
 public:
  Bounds bounds() const override;
  void Draw(RenderDevice& device, const Camera& camera, const Matrix4x4& viewProj) override;
  /// This renderer as one instance of an instanced draw of `type` (mirrored: its model matrix
  /// flips handedness). False when it draws nothing: no MeshFilter, or a colour with no opacity.
  bool Instance(MeshInstance& out, PrimitiveType& type, bool& mirrored) const;

 private:
  struct Pose {
    std::uint64_t version = 0;  // the transform's version it was made from (0: none yet)
    PrimitiveType mesh = PrimitiveType::Cube;
    Matrix4x4 model;
    float normal[9] = {0};
    Bounds bounds;
    bool mirrored = false;
  };
  /// The cached pose, made anew when the transform moved or the mesh changed; nullptr without a
  /// MeshFilter.
  const Pose* CurrentPose() const;
  mutable Pose pose_;
};

/// A new object named after the primitive with a MeshFilter of that primitive and a MeshRenderer
/// (white lit material), at the origin of scene (the active scene when null). Then the hook set
/// with SetCreatePrimitiveHook runs (the physics module adds the matching collider there).
GameObject* CreatePrimitive(PrimitiveType type, Scene* scene = nullptr);
/// Extra set-up for every CreatePrimitive object (one hook; a new one replaces the old; empty
/// function to clear). Lets a module that render cannot depend on (physics) add its components.
void SetCreatePrimitiveHook(std::function<void(GameObject&, PrimitiveType)> hook);
/// The hook set last (empty when none), so that a caller that replaces it can put it back.
std::function<void(GameObject&, PrimitiveType)> CreatePrimitiveHook();

}  // namespace engine
