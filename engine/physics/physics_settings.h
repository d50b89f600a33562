#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/math/vector3.h"
#include "engine/physics/layer_collision_matrix.h"

namespace wakeline {

// The project's physics settings as content gives them, every key optional:
//   {"gravity": [0, -9.81, 0], "ignoredLayerPairs": [[9, 10], [10, 10]]}
struct PhysicsSettings {
    Vector3 gravity{0, -9.81f, 0};
    LayerCollisionMatrix layerCollisions;

    // Throws ContentError "fileName: /json/path: cause" for anything else.
    static PhysicsSettings read(const nlohmann::json& json, const std::string& fileName);
};

}  // namespace wakeline
