/*
 * Assembles a ready-to-draw, collidable scene object from a primitive type. It first obtains a
 * mesh and a material, from the asset database if the runtime has one and built directly
 * otherwise, then creates the object and attaches the filter, renderer and collider. The rest of
 * the function does not depend on where the two came from.
 */
#include "engine/primitives/primitive_object.h"

#include <string>

#include "engine/content/asset_database.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_module.h"

namespace wakeline {

GameObject& createPrimitive(PrimitiveType type, Scene& scene) {
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    if (AssetDatabase* assets = scene.runtime().service<AssetDatabase>()) {
        // With a database the modules are registered, so both are there (a ContentError if not).
        mesh = assets->load<Mesh>(primitiveMeshPath(type));
        material = assets->load<Material>(defaultMaterialPath);
    } else {
        mesh = primitiveMesh(type);
        material = makeDefaultMaterial();
    }

    // The name comes from the mesh, so the mesh must be in hand before the object can be created.
    GameObject& object = scene.createObject(mesh->name);
    object.addComponent<MeshFilter>().sharedMesh = mesh;
    object.addComponent<MeshRenderer>().materials = {material};
    switch (type) {
        case PrimitiveType::sphere:
            // The default sizes of the collider types are those of the unit meshes.
            object.addComponent<SphereCollider>();
            break;
        case PrimitiveType::capsule:
            object.addComponent<CapsuleCollider>();
            break;
        case PrimitiveType::cube:
            object.addComponent<BoxCollider>();
            break;
        case PrimitiveType::cylinder:
        case PrimitiveType::plane:
        case PrimitiveType::quad:
            // These shapes have no collider type of their own here, so they collide with the very
            // mesh that is drawn.
            object.addComponent<MeshCollider>().setSharedMesh(mesh);
            break;
    }
    return object;
}

}  // namespace wakeline
