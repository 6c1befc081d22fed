/*
 * Compiles a vertex and a fragment shader, links them into one GL program and sets that program's
 * uniforms by name. Build has to succeed first, and the program must be in use when a uniform is
 * set, because glUniform calls write to the current program. The setters share one cache of
 * uniform locations.
 */
#include "engine/render/GlProgram.h"

#include <glm/gtc/type_ptr.hpp>

namespace forge {

namespace {
// Returns 0 on failure, with the stage named in front of GL's log; the shader object is already
// deleted by then, so the caller has nothing to free.
GLuint Compile(GLenum stage, const char* source, std::string& error) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
}  // namespace

GlProgram::~GlProgram() {
    if (program) glDeleteProgram(program);
}

bool GlProgram::Build(const char* vertexSource, const char* fragmentSource, std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // An attached shader is only marked for deletion and lives on until its program goes, so these
    // two calls serve the success and failure paths alike.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("link: ") + log;
        glDeleteProgram(p);
        return false;
    }
    // Assigned after a good link, so a failed first build leaves Ready() false.
    program = p;
    return true;
}

// A name that GL does not know gives -1, which is cached too; glUniform calls ignore that
// location, so setting a uniform the GLSL compiler dropped has no effect.
GLint GlProgram::Location(const char* name) {
    auto it = locations.find(name);
    if (it != locations.end()) return it->second;
    GLint loc = glGetUniformLocation(program, name);
    locations.emplace(name, loc);
    return loc;
}

void GlProgram::Set(const char* name, int v) { glUniform1i(Location(name), v); }
void GlProgram::Set(const char* name, float v) { glUniform1f(Location(name), v); }
void GlProgram::Set(const char* name, const Vector2& v) { glUniform2f(Location(name), v.x, v.y); }
void GlProgram::Set(const char* name, const Vector3& v) { glUniform3f(Location(name), v.x, v.y, v.z); }
void GlProgram::Set(const char* name, const Color& c) { glUniform4f(Location(name), c.r, c.g, c.b, c.a); }
void GlProgram::Set(const char* name, const Matrix4& m) { glUniformMatrix4fv(Location(name), 1, GL_FALSE, glm::value_ptr(m)); }
void GlProgram::Set(const char* name, const glm::mat3& m) { glUniformMatrix3fv(Location(name), 1, GL_FALSE, glm::value_ptr(m)); }

}  // namespace forge
