/*
 * Carries points between world space, view space and screen pixels for a perspective camera. A
 * world point goes through the view matrix, is divided by its depth and the half-angle tangent,
 * and is then scaled to pixels; the way back builds a view direction with z = 1 and takes it out
 * through cameraToWorldMatrix. Both ways use the same tangent and aspect, which keeps them
 * matched. The view matrix and the tangent are kept in mutable members that const calls refresh,
 * so two threads must not project through one camera at once.
 */
#include "engine/render/camera.h"

#include <cmath>
#include <numbers>

#include <nlohmann/json.hpp>

#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/math/same_bits.h"
#include "engine/math/vector4.h"
#include "engine/render/render_system.h"

namespace wakeline {

namespace {

// Keeps the perspective divide finite for points in the camera's own plane.
constexpr float smallestDepth = 1e-6f;

}  // namespace

Camera* Camera::main() {
    return Runtime::exists() ? main(Runtime::current()) : nullptr;
}

Camera* Camera::main(const Runtime& runtime) {
    const RenderSystem* system = RenderSystem::of(runtime);
    return system ? system->mainCamera() : nullptr;
}

// Without a render system the camera is simply not registered; its projections still work, since
// they need just the transform and the runtime's screen size.
void Camera::awake() {
    if (RenderSystem* system = RenderSystem::of(runtime())) {
        system->addCamera(*this);
    }
}

int Camera::pixelWidth() const {
    return runtime().screenWidth();
}

int Camera::pixelHeight() const {
    return runtime().screenHeight();
}

float Camera::aspect() const {
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

// Unit scale is passed so that a scaled object does not stretch the view, in line with
// worldToCameraMatrix, which leaves scale out too.
Matrix4x4 Camera::cameraToWorldMatrix() const {
    return Matrix4x4::trs(transform().position(), transform().rotation(), Vector3::one());
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform& placement = transform();
    // Every move of the Transform after its world placement was read moves its count, and the
    // placement is read below whenever the matrix is made: an unchanged count is an unmoved camera.
    if (keptView_ && keptView_->transformChanges == placement.worldChangeCount()) {
        return keptView_->worldToCamera;
    }
    // The inverse of a rotation and a translation, without a general inverse.
    const Quaternion inverseRotation = placement.rotation().inverse();
    // The translation applies first, then the inverse rotation. An unrotated camera at (0, 0, -10)
    // takes the world origin to view z = 10.
    const Matrix4x4 worldToCamera =
        Matrix4x4::rotation(inverseRotation) * Matrix4x4::translation(-placement.position());
    keptView_ = KeptView{placement.worldChangeCount(), worldToCamera};
    return worldToCamera;
}

float Camera::halfViewTangent() const {
    // Comparing bits rather than values lets even a NaN field count as unchanged. A field of 60
    // keeps tan(30 degrees), about 0.577.
    if (!keptTangent_ || !sameBits(keptTangent_->first, fieldOfView)) {
        keptTangent_.emplace(fieldOfView,
                             std::tan(fieldOfView * 0.5f * std::numbers::pi_v<float> / 180.0f));
    }
    return keptTangent_->second;
}

Matrix4x4 Camera::projectionMatrix() const {
    return Matrix4x4::perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::worldToViewportPoint(Vector3 world) const {
    const Vector3 view = worldToCameraMatrix().multiplyPoint3x4(world);
    const float tangent = halfViewTangent();
    float divisor = view.z;
    // The sign is kept so that a point just behind the camera is still projected as behind. Only
    // the divisor is adjusted; the returned z is the true depth.
    if (std::fabs(divisor) < smallestDepth) {
        divisor = std::signbit(divisor) ? -smallestDepth : smallestDepth;
    }
    const float ndcX = view.x / (divisor * tangent * aspect());
    // With a field of 60 and z = 10 the half height seen is 5.77, so view y = 2.885 gives ndcY 0.5
    // and viewport y 0.75.
    const float ndcY = view.y / (divisor * tangent);
    return {(ndcX + 1) * 0.5f, (ndcY + 1) * 0.5f, view.z};
}

Vector3 Camera::worldToScreenPoint(Vector3 world) const {
    const Vector3 viewport = worldToViewportPoint(world);
    return {viewport.x * static_cast<float>(pixelWidth()),
            viewport.y * static_cast<float>(pixelHeight()), viewport.z};
}

Vector3 Camera::viewDirectionThrough(Vector2 viewport) const {
    const float tangent = halfViewTangent();
    return {(viewport.x * 2 - 1) * tangent * aspect(), (viewport.y * 2 - 1) * tangent, 1};
}

Vector3 Camera::screenToWorldPoint(Vector3 screen) const {
    const Vector2 viewport{screen.x / static_cast<float>(pixelWidth()),
                           screen.y / static_cast<float>(pixelHeight())};
    // Because the direction has z = 1, scaling it by screen.z lands at exactly that depth along
    // the forward axis, not at that distance along the slanted ray.
    return cameraToWorldMatrix().multiplyPoint3x4(viewDirectionThrough(viewport) * screen.z);
}

Ray Camera::screenPointToRay(Vector2 screen) const {
    const Vector2 viewport{screen.x / static_cast<float>(pixelWidth()),
                           screen.y / static_cast<float>(pixelHeight())};
    const Vector3 view = viewDirectionThrough(viewport);
    const Matrix4x4 toWorld = cameraToWorldMatrix();
    // Scaling by nearClipPlane puts the origin on the near plane. The direction is longer than 1
    // away from the screen's centre, hence the normalising.
    return {toWorld.multiplyPoint3x4(view * nearClipPlane),
            toWorld.multiplyVector(view).normalized()};
}

void Camera::reportState(nlohmann::json& out) const {
    out["aspect"] = aspect();
}

void Camera::reflect(TypeBuilder<Camera>& type) {
    type.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("depth", &Camera::depth)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("isMain", &Camera::isMain);
}

}  // namespace wakeline
