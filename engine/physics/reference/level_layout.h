#pragma once

#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/physics/body_desc.h"
#include "engine/physics/joint_desc.h"
#include "engine/physics/shape_desc.h"

namespace wakeline::reference {

// A level-sized world described once, so that the benchmark builds the very same world through
// our layer and straight on Bullet: a kinematic rider with five colliders riding along the
// course, 200 static obstacles (every third one in its way), 20 floaters held up by a buoyancy
// force, and a 15-part jointed ragdoll lying on the ground.
struct LevelBody {
    BodyKind kind = BodyKind::Static;
    float massKg = 1;
    Vector3 position;
    Quaternion rotation;
    // Shapes in the body's frame (ids unused).
    std::vector<ShapeDesc> shapes;
    // For the ragdoll's parts: the part it hangs from (its parent object), or -1.
    int parent = -1;
};

struct LevelJoint {
    // bodyA and bodyB of desc are unset: the bodies are given by index.
    JointDesc desc;
    int bodyA = -1;
    int bodyB = -1;
};

struct LevelLayout {
    std::vector<LevelBody> bodies;
    std::vector<LevelJoint> joints;
    int rider = -1;
    std::vector<int> floaters;
};

LevelLayout makeLevelLayout();

// Where the rider is at a step: 10 units per second along the course, round and round.
Vector3 riderPositionAt(long step);

// The floaters' lift for a body of this mass at this height and vertical speed (the game's
// buoyancy rule, water at height 0); zero above the water.
Vector3 buoyancyForce(float massKg, float height, float verticalSpeed, Vector3 gravity);

}  // namespace wakeline::reference
