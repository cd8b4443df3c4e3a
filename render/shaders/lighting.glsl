// One sun, a sky that is brighter above than below, a plastic highlight and
// a faint rim so shapes stand out against the ground. Shared by the shading
// per pixel, the shading per corner and the shadows laid over flat ground,
// so that all three agree.
uniform vec3 uToSun;
uniform vec3 uEye;
// x to the 48th by multiplying: a software renderer's pow is a logarithm and
// an exponential, on every pixel.
float pow48(float x) {
    float x4 = x * x;
    x4 *= x4;
    float x16 = x4 * x4;
    x16 *= x16;
    return x16 * x16 * x16;
}
// The parts of the light a surface takes at a point, apart from the sun's
// highlight: `ambient` whatever the shadows, `direct` the sun's share (0 in
// shadow), `gloss` how strongly the highlight shows where the sun reaches.
struct Light {
    vec3 ambient;
    vec3 direct;
    float gloss;
};
Light lightParts(vec3 base, vec3 n, vec3 toEye, float emission) {
    vec3 sky = mix(vec3(0.26, 0.25, 0.3), vec3(0.44, 0.48, 0.56), n.y * 0.5 + 0.5);
    float away = 1.0 - max(dot(n, toEye), 0.0);
    float rim = away * away * away * 0.12;
    float facing = max(dot(n, uToSun), 0.0);
    return Light(mix(base * sky + vec3(rim), base * 1.15, emission),
                 (1.0 - emission) * facing * base * vec3(0.62, 0.6, 0.56),
                 (1.0 - emission) * facing * 0.3);
}
float highlight(vec3 n, vec3 halfway) {
    return pow48(max(dot(n, halfway), 0.0));
}
// `sun`: 1 where the sun reaches, 0 in shadow.
vec3 surfaceLight(vec3 base, vec3 n, vec3 world, float sun, float emission) {
    vec3 toEye = normalize(uEye - world);
    Light l = lightParts(base, n, toEye, emission);
    return l.ambient + sun * (l.direct + l.gloss * highlight(n, normalize(uToSun + toEye)));
}
