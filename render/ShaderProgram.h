#pragma once

#include "render/Gl.h"

#include <glm/glm.hpp>
#include <string>
#include <string_view>

namespace gyrix {

// A linked vertex and fragment shader pair; their sources start after
// glslPrefix, which is put before them.
class ShaderProgram {
public:
    // Compiles and links; on failure `error` holds the driver's log naming the
    // stage, and the program is not valid.
    ShaderProgram(std::string_view name, const char* vertexSource, const char* fragmentSource,
                  std::string& error);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    bool valid() const { return program_ != 0; }
    void use() const { glUseProgram(program_); }

    void set(const char* uniform, int value) const;
    void set(const char* uniform, float value) const;
    void set(const char* uniform, const glm::vec3& value) const;
    void set(const char* uniform, const glm::vec4& value) const;
    void set(const char* uniform, const glm::mat3& value) const;
    void set(const char* uniform, const glm::mat4& value) const;

private:
    GLint location(const char* uniform) const { return glGetUniformLocation(program_, uniform); }

    GLuint program_ = 0;
};

} // namespace gyrix
