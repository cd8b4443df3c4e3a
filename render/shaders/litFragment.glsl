// The round shapes' pixels: the light of their corners, and the sun's
// highlight worked out here.
in vec3 vNormal;
in vec3 vHalfway;
in vec3 vAmbient;
in vec3 vDirect;
in float vGloss;
in float vAlpha;
out vec4 fragColor;
void main() {
    float shine = vGloss * highlight(normalize(vNormal), normalize(vHalfway));
    fragColor = vec4(vAmbient + vDirect + shine, vAlpha);
}
