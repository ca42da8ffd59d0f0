/*
 * Turns shared shader bodies into a linked program for desktop GL or ES. BuildProgram puts one
 * header before both bodies, compiles each stage, links them, and throws with the driver's log if
 * a step fails. A GL context must be current.
 */
#include "platform/render/GlUtil.h"

#include <stdexcept>

namespace eng::gl {

namespace {
// Throws with the driver's log when `ok` is false.
template <class GetLog>
void Check(GLint ok, GetLog getLog, const std::string& what) {
    if (ok) return;
    char log[2048] = {};
    getLog(log, static_cast<GLsizei>(sizeof log));
    throw std::runtime_error(what + ": " + log);
}

GLuint Compile(const char* name, GLenum type, const std::string& src) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    Check(
        ok, [s](char* log, GLsizei n) { glGetShaderInfoLog(s, n, nullptr, log); },
        std::string("shader '") + name + "' (" + (type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
            ") does not compile");
    return s;
}
}  // namespace

GLuint BuildProgram(const char* name, const char* vertexBody, const char* fragmentBody, bool gles,
                    const std::string& defines) {
    // GLSL wants #version ahead of everything else, so the bodies must not carry their own. ES
    // fragment shaders have no default float precision, hence the precision lines.
    const std::string header =
        (gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n") +
        defines;
    GLuint vs = Compile(name, GL_VERTEX_SHADER, header + vertexBody);
    GLuint fs = Compile(name, GL_FRAGMENT_SHADER, header + fragmentBody);
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Only flags the attached shaders; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    Check(
        ok, [p](char* log, GLsizei n) { glGetProgramInfoLog(p, n, nullptr, log); },
        std::string("shader '") + name + "' does not link");
    return p;
}

// Gives -1 for a name that is not an active uniform; glUniform calls ignore that location.
GLint Uniform(GLuint program, const char* name) {
    return glGetUniformLocation(program, name);
}

}  // namespace eng::gl
