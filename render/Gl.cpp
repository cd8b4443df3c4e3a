#include "render/Gl.h"

namespace gyrix {

std::string missingGl() {
#ifdef __EMSCRIPTEN__
    // A WebGL 2 context is OpenGL ES 3.0, all the renderer uses.
    return {};
#else
    if (epoxy_gl_version() >= 33) return {};
    return "OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version() / 10) +
           "." + std::to_string(epoxy_gl_version() % 10);
#endif
}

} // namespace gyrix
