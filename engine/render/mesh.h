#pragma once
// Built-in primitive meshes, generated once on the CPU (usable headless, e.g. for bounds).
//
// Sizes follow the usual conventions of game tooling so that scene content reads naturally:
// Cube 1 x 1 x 1; Sphere diameter 1; Cylinder diameter 1, height 2 (y in -1..1); Capsule diameter 1,
// height 2; Plane 10 x 10 in the xz plane facing +y; Quad 1 x 1 in the xy plane facing -z (towards a
// camera that looks along +z). All are centred on the origin.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane, Quad };

/// "Sphere", "Capsule", "Cylinder", "Cube", "Plane" or "Quad".
std::string_view PrimitiveTypeName(PrimitiveType type);
/// The type with that name (exact case); empty when unknown.
std::optional<PrimitiveType> PrimitiveTypeFromName(std::string_view name);

/// Triangle mesh: positions and normals per vertex, three indices per triangle.
struct MeshData {
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;
  std::vector<std::uint32_t> indices;
  Bounds bounds;  ///< local-space box around every vertex
};

/// The shared, immutable mesh of a primitive; lives for the whole program.
const MeshData& PrimitiveMesh(PrimitiveType type);

}  // namespace engine
