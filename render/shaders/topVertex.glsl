// The tops, each drawn in the octagon of the screen its bounds cover: per
// pixel, the ray through it is followed into the top's own space and met
// with its surface. The octagon's corners carry the ray's ends, where it
// enters and leaves the view (with w, so that they run straight across it);
// every corner of one top carries its placement and look, and those of the
// two tops that may shadow it.
layout(location = 0) in vec2 aCorner; // in normalised device coordinates
layout(location = 1) in vec4 aToLocal0; // the rows of the world-to-top transform
layout(location = 2) in vec4 aToLocal1;
layout(location = 3) in vec4 aToLocal2;
layout(location = 4) in vec4 aColor;
layout(location = 5) in vec4 aAccent;
layout(location = 6) in float aEmission;
// The rows of the world-to-top transforms of the two tops likeliest to
// shadow this one, each its own attribute (GLSL ES takes no arrays of them).
layout(location = 7) in vec4 aCaster0;
layout(location = 8) in vec4 aCaster1;
layout(location = 9) in vec4 aCaster2;
layout(location = 10) in vec4 aCaster3;
layout(location = 11) in vec4 aCaster4;
layout(location = 12) in vec4 aCaster5;
uniform mat4 uInverseViewProjection;
out vec4 vNear;
out vec4 vFar;
flat out vec4 vToLocal0;
flat out vec4 vToLocal1;
flat out vec4 vToLocal2;
flat out vec4 vColor;
flat out vec4 vAccent;
flat out float vEmission;
flat out vec4 vCaster0;
flat out vec4 vCaster1;
flat out vec4 vCaster2;
flat out vec4 vCaster3;
flat out vec4 vCaster4;
flat out vec4 vCaster5;
void main() {
    vNear = uInverseViewProjection * vec4(aCorner, -1.0, 1.0);
    vFar = uInverseViewProjection * vec4(aCorner, 1.0, 1.0);
    vToLocal0 = aToLocal0;
    vToLocal1 = aToLocal1;
    vToLocal2 = aToLocal2;
    vColor = aColor;
    vAccent = aAccent;
    vEmission = aEmission;
    vCaster0 = aCaster0;
    vCaster1 = aCaster1;
    vCaster2 = aCaster2;
    vCaster3 = aCaster3;
    vCaster4 = aCaster4;
    vCaster5 = aCaster5;
    gl_Position = vec4(aCorner, 0.0, 1.0);
}
