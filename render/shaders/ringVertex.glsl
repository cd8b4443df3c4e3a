// The ring of a side's colour under a top: a square of ground, lit as the
// flat world is and glowing a little, cut to the ring.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aAcross; // -1 to 1 across the square
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vAcross;
out vec4 vColor;
void main() {
    vAcross = aAcross;
    vColor = vec4(surfaceLight(aColor.rgb, vec3(0.0, 1.0, 0.0), aPosition, 1.0, 0.6), aColor.a);
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
