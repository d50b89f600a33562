/*
 * Turns the text of a JSON mesh file into a Mesh. readMeshFile parses the root object, reads the
 * vertex lists through readValues and the triangles through readList directly, then moves the
 * arrays into the mesh and computes what the file left out. The helpers share one AssetFileContext
 * and report a fault to it with the JSON path of the entry. The vertices must be read first,
 * because the other lists are checked against their count.
 */
#include "engine/render/mesh_file.h"

#include <array>

#include <nlohmann/json.hpp>

#include "engine/reflect/field_codec.h"
#include "engine/render/asset_file_context.h"

namespace wakeline {

namespace {

// A required or optional list of entries, each read by readEntry(json, path).
template <class Entry, class ReadEntry>
std::vector<Entry> readList(const nlohmann::json& root, const char* key, bool required,
                            AssetFileContext& context, ReadEntry readEntry) {
    // The path grows as reading goes deeper: for the key "vertices" the list is "/vertices" and
    // its third entry "/vertices/2".
    const std::string path = std::string("/") + key;
    if (!root.contains(key)) {
        if (required) {
            context.fail("", std::string("missing \"") + key + "\"");
        }
        // An absent optional list comes back empty, just as a present but empty one does, so
        // callers treat both as not given.
        return {};
    }
    const nlohmann::json& list = root[key];
    // Emptiness is a fault only in a required list: "triangles": [] fails, while "uv": [] passes.
    if (!list.is_array() || (required && list.empty())) {
        context.fail(path, std::string(required ? "expected a non-empty list" : "expected a list") +
                               ", found " + describeJson(list));
    }
    std::vector<Entry> entries;
    entries.reserve(list.size());
    for (std::size_t index = 0; index < list.size(); ++index) {
        entries.push_back(readEntry(list[index], path + "/" + std::to_string(index)));
    }
    return entries;
}

// The case of readList where a FieldCodec reads a whole entry by itself, such as one Vector3.
template <class Value>
std::vector<Value> readValues(const nlohmann::json& root, const char* key, bool required,
                              AssetFileContext& context) {
    return readList<Value>(root, key, required, context,
                           [&](const nlohmann::json& json, const std::string& path) {
                               Value value{};
                               FieldCodec<Value>::read(value, json, context, path);
                               return value;
                           });
}

// A count of 0 passes, as it stands for a list the file left out. With 8 vertices, 0 or 8 normals
// are accepted and 7 are reported.
void requireOnePerVertex(std::size_t count, std::size_t vertexCount, const char* key,
                         AssetFileContext& context) {
    if (count != 0 && count != vertexCount) {
        context.fail(std::string("/") + key, "expected one entry per vertex (" +
                                                 std::to_string(vertexCount) + "), found " +
                                                 std::to_string(count));
    }
}

}  // namespace

std::shared_ptr<Mesh> readMeshFile(const std::string& text, const std::string& contentPath,
                                   AssetDatabase& assets) {
    AssetFileContext context(contentPath, assets);
    const nlohmann::json root = parseAssetFileObject(
        text, context, {"name", "vertices", "normals", "uv", "triangles"}, "mesh");
    auto mesh = std::make_shared<Mesh>();
    if (root.contains("name")) {
        FieldCodec<std::string>::read(mesh->name, root["name"], context, "/name");
    }
    std::vector<Vector3> vertices = readValues<Vector3>(root, "vertices", true, context);
    std::vector<Vector3> normals = readValues<Vector3>(root, "normals", false, context);
    std::vector<Vector2> uv = readValues<Vector2>(root, "uv", false, context);
    requireOnePerVertex(normals.size(), vertices.size(), "normals", context);
    requireOnePerVertex(uv.size(), vertices.size(), "uv", context);

    // Kept as an int so the range check below compares signed values; against an unsigned size, -1
    // would convert to a huge number.
    const int vertexCount = static_cast<int>(vertices.size());
    const auto corners = readList<std::array<int, 3>>(
        root, "triangles", true, context, [&](const nlohmann::json& json, const std::string& path) {
            // The size is checked before the corners are read, since indexing a const JSON array
            // past its end is undefined.
            if (!json.is_array() || json.size() != 3) {
                context.fail(path, "expected three vertex indices, found " + describeJson(json));
            }
            std::array<int, 3> triangle{};
            for (std::size_t corner = 0; corner < 3; ++corner) {
                const std::string cornerPath = path + "/" + std::to_string(corner);
                FieldCodec<int>::read(triangle[corner], json[corner], context, cornerPath);
                // With 4 vertices the valid indices are 0 to 3, so 4 is already a fault.
                if (triangle[corner] < 0 || triangle[corner] >= vertexCount) {
                    context.fail(cornerPath, "vertex index " + std::to_string(triangle[corner]) +
                                                 " is outside the " + std::to_string(vertexCount) +
                                                 " vertices");
                }
            }
            return triangle;
        });
    // Flattens the triples for setTriangles: {0, 1, 2} and {0, 2, 3} become 0, 1, 2, 0, 2, 3.
    std::vector<int> triangles;
    triangles.reserve(corners.size() * 3);
    for (const auto& triangle : corners) {
        triangles.insert(triangles.end(), triangle.begin(), triangle.end());
    }

    const bool hasNormals = !normals.empty();
    mesh->setVertices(std::move(vertices));
    mesh->setTriangles(std::move(triangles));
    mesh->setUv(std::move(uv));
    if (hasNormals) {
        mesh->setNormals(std::move(normals));
    } else {
        // Works from the vertices and triangles already in the mesh, so it must come after both
        // setters.
        mesh->recalculateNormals();
    }
    mesh->recalculateBounds();
    return mesh;
}

}  // namespace wakeline
