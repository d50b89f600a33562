#include "engine/physics/physics_world.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

#include <cassert>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "engine/physics/bullet_body.h"
#include "engine/physics/bullet_contact_tracker.h"
#include "engine/physics/bullet_conversions.h"
#include "engine/physics/bullet_dynamics_world.h"
#include "engine/physics/bullet_filtering_dispatcher.h"
#include "engine/physics/bullet_joint_factory.h"
#include "engine/physics/bullet_layer_overlap_filter.h"
#include "engine/physics/bullet_queries.h"
#include "engine/physics/bullet_shape.h"
#include "engine/physics/join_order_list.h"
#include "engine/physics/slot_table.h"

namespace wakeline {

namespace {

struct Joint {
    std::unique_ptr<btTypedConstraint> constraint;
    BodyId bodyA;
    BodyId bodyB;
};

// Bullet sets aside room for 4,096 contact manifolds and as many pair algorithms up front,
// several megabytes whose every page the program then faults in. A level has a few dozen pairs
// at a time, and past its pools Bullet takes memory from the heap, so smaller pools change where
// that memory comes from and nothing else.
btDefaultCollisionConstructionInfo collisionPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

}  // namespace

// Declaration order is construction order: Bullet's world takes the parts above it.
struct PhysicsWorld::State {
    explicit State(float step) : stepSeconds(step) {
        installCompoundChildFilter();
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&overlapFilter);
        // Only awake objects' bounds each step; placing an object refreshes its own.
        world.setForceUpdateAllAabbs(false);
        world.setGravity(btVector3(0, -9.81f, 0));
    }

    // Bullet's objects refer to each other by pointer: joints go first, then bodies, while
    // the world still stands.
    ~State() {
        joints.forEach(
            [&](JointId, Joint& joint) { world.removeConstraint(joint.constraint.get()); });
        joints = {};
        // Nobody is left to wake while the bodies go.
        asleep.clear();
        bodies = {};
    }

    BulletBody& body(BodyId id) { return *bodies.at(id); }
    const BulletBody& body(BodyId id) const { return *bodies.at(id); }

    struct ShapeEntry {
        BulletShape* shape;
        BodyId body;
    };

    const ShapeEntry& entry(ShapeId id) const {
        auto found = shapes.find(id);
        assert(found != shapes.end() && "no shape with this id in the world");
        return found->second;
    }

    BulletShape& shape(ShapeId id) const { return *entry(id).shape; }

    void forgetShapes(const std::vector<ShapeId>& gone) {
        tracker.endPairsWith(gone, events);
        for (ShapeId id : gone) {
            shapes.erase(id);
        }
    }

    float stepSeconds;
    LayerCollisionMatrix matrix;
    btDefaultCollisionConfiguration configuration{collisionPools()};
    BulletFilteringDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    BulletLayerOverlapFilter overlapFilter;
    btSequentialImpulseConstraintSolver solver;
    BulletDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    // Read by the bodies: declared before them.
    std::vector<BulletBody*> asleep;
    // Bullet's broadphase trees take each object in without rebalancing, and objects that
    // arrive in order along a course (or a grid) make them deep: each further insertion,
    // removal and search then costs their depth. A tree that has doubled since it was last
    // rebuilt is rebuilt balanced, so that building and tearing down a level stay much nearer
    // linear in its objects.
    void rebalanceGrownTrees() {
        for (int set = 0; set < 2; ++set) {
            btDbvt& tree = broadphase.m_sets[set];
            int& balancedAt = balancedLeaves[set];
            if (tree.m_leaves < balancedAt / 2) {
                balancedAt = tree.m_leaves;
            } else if (tree.m_leaves >= 2 * balancedAt + minimumRebalancedLeaves) {
                tree.optimizeTopDown(rebalanceBottomUpLeaves);
                balancedAt = tree.m_leaves;
            }
        }
    }
    static constexpr int minimumRebalancedLeaves = 256;
    // Below this many leaves a subtree is paired up by Bullet's exhaustive bottom-up pass,
    // whose cost grows with the cube of the count.
    static constexpr int rebalanceBottomUpLeaves = 8;
    int balancedLeaves[2] = {0, 0};
    SlotTable<std::unique_ptr<BulletBody>, BodyId> bodies;
    // Those of the bodies that are dynamic, looked at after each step; thousands of static ones
    // are left out.
    JoinOrderList<BulletBody, &BulletBody::dynamicSlot> dynamicBodies;
    SlotTable<Joint, JointId> joints;
    std::unordered_map<ShapeId, ShapeEntry> shapes;
    BulletContactTracker tracker;
    std::vector<ContactEvent> events;
    // Kept between calls of moveBody, which runs for animated bodies every step.
    std::vector<BulletBody::ShapeMove> shapeMoves;
};

