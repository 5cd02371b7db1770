#pragma once
// OpenGL 3.3 core entry points. The GL vendor library (libOpenGL through glvnd) exports every core
// function, so no loader is needed: the prototypes resolve at link time and dispatch to whichever
// context (SDL window or EGL surfaceless) is current on the calling thread.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
