#pragma once
// OpenGL entry points. Natively, OpenGL 3.3 core: the GL vendor library (libOpenGL through glvnd)
// exports every core function, so no loader is needed: the prototypes resolve at link time and
// dispatch to whichever context (SDL window or EGL surfaceless) is current on the calling thread.
// In the browser build, OpenGL ES 3.0 as emscripten maps it onto WebGL 2.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
#endif
