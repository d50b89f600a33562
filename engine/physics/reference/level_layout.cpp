/*
 * Builds a fixed test level as plain data, without touching a physics world, and gives the two
 * formulas that drive it as it runs. makeLevelLayout appends bodies in a fixed order, and joints,
 * floaters and the rider refer to them by index in layout.bodies, so a body must be appended
 * before its index is used. The rider's place is a pure function of the step number, and the lift
 * on a floating body depends only on the arguments passed in, so equal inputs give equal runs.
 */
#include "engine/physics/reference/level_layout.h"

#include <cmath>

namespace wakeline::reference {

namespace {

// Sets the bed's length and the rider's lap. The 200 obstacles at spacing 2 and the 20 floaters at
// spacing 20 cover the same 400 units through their own numbers, so change them together.
constexpr float courseLength = 400;

// The id is not set here; PhysicsWorld::addShape asserts that it is unused, so each shape needs
// its own before it is added.
ShapeDesc sphere(float radius, Vector3 at = {}) {
    ShapeDesc shape;
    shape.kind = ShapeKind::Sphere;
    shape.radiusUnits = radius;
    shape.localPosition = at;
    return shape;
}

ShapeDesc box(Vector3 size, Vector3 at = {}) {
    ShapeDesc shape;
    shape.kind = ShapeKind::Box;
    shape.boxSizeUnits = size;
    shape.localPosition = at;
    return shape;
}

ShapeDesc capsule(float radius, float height) {
    ShapeDesc shape;
    shape.kind = ShapeKind::Capsule;
    shape.radiusUnits = radius;
    shape.capsuleHeightUnits = height;
    return shape;
}

// Bodies are only ever appended, so the returned index stays valid while the layout is built.
int add(LevelLayout& layout, LevelBody body) {
    layout.bodies.push_back(std::move(body));
    return static_cast<int>(layout.bodies.size()) - 1;
}

// A ragdoll leaning over at base, falling onto the ground at the start: parts hang from their
// parents; spine and shoulders turn in cones, elbows and knees on hinges, hands are fixed.
void addRagdoll(LevelLayout& layout, Vector3 base) {
    const Quaternion lean = Quaternion::fromEuler(20, 0, 35);
    struct Part {
        Vector3 offset;
        float halfLength;
        int parent;
        JointKind joint;
    };
    // Pelvis, spine, chest, neck, head; arms (upper, lower, hand) left then right; legs.
    const Part parts[] = {
        {{0, 1.0f, 0}, 0.15f, -1, JointKind::Fixed},
        {{0, 1.3f, 0}, 0.15f, 0, JointKind::ConeTwist},
        {{0, 1.6f, 0}, 0.15f, 1, JointKind::ConeTwist},
        {{0, 1.85f, 0}, 0.1f, 2, JointKind::ConeTwist},
        {{0, 2.05f, 0}, 0.1f, 3, JointKind::ConeTwist},
        {{-0.35f, 1.6f, 0}, 0.15f, 2, JointKind::ConeTwist},
        {{-0.65f, 1.6f, 0}, 0.15f, 5, JointKind::Hinge},
        {{-0.9f, 1.6f, 0}, 0.08f, 6, JointKind::Fixed},
        {{0.35f, 1.6f, 0}, 0.15f, 2, JointKind::ConeTwist},
        {{0.65f, 1.6f, 0}, 0.15f, 8, JointKind::Hinge},
        {{0.9f, 1.6f, 0}, 0.08f, 9, JointKind::Fixed},
        {{-0.15f, 0.7f, 0}, 0.2f, 0, JointKind::ConeTwist},
        {{-0.15f, 0.3f, 0}, 0.2f, 11, JointKind::Hinge},
        {{0.15f, 0.7f, 0}, 0.2f, 0, JointKind::ConeTwist},
        {{0.15f, 0.3f, 0}, 0.2f, 13, JointKind::Hinge},
    };
    const int first = static_cast<int>(layout.bodies.size());
    for (const Part& part : parts) {
        LevelBody body;
        body.kind = BodyKind::Dynamic;
        body.massKg = 3;
        // Every part gets the same lean, so differences between table offsets already are in a
        // part's own frame. The spine's anchor, for one, is (1.0 - 1.3) / 2 = -0.15 along its y.
        body.position = base + lean * part.offset;
        body.rotation = lean;
        body.shapes = {capsule(0.08f, 2 * part.halfLength + 0.16f)};
        // Parents are numbered within the table and come before their children; adding first turns
        // them into layout indices.
        body.parent = part.parent < 0 ? -1 : first + part.parent;
        int index = add(layout, body);
        if (part.parent < 0) {
            continue;
        }
        LevelJoint joint;
        joint.bodyA = index;
        joint.bodyB = first + part.parent;
        joint.desc.kind = part.joint;
        // Halfway to the parent, in this part's frame.
        joint.desc.anchorOnA = (parts[part.parent].offset - part.offset) * 0.5f;
        joint.desc.axisOnA = Vector3::up();
        joint.desc.swingAxisOnA = Vector3::right();
        joint.desc.lowerDegrees = -5;
        joint.desc.upperDegrees = 120;
        layout.joints.push_back(joint);
    }
}

}  // namespace

LevelLayout makeLevelLayout() {
    LevelLayout layout;
    // The bed under the water, which the ragdoll lies on.
    add(layout, {BodyKind::Static,
                 1,
                 {courseLength / 2, -3, 0},
                 {},
                 {box({courseLength + 20, 1, 40})},
                 -1});
    // Shape alternates by two and row by three. Only the middle row (index 1, 4, 7...) lies in the
    // rider's way: the side rows begin 1 unit from the centre line, and the rider reaches 0.43.
    for (int index = 0; index < 200; ++index) {
        const float x = 2.0f * static_cast<float>(index);
        const float z = static_cast<float>(index % 3 - 1) * 1.5f;
        ShapeDesc shape = index % 2 == 0 ? box({1, 1, 1}) : sphere(0.5f);
        add(layout, {BodyKind::Static, 1, {x, 0.5f, z}, {}, {shape}, -1});
    }
    for (int index = 0; index < 20; ++index) {
        const float x = 20.0f * static_cast<float>(index) + 1;
        layout.floaters.push_back(
            add(layout, {BodyKind::Dynamic, 2, {x, 0.5f, 6}, {}, {sphere(0.5f)}, -1}));
    }
    // The rider: body, head, two hands, board.
    layout.rider = add(
        layout,
        {BodyKind::Kinematic,
         1,
         riderPositionAt(0),
         {},
         {box({0.4f, 0.8f, 0.3f}), sphere(0.15f, {0, 0.6f, 0}), sphere(0.08f, {-0.35f, 0.3f, 0.2f}),
          sphere(0.08f, {0.35f, 0.3f, 0.2f}), box({0.6f, 0.2f, 1.6f}, {0, -0.6f, 0})},
         -1});
    // The base height is the bed's top face: -3 plus half its thickness of 1.
    addRagdoll(layout, {201, -2.5f, 8});
    return layout;
}

// At 0.2 units a step a lap takes 2000 steps, after which x jumps from about 398.8 back to -1.
Vector3 riderPositionAt(long step) {
    const float travelled = std::fmod(0.2f * static_cast<float>(step), courseLength);
    return {travelled - 1, 0.9f, 0};
}

// Lift grows with depth and shrinks with upward speed, which damps bobbing. At height 0.5, at
// rest, the factor is 0.75: 2 kg under gravity of -9.81 gets 14.715 up less 8, so 6.715. From
// height 2 upwards the constant downward pull stops too.
Vector3 buoyancyForce(float massKg, float height, float verticalSpeed, Vector3 gravity) {
    constexpr float floatThreshold = 2;
    constexpr float waterDensity = 0.125f;
    constexpr float downForce = 4;
    const float forceFactor = 1 - height / floatThreshold;
    if (forceFactor <= 0) {
        return {};
    }
    return -gravity * massKg * (forceFactor - verticalSpeed * waterDensity) +
           Vector3{0, -downForce * massKg, 0};
}

}  // namespace wakeline::reference
