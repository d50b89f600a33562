#pragma once

#include "backends/common/render_device.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector3.h"

namespace wakeline::backend {

// One camera's view of the frame as every drawer needs it.
struct ViewSetup {
    Matrix4x4 view;
    Matrix4x4 projection;
    Matrix4x4 viewProjection;
    Vector3 position;
    Vector3 forward{0, 0, 1};
    float farPlane = 1000;
    PixelRect viewport;
};

// Light and air shared by meshes, water and sky. The sun shines along lightDirection.
struct SceneLighting {
    Vector3 lightDirection = Vector3{-0.35f, -0.8f, 0.5f}.normalized();
    Vector3 lightColor{1.0f, 0.96f, 0.88f};
    Vector3 ambientColor{0.42f, 0.47f, 0.55f};
    Vector3 horizonColor{0.78f, 0.88f, 0.95f};
    Vector3 zenithColor{0.25f, 0.52f, 0.86f};
    float fogStart = 80;
    float fogEnd = 450;
};

// Sets the lighting and fog uniforms every scene shader reads on the current program.
void applyLighting(RenderDevice& device, const ViewSetup& view, const SceneLighting& lighting);

}  // namespace wakeline::backend
