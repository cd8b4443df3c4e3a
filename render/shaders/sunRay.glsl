// Whether a caster holds the sun back from a point of the world: the ray
// from it towards the sun, followed into the caster's space (the rows of its
// world-to-top transform), met with its outline. A caster that is none is a
// top far off, which no ray from the world reaches.
bool sunHeldBack(vec3 world, vec4 row0, vec4 row1, vec4 row2) {
    const float reach = 8.0; // metres: past any caster near the point
    vec4 w = vec4(world, 1.0);
    vec3 origin = vec3(dot(row0, w), dot(row1, w), dot(row2, w));
    vec3 along = vec3(dot(row0.xyz, uToSun), dot(row1.xyz, uToSun), dot(row2.xyz, uToSun)) * reach;
    int band;
    return topCasterHit(origin, along, band) >= 0.0;
}
