// Follows this pixel's ray to the top: where it meets it (`world`, and
// `local` in the top's space) and the band met, -1 for none.
in vec4 vNear;
in vec4 vFar;
flat in vec4 vToLocal0;
flat in vec4 vToLocal1;
flat in vec4 vToLocal2;
uniform mat4 uViewProjection;
vec3 toLocal(vec3 world) {
    vec4 w = vec4(world, 1.0);
    return vec3(dot(vToLocal0, w), dot(vToLocal1, w), dot(vToLocal2, w));
}
int traceTop(out vec3 world, out vec3 local) {
    vec3 near = vNear.xyz / vNear.w, far = vFar.xyz / vFar.w;
    vec3 origin = toLocal(near), along = toLocal(far) - origin;
    int band;
    float t = topHit(origin, along, band);
    world = mix(near, far, t);
    local = origin + along * t;
    // The depth of the point met, in place of the octagon's.
    vec4 clip = uViewProjection * vec4(world, 1.0);
    gl_FragDepth = clip.z / clip.w * 0.5 + 0.5;
    return band;
}
