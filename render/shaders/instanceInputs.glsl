// Meshes are drawn instanced: per vertex its shape, per instance its
// placement and look, so every batch of one shape is one draw.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 iModel;
layout(location = 6) in mat3 iNormal;
layout(location = 9) in vec4 iColor;
layout(location = 10) in float iEmission;
uniform mat4 uViewProjection;
