// A top's pixel: its surface where the ray meets it, striped and tinted by
// band, in its own shadow or another's where the sun is held back.
flat in vec4 vColor;
flat in vec4 vAccent;
flat in float vEmission;
flat in vec4 vCaster0;
flat in vec4 vCaster1;
flat in vec4 vCaster2;
flat in vec4 vCaster3;
flat in vec4 vCaster4;
flat in vec4 vCaster5;
out vec4 fragColor;
void main() {
    vec3 world, p;
    int band = traceTop(world, p);
    if (band < 0) discard;
    // Out of the surface x^2 + z^2 = r(y)^2: along its gradient.
    float r = length(p.xz);
    vec3 n = vec3(p.x, -r * topBand[band].w, p.z);
    // Into the world by the transposed inverse of the top's placement.
    n = normalize(n.x * vToLocal0.xyz + n.y * vToLocal1.xyz + n.z * vToLocal2.xyz);
    // A sixth of a turn dark, a sixth light: dark where sin(3a) < 0.
    float s = p.z / max(r, 1e-6);
    bool dark = topKind[band].x > 0.5 && 3.0 * s - 4.0 * s * s * s < 0.0;
    // The accent where the band takes it, then the band's shade.
    vec4 shade = dark ? topStripe : topShade[band];
    vec3 base = mix(vColor.rgb, vAccent.rgb, topKind[band].y * vAccent.a);
    base = mix(base, shade.rgb, shade.a);
    float sun = sunHeldBack(world, vCaster0, vCaster1, vCaster2) ||
                        sunHeldBack(world, vCaster3, vCaster4, vCaster5)
                    ? 0.0
                    : 1.0;
    fragColor = vec4(surfaceLight(base, n, world, sun, vEmission), vColor.a);
}
