/*
 * Measures how often the rider's head and the jet ski are both in the picture while a ride is
 * under way. Before each frame it first rules out moments that are not riding, then projects both
 * points through the main camera and adds to running counts, which report() writes out as totals
 * and a fraction.
 */
#include "app/framing_monitor.h"

#include <array>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "game/flow/game_handler.h"
#include "game/flow/ski_controller.h"
#include "game/rider/animation_handler.h"

namespace wakeline {
namespace {

// The depth test is needed because a point behind the camera can still project to x and y within
// the picture.
bool insidePicture(const Camera& camera, Vector3 world) {
    const Vector3 viewport = camera.worldToViewportPoint(world);
    constexpr float low = FramingMonitor::margin;
    constexpr float high = 1 - FramingMonitor::margin;
    return viewport.z > camera.nearClipPlane && viewport.x >= low && viewport.x <= high &&
           viewport.y >= low && viewport.y <= high;
}

}  // namespace

double FramingMonitor::framedFraction() const {
    // No ride frames counts as fully framed, which also avoids dividing by zero; otherwise 3
    // framed of 4 gives 0.75.
    return rideFrames_ == 0 ? 1.0 : static_cast<double>(framedFrames_) / rideFrames_;
}

void FramingMonitor::beforeFrame(Runtime& runtime) {
    ++frame_;
    // Cleared before the early returns, so a frame that is not judged never keeps the last one's
    // result.
    lastWasRide_ = false;
    lastWasFramed_ = false;
    GameHandler* handler = GameHandler::Instance.get();
    SkiController* rig = SkiController::Instance.get();
    AnimationHandler* rider = AnimationHandler::Instance.get();
    if (handler == nullptr || rig == nullptr || rider == nullptr || !handler->StartGame ||
        handler->LevelCompleted || handler->GameOver || rider->IsFall ||
        !rider->isActiveAndEnabled()) {
        return;
    }
    const Camera* camera = Camera::main(runtime);
    // The rider model's head, and the hull the tow line runs from.
    const Transform* head = head_.find(rider->transform(), "Body/HeadMesh");
    const Transform* jetSki = jetSki_.find(rig->transform(), "JetSki");
    if (camera == nullptr || head == nullptr || jetSki == nullptr) {
        return;
    }
    lastWasRide_ = true;
    // Counted only once the camera and both points are found, so a missing one does not lower the
    // fraction.
    ++rideFrames_;
    const std::array<Vector3, 2> points{head->position(), jetSki->position()};
    lastWasFramed_ = true;
    for (const Vector3& point : points) {
        lastWasFramed_ = lastWasFramed_ && insidePicture(*camera, point);
    }
    if (lastWasFramed_) {
        ++framedFrames_;
    } else if (firstUnframedFrame_ < 0) {
        // A negative value means none yet, so only the first miss is kept; it is numbered among
        // all frames, not ride frames alone.
        firstUnframedFrame_ = frame_;
    }
}

void FramingMonitor::report(nlohmann::json& section) const {
    section["rideFrames"] = rideFrames_;
    section["framedFrames"] = framedFrames_;
    section["framedFraction"] = framedFraction();
    section["firstUnframedFrame"] = firstUnframedFrame_;
}

}  // namespace wakeline
