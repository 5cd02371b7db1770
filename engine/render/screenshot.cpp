#include "engine/render/screenshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>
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
  // Encoded in memory, then written with every call checked: the library's own file writer
  // ignores write errors, so a full disk left an empty file that counted as written.
  std::string png;
  auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
  };
  if (!stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.pixels.data(), image.width * 4) ||
      png.empty()) {
    if (error) *error = "RENDER: [" + path + "] cannot encode the PNG image";
    return false;
  }
  auto fail = [&](const char* what, int number, bool created) {
    // A partial file is worse than none; only a regular file this call made is removed.
    struct stat st {};
    if (created && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
    if (error) *error = fmt::format("RENDER: [{}] cannot write the PNG file: {}: {}", path, what, std::strerror(number));
    return false;
  };
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return fail("cannot open it", errno, false);
  std::size_t done = 0;
  while (done < png.size()) {
    const ssize_t n = ::write(fd, png.data() + done, png.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int number = n < 0 ? errno : EIO;
      ::close(fd);
      return fail("write failed", number, true);
    }
    done += static_cast<std::size_t>(n);
  }
  // Delayed allocation can report a full disk only when the data is flushed.
  if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
    const int number = errno;
    ::close(fd);
    return fail("flush failed", number, true);
  }
  if (::close(fd) != 0) return fail("close failed", errno, true);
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
