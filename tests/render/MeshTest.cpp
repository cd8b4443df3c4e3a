#include "render/Mesh.h"

#include "engine/visuals/MeshRenderer.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <tuple>

using namespace gyrix;

namespace {

const char* const shapes[] = {"box", "plane", "cylinder", "sphere"};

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
    for (Case c :
         {Case{"box", 1.0f}, Case{"plane", 0.0f}, Case{"cylinder", 1.0f}, Case{"sphere", 1.0f}}) {
        auto mesh = Mesh::builtIn(c.name);
        float low = 1e9f, high = -1e9f;
        for (const MeshVertex& v : mesh->vertices) {
            low = std::min(low, v.position.y);
            high = std::max(high, v.position.y);
        }
        EXPECT_NEAR(high - low, c.height, 1e-4f) << c.name;
    }
}

// A scene may name exactly the shapes the renderer can draw.
TEST(Mesh, SceneNamesAndDrawableShapesAgree) {
    for (const char* name : shapes)
        EXPECT_TRUE(MeshRenderer::isMeshName(name)) << name;
    // The top is drawn from its outline, not a mesh.
    EXPECT_TRUE(MeshRenderer::isMeshName("top"));
    EXPECT_FALSE(Mesh::builtIn("top").has_value());
    for (const char* name : {"cone", "Box", "", "tops"}) {
        EXPECT_FALSE(MeshRenderer::isMeshName(name)) << name;
        EXPECT_FALSE(Mesh::builtIn(name).has_value()) << name;
    }
}

namespace {

// A corner's place, to tell shared edges apart from edges that only look
// alike: positions are snapped to a grid far finer than any edge.
std::tuple<long, long, long> place(const glm::vec3& p) {
    return {std::lround(p.x * 1e5f), std::lround(p.y * 1e5f), std::lround(p.z * 1e5f)};
}

} // namespace

// A closed shape with corners shared between its quads must still be closed:
// every edge of a triangle is met, the other way round, by exactly one other
// triangle. A seam left open where a band wraps round or a stripe begins, or a
// triangle turned the wrong way, shows as a gap or a seam in the light.
TEST(Mesh, ClosedShapesHaveNoGapsAndNoEmptyTriangles) {
    struct Case {
        const char* name;
        Mesh mesh;
    };
    for (const Case& c : {Case{"box", Mesh::box()}, Case{"cylinder", Mesh::cylinder()},
                          Case{"sphere", Mesh::sphere()}}) {
        SCOPED_TRACE(c.name);
        const Mesh& mesh = c.mesh;
        std::map<std::pair<std::tuple<long, long, long>, std::tuple<long, long, long>>, int> edges;
        for (size_t t = 0; t < mesh.indices.size(); t += 3) {
            glm::vec3 corner[3];
            for (int k = 0; k < 3; ++k)
                corner[k] = mesh.vertices[mesh.indices[t + size_t(k)]].position;
            EXPECT_GT(glm::length(glm::cross(corner[1] - corner[0], corner[2] - corner[0])), 1e-7f)
                << "triangle " << t / 3 << " has no area";
            for (int k = 0; k < 3; ++k)
                ++edges[{place(corner[k]), place(corner[(k + 1) % 3])}];
        }
        for (const auto& [edge, count] : edges) {
            auto back = edges.find({edge.second, edge.first});
            EXPECT_EQ(count, 1) << "an edge is run the same way by " << count << " triangles";
            EXPECT_TRUE(back != edges.end() && back->second == 1) << "an edge is open";
        }
    }
}
