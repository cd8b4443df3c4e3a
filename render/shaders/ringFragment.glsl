// Keeps the ring of the square.
in vec2 vAcross;
in vec4 vColor;
out vec4 fragColor;
void main() {
    const float inner = 0.76; // of the outer radius
    float r = dot(vAcross, vAcross);
    if (r > 1.0 || r < inner * inner) discard;
    fragColor = vColor;
}
