#pragma once

#include <optional>

#include "engine/math/vector3.h"
#include "engine/physics/physics_handles.h"

namespace wakeline {

// ConeTwist: a ball joint whose swing and twist about the axis are limited (shoulders, hips).
// Hinge: one rotation about the axis within [lower, upper] (knees, elbows). Fixed: no motion.
enum class JointKind { ConeTwist, Hinge, Fixed };

// The joint's rest pose is the relative placement of the two bodies when it is created.
struct JointDesc {
    JointKind kind = JointKind::ConeTwist;
    BodyId bodyA;
    // Empty: the joint holds bodyA to the world.
    BodyId bodyB;
    // In bodyA's local frame.
    Vector3 anchorOnA;
    // In bodyB's local frame (or world space without bodyB); empty: where anchorOnA is now.
    std::optional<Vector3> anchorOnB;
    // In bodyA's local frame: the twist axis of a cone-twist joint, the hinge's axis.
    Vector3 axisOnA = Vector3::right();
    // In bodyA's local frame, made perpendicular to the axis: the first swing direction.
    Vector3 swingAxisOnA = Vector3::up();
    // ConeTwist: the largest turn about swingAxisOnA, about axis x swingAxisOnA, and of twist
    // either way about the axis.
    float swing1Degrees = 30;
    float swing2Degrees = 30;
    float twistDegrees = 20;
    // Hinge: the turn about the axis from the rest pose.
    float lowerDegrees = -45;
    float upperDegrees = 45;
    bool connectedBodiesCollide = false;
};

}  // namespace wakeline
