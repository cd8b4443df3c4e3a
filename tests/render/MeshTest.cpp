#include "render/Mesh.h"

#include "engine/visuals/MeshRenderer.h"

#include <gtest/gtest.h>
#include <string_view>

using namespace gyrix;

namespace {

const char* const shapes[] = {"box", "plane", "cylinder", "sphere", "top"};

} // namespace

// The renderer culls by winding and lights by normal: both must point out of
// every shape, and the shapes must have the size scenes are laid out for.
TEST(Mesh, BuiltInShapesFaceOutwardAndSpanOneUnit) {
    for (const char* name : shapes) {
        SCOPED_TRACE(name);
        auto mesh = Mesh::builtIn(name);
        ASSERT_TRUE(mesh.has_value());
        ASSERT_FALSE(mesh->indices.empty());
        ASSERT_EQ(mesh->indices.size() % 3, 0u);
        glm::vec3 low(1e9f), high(-1e9f);
        for (const MeshVertex& v : mesh->vertices) {
            low = glm::min(low, v.position);
            high = glm::max(high, v.position);
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
            // Every shape is seen whole from its centre, so outward means away from it.
            EXPECT_GE(glm::dot(v.normal, v.position), -1e-5f);
        }
        EXPECT_NEAR(high.x - low.x, 1.0f, 1e-4f);
        EXPECT_NEAR(high.z - low.z, 1.0f, 1e-4f);
        EXPECT_NEAR(low.x + high.x, 0.0f, 1e-4f);
        if (std::string_view(name) == "top")
            EXPECT_NEAR(low.y, -0.45f, 1e-4f); // it stands on its tip
        else
            EXPECT_NEAR(low.y + high.y, 0.0f, 1e-4f);
        for (size_t t = 0; t < mesh->indices.size(); t += 3) {
            const MeshVertex& a = mesh->vertices[mesh->indices[t]];
            const MeshVertex& b = mesh->vertices[mesh->indices[t + 1]];
            const MeshVertex& c = mesh->vertices[mesh->indices[t + 2]];
            glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
            EXPECT_GE(glm::dot(face, a.normal + b.normal + c.normal), -1e-7f)
                << "triangle " << t / 3;
        }
    }
}

TEST(Mesh, HeightsAreThoseScenesPlaceObjectsBy) {
    struct Case {
        const char* name;
        float height;
    };
    for (Case c : {Case{"box", 1.0f}, Case{"plane", 0.0f}, Case{"cylinder", 1.0f},
                   Case{"sphere", 1.0f}, Case{"top", 1.17f}}) {
        auto mesh = Mesh::builtIn(c.name);
        float low = 1e9f, high = -1e9f;
        for (const MeshVertex& v : mesh->vertices) {
            low = std::min(low, v.position.y);
            high = std::max(high, v.position.y);
        }
        EXPECT_NEAR(high - low, c.height, 1e-4f) << c.name;
    }
}

// The accent colour that tells the sides apart goes on the rim band and the
// knob alone, never on the body that shows the level's colour.
TEST(Mesh, OnlyTheTopsRimAndKnobTakeTheAccent) {
    Mesh top = Mesh::top();
    size_t rim = 0, knob = 0;
    for (const MeshVertex& v : top.vertices) {
        if (v.accent == 0.0f) continue;
        float radius = glm::length(glm::vec2(v.position.x, v.position.z));
        if (std::abs(radius - 0.5f) < 1e-4f)
            ++rim;
        else if (v.position.y > 0.3f && radius <= 0.12f + 1e-4f)
            ++knob;
        else
            ADD_FAILURE() << "accent at radius " << radius << ", height " << v.position.y;
    }
    EXPECT_GT(rim, 0u);
    EXPECT_GT(knob, 0u);
    for (const char* name : {"box", "cylinder", "sphere", "plane"}) {
        Mesh mesh = *Mesh::builtIn(name);
        for (const MeshVertex& v : mesh.vertices)
            EXPECT_EQ(v.accent, 0.0f) << name;
    }
}

// A scene may name exactly the shapes the renderer can draw.
TEST(Mesh, SceneNamesAndDrawableShapesAgree) {
    for (const char* name : shapes)
        EXPECT_TRUE(MeshRenderer::isMeshName(name)) << name;
    for (const char* name : {"cone", "Box", "", "tops"}) {
        EXPECT_FALSE(MeshRenderer::isMeshName(name)) << name;
        EXPECT_FALSE(Mesh::builtIn(name).has_value()) << name;
    }
}
