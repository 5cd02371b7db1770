/*
 * Keeps one GL framebuffer with a colour and a depth renderbuffer, and copies finished pixels back
 * to memory. When Resize builds these objects it leaves the new framebuffer bound; Bind selects it
 * again later. ReadPixels takes no target, so the right framebuffer must be bound before the call.
 */
#include "engine/render/framebuffer.h"

#include <cstring>

#include "engine/render/gl.h"

namespace engine {

Framebuffer::~Framebuffer() { Release(); }

void Framebuffer::Release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (color_) glDeleteRenderbuffers(1, &color_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  // Zeroed names make a later Release skip the deleted objects, and Resize reads fbo_ as the sign
  // that a target exists.
  fbo_ = color_ = depth_ = 0;
}

bool Framebuffer::Resize(int width, int height) {
  if (fbo_ && width == width_ && height == height_) return true;
  Release();
  width_ = width;
  height_ = height;
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glGenRenderbuffers(1, &color_);
  glBindRenderbuffer(GL_RENDERBUFFER, color_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void Framebuffer::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, fbo_); }

std::vector<std::uint8_t> ReadPixels(int width, int height) {
  std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  std::vector<std::uint8_t> topDown(bottomUp.size());
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  // GL returns the bottom row first, so rows are copied in reverse: with height 3, output row 0
  // comes from input row 2.
  for (int y = 0; y < height; ++y)
    std::memcpy(&topDown[static_cast<std::size_t>(y) * row], &bottomUp[static_cast<std::size_t>(height - 1 - y) * row], row);
  return topDown;
}

}  // namespace engine
