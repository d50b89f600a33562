#pragma once

namespace wakeline {

struct EngineContext;

// Adds the built-in meshes to the asset database under primitiveMeshPath(type)
// ("meshes/primitives/cube"...), shared by scenes that name them and by createPrimitive.
// Needs registerRenderModule (the default material) for createPrimitive.
void registerPrimitivesModule(EngineContext& context);

}  // namespace wakeline
