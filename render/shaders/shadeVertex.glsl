// A top's shadow on the ground: a patch of the ground around where it can
// fall, darkened (multiplied) where the top holds the sun back, by the share
// of the light the sun gives there.
layout(location = 0) in vec4 aPlace; // a point of the ground; the patch is drawn w above it
layout(location = 1) in vec4 aToLocal0; // the rows of the world-to-top transform of its top
layout(location = 2) in vec4 aToLocal1;
layout(location = 3) in vec4 aToLocal2;
uniform mat4 uViewProjection;
out vec3 vGround;
out vec3 vDarken;
flat out vec4 vToLocal0;
flat out vec4 vToLocal1;
flat out vec4 vToLocal2;
void main() {
    const vec3 up = vec3(0.0, 1.0, 0.0);
    vDarken = surfaceLight(vec3(1.0), up, aPlace.xyz, 0.0, 0.0) /
              surfaceLight(vec3(1.0), up, aPlace.xyz, 1.0, 0.0);
    vGround = aPlace.xyz;
    vToLocal0 = aToLocal0;
    vToLocal1 = aToLocal1;
    vToLocal2 = aToLocal2;
    gl_Position = uViewProjection * vec4(aPlace.xyz + up * aPlace.w, 1.0);
}
