// The flat faces' pixels: the light of their corners, as it runs between them.
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
