#pragma once
// A line strip drawn as a camera-facing ribbon through its points, coloured along its length by a
// gradient (times the material's colour and "_Alpha"). Unlit, blended, drawn after meshes.

#include <vector>

#include "engine/core/math.h"
#include "engine/render/renderer.h"

namespace engine {

/// A line strip through `positions` (world or local space), drawn as a camera-facing ribbon of
/// `widthMultiplier` world units, coloured along its length by `colorGradient`.
class LineRenderer : public Renderer {
 public:
  std::vector<Vector3> positions;   ///< the strip's points, in order
  bool useWorldSpace = true;        ///< false: points are in the object's local space
  bool loop = false;                ///< joins the last point back to the first
  float startWidth = 0.1f;          ///< world units at the first point
  float endWidth = 0.1f;            ///< world units at the last point
  float widthMultiplier = 1.0f;
  Gradient colorGradient;           ///< colour along the strip by point index (0 first, 1 last)

  int positionCount() const { return static_cast<int>(positions.size()); }
  /// Grows (new points at the origin) or shrinks the strip.
  void SetPositionCount(int count);
  /// Sets point i; out-of-range indices are logged and ignored.
  void SetPosition(int index, Vector3 position);
  /// Point i, or the zero vector when out of range.
  Vector3 GetPosition(int index) const;
  /// Replaces every point (and so the count).
  void SetPositions(const std::vector<Vector3>& points) { positions = points; }

  /// Colour at point i of n: the gradient at i / (n - 1) times the material colour and "_Alpha".
  Color ColorAt(int index) const;
  /// Width at point i (start to end width, linearly by index, times the multiplier).
  float WidthAt(int index) const;
  /// The strip's points in world space.
  std::vector<Vector3> WorldPositions() const;

  Bounds bounds() const override;
  bool isTransparent() const override { return true; }
  int drawGroup() const override { return 1; }
  void Draw(RenderDevice& device, const Camera& camera, const Matrix4x4& viewProj) override;
};

}  // namespace engine
