#pragma once

// The GL the renderer draws with: OpenGL 3.3 core on the desktop (through
// epoxy), OpenGL ES 3.0 in the browser (WebGL 2). Every render file takes
// GL from here, and every shader starts with glslPrefix.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <string>

namespace gyrix {

// The version line of the shading language both targets take, and on the
// web the precision its fragment shaders need (the same as the desktop's).
#ifdef __EMSCRIPTEN__
inline constexpr const char* glslPrefix = "#version 300 es\n"
                                          "precision highp float;\n"
                                          "precision highp int;\n"
                                          "precision highp sampler2D;\n";
#else
inline constexpr const char* glslPrefix = "#version 330 core\n";
#endif

// What the current context lacks for the renderer: empty when it has all.
std::string missingGl();

} // namespace gyrix
