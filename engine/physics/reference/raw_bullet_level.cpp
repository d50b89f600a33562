/*
 * Builds a Bullet world from a level layout and steps, queries and tears it down behind an opaque
 * state object. The constructor turns each layout body into shapes plus one rigid body at the same
 * index, then links bodies with constraints, so the indices in the layout stay valid for the
 * rider, the floaters and position lookups. A step writes inputs first (rider pose, lift),
 * simulates, then copies poses out. The contact count reads the manifolds that the latest step
 * left behind, while the sphere and ray queries ask the world directly.
 */
#include "engine/physics/reference/raw_bullet_level.h"

#include <btBulletDynamicsCommon.h>

#include <vector>

#include "engine/physics/bullet_conversions.h"
#include "engine/physics/bullet_joint_factory.h"

namespace wakeline::reference {

namespace {

// Bullet measures shapes differently from ShapeDesc, so sizes are converted: a box with edges of 1
// gets half extents of 0.5, and a capsule 2 high with radius 0.5 gets 2 - 2 * 0.5 = 1, the length
// between its cap centres. Triangle meshes get no shape, so a layout must use the other three
// kinds.
std::unique_ptr<btCollisionShape> makeShape(const ShapeDesc& shape) {
    switch (shape.kind) {
        case ShapeKind::Sphere:
            return std::make_unique<btSphereShape>(shape.radiusUnits);
        case ShapeKind::Box:
            return std::make_unique<btBoxShape>(toBullet(shape.boxSizeUnits * 0.5f));
        case ShapeKind::Capsule:
            return std::make_unique<btCapsuleShape>(
                shape.radiusUnits, shape.capsuleHeightUnits - 2 * shape.radiusUnits);
        case ShapeKind::TriangleMesh:
            break;
    }
    return nullptr;
}

// Counts every sphere that touches the probe.
struct OverlapCounter : btCollisionWorld::ContactResultCallback {
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // Bullet can also report points that are still a small gap apart; a positive distance is
        // such a gap and is not counted.
        if (point.getDistance() <= 0) {
            ++count;
        }
        return 0;
    }
    int count = 0;
};

}  // namespace

// Member order matters: the world keeps pointers to the four objects above it, and bodies point at
// shapes, so each is declared before its users and destroyed after them.
struct RawBulletLevel::State {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    std::vector<int> floaters;
    std::vector<btTransform> poses;
    int rider = -1;

    // Members die in reverse order, so joints and bodies would be freed before the world that
    // still lists them. They are taken out first, constraints before the bodies they refer to.
    ~State() {
        for (auto& joint : joints) {
            world.removeConstraint(joint.get());
        }
        for (auto& body : bodies) {
            world.removeRigidBody(body.get());
        }
    }
};

RawBulletLevel::RawBulletLevel(const LevelLayout& layout) : state_(std::make_unique<State>()) {
    State& state = *state_;
    state.world.setGravity(btVector3(0, -9.81f, 0));
    for (const LevelBody& body : layout.bodies) {
        btCollisionShape* shape = nullptr;
        if (body.shapes.size() == 1 && body.shapes[0].localPosition == Vector3{}) {
            state.shapes.push_back(makeShape(body.shapes[0]));
            shape = state.shapes.back().get();
        } else {
            // A compound holds plain pointers to its children, so they need an owner in shapes as
            // well: a body with five colliders adds six entries, the children and then the
            // compound.
            auto compound = std::make_unique<btCompoundShape>();
            for (const ShapeDesc& child : body.shapes) {
                state.shapes.push_back(makeShape(child));
                compound->addChildShape(toBullet(child.localPosition, child.localRotation),
                                        state.shapes.back().get());
            }
            shape = compound.get();
            state.shapes.push_back(std::move(compound));
        }
        const bool dynamic = body.kind == BodyKind::Dynamic;
        btVector3 inertia(0, 0, 0);
        if (dynamic) {
            shape->calculateLocalInertia(body.massKg, inertia);
        }
        // Bullet treats mass 0 as immovable, which static and kinematic bodies both need. No
        // motion state is given, so the start pose comes from the construction info and later
        // poses are read from the body itself.
        btRigidBody::btRigidBodyConstructionInfo info(dynamic ? body.massKg : 0, nullptr, shape,
                                                      inertia);
        info.m_startWorldTransform = toBullet(body.position, body.rotation);
        auto made = std::make_unique<btRigidBody>(info);
        if (body.kind == BodyKind::Kinematic) {
            made->setCollisionFlags(made->getCollisionFlags() |
                                    btCollisionObject::CF_KINEMATIC_OBJECT);
        }
        // Otherwise bodies at rest would fall asleep and drop out of later steps, making the work
        // per step uneven.
        made->setActivationState(DISABLE_DEACTIVATION);
        state.world.addRigidBody(made.get());
        state.bodies.push_back(std::move(made));
    }
    // Joints refer to bodies by index, so all bodies must exist by now and both indices must be
    // set. The true argument turns off collisions between the two linked bodies.
    for (const LevelJoint& joint : layout.joints) {
        state.joints.push_back(
            makeConstraint(joint.desc, *state.bodies[joint.bodyA], *state.bodies[joint.bodyB]));
        state.world.addConstraint(state.joints.back().get(), true);
    }
    state.floaters = layout.floaters;
    state.rider = layout.rider;
    state.poses.resize(state.bodies.size());
}

