#include "engine/physics/bullet_joint_factory.h"

#include <BulletDynamics/ConstraintSolver/btConeTwistConstraint.h>
#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <BulletDynamics/ConstraintSolver/btHingeConstraint.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <cassert>

#include "engine/math/math_functions.h"
#include "engine/physics/bullet_conversions.h"

namespace wakeline {

namespace {

btScalar radians(float degrees) {
    return math::degreesToRadians(degrees);
}

// A frame at the anchor whose x is the main axis and whose y is the second axis made
// perpendicular to it.
btTransform axisFrame(Vector3 anchor, Vector3 mainAxis, Vector3 secondAxis) {
    btVector3 x = toBullet(mainAxis).normalized();
    btVector3 y = toBullet(secondAxis) - x * x.dot(toBullet(secondAxis));
    if (y.length2() < 1e-8f) {
        y = x.cross(btVector3(0, 0, 1)).length2() > 1e-8f ? x.cross(btVector3(0, 0, 1))
                                                          : x.cross(btVector3(0, 1, 0));
    }
    y.normalize();
    btVector3 z = x.cross(y);
    btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
    return btTransform(basis, toBullet(anchor));
}

}  // namespace

std::unique_ptr<btTypedConstraint> makeConstraint(const JointDesc& desc, btRigidBody& a,
                                                  btRigidBody& b) {
    assert(desc.axisOnA.lengthSquared() > 1e-10f && "a joint axis cannot be zero");
    btTransform frameA;
    if (desc.kind == JointKind::Hinge) {
        // Bullet hinges turn about the frame's z: the axis frame's columns shifted round once.
        btTransform main = axisFrame(desc.anchorOnA, desc.axisOnA, desc.swingAxisOnA);
        const btMatrix3x3& basis = main.getBasis();
        frameA =
            btTransform(btMatrix3x3(basis[0][1], basis[0][2], basis[0][0], basis[1][1], basis[1][2],
                                    basis[1][0], basis[2][1], basis[2][2], basis[2][0]),
                        main.getOrigin());
    } else {
        frameA = axisFrame(desc.anchorOnA, desc.axisOnA, desc.swingAxisOnA);
    }
    btTransform frameB = b.getWorldTransform().inverse() * a.getWorldTransform() * frameA;
    if (desc.anchorOnB) {
        frameB.setOrigin(toBullet(*desc.anchorOnB));
    }

    switch (desc.kind) {
        case JointKind::ConeTwist: {
            auto joint = std::make_unique<btConeTwistConstraint>(a, b, frameA, frameB);
            // Bullet's swing span 1 turns about the frame's z, span 2 about its y (the swing axis).
            joint->setLimit(radians(desc.swing2Degrees), radians(desc.swing1Degrees),
                            radians(desc.twistDegrees));
            return joint;
        }
        case JointKind::Hinge: {
            auto joint = std::make_unique<btHingeConstraint>(a, b, frameA, frameB);
            // Bullet reads the last factor as bounce off the limits: a knee stops dead at them.
            joint->setLimit(radians(desc.lowerDegrees), radians(desc.upperDegrees), 0.9f, 0.3f,
                            0.0f);
            return joint;
        }
        case JointKind::Fixed:
            return std::make_unique<btFixedConstraint>(a, b, frameA, frameB);
    }
    return nullptr;
}

}  // namespace wakeline
