#pragma once

namespace wakeline {

class Material;
class RenderTexture;

// Drawing calls behaviours make, as in an image effect:
//     void onRenderImage(RenderTexture& source, RenderTexture& destination) override {
//         Graphics::blit(source, destination, *m_Mat);
//     }
struct Graphics {
    // One full-screen pass of material's shader from source into destination, run by the
    // graphics device (when there is one) and recorded by the render system either way. Needs
    // the render system of the current runtime (asserted).
    static void blit(const RenderTexture& source, RenderTexture& destination,
                     const Material& material);
};

}  // namespace wakeline
