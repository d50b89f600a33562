#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "engine/core/behaviour.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/reflect/type_builder.h"
#include "engine/render/ray.h"

namespace wakeline {

class Runtime;

// A perspective camera looking along its object's forward (+z) axis, its picture as wide as the
// runtime's screen. Screen points are pixels with the origin at the bottom left; their z is the
// distance in front of the camera along its forward axis. The camera's position and rotation
// place it; the object's scale is ignored.
//
// Cameras are known through the render system (registerRenderModule): it keeps them, draws them
// in depth order and runs their objects' image effects.
class Camera : public Behaviour {
  public:
    // Vertical, in degrees, 0 < fieldOfView < 180.
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    // Lower depth draws first; the last camera drawn is the picture shown.
    float depth = 0;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    // Makes this a candidate for main().
    bool isMain = false;

    // The first camera (in the order cameras woke) that is enabled, on an active object and has
    // isMain; null when there is none or no render system.
    static Camera* main();
    static Camera* main(const Runtime& runtime);

    // Width over height of the runtime's screen.
    float aspect() const;
    int pixelWidth() const;
    int pixelHeight() const;

    // World to view space: left-handed, the camera at the origin looking along +z.
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const;
    // View to clip space, OpenGL conventions (Matrix4x4::perspective).
    Matrix4x4 projectionMatrix() const;

    // Pixels from the bottom left; z = distance in front (negative behind). A point in the
    // camera's own plane (z = 0) is projected as if a hair in front of it, so the result stays
    // finite.
    Vector3 worldToScreenPoint(Vector3 world) const;
    // Viewport: 0..1 across the screen, z as above.
    Vector3 worldToViewportPoint(Vector3 world) const;
    // The world point at screen pixel (x, y) and distance z in front.
    Vector3 screenToWorldPoint(Vector3 screen) const;
    // From the near plane through the screen pixel, unit direction.
    Ray screenPointToRay(Vector2 screen) const;

    void reportState(nlohmann::json& out) const override;

    static void reflect(TypeBuilder<Camera>& type);

  protected:
    void awake() override;

  private:
    // The direction, in view space, through a viewport point, scaled so that its z is 1.
    Vector3 viewDirectionThrough(Vector2 viewport) const;
    // The tangent of half the field of view, worked out again only when the field changed.
    float halfViewTangent() const;

    // What the projections of a frame share, kept between calls (several points are projected
    // a frame): the view matrix while the Transform's change count stays where it was when the
    // matrix was made, the tangent while fieldOfView keeps its bits.
    struct KeptView {
        std::uint32_t transformChanges = 0;
        Matrix4x4 worldToCamera;
    };
    mutable std::optional<KeptView> keptView_;
    mutable std::optional<std::pair<float, float>> keptTangent_;  // field of view, tangent
};

}  // namespace wakeline
