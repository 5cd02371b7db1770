/*
 * Builds six primitive shapes as vertex and index lists and hands them out by enum value. Flat
 * faces come from AddQuad and AddDisc, round ones from a profile that AddRevolution sweeps around
 * y. The builders need not care about triangle winding, since Finish turns each triangle to match
 * its normals and then computes the bounds. The enum order, kNames and the array in PrimitiveMesh
 * share one index, so they must change together.
 */
#include "engine/render/mesh.h"

#include <array>
#include <cmath>
#include <utility>

namespace engine {

namespace {

constexpr std::array<std::string_view, 6> kNames = {"Sphere", "Capsule", "Cylinder", "Cube", "Plane", "Quad"};

// The corners must go round the edge in order, because triangles abc and acd share the diagonal
// a-c. Each quad adds four vertices of its own, so faces that meet at an edge keep separate flat
// normals.
void AddQuad(MeshData& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n) {
  const auto base = static_cast<std::uint32_t>(m.positions.size());
  for (Vector3 p : {a, b, c, d}) {
    m.positions.push_back(p);
    m.normals.push_back(n);
  }
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

MeshData MakeCube() {
  MeshData m;
  const float h = 0.5f;
  for (int axis = 0; axis < 3; ++axis) {
    for (float s : {-1.0f, 1.0f}) {
      // u and v span the two axes other than the normal's. For axis 0 and s = 1, n is (1, 0, 0), u
      // is (0, 0.5, 0) and v is (0, 0, 0.5), so the corners run from (0.5, -0.5, -0.5) to (0.5,
      // 0.5, 0.5).
      Vector3 n;
      n[axis] = s;
      Vector3 u, v;
      u[(axis + 1) % 3] = h;
      v[(axis + 2) % 3] = h;
      const Vector3 c = n * h;
      AddQuad(m, c - u - v, c + u - v, c + u + v, c - u + v, n);
    }
  }
  return m;
}

// A surface of revolution about y: profile points (radius, y) with their 2D normals (nr, ny).
struct ProfilePoint {
  float r, y, nr, ny;
};

void AddRevolution(MeshData& m, const std::vector<ProfilePoint>& profile, int segments) {
  const auto base = static_cast<std::uint32_t>(m.positions.size());
  for (const ProfilePoint& p : profile) {
    // A ring has segments + 1 vertices: the last repeats the position of the first, which closes
    // the surface without wrapping the indices.
    for (int s = 0; s <= segments; ++s) {
      const float a = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
      const float cx = std::cos(a), cz = std::sin(a);
      m.positions.push_back({p.r * cx, p.y, p.r * cz});
      m.normals.push_back(Vector3(p.nr * cx, p.ny, p.nr * cz).normalized());
    }
  }
  const auto ring = static_cast<std::uint32_t>(segments + 1);
  for (std::uint32_t i = 0; i + 1 < profile.size(); ++i) {
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
      const std::uint32_t a = base + i * ring + s, b = a + 1, c = a + ring, d = c + 1;
      for (std::uint32_t idx : {a, c, b, b, c, d}) m.indices.push_back(idx);
    }
  }
}

void AddHemisphereProfile(std::vector<ProfilePoint>& out, float centerY, float radius, bool top, int rings) {
  for (int i = 0; i <= rings; ++i) {
    // Bottom cap runs from the pole up to the equator, top cap from the equator up to the pole.
    const float t = static_cast<float>(i) / static_cast<float>(rings);
    const float phi = top ? t * Mathf::PI * 0.5f : -Mathf::PI * 0.5f + t * Mathf::PI * 0.5f;
    // cos and sin of phi serve twice: scaled by the radius as the position, unscaled as the unit
    // normal.
    const float r = std::cos(phi), y = std::sin(phi);
    out.push_back({r * radius, centerY + y * radius, r, y});
  }
}

MeshData MakeSphere() {
  MeshData m;
  std::vector<ProfilePoint> profile;
  const int rings = 16;
  for (int i = 0; i <= rings; ++i) {
    const float phi = -Mathf::PI * 0.5f + Mathf::PI * static_cast<float>(i) / static_cast<float>(rings);
    profile.push_back({0.5f * std::cos(phi), 0.5f * std::sin(phi), std::cos(phi), std::sin(phi)});
  }
  AddRevolution(m, profile, 24);
  return m;
}

void AddDisc(MeshData& m, float y, float radius, float ny, int segments) {
  const auto center = static_cast<std::uint32_t>(m.positions.size());
  m.positions.push_back({0, y, 0});
  m.normals.push_back({0, ny, 0});
  for (int s = 0; s <= segments; ++s) {
    const float a = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
    m.positions.push_back({radius * std::cos(a), y, radius * std::sin(a)});
    m.normals.push_back({0, ny, 0});
  }
  for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
    m.indices.push_back(center);
    m.indices.push_back(center + 1 + s);
    m.indices.push_back(center + 2 + s);
  }
}

MeshData MakeCylinder() {
  MeshData m;
  AddRevolution(m, {{0.5f, -1.0f, 1, 0}, {0.5f, 1.0f, 1, 0}}, 24);
  AddDisc(m, 1.0f, 0.5f, 1.0f, 24);
  AddDisc(m, -1.0f, 0.5f, -1.0f, 24);
  return m;
}

MeshData MakeCapsule() {
  MeshData m;
  std::vector<ProfilePoint> profile;
  // The bottom cap ends at radius 0.5, y = -0.5 and the top cap starts at radius 0.5, y = 0.5.
  // AddRevolution joins these neighbours like the others, and that strip is the straight side, so
  // the order of the two calls matters.
  AddHemisphereProfile(profile, -0.5f, 0.5f, false, 8);
  AddHemisphereProfile(profile, 0.5f, 0.5f, true, 8);
  AddRevolution(m, profile, 24);
  return m;
}

MeshData MakePlane() {
  MeshData m;
  AddQuad(m, {-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, Vector3::up);
  return m;
}

MeshData MakeQuad() {
  MeshData m;
  AddQuad(m, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, Vector3::back);
  return m;
}

MeshData Finish(MeshData m) {
  // Wind every triangle counter-clockwise seen from the side its normals face, so that back faces
  // can be culled (a half-transparent closed mesh then shows one layer, not two).
  for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const Vector3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
    const Vector3 n = m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
    // For the quad, a to b is (1, 0, 0) and a to c is (1, 1, 0), so the cross product is (0, 0,
    // 1). Against normals of (0, 0, -1) the dot product is negative and the two indices are
    // swapped.
    if (Vector3::Dot(Vector3::Cross(b - a, c - a), n) < 0) std::swap(m.indices[t + 1], m.indices[t + 2]);
  }
  // Needs at least one vertex, as front() of an empty vector is undefined.
  Vector3 lo = m.positions.front(), hi = lo;
  for (Vector3 p : m.positions) {
    lo = Vector3::Min(lo, p);
    hi = Vector3::Max(hi, p);
  }
  m.bounds.SetMinMax(lo, hi);
  return m;
}

}  // namespace

std::string_view PrimitiveTypeName(PrimitiveType type) { return kNames[static_cast<std::size_t>(type)]; }

std::optional<PrimitiveType> PrimitiveTypeFromName(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<PrimitiveType>(i);
  return std::nullopt;
}

const MeshData& PrimitiveMesh(PrimitiveType type) {
  // Built on the first call and kept; the static's initialisation runs once even if several
  // threads arrive together.
  static const std::array<MeshData, 6> meshes = {Finish(MakeSphere()), Finish(MakeCapsule()),
                                                 Finish(MakeCylinder()), Finish(MakeCube()),
                                                 Finish(MakePlane()), Finish(MakeQuad())};
  return meshes[static_cast<std::size_t>(type)];
}

}  // namespace engine
