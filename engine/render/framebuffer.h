#pragma once
// An offscreen colour + depth target (RGBA8, 24-bit depth) for contexts without a window.
// Needs a current GL context for its whole life.

#include <cstdint>
#include <vector>

namespace engine {

/// An RGBA8 colour and 24-bit depth target of a fixed size; needs the GL context that was current
/// when it was made, for its whole life.
class Framebuffer {
 public:
  Framebuffer() = default;
  ~Framebuffer();
  Framebuffer(const Framebuffer&) = delete;
  Framebuffer& operator=(const Framebuffer&) = delete;

  /// (Re)creates the target at this size in pixels; false when the driver refuses it.
  bool Resize(int width, int height);
  /// Makes it the target of drawing and of ReadPixels.
  void Bind() const;
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  void Release();
  unsigned fbo_ = 0, color_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
};

/// Reads the bound framebuffer's colour into RGBA8 rows, top row first (as image files store them).
std::vector<std::uint8_t> ReadPixels(int width, int height);

}  // namespace engine
