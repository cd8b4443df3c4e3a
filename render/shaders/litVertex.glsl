// Round shapes (effects and pop-ups). At the size they show, their faces are
// narrow enough for the light to be worked out per corner; per pixel stays
// only what changes fast across a face: the sun's highlight. Their back
// faces are never drawn.
out vec3 vNormal;
out vec3 vHalfway;
out vec3 vAmbient;
out vec3 vDirect;
out float vGloss;
out float vAlpha;
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vec3 n = normalize(iNormal * aNormal);
    vec3 toEye = normalize(uEye - world.xyz);
    Light l = lightParts(iColor.rgb, n, toEye, iEmission);
    vNormal = n;
    vHalfway = normalize(uToSun + toEye);
    vAmbient = l.ambient;
    vDirect = l.direct;
    vGloss = l.gloss;
    vAlpha = iColor.a;
    gl_Position = uViewProjection * world;
}
