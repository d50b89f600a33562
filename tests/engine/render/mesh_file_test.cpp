/*
 * Tests the reader that turns mesh JSON into a Mesh. The first three tests hand text straight to
 * readMeshFile through the helper read, with a made-up path, so they write no files. Good text is
 * checked by the arrays, name and bounds it yields, bad text by the ContentError it causes. The
 * last test takes the game's own meshes through the asset database instead.
 */
#include "engine/render/mesh_file.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/content/engine_context.h"
#include "engine/core/content_error.h"
#include "engine/render/render_module.h"
#include "tests/engine/render/content_files.h"

namespace wakeline {
namespace {

// A mesh file names no assets, so any folder serves.
std::shared_ptr<Mesh> read(const std::string& text, const std::string& path) {
    // The database lives only for this call, while the mesh goes back to the test and is used
    // after it is gone.
    AssetDatabase assets(std::filesystem::temp_directory_path());
    return readMeshFile(text, path, assets);
}

TEST(MeshFileTest, ReadsVerticesTrianglesUvAndGivenNormals) {
    auto mesh = read(R"({"name": "wedge",
        "vertices": [[0, 0, 0], [0, 1, 2], [1, 0, 0]],
        "normals": [[0, 1, 0], [0, 1, 0], [0, 1, 0]],
        "uv": [[0, 0], [0, 1], [1, 0]],
        "triangles": [[0, 1, 2]]})",
                     "meshes/wedge.json");
    EXPECT_EQ(mesh->name, "wedge");
    EXPECT_EQ(mesh->vertexCount(), 3);
    EXPECT_EQ(mesh->triangles(), (std::vector<int>{0, 1, 2}));
    // The winding alone would give (0, 2, -1) before scaling to unit length, so a straight (0, 1,
    // 0) shows that the normals in the text were kept and not worked out anew.
    EXPECT_EQ(mesh->normals()[1], (Vector3{0, 1, 0}));
    EXPECT_EQ(mesh->uv()[2], (Vector2{1, 0}));
    EXPECT_EQ(mesh->bounds().min(), (Vector3{0, 0, 0}));
    // The largest x comes from the third vertex, the largest y and z from the second. The test
    // never asks for a recalculation, so the reader has to set the bounds itself.
    EXPECT_EQ(mesh->bounds().max(), (Vector3{1, 1, 2}));
}

TEST(MeshFileTest, WithoutNormalsTheTrianglesWindingGivesThem) {
    // Clockwise seen from above (+y) in the engine's left-handed space: the normal points up.
    auto mesh = read(R"({"vertices": [[0, 0, 0], [0, 0, 1], [1, 0, 0]],
                                 "triangles": [[0, 1, 2]]})",
                     "meshes/flat.json");
    ASSERT_EQ(mesh->normals().size(), 3u);
    // The edges from vertex 0 are (0, 0, 1) and (1, 0, 0); their cross product in that order is
    // (0, 1, 0).
    EXPECT_NEAR(mesh->normals()[0].y, 1.0f, 1e-5f);
    EXPECT_TRUE(mesh->uv().empty());
    EXPECT_TRUE(mesh->name.empty()) << "the loader names an unnamed mesh after its file";
}

struct BadMesh {
    const char* text;
    // A part of the expected error, enough to fix the place and, where it is given, the cause.
    const char* message;
};

TEST(MeshFileTest, FaultsNameTheFilePlaceAndCause) {
    // Places count from zero, so /triangles/0/2 is the third corner of the first triangle. Many
    // cases use the triangle [0,0,0] as filler: it names only vertex 0, so its indices are in
    // range even with a single vertex, and the fault under test is the one reported.
    const BadMesh cases[] = {
        {"[1, 2]", "m.json: /: expected an object, found"},
        {"{\"vertices\": [[0,0,0]]", "m.json: /: not valid JSON"},
        {R"({"vertices": [[0,0,0]], "triangles": [[0,0,0]], "colours": []})",
         "m.json: /colours: unknown key \"colours\""},
        {R"({"triangles": [[0,0,0]]})", "m.json: /: missing \"vertices\""},
        {R"({"vertices": [], "triangles": [[0,0,0]]})",
         "m.json: /vertices: expected a non-empty list"},
        {R"({"vertices": [[0,0,0]]})", "m.json: /: missing \"triangles\""},
        {R"({"vertices": [[0,0]], "triangles": [[0,0,0]]})", "m.json: /vertices/0:"},
        {R"({"vertices": [[0,0,0],[1,"a",0]], "triangles": [[0,0,0]]})",
         "m.json: /vertices/1/1: expected a number"},
        {R"({"vertices": [[0,0,0]], "triangles": [[0,0]]})",
         "m.json: /triangles/0: expected three vertex indices"},
        {R"({"vertices": [[0,0,0]], "triangles": [[0,0,1]]})",
         "m.json: /triangles/0/2: vertex index 1 is outside the 1 vertices"},
        {R"({"vertices": [[0,0,0]], "triangles": [[0,-1,0]]})",
         "m.json: /triangles/0/1: vertex index -1 is outside"},
        {R"({"vertices": [[0,0,0]], "triangles": [[0,0.5,0]]})",
         "m.json: /triangles/0/1: expected a whole number"},
        {R"({"vertices": [[0,0,0],[1,0,0]], "normals": [[0,1,0]], "triangles": [[0,1,0]]})",
         "m.json: /normals: expected one entry per vertex (2), found 1"},
        {R"({"vertices": [[0,0,0]], "uv": [[0,0],[1,1]], "triangles": [[0,0,0]]})",
         "m.json: /uv: expected one entry per vertex (1), found 2"},
        {R"({"vertices": [[0,0,0]], "uv": {}, "triangles": [[0,0,0]]})",
         "m.json: /uv: expected a list"},
        {R"({"name": 3, "vertices": [[0,0,0]], "triangles": [[0,0,0]]})", "m.json: /name:"},
    };
    for (const BadMesh& bad : cases) {
        try {
            read(bad.text, "m.json");
            ADD_FAILURE() << "accepted " << bad.text;
        } catch (const ContentError& error) {
            EXPECT_NE(std::string(error.what()).find(bad.message), std::string::npos)
                << bad.text << "\n  said: " << error.what();
        }
    }
}

// Every mesh the game ships loads through the asset database, so no scene stops on one.
TEST(MeshFileTest, EveryContentMeshLoads) {
    EngineContext engine(findContentRoot());
    registerRenderModule(engine);
    const auto paths = contentFilesUnder(engine.assets, "meshes", ".json");
    // contentFilesUnder gives an empty list for a missing folder, and the loop would then pass
    // without checking a single mesh.
    ASSERT_FALSE(paths.empty());
    for (const std::string& path : paths) {
        try {
            auto mesh = engine.assets.load<Mesh>(path);
            EXPECT_GT(mesh->triangleIndexCount(), 0) << path;
            // The reader accepts a mesh without texture coordinates, but a mesh the game ships
            // must have one pair for each vertex.
            EXPECT_EQ(mesh->uv().size(), mesh->vertices().size()) << path << " is textured";
        } catch (const ContentError& error) {
            // Caught inside the loop, so one bad file does not hide the faults of the files after
            // it.
            ADD_FAILURE() << error.what();
        }
    }
}

}  // namespace
}  // namespace wakeline
