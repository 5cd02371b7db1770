#pragma once
// PNG files of drawn frames. The frame drawer keeps a copy of the last frame's pixels when asked
// (RequestCapture), so a screenshot can be written after the frame has been presented.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// An RGBA8 image, top row first.
struct FrameImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  ///< width * height * 4 bytes

  /// The pixel at (x, y) counted from the top-left corner; {0,0,0,0} outside.
  std::uint32_t At(int x, int y) const;
};

/// Captures the pixels of the bound GL target (CaptureBound) and writes captured frames as PNG files.
class Screenshot {
 public:
  /// Writes an image as PNG. False with `error` naming the file when it cannot be written.
  static bool WritePng(const std::string& path, const FrameImage& image, std::string* error = nullptr);
  /// Reads the currently bound framebuffer (size in pixels) into an opaque image (alpha 255).
  /// Needs a GL context.
  static FrameImage CaptureBound(int width, int height);
};

}  // namespace engine
