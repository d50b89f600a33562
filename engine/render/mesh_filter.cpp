/*
 * Writes the filter's mesh into the caller's JSON, with a null "mesh" and no other keys when none
 * is set.
 */
#include "engine/render/mesh_filter.h"

#include <nlohmann/json.hpp>

namespace wakeline {

void MeshFilter::reportState(nlohmann::json& out) const {
    if (sharedMesh) {
        out["mesh"] = sharedMesh->name;
        out["vertexCount"] = sharedMesh->vertexCount();
        out["readable"] = sharedMesh->isReadable();
    } else {
        out["mesh"] = nullptr;
    }
}

}  // namespace wakeline
