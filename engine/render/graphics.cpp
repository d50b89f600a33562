/*
 * Hands a full-screen draw on to the current runtime's render system, so both must exist before an
 * image effect calls it.
 */
#include "engine/render/graphics.h"

#include <cassert>

#include "engine/core/runtime.h"
#include "engine/render/render_system.h"

namespace wakeline {

void Graphics::blit(const RenderTexture& source, RenderTexture& destination,
                    const Material& material) {
    RenderSystem* system = RenderSystem::of(Runtime::current());
    assert(system && "Graphics::blit needs the render system (registerRenderModule)");
    system->recordPass(source, destination, material);
}

}  // namespace wakeline
