#pragma once
// An OpenGL 3.3 core context with no window and no display server (Mesa's surfaceless EGL
// platform). Drawing goes into a framebuffer object (see Framebuffer); used by screenshot tools,
// the pixel tests and the render benchmark. Main thread only.

#include <memory>
#include <string>

namespace engine {

/// A surfaceless OpenGL 3.3 core context, current on this thread while the object lives (Create
/// returns nullptr and why when Mesa's surfaceless platform is missing).
class EglContext {
 public:
  /// Creates a surfaceless context and makes it current. Returns nullptr and fills `error` (when
  /// given) if EGL, the surfaceless platform or a 3.3 core context is not available.
  static std::unique_ptr<EglContext> Create(std::string* error = nullptr);
  ~EglContext();
  EglContext(const EglContext&) = delete;
  EglContext& operator=(const EglContext&) = delete;

  /// Makes this context current on the calling thread again.
  bool MakeCurrent();

 private:
  EglContext() = default;
  void* display_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace engine
