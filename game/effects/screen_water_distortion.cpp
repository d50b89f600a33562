/*
 * Copies the drop parameters into a material on each update and draws the camera image through
 * that material in onRenderImage. The material is the only link between the two steps, so a
 * changed parameter shows once an update has run.
 */
#include "game/effects/screen_water_distortion.h"

#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/texture2d.h"

namespace wakeline::effects {

// Reflected as a record of its own, which lets m_Parameters be a single nested field of the
// behaviour.
void ScreenWaterDistortion::RippleParameters::reflect(RecordBuilder<RippleParameters>& type) {
    type.field("Strength", &RippleParameters::Strength)
        .field("Relief", &RippleParameters::Relief)
        .field("Darkness", &RippleParameters::Darkness)
        .field("Color", &RippleParameters::Color)
        .field("Type", &RippleParameters::Type);
}

void ScreenWaterDistortion::reflect(TypeBuilder<ScreenWaterDistortion>& type) {
    type.field("m_Mat", &ScreenWaterDistortion::m_Mat)
        .field("m_Parameters", &ScreenWaterDistortion::m_Parameters)
        .field("m_CornerNormal", &ScreenWaterDistortion::m_CornerNormal)
        .field("m_CornerRelief", &ScreenWaterDistortion::m_CornerRelief)
        .field("m_SplatterNormal", &ScreenWaterDistortion::m_SplatterNormal)
        .field("m_SplatterRelief", &ScreenWaterDistortion::m_SplatterRelief);
}

void ScreenWaterDistortion::update() {
    if (!m_Mat) {
        return;
    }
    // Written every frame, so edits to m_Parameters need no change notice. The material is held by
    // shared_ptr, so its other holders see these values too.
    m_Mat->setFloat("_Strength", m_Parameters.Strength);
    m_Mat->setFloat("_Relief", m_Parameters.Relief);
    m_Mat->setFloat("_Darkness", m_Parameters.Darkness);
    m_Mat->setColor("_Color", m_Parameters.Color);
    // Normal and relief are switched as a pair; a new Type takes effect on the next update.
    if (m_Parameters.Type == EWT_Corner) {
        m_Mat->setTexture("_NormalTex", m_CornerNormal);
        m_Mat->setTexture("_ReliefTex", m_CornerRelief);
    }
    if (m_Parameters.Type == EWT_Splatter) {
        m_Mat->setTexture("_NormalTex", m_SplatterNormal);
        m_Mat->setTexture("_ReliefTex", m_SplatterRelief);
    }
}

void ScreenWaterDistortion::onRenderImage(RenderTexture& source, RenderTexture& destination) {
    // Without its material the effect is passed over and the image goes on unchanged.
    if (m_Mat) {
        Graphics::blit(source, destination, *m_Mat);
    }
}

}  // namespace wakeline::effects
