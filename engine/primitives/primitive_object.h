#pragma once

#include "engine/render/primitive_mesh.h"

namespace wakeline {

class GameObject;
class Scene;

// A new root object of scene named after the shape ("Cube"...) with a MeshFilter holding the
// built-in mesh, a MeshRenderer with the default material, and the matching collider: a
// SphereCollider, CapsuleCollider or BoxCollider sized to the mesh for the sphere, capsule and
// cube, a MeshCollider on the mesh for the cylinder, plane and quad.
//
// The mesh and the material are the shared assets of the runtime's asset database when it has
// them (registerPrimitivesModule, registerRenderModule), so every primitive of a shape draws
// the same mesh; without them the object gets its own.
GameObject& createPrimitive(PrimitiveType type, Scene& scene);

}  // namespace wakeline
