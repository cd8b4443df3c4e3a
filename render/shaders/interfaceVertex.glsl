// The interface's shapes and glyphs, and the flat things placed in the
// world: each corner carries where it lies in its shape and what the shape
// is (see interfaceFragment.glsl).
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;
layout(location = 4) in vec4 aExtra;
uniform mat4 uToClip;
out vec2 vLocal;
out vec4 vColor;
out vec4 vShape;
out vec4 vExtra;
void main() {
    vLocal = aLocal;
    vColor = aColor;
    vShape = aShape;
    vExtra = aExtra;
    gl_Position = uToClip * vec4(aPosition, 1.0);
}
