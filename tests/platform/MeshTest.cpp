#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

using namespace eng;

namespace {
// A strip of two quads in the ground plane, wound the way tire marks are: left edge at even
// vertices, right at odd, triangles (c, c + 3, c + 1) and (c, c + 2, c + 3).
std::shared_ptr<Mesh> Strip() {
    auto m = Mesh::Create();
    m->SetVertices({{-1, 0, 0}, {1, 0, 0}, {-1, 0, 1}, {1, 0, 1}, {-1, 0.5f, 2}, {1, 0.5f, 2}});
    m->SetTriangles({0, 3, 1, 0, 2, 3, 2, 5, 3, 2, 4, 5});
    return m;
}
}  // namespace

TEST(MeshTest, NormalsOfClockwiseTrianglesFaceTheViewer) {
    auto m = Strip();
    m->RecalculateNormals();
    ASSERT_EQ(m->normals().size(), 6u);
    EXPECT_NEAR(m->normals()[0].y, 1.0f, 1e-5f);
    // The sloped end tilts its normals back, towards -z.
    EXPECT_LT(m->normals()[5].z, 0.0f);
    EXPECT_NEAR(glm::length(m->normals()[3]), 1.0f, 1e-5f);

    auto cube = Mesh::Cube(Vec3(2.0f));
    auto flat = cube->normals();
    cube->RecalculateNormals();  // every face is its own vertices: flat normals point outwards
    for (int i = 0; i < cube->vertexCount(); ++i) {
        EXPECT_NEAR(glm::dot(cube->normals()[i], flat[i]), 1.0f, 1e-5f);
        EXPECT_GT(glm::dot(cube->normals()[i], cube->vertices()[i]), 0.0f);
    }
}

TEST(MeshTest, BoundsAndTangents) {
    auto m = Strip();
    m->RecalculateBounds();
    EXPECT_EQ(m->bounds().min(), Vec3(-1, 0, 0));
    EXPECT_EQ(m->bounds().max(), Vec3(1, 0.5f, 2));
    m->SetUVs({{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}});
    m->RecalculateNormals();
    m->RecalculateTangents();
    ASSERT_EQ(m->tangents().size(), 6u);
    EXPECT_NEAR(m->tangents()[0].x, 1.0f, 1e-5f);  // +u runs along +x

    Engine e;
    auto& o = e.CreateObject("mark");
    auto& r = o.AddComponent<MeshRenderer>(m, nullptr);
    o.transform().SetPosition({10, 0, 0});
    o.transform().SetLocalScale({2, 1, 1});
    Bounds wb = r.worldBounds();
    EXPECT_EQ(wb.min(), Vec3(8, 0, 0));
    EXPECT_EQ(wb.max(), Vec3(12, 0.5f, 2));
}

TEST(MeshTest, BadDataIsRefusedWithTheFieldAndValue) {
    auto m = Strip();
    struct Case {
        std::function<void()> set;
        const char* mentions;
    };
    const Case cases[] = {
        {[&] {
             m->SetTriangles({0, 1, 9});
         },
         "triangles[2] = 9"},
        {[&] {
             m->SetTriangles({0, 1});
         },
         "multiple of 3"},
        {[&] { m->SetColors(std::vector<Color>(2)); }, "colors has 2 entries for 6 vertices"},
        {[&] { m->SetUVs(std::vector<Vec2>(7)); }, "uv has 7"},
        // The copying forms check the same way.
        {[&] {
             m->SetTriangles(std::span<const int>(std::vector<int>{0, 1, 9}));
         },
         "triangles[2] = 9"},
        {[&] { m->SetColors(std::span<const Color>(std::vector<Color>(2))); }, "colors has 2 entries"},
    };
    for (const Case& c : cases) {
        try {
            c.set();
            ADD_FAILURE() << "accepted: " << c.mentions;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(m->triangles().size(), 12u);  // unchanged
    // Fewer vertices drop triangles that no longer fit.
    m->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
    EXPECT_TRUE(m->triangles().empty());
}

TEST(MeshTest, CopyingSettersReuseStorageAcrossRebuilds) {
    auto m = Mesh::Create();
    std::vector<Vec3> v = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    const std::vector<int> t = {0, 2, 1};
    m->SetVertices(std::span(v));
    m->SetTriangles(std::span(t));
    m->RecalculateNormals();
    const Vec3* storage = m->vertices().data();
    const Vec3* normals = m->normals().data();
    v[2] = {0, 0, 2};
    m->SetVertices(std::span(v));
    m->RecalculateNormals();
    EXPECT_EQ(m->vertices().data(), storage);
    EXPECT_EQ(m->normals().data(), normals);
    EXPECT_EQ(m->vertices()[2], Vec3(0, 0, 2));
    EXPECT_EQ(m->triangles().size(), 3u);  // still fit the vertices
    EXPECT_NEAR(m->normals()[0].y, 1.0f, 1e-6f);
}

TEST(MeshTest, ABuiltOnFirstReadMeshBuildsOnceAndKeepsLaterChanges) {
    int builds = 0;
    auto lazy = [&] {
        return std::make_shared<Mesh>([&builds](Mesh& m) {
            ++builds;
            m = std::move(*Strip());
        });
    };
    auto m = lazy();
    EXPECT_EQ(builds, 0);
    EXPECT_EQ(m->bounds().max(), Vec3(1, 0.5f, 2));
    EXPECT_EQ(m->vertexCount(), 6);
    EXPECT_EQ(m->triangles().size(), 12u);
    EXPECT_EQ(builds, 1);

    // A change before the first read lands on the built mesh, not under it.
    auto painted = lazy();
    painted->SetColors(std::vector<Color>(6, Color(0, 1, 0)));
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(painted->colors().size(), 6u);
    EXPECT_EQ(painted->vertexCount(), 6);

    // Cleared before it was read: nothing to build.
    auto cleared = lazy();
    cleared->Clear();
    EXPECT_EQ(cleared->vertexCount(), 0);
    EXPECT_EQ(builds, 2);
}

TEST(CameraTest, ProjectsRightToTheRightAndUpToTheTopNotMirrored) {
    Engine e;
    auto& o = e.CreateObject("cam");
    auto& cam = o.AddComponent<Camera>();
    const Vec2 screen(1280, 720);
    // Looking along +z from the origin.
    Vec3 right = cam.WorldToScreenPoint({1, 0, 5}, screen);
    Vec3 up = cam.WorldToScreenPoint({0, 1, 5}, screen);
    EXPECT_GT(right.x, 640);
    EXPECT_NEAR(right.y, 360, 1e-3);
    EXPECT_GT(up.y, 360);
    EXPECT_NEAR(cam.WorldToScreenPoint({0, 0, 5}, screen).z, 5.0f, 1e-5f);
    // Turned to look along +x, world -z is on the right.
    o.transform().SetEulerAngles({0, 90, 0});
    EXPECT_GT(cam.WorldToScreenPoint({5, 0, -1}, screen).x, 640);
    EXPECT_LT(cam.WorldToScreenPoint({-5, 0, 0}, screen).z, 0);
    EXPECT_EQ(Camera::Main(e), &cam);
}
