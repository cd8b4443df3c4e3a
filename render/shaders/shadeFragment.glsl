// A pixel of a shadow's patch: kept where the top holds the sun back from
// the ground under it.
in vec3 vGround;
in vec3 vDarken;
flat in vec4 vToLocal0;
flat in vec4 vToLocal1;
flat in vec4 vToLocal2;
out vec4 fragColor;
void main() {
    if (!sunHeldBack(vGround, vToLocal0, vToLocal1, vToLocal2)) discard;
    fragColor = vec4(vDarken, 1.0);
}
