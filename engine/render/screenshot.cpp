#include "engine/render/screenshot.h"

#include <stb_image_write.h>

#include "engine/render/framebuffer.h"

namespace engine {

std::uint32_t FrameImage::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                   static_cast<std::size_t>(x)) * 4];
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

bool Screenshot::WritePng(const std::string& path, const FrameImage& image, std::string* error) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
    if (error) *error = "RENDER: [" + path + "] no frame has been drawn to write";
    return false;
  }
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4)) {
    if (error) *error = "RENDER: [" + path + "] cannot write the PNG file";
    return false;
  }
  return true;
}

FrameImage Screenshot::CaptureBound(int width, int height) {
  FrameImage image;
  image.width = width;
  image.height = height;
  image.pixels = ReadPixels(width, height);
  // The screen is opaque; a cleared-to-transparent or blended target must not show through.
  for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  return image;
}

}  // namespace engine
