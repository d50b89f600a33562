/*
 * Registers the render components, asset loaders and default material with the engine context,
 * then adds the RenderSystem to the runtime. The loaders for Texture2D, Material and Mesh work
 * from the file itself, while those for Texture and Sprite turn its path back into a content path
 * and load the Texture2D through the database.
 */
#include "engine/render/render_module.h"

#include <memory>

#include "engine/content/engine_context.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material_file.h"
#include "engine/render/mesh_file.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"

namespace wakeline {

namespace {

// The content path of a file the database resolved, for messages and for asking it again.
std::string contentPathOf(const std::filesystem::path& file, const AssetDatabase& assets) {
    // With the root "content", the file "content/meshes/hull.json" gives "meshes/hull.json", with
    // forward slashes on every platform. The work is purely textual, so both paths must be
    // absolute or both relative; otherwise the result is empty.
    return file.lexically_relative(assets.root()).generic_string();
}

}  // namespace

void registerRenderModule(EngineContext& context) {
    context.registry.add<MeshFilter>("MeshFilter");
    context.registry.add<MeshRenderer>("MeshRenderer");
    context.registry.add<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    context.registry.add<LineRenderer>("LineRenderer");
    context.registry.add<Camera>("Camera");

    AssetDatabase& assets = context.assets;
    assets.addLoader<Texture2D>([](const std::filesystem::path& file, AssetDatabase& database) {
        return Texture2D::loadPng(file, contentPathOf(file, database));
    });
    assets.decodeAheadFiles<Texture2D>(".png");
    // A field of the base kind shares the Texture2D of the same path.
    assets.addLoader<Texture>([](const std::filesystem::path& file, AssetDatabase& database) {
        // The cast shares ownership with the Texture2D, so no second image is made.
        return std::static_pointer_cast<Texture>(
            database.load<Texture2D>(contentPathOf(file, database)));
    });
    assets.addLoader<Sprite>([](const std::filesystem::path& file, AssetDatabase& database) {
        return Sprite::wholeTexture(database.load<Texture2D>(contentPathOf(file, database)));
    });
    assets.addLoader<Material>([](const std::filesystem::path& file, AssetDatabase& database) {
        const std::string contentPath = contentPathOf(file, database);
        auto material = readMaterialFile(readFileText(file, contentPath), contentPath, database);
        // A file that gives no name is named after itself: "steel.json" gives "steel".
        if (material->name.empty()) {
            material->name = file.stem().string();
        }
        return material;
    });
    // Mesh files under meshes/; the built-in primitives are registered by name and never read.
    assets.addLoader<Mesh>([](const std::filesystem::path& file, AssetDatabase& database) {
        const std::string contentPath = contentPathOf(file, database);
        auto mesh = readMeshFile(readFileText(file, contentPath), contentPath, database);
        if (mesh->name.empty()) {
            mesh->name = file.stem().string();
        }
        return mesh;
    });
    // Limited to meshes/ because material files end in .json too.
    assets.decodeAheadFiles<Mesh>(".json", "meshes/");
    assets.add(typeid(Material), std::string(defaultMaterialPath), makeDefaultMaterial());

    // The runtime takes ownership of the system, which is built with a reference back to it.
    context.runtime.addSystem(std::make_unique<RenderSystem>(context.runtime));
}

}  // namespace wakeline
