#pragma once
#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

#include "engine/core/Color.h"
#include "engine/core/Math.h"

namespace forge {

// One linked GLSL program with its uniform locations looked up once.
class GlProgram {
public:
    GlProgram() = default;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    ~GlProgram();

    // False, with the compiler's message in `error`, when a stage fails to build.
    bool Build(const char* vertexSource, const char* fragmentSource, std::string& error);
    void Use() const { glUseProgram(program); }
    bool Ready() const { return program != 0; }

    void Set(const char* name, int v);
    void Set(const char* name, float v);
    void Set(const char* name, const Vector2& v);
    void Set(const char* name, const Vector3& v);
    void Set(const char* name, const Color& c);
    void Set(const char* name, const Matrix4& m);
    void Set(const char* name, const glm::mat3& m);

private:
    GLint Location(const char* name);
    GLuint program = 0;
    std::unordered_map<std::string, GLint> locations;
};

}  // namespace forge
