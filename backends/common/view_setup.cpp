/*
 * Hands one camera's matrix and position and the scene's light and fog to the current program, so
 * that program has to be in use first.
 */
#include "backends/common/view_setup.h"

namespace wakeline::backend {

void applyLighting(RenderDevice& device, const ViewSetup& view, const SceneLighting& lighting) {
    device.setUniform("u_viewProjection", view.viewProjection);
    device.setUniform("u_cameraPosition", view.position);
    device.setUniform("u_lightDirection", lighting.lightDirection);
    device.setUniform("u_lightColor", lighting.lightColor);
    device.setUniform("u_ambientColor", lighting.ambientColor);
    // Distant things fade into the horizon's colour.
    device.setUniform("u_fogColor", lighting.horizonColor);
    device.setUniform("u_fogStart", lighting.fogStart);
    device.setUniform("u_fogEnd", lighting.fogEnd);
}

}  // namespace wakeline::backend
