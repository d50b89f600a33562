#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/core/handle.h"

namespace wakeline {

class Component;
class MeshRenderer;
class Texture2D;

// Paints the first material of each jet-ski renderer, in the order given, with the livery
// texture of the saved selection ("SelectedGunIndex", 0 when absent). The selection is read
// afresh for every renderer. A selection with no texture (a damaged or foreign saved file) is
// reported and leaves the paint as it was; empty renderers are skipped.
void paintLivery(const Component& owner, const std::vector<std::shared_ptr<Texture2D>>& textures,
                 std::span<const Handle<MeshRenderer>* const> renderers);

}  // namespace wakeline
