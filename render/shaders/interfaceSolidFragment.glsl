// Opaque, square-cornered rectangles on the screen, such as bars and
// backdrops: they cover whole pixels, so they need none of the shapes'
// edges, and a software renderer fills them many times faster so. They take
// the shapes' corners; only the colour is read.
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
