#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/behaviour.h"
#include "engine/math/color.h"
#include "engine/reflect/type_builder.h"

namespace wakeline {
class Material;
class Texture2D;
}  // namespace wakeline

namespace wakeline::effects {

// A full-screen image effect on a camera: water drops of the corner or the splatter kind on the
// lens. Every frame it copies its drop parameters and the textures of the chosen kind into
// m_Mat; the finished camera image is then redrawn through m_Mat in one full-screen pass.
//
// Shader properties: floats "_Strength", "_Relief", "_Darkness"; colour "_Color"; textures
// "_NormalTex" and "_ReliefTex" (the screen image itself arrives as "_MainTex").
class ScreenWaterDistortion : public Behaviour {
  public:
    enum EWaterType : std::int32_t { EWT_Corner = 0, EWT_Splatter = 1 };

    struct RippleParameters {
        float Strength = 20;
        float Relief = 0.3f;
        float Darkness = 2.5f;
        wakeline::Color Color = wakeline::Color::white();
        // Values other than the two kinds leave the textures last set on the material.
        EWaterType Type = EWT_Corner;

        static void reflect(RecordBuilder<RippleParameters>& type);
    };

    std::shared_ptr<Material> m_Mat;
    RippleParameters m_Parameters;
    std::shared_ptr<Texture2D> m_CornerNormal;
    std::shared_ptr<Texture2D> m_CornerRelief;
    std::shared_ptr<Texture2D> m_SplatterNormal;
    std::shared_ptr<Texture2D> m_SplatterRelief;

    static void reflect(TypeBuilder<ScreenWaterDistortion>& type);

    void onRenderImage(RenderTexture& source, RenderTexture& destination) override;

  protected:
    void update() override;
};

}  // namespace wakeline::effects
