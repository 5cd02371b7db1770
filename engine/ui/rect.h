#pragma once
// A 2D axis-aligned rectangle (x, y of its minimum corner, width, height).

#include "engine/core/math.h"

namespace engine {

/// A 2D axis-aligned rectangle: the minimum corner (x, y), width and height, in the units of its user
/// (screen pixels for UI).
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  Vector2 size() const { return {width, height}; }
  /// True when p lies inside or on the edge (a rectangle with negative size contains nothing).
  constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine
