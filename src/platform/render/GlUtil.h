#pragma once
// Small OpenGL helpers for the renderer: shader programs written once for both OpenGL 3.3 core
// and OpenGL ES 3.0 (the body is shared, only the version line differs).
#include <string>

#include "platform/render/Gl.h"

namespace eng::gl {

// Compiles and links; throws std::runtime_error naming the program and the driver's log.
// `defines` ("#define X 1\n" lines) go after the version line of both stages.
GLuint BuildProgram(const char* name, const char* vertexBody, const char* fragmentBody, bool gles,
                    const std::string& defines = {});
GLint Uniform(GLuint program, const char* name);

}  // namespace eng::gl
