/*
 * Describes interleaved float vertices to OpenGL; with a buffer bound, the pointer argument is a
 * byte offset, hence the cast.
 */
#include "render/VertexAttribute.h"

namespace gyrix {

void VertexAttribute::point(GLsizei stride, std::initializer_list<VertexAttribute> attributes) {
    for (const VertexAttribute& a : attributes) {
        glEnableVertexAttribArray(a.index);
        glVertexAttribPointer(a.index, a.size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(a.offset));
    }
}

} // namespace gyrix
