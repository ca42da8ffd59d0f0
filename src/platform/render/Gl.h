#pragma once
// OpenGL for the renderer: 3.3 core (or ES 3.0) through epoxy on the desktop, WebGL 2 (ES 3.0)
// in the browser. The renderer uses only what both offer.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
