/*
 * Turns rectangles, stars and text into triangles and quads in the device's current batch.
 * BeginScreenPass opens that batch with one unit per pixel and y pointing up, and the other
 * functions add to it, each selecting its own texture first. Shapes use the white texture, so the
 * vertex colour alone decides what is seen, while text uses the font's atlas. Empty or fully
 * transparent input adds nothing.
 */
#include "engine/ui/ui_draw.h"

#include <algorithm>
#include <cmath>

#include "engine/core/input.h"
#include "engine/render/render_device.h"

namespace engine::ui_draw {

namespace {

BatchVertex V(float x, float y, float u, float v, Color c) { return BatchVertex{x, y, 0, u, v, c.r, c.g, c.b, c.a}; }

}  // namespace

void BeginScreenPass(RenderDevice& device) {
  const auto w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  device.BeginViewport(Vector4(0, 0, w, h), Color::black, false, false);
  device.BeginBatch(Matrix4x4::Ortho(0, w, 0, h, -1, 1), false);
}

void FillRect(RenderDevice& device, const Rect& r, Color c, float radius) {
  if (r.width <= 0 || r.height <= 0 || c.a <= 0) return;
  device.SetBatchTexture(device.whiteTexture());
  // A 100 by 30 rectangle asked for radius 40 gets 15, so opposite corners meet but never overlap.
  radius = std::min(radius, std::min(r.width, r.height) * 0.5f);
  if (radius <= 0.5f) {
    device.AddQuad(V(r.x, r.y, 0.5f, 0.5f, c), V(r.xMax(), r.y, 0.5f, 0.5f, c), V(r.xMax(), r.yMax(), 0.5f, 0.5f, c),
                   V(r.x, r.yMax(), 0.5f, 0.5f, c));
    return;
  }
  // A centre cross plus four corner fans.
  const float x0 = r.x, x1 = r.x + radius, x2 = r.xMax() - radius, x3 = r.xMax();
  const float y0 = r.y, y1 = r.y + radius, y2 = r.yMax() - radius, y3 = r.yMax();
  auto quad = [&](float a, float b, float cc, float d) {
    device.AddQuad(V(a, b, 0.5f, 0.5f, c), V(cc, b, 0.5f, 0.5f, c), V(cc, d, 0.5f, 0.5f, c), V(a, d, 0.5f, 0.5f, c));
  };
  quad(x1, y0, x2, y3);
  quad(x0, y1, x1, y2);
  quad(x2, y1, x3, y2);
  // One triangle per two pixels of radius, within 4 to 16: radius 20 gives 10 per corner.
  const int steps = std::clamp(static_cast<int>(radius / 2), 4, 16);
  // Counter-clockwise from the top right, matching the quarter turn each corner's start angle
  // adds; another order would sweep the arcs the wrong way.
  const Vector2 centres[4] = {{x2, y2}, {x1, y2}, {x1, y1}, {x2, y1}};
  for (int corner = 0; corner < 4; ++corner) {
    const float start = static_cast<float>(corner) * Mathf::PI * 0.5f;
    for (int i = 0; i < steps; ++i) {
      const float a0 = start + Mathf::PI * 0.5f * static_cast<float>(i) / static_cast<float>(steps);
      const float a1 = start + Mathf::PI * 0.5f * static_cast<float>(i + 1) / static_cast<float>(steps);
      const Vector2 ctr = centres[corner];
      device.AddTriangle(V(ctr.x, ctr.y, 0.5f, 0.5f, c),
                         V(ctr.x + std::cos(a0) * radius, ctr.y + std::sin(a0) * radius, 0.5f, 0.5f, c),
                         V(ctr.x + std::cos(a1) * radius, ctr.y + std::sin(a1) * radius, 0.5f, 0.5f, c));
    }
  }
}

void FillStar(RenderDevice& device, const Rect& r, Color c, int points) {
  if (r.width <= 0 || r.height <= 0 || c.a <= 0) return;
  points = std::clamp(points, 3, 64);
  device.SetBatchTexture(device.whiteTexture());
  const float outer = std::min(r.width, r.height) * 0.5f, inner = outer * 0.45f;
  const Vector2 ctr(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
  const float step = Mathf::PI / static_cast<float>(points);
  // Even indices are tips and odd ones notches, starting straight up. Five points give steps of 36
  // degrees and ten triangles; index 10 lands on the first tip again and closes the outline.
  auto corner = [&](int i) {
    const float a = Mathf::PI * 0.5f + step * static_cast<float>(i);
    const float radius = i % 2 == 0 ? outer : inner;
    return Vector2(ctr.x + std::cos(a) * radius, ctr.y + std::sin(a) * radius);
  };
  for (int i = 0; i < points * 2; ++i) {
    const Vector2 a = corner(i), b = corner(i + 1);
    device.AddTriangle(V(ctr.x, ctr.y, 0.5f, 0.5f, c), V(a.x, a.y, 0.5f, 0.5f, c), V(b.x, b.y, 0.5f, 0.5f, c));
  }
}

void DrawText(RenderDevice& device, const Rect& r, std::string_view text, float pixelSize, TextAnchor anchor,
              bool wrap, Color c, Font* font, float lineSpacing) {
  if (text.empty() || c.a <= 0 || pixelSize < 1) return;
  if (!font) font = Font::Default().get();
  if (!font) return;
  // Layout and atlas share this whole size, so that the quads match the baked glyphs; 13.6 becomes
  // 14.
  const int px = std::clamp(static_cast<int>(std::lround(pixelSize)), 1, 256);
  const std::vector<GlyphQuad> quads = font->Layout(text, static_cast<float>(px), r.width, r.height, anchor, wrap,
                                                    lineSpacing);
  device.SetBatchTexture(device.FontTexture(font->Atlas(px)));
  const float top = r.yMax();
  for (const GlyphQuad& q : quads) {
    const float xa = r.x + q.x0, xb = r.x + q.x1;
    // Glyph offsets run down from the top edge, screen y runs up: with the top at 300, an offset
    // of 4 lands at 296.
    const float ya = top - q.y0, yb = top - q.y1;
    device.AddQuad(V(xa, ya, q.u0, q.v0, c), V(xb, ya, q.u1, q.v0, c), V(xb, yb, q.u1, q.v1, c),
                   V(xa, yb, q.u0, q.v1, c));
  }
}

}  // namespace engine::ui_draw
