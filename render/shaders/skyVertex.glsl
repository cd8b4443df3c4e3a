// The sky's strip, a pair of corners to a row (the first row uFirstRow, of
// uRows up the screen): meadow green low down, through the horizon's haze
// to the blue above.
uniform int uRows;
uniform int uFirstRow;
uniform vec3 uMeadow;
uniform float uMeadowTo;
out vec3 vColor;
void main() {
    float height = float(uFirstRow + gl_VertexID / 2) / float(uRows - 1);
    vec3 haze = vec3(0.8, 0.87, 0.9), high = vec3(0.42, 0.66, 0.9);
    vColor = height < 0.55 ? mix(uMeadow, haze, smoothstep(uMeadowTo, 0.55, height))
                           : mix(haze, high, smoothstep(0.55, 1.0, height));
    gl_Position = vec4(gl_VertexID % 2 == 0 ? -1.0 : 1.0, height * 2.0 - 1.0, 1.0, 1.0);
}
