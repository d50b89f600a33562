#pragma once

#include <memory>
#include <string>

#include "engine/render/mesh.h"

namespace wakeline {

class AssetDatabase;

// Reads a mesh file: a JSON object in the engine's own space (left-handed, y up, z forward;
// triangles wound as Mesh expects)
//
//   {"name": "hull",                      optional, else the caller names it
//    "vertices": [[x, y, z], ...],        at least one
//    "normals": [[x, y, z], ...],         optional, one per vertex; else smooth normals
//    "uv": [[u, v], ...],                 optional, one per vertex
//    "triangles": [[a, b, c], ...]}       at least one; vertex indices
//
// Any fault (unknown key, wrong kind, a count that does not match, an index outside the
// vertices) is a ContentError "contentPath: /json/path: cause". The bounds are computed. A mesh
// names no other asset; assets serves the shared reading of asset files.
std::shared_ptr<Mesh> readMeshFile(const std::string& text, const std::string& contentPath,
                                   AssetDatabase& assets);

}  // namespace wakeline
