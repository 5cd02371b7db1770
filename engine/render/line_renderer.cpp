/*
 * Turns a list of points into a ribbon of quads that faces the camera. Draw takes the points in
 * world space, computes a left and a right edge position for each one, and joins neighbouring
 * pairs into quads within one device batch. ColorAt and WidthAt supply the values per point, both
 * by index and not by distance along the strip, so unevenly spaced points stretch the gradient and
 * the taper.
 */
#include "engine/render/line_renderer.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/render_device.h"

namespace engine {

ENGINE_REGISTER(LineRenderer, Renderer)
    .Field("positions",       &LineRenderer::positions)        // points of the strip
    .Field("useWorldSpace",   &LineRenderer::useWorldSpace)    // true: points are world positions
    .Field("loop",            &LineRenderer::loop)             // false
    .Field("startWidth",      &LineRenderer::startWidth)       // world units, 0.1
    .Field("endWidth",        &LineRenderer::endWidth)         // world units, 0.1
    .Field("widthMultiplier", &LineRenderer::widthMultiplier)  // 1
    .Field("colorGradient",   &LineRenderer::colorGradient);   // colour along the strip, white

void LineRenderer::SetPositionCount(int count) { positions.resize(static_cast<std::size_t>(count < 0 ? 0 : count)); }

void LineRenderer::SetPosition(int index, Vector3 position) {
  if (index < 0 || index >= positionCount()) {
    Log::Errorf("RENDER: LineRenderer on \"{}\": SetPosition index {} is outside 0..{}", name(), index,
                positionCount() - 1);
    return;
  }
  positions[static_cast<std::size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return Vector3::zero;
  return positions[static_cast<std::size_t>(index)];
}

Color LineRenderer::ColorAt(int index) const {
  const int n = positionCount();
  // With 5 points, index 1 gives 1 / 4 = 0.25. A single point uses 0, which avoids dividing by
  // zero.
  const float t = n > 1 ? static_cast<float>(index) / static_cast<float>(n - 1) : 0.0f;
  const ResolvedMaterial m = resolvedMaterial();
  Color c = colorGradient.Evaluate(t) * m.color;
  c.a *= m.alpha;
  return c;
}

float LineRenderer::WidthAt(int index) const {
  const int n = positionCount();
  const float t = n > 1 ? static_cast<float>(index) / static_cast<float>(n - 1) : 0.0f;
  return Mathf::LerpUnclamped(startWidth, endWidth, t) * widthMultiplier;
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
  if (useWorldSpace) return positions;
  std::vector<Vector3> out;
  out.reserve(positions.size());
  for (Vector3 p : positions) out.push_back(transform()->TransformPoint(p));
  return out;
}

Bounds LineRenderer::bounds() const {
  const std::vector<Vector3> pts = WorldPositions();
  if (pts.empty()) return Renderer::bounds();
  // Starting from a zero-size box at the first point keeps the world origin out of the result. The
  // box covers the points themselves, not the ribbon's width.
  Bounds b(pts.front(), Vector3::zero);
  for (Vector3 p : pts) b.Encapsulate(p);
  return b;
}

void LineRenderer::Draw(RenderDevice& device, const Camera& camera, const Matrix4x4& viewProj) {
  std::vector<Vector3> pts = WorldPositions();
  // Closing the loop repeats the first point at the end. With two points the extra segment would
  // only retrace the first, so they stay an open strip.
  if (loop && pts.size() > 2) pts.push_back(pts.front());
  const int n = static_cast<int>(pts.size());
  if (n < 2) return;
  const Vector3 eye = camera.transform()->position();
  const Vector3 camForward = camera.transform()->forward();
  device.BeginBatch(viewProj, true);
  device.SetBatchTexture(device.whiteTexture());
  // Each point gets a left/right pair offset perpendicular to the strip and to the view direction.
  std::vector<Vector3> left(static_cast<std::size_t>(n)), right(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    // The end points have one neighbour, so they stand in for the missing one and the tangent
    // follows the single adjoining segment.
    const Vector3 prev = pts[static_cast<std::size_t>(i > 0 ? i - 1 : i)];
    const Vector3 next = pts[static_cast<std::size_t>(i < n - 1 ? i + 1 : i)];
    Vector3 tangent = (next - prev).normalized();
    // An orthographic camera looks along one direction everywhere; a perspective view direction
    // differs from point to point.
    const Vector3 view = camera.orthographic ? camForward : (pts[static_cast<std::size_t>(i)] - eye).normalized();
    Vector3 side = Vector3::Cross(tangent, view).normalized();
    // The cross product vanishes when neighbouring points coincide or the strip runs straight
    // along the view; the camera's up vector then still gives the ribbon a width.
    if (side.sqrMagnitude() == 0) side = camera.transform()->up();
    // A closed strip has one more entry than positions: with 4 points, entry 4 wraps to index 0,
    // so width and colour meet at the seam.
    const float half = WidthAt(loop ? i % positionCount() : i) * 0.5f;
    left[static_cast<std::size_t>(i)] = pts[static_cast<std::size_t>(i)] - side * half;
    right[static_cast<std::size_t>(i)] = pts[static_cast<std::size_t>(i)] + side * half;
  }
  auto vertex = [](Vector3 p, Color c) { return BatchVertex{p.x, p.y, p.z, 0.5f, 0.5f, c.r, c.g, c.b, c.a}; };
  for (int i = 0; i + 1 < n; ++i) {
    const Color c0 = ColorAt(loop ? i % positionCount() : i);
    const Color c1 = ColorAt(loop ? (i + 1) % positionCount() : i + 1);
    const auto a = static_cast<std::size_t>(i), b = static_cast<std::size_t>(i + 1);
    device.AddQuad(vertex(left[a], c0), vertex(right[a], c0), vertex(right[b], c1), vertex(left[b], c1));
  }
  device.EndBatch();
}

}  // namespace engine