RawBulletLevel::~RawBulletLevel() = default;

void RawBulletLevel::step(Vector3 riderPosition) {
    State& state = *state_;
    state.bodies[state.rider]->setWorldTransform(
        btTransform(btQuaternion::getIdentity(), toBullet(riderPosition)));
    const Vector3 gravity = fromBullet(state.world.getGravity());
    for (int index : state.floaters) {
        btRigidBody& body = *state.bodies[index];
        // Bullet stores the inverse mass, so a 4 kg body holds 0.25 and 1 / 0.25 gives 4 back.
        // Floaters must therefore be dynamic: other bodies have an inverse mass of 0.
        const Vector3 force =
            buoyancyForce(1 / body.getInvMass(), body.getWorldTransform().getOrigin().y(),
                          body.getLinearVelocity().y(), gravity);
        body.applyCentralForce(toBullet(force));
    }
    // With 0 as the substep limit Bullet advances by exactly the 0.02 s passed, in one step with
    // no time carried over. It clears the applied forces afterwards, which is why the lift is
    // added anew each time.
    state.world.stepSimulation(0.02f, 0, 0.02f);
    for (std::size_t index = 0; index < state.bodies.size(); ++index) {
        if (!state.bodies[index]->isStaticOrKinematicObject()) {
            state.poses[index] = state.bodies[index]->getWorldTransform();
        }
    }
}

// Counts touching pairs, not points: a box resting on four corners adds one. A manifold can exist
// while its bodies are merely near each other, so at least one point must be within 0.005 units.
int RawBulletLevel::touchingContactCount() const {
    int count = 0;
    for (int index = 0; index < state_->dispatcher.getNumManifolds(); ++index) {
        const btPersistentManifold& manifold =
            *state_->dispatcher.getManifoldByIndexInternal(index);
        for (int point = 0; point < manifold.getNumContacts(); ++point) {
            if (manifold.getContactPoint(point).getDistance() <= 0.005f) {
                ++count;
                break;
            }
        }
    }
    return count;
}

Vector3 RawBulletLevel::bodyPosition(int index) const {
    return fromBullet(state_->bodies[index]->getWorldTransform().getOrigin());
}

int RawBulletLevel::overlapSphereCount(Vector3 center, float radiusUnits) const {
    btSphereShape sphere(radiusUnits);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBullet(center)));
    OverlapCounter counter;
    state_->world.contactTest(&probe, counter);
    return counter.count;
}

bool RawBulletLevel::raycast(Vector3 origin, Vector3 direction, float maxDistanceUnits) const {
    const btVector3 from = toBullet(origin);
    // Bullet wants an end point rather than a direction. Normalizing makes the length of direction
    // irrelevant: (0, 0, 2) with a maximum of 10 ends 10 units along z.
    const btVector3 to = toBullet(origin + direction.normalized() * maxDistanceUnits);
    btCollisionWorld::ClosestRayResultCallback closest(from, to);
    state_->world.rayTest(from, to, closest);
    return closest.hasHit();
}

}  // namespace wakeline::reference