PhysicsWorld::PhysicsWorld(float stepSeconds) : state_(std::make_unique<State>(stepSeconds)) {
    assert(stepSeconds > 0 && "the physics step must be above zero");
}

PhysicsWorld::~PhysicsWorld() = default;

float PhysicsWorld::stepSeconds() const {
    return state_->stepSeconds;
}

void PhysicsWorld::step() {
    // No sub-steps: exactly one internal step of stepSeconds, whatever the clock says.
    state_->world.stepSimulation(state_->stepSeconds, 0, state_->stepSeconds);
    // The step moves objects that stayed put into the tree of resting ones.
    state_->rebalanceGrownTrees();
    // Bodies fall asleep only in a step: until the next one these are all that may sleep.
    state_->asleep.clear();
    state_->dynamicBodies.forEach([&](BulletBody& body) {
        if (body.isSleeping()) {
            state_->asleep.push_back(&body);
        } else {
            body.followCore();
        }
    });
    state_->tracker.update(state_->dispatcher, state_->events);
}

std::vector<ContactEvent> PhysicsWorld::takeContactEvents() {
    return std::exchange(state_->events, {});
}

int PhysicsWorld::contactPairCount() const {
    return state_->tracker.pairCount();
}

Vector3 PhysicsWorld::gravity() const {
    return fromBullet(state_->world.getGravity());
}

void PhysicsWorld::setGravity(Vector3 acceleration) {
    // Bullet passes it on to every body that does not opt out of world gravity.
    state_->world.setGravity(toBullet(acceleration));
}

const LayerCollisionMatrix& PhysicsWorld::layerCollisionMatrix() const {
    return state_->matrix;
}

void PhysicsWorld::setLayerCollisionMatrix(const LayerCollisionMatrix& matrix) {
    state_->matrix = matrix;
    state_->bodies.forEach(
        [](BodyId, std::unique_ptr<BulletBody>& body) { body->refreshLayers(); });
}

BodyId PhysicsWorld::createBody(const BodyDesc& desc) {
    auto body = std::make_unique<BulletBody>(state_->world, state_->matrix, desc,
                                             state_->stepSeconds, state_->asleep);
    if (desc.kind == BodyKind::Dynamic) {
        state_->dynamicBodies.push(*body);
    }
    return state_->bodies.insert(std::move(body));
}

void PhysicsWorld::destroyBody(BodyId id) {
    std::vector<JointId> joints;
    state_->joints.forEach([&](JointId joint, Joint& each) {
        if (each.bodyA == id || each.bodyB == id) {
            joints.push_back(joint);
        }
    });
    for (JointId joint : joints) {
        destroyJoint(joint);
    }
    std::vector<ShapeId> gone;
    for (const auto& shape : state_->body(id).shapes()) {
        gone.push_back(shape->id());
    }
    state_->forgetShapes(gone);
    if (state_->dynamicBodies.contains(state_->body(id))) {
        state_->dynamicBodies.erase(state_->body(id));
    }
    std::erase(state_->asleep, &state_->body(id));
    state_->bodies.erase(id);
}

bool PhysicsWorld::hasBody(BodyId id) const {
    return state_->bodies.contains(id);
}

int PhysicsWorld::bodyCount() const {
    return state_->bodies.size();
}

void PhysicsWorld::addShape(BodyId id, const ShapeDesc& desc) {
    assert(!hasShape(desc.id) && "the shape id is already in use in this world");
    state_->shapes[desc.id] = {&state_->body(id).addShape(desc), id};
    state_->rebalanceGrownTrees();
}

