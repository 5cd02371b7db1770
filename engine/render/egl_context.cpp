/*
 * Brings up EGL without a window and hands the display and context to an EglContext, which owns
 * them until its destructor. Create runs the steps in the order EGL needs: display, initialise,
 * bind the API, choose a config, create the context, make it current. A step that fails undoes
 * what was set up before it, fills the error text and returns nullptr.
 */
#include "engine/render/egl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <fmt/format.h>

namespace engine {

namespace {

// Callers may pass no error string; the text is then dropped.
void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

}  // namespace

std::unique_ptr<EglContext> EglContext::Create(std::string* error) {
  // An extension function, so it is looked up at run time.
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getPlatformDisplay) {
    SetError(error, "EGL has no eglGetPlatformDisplayEXT (no platform extension)");
    return nullptr;
  }
  EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY) {
    SetError(error, "EGL surfaceless platform is not available");
    return nullptr;
  }
  EGLint major = 0, minor = 0;
  if (!eglInitialize(display, &major, &minor)) {
    SetError(error, fmt::format("eglInitialize failed (0x{:x})", eglGetError()));
    return nullptr;
  }
  // Must come before eglCreateContext, which creates a context for the bound API; EGL's default is
  // OpenGL ES. From here on, each failure also has to terminate the display.
  if (!eglBindAPI(EGL_OPENGL_API)) {
    SetError(error, "EGL cannot bind the desktop OpenGL API");
    eglTerminate(display);
    return nullptr;
  }
  const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                                  EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_DEPTH_SIZE, 24, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // Surfaceless drawing needs no surface type; fall back to no config (EGL_KHR_no_config_context).
  if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count == 0) config = nullptr;
  const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                   EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                   EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
  if (context == EGL_NO_CONTEXT) {
    SetError(error, fmt::format("EGL cannot create an OpenGL 3.3 core context (0x{:x})", eglGetError()));
    eglTerminate(display);
    return nullptr;
  }
  // Needs a driver that can make a context current with no surface; creating the context does not
  // prove that.
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    SetError(error, fmt::format("eglMakeCurrent without a surface failed (0x{:x})", eglGetError()));
    eglDestroyContext(display, context);
    eglTerminate(display);
    return nullptr;
  }
  std::unique_ptr<EglContext> result(new EglContext());
  // Ownership passes to the object here, and no step after this can fail.
  result->display_ = display;
  result->context_ = context;
  return result;
}

EglContext::~EglContext() {
  if (!display_) return;
  // Released first, because EGL puts off destroying a context while it is still current.
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(display_, context_);
  eglTerminate(display_);
}

// Needed after another context was made current on this thread; false means that EGL refused.
bool EglContext::MakeCurrent() {
  return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
}

}  // namespace engine
