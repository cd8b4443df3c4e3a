#pragma once

#include "render/Gl.h"

#include <cstddef>
#include <initializer_list>

namespace gyrix {

// One float attribute of an interleaved vertex: its location in the shader,
// its number of floats and its offset in bytes.
struct VertexAttribute {
    GLuint index;
    GLint size;
    size_t offset;

    // Enables the attributes of the bound vertex array and points them into
    // the bound GL_ARRAY_BUFFER, `stride` bytes a vertex.
    static void point(GLsizei stride, std::initializer_list<VertexAttribute> attributes);
};

} // namespace gyrix