void PhysicsWorld::removeShape(ShapeId id) {
    BulletShape& shape = state_->shape(id);
    state_->forgetShapes({id});
    shape.body().removeShape(shape);
}

bool PhysicsWorld::hasShape(ShapeId id) const {
    return state_->shapes.contains(id);
}

int PhysicsWorld::shapeCount() const {
    return static_cast<int>(state_->shapes.size());
}

BodyId PhysicsWorld::bodyOfShape(ShapeId id) const {
    return state_->entry(id).body;
}

bool PhysicsWorld::isTrigger(ShapeId id) const {
    return state_->shape(id).isTrigger();
}

int PhysicsWorld::shapeLayer(ShapeId id) const {
    return state_->shape(id).layer();
}

void PhysicsWorld::setShapeLayer(ShapeId id, int layer) {
    BulletShape& shape = state_->shape(id);
    shape.body().setShapeLayer(shape, layer);
}

void PhysicsWorld::setSphereRadius(ShapeId id, float radiusUnits) {
    BulletShape& shape = state_->shape(id);
    shape.body().setSphereRadius(shape, radiusUnits);
}

void PhysicsWorld::setShapeLocalPoses(std::span<const ShapePose> poses) {
    if (poses.empty()) {
        return;
    }
    moveBody(bodyOfShape(poses.front().shape), nullptr, poses);
}

void PhysicsWorld::moveBody(BodyId id, const BodyPose* pose, std::span<const ShapePose> shapes) {
    BulletBody& body = state_->body(id);
    std::vector<BulletBody::ShapeMove>& moves = state_->shapeMoves;
    moves.clear();
    for (const ShapePose& shapePose : shapes) {
        BulletShape& shape = state_->shape(shapePose.shape);
        assert(&shape.body() == &body && "the shapes moved together are on the body moved");
        moves.push_back({&shape, toBullet(shapePose.localPosition, shapePose.localRotation)});
    }
    body.move(pose, moves);
}

BodyKind PhysicsWorld::bodyKind(BodyId id) const {
    return state_->body(id).kind();
}

void PhysicsWorld::setBodyKind(BodyId id, BodyKind kind) {
    BulletBody& body = state_->body(id);
    body.setKind(kind);
    if (kind == BodyKind::Dynamic && !state_->dynamicBodies.contains(body)) {
        state_->dynamicBodies.push(body);
    } else if (kind != BodyKind::Dynamic && state_->dynamicBodies.contains(body)) {
        state_->dynamicBodies.erase(body);
        std::erase(state_->asleep, &body);
    }
}

Vector3 PhysicsWorld::bodyPosition(BodyId id) const {
    return fromBullet(state_->body(id).core().getWorldTransform().getOrigin());
}

Quaternion PhysicsWorld::bodyRotation(BodyId id) const {
    return fromBullet(state_->body(id).core().getWorldTransform().getRotation());
}

bool PhysicsWorld::isSleeping(BodyId id) const {
    return state_->body(id).kind() == BodyKind::Dynamic && state_->body(id).isSleeping();
}

void PhysicsWorld::setBodyTransform(BodyId id, Vector3 position, Quaternion rotation) {
    state_->body(id).place({position, rotation});
}

float PhysicsWorld::massKg(BodyId id) const {
    return state_->body(id).massKg();
}

void PhysicsWorld::setMassKg(BodyId id, float massKg) {
    state_->body(id).setMassKg(massKg);
}

bool PhysicsWorld::usesGravity(BodyId id) const {
    return state_->body(id).usesGravity();
}

void PhysicsWorld::setUseGravity(BodyId id, bool useGravity) {
    state_->body(id).setUseGravity(useGravity);
}

float PhysicsWorld::drag(BodyId id) const {
    return state_->body(id).drag();
}

void PhysicsWorld::setDrag(BodyId id, float drag) {
    BulletBody& body = state_->body(id);
    body.setDrag(drag, body.angularDrag());
}

float PhysicsWorld::angularDrag(BodyId id) const {
    return state_->body(id).angularDrag();
}

void PhysicsWorld::setAngularDrag(BodyId id, float angularDrag) {
    BulletBody& body = state_->body(id);
    body.setDrag(body.drag(), angularDrag);
}

