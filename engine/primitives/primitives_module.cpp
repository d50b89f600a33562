/*
 * Stores one mesh per primitive type in the asset database, keyed by the path that createPrimitive
 * later loads.
 */
#include "engine/primitives/primitives_module.h"

#include "engine/content/engine_context.h"
#include "engine/render/primitive_mesh.h"

namespace wakeline {

void registerPrimitivesModule(EngineContext& context) {
    for (PrimitiveType type : allPrimitiveTypes) {
        context.assets.add(typeid(Mesh), primitiveMeshPath(type), primitiveMesh(type));
    }
}

}  // namespace wakeline
