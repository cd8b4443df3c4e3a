// Shaded per corner: flat faces (the ground, boards, walls), whose light
// hardly changes across a face. Most of the screen is such faces, so this is
// where a software renderer's time goes; the shadows of the tops are laid
// over them afterwards, only where they can fall.
out vec4 vColor;
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vec3 n = normalize(iNormal * aNormal);
    vColor = vec4(surfaceLight(iColor.rgb, n, world.xyz, 1.0, iEmission), iColor.a);
    gl_Position = uViewProjection * world;
}
