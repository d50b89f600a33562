#pragma once

#include <string_view>

namespace wakeline {

struct EngineContext;

// The content path of the default material (made in code, no file).
inline constexpr std::string_view defaultMaterialPath = "materials/default";

// Components: MeshFilter, MeshRenderer, SkinnedMeshRenderer, LineRenderer, Camera.
// Assets: Material (content/materials/*.json), Texture2D and Texture (PNG), Sprite (a whole PNG,
// centred pivot, 100 pixels per unit) and the default material under defaultMaterialPath.
// System: RenderSystem. (The built-in meshes are assets of the primitives module.)
void registerRenderModule(EngineContext& context);

}  // namespace wakeline