Vector3 PhysicsWorld::velocity(BodyId id) const {
    return fromBullet(state_->body(id).core().getLinearVelocity());
}

void PhysicsWorld::setVelocity(BodyId id, Vector3 velocity) {
    BulletBody& body = state_->body(id);
    if (body.kind() == BodyKind::Dynamic) {
        body.core().setLinearVelocity(toBullet(velocity));
        body.wake();
    }
}

Vector3 PhysicsWorld::angularVelocity(BodyId id) const {
    return fromBullet(state_->body(id).core().getAngularVelocity());
}

void PhysicsWorld::setAngularVelocity(BodyId id, Vector3 radiansPerSecond) {
    BulletBody& body = state_->body(id);
    if (body.kind() == BodyKind::Dynamic) {
        body.core().setAngularVelocity(toBullet(radiansPerSecond));
        body.wake();
    }
}

void PhysicsWorld::addForceAtPosition(BodyId id, Vector3 forceNewtons, Vector3 worldPoint) {
    BulletBody& body = state_->body(id);
    if (body.kind() == BodyKind::Dynamic) {
        btRigidBody& core = body.core();
        // Bullet keeps it until the end of the next step and scales it by step / mass there.
        core.applyForce(toBullet(forceNewtons),
                        toBullet(worldPoint) - core.getCenterOfMassPosition());
        body.wake();
    }
}

void PhysicsWorld::addVelocityChange(BodyId id, Vector3 deltaVelocity) {
    BulletBody& body = state_->body(id);
    if (body.kind() == BodyKind::Dynamic) {
        body.core().setLinearVelocity(body.core().getLinearVelocity() + toBullet(deltaVelocity));
        body.wake();
    }
}

void PhysicsWorld::addImpulseAtPosition(BodyId id, Vector3 impulse, Vector3 worldPoint) {
    BulletBody& body = state_->body(id);
    if (body.kind() == BodyKind::Dynamic) {
        btRigidBody& core = body.core();
        core.applyImpulse(toBullet(impulse), toBullet(worldPoint) - core.getCenterOfMassPosition());
        body.wake();
    }
}

JointId PhysicsWorld::createJoint(const JointDesc& desc) {
    BulletBody& bodyA = state_->body(desc.bodyA);
    assert(bodyA.kind() == BodyKind::Dynamic && "a joint's first body must be dynamic");
    assert(desc.bodyA != desc.bodyB && "a joint needs two different bodies");
    btRigidBody& coreB =
        desc.bodyB.isEmpty() ? btTypedConstraint::getFixedBody() : state_->body(desc.bodyB).core();
    std::unique_ptr<btTypedConstraint> constraint = makeConstraint(desc, bodyA.core(), coreB);
    state_->world.addConstraint(constraint.get(), !desc.connectedBodiesCollide);
    // The pair of the two bodies starts afresh under the joint's collision rule.
    bodyA.dropPairs();
    return state_->joints.insert({std::move(constraint), desc.bodyA, desc.bodyB});
}

void PhysicsWorld::destroyJoint(JointId id) {
    state_->world.removeConstraint(state_->joints.at(id).constraint.get());
    state_->joints.erase(id);
}

bool PhysicsWorld::hasJoint(JointId id) const {
    return state_->joints.contains(id);
}

std::vector<ShapeId> PhysicsWorld::overlapSphere(Vector3 center, float radiusUnits,
                                                 LayerMask layerMask, bool includeTriggers) const {
    assert(radiusUnits > 0 && "an overlap sphere needs a radius above zero");
    return wakeline::overlapSphere(state_->world, center, radiusUnits, layerMask, includeTriggers);
}

std::optional<ShapeHit> PhysicsWorld::raycast(Vector3 origin, Vector3 direction,
                                              float maxDistanceUnits, LayerMask layerMask,
                                              bool includeTriggers) const {
    assert(direction.lengthSquared() > 1e-10f && "a ray needs a direction");
    assert(std::isfinite(maxDistanceUnits) && maxDistanceUnits > 0 &&
           "a ray needs a finite length above zero");
    return wakeline::raycast(state_->world, origin, direction.normalized(), maxDistanceUnits,
                             layerMask, includeTriggers);
}

}  // namespace wakeline
