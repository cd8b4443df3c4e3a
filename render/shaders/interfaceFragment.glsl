// Shapes are signed distances from their edge (negative inside), turned into
// coverage over one pixel's width wherever the plane lies.
in vec2 vLocal;
in vec4 vColor;
in vec4 vShape;
in vec4 vExtra;
uniform sampler2D uAtlas;
out vec4 fragColor;

float box(vec2 p, vec2 extent, float r) {
    vec2 q = abs(p) - extent + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

// The isosceles triangle from the box's left corners to the middle of its
// right side: the farthest of its edges' lines, which is the distance inside
// and close enough outside for an edge a pixel wide.
float triangle(vec2 p, vec2 extent) {
    vec2 q = vec2(p.x - extent.x, abs(p.y));
    return max(-extent.x - p.x, dot(q, normalize(vec2(extent.y, 2.0 * extent.x))));
}

void main() {
    // A software renderer runs every branch of a shader for every pixel, so
    // the kinds share their work: one atlas look-up (red: the glyph, green:
    // the glyph grown by its outline), one distance, one edge.
    int kind = int(vExtra.x + 0.5);
    vec2 atlas = textureLod(uAtlas, vExtra.zw, 0.0).rg;
    vec2 extent = vShape.xy;
    float d = kind == 2 ? triangle(vLocal, extent)
                        : box(vLocal, kind == 3 ? extent - vShape.w : extent, vShape.z);
    if (kind != 3 && vShape.w > 0.0) d = abs(d + vShape.w * 0.5) - vShape.w * 0.5;
    // Only the signed distance needs a derivative, and it is taken where every
    // pixel of a quad agrees; the atlas has no mipmaps, so its lookup needs none.
    float edge = fwidth(d);
    float clipD = vLocal.x - vExtra.y;
    float clipEdge = fwidth(clipD);

    if (kind == 4) {
        // Outlined text in one pass: the glyph over its grown self in the
        // outline's colour.
        float cover = max(atlas.r * vColor.a, atlas.g * vShape.a);
        fragColor = vec4(mix(vShape.rgb, vColor.rgb, atlas.r), cover);
        if (fragColor.a <= 0.0) discard;
        return;
    }
    float alpha;
    if (kind == 1)
        alpha = atlas.r;
    else if (kind == 3)
        alpha = 1.0 - smoothstep(-vShape.w, vShape.w, d);
    else
        alpha = clamp(0.5 - d / max(edge, 1e-5), 0.0, 1.0);
    alpha *= clamp(0.5 - clipD / max(clipEdge, 1e-5), 0.0, 1.0);
    fragColor = vec4(vColor.rgb, vColor.a * alpha);
    if (fragColor.a <= 0.0) discard;
}
