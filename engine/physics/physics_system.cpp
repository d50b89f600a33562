#include "engine/physics/physics_system.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_size.h"
#include "engine/physics/sphere_collider.h"

namespace wakeline {

namespace {

Vector3 absolute(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

int depthOf(const Transform& transform) {
    int depth = 0;
    for (const Transform* at = transform.parent(); at != nullptr; at = at->parent()) {
        ++depth;
    }
    return depth;
}

// Enabled on an active object whose ancestors are all still active: not about to leave in the
// middle of a deactivation that has reached an ancestor but not it yet.
bool staysInWorld(const Collider& collider) {
    if (!collider.isActiveAndEnabled()) {
        return false;
    }
    for (const Transform* at = collider.transform().parent(); at != nullptr; at = at->parent()) {
        if (!at->gameObject().activeInHierarchy()) {
            return false;
        }
    }
    return true;
}

// A body's world pose turned round, to take the poses of objects relative to the body's object:
// worked out once for all the body's colliders on other objects.
class BodyFrame {
  public:
    explicit BodyFrame(const Transform& body)
        : inverse_(body.rotation().inverse()), position_(body.position()) {}

    void relativePose(const Transform& object, Vector3& position, Quaternion& rotation) const {
        position = inverse_ * (object.position() - position_);
        rotation = inverse_ * object.rotation();
    }

  private:
    Quaternion inverse_;
    Vector3 position_;
};

// Hands a world pose to physics only when the transform's world change count moved since it was
// last placed and the pose differs from what physics has.
template <class Place>
void placeWhenMoved(const Transform& transform, std::uint32_t& placedChanges,
                    Vector3& placedPosition, Quaternion& placedRotation, Place place) {
    if (transform.worldChangeCount() == placedChanges) {
        return;
    }
    const Vector3 position = transform.position();
    const Quaternion rotation = transform.rotation();
    placedChanges = transform.worldChangeCount();
    if (position != placedPosition || rotation != placedRotation) {
        place(position, rotation);
        placedPosition = position;
        placedRotation = rotation;
    }
}

}  // namespace

PhysicsSystem::PhysicsSystem() : world_(std::make_unique<PhysicsWorld>(Time::fixedDeltaTime)) {}

PhysicsSystem::~PhysicsSystem() {
    // Components that outlive the system (a runtime torn down before its scenes) must not call
    // back into it.
    forEachBody([](Rigidbody& body) {
        body.system_ = nullptr;
        body.body_ = {};
        body.depthSlot_ = -1;
    });
    colliders_.forEach([](Collider& collider) {
        collider.system_ = nullptr;
        collider.shapeId_ = 0;
    });
    for (Joint* joint : joints_) {
        joint->system_ = nullptr;
        joint->joint_ = {};
    }
}

Vector3 PhysicsSystem::gravity() const {
    return world_->gravity();
}

void PhysicsSystem::setGravity(Vector3 acceleration) {
    world_->setGravity(acceleration);
}

const LayerCollisionMatrix& PhysicsSystem::layerCollisionMatrix() const {
    return world_->layerCollisionMatrix();
}

void PhysicsSystem::setLayerCollisionMatrix(const LayerCollisionMatrix& matrix) {
    world_->setLayerCollisionMatrix(matrix);
}

void PhysicsSystem::applySettings(const nlohmann::json& settings, const std::string& fileName) {
    const PhysicsSettings read = PhysicsSettings::read(settings, fileName);
    setGravity(read.gravity);
    setLayerCollisionMatrix(read.layerCollisions);
}

std::vector<Collider*> PhysicsSystem::overlapSphere(Vector3 center, float radiusUnits,
                                                    LayerMask layerMask,
                                                    bool includeTriggers) const {
    std::vector<Collider*> result;
    if (!(radiusUnits > 0) || !std::isfinite(radiusUnits)) {
        return result;
    }
    // Shape ids grow in the order colliders joined, and the world sorts by id.
    for (ShapeId shape : world_->overlapSphere(center, radiusUnits, layerMask, includeTriggers)) {
        result.push_back(byShape_.at(shape));
    }
    return result;
}

bool PhysicsSystem::raycast(Vector3 origin, Vector3 direction, float maxDistanceUnits,
                            LayerMask layerMask, bool includeTriggers, RaycastHit* hit) const {
    if (!(direction.lengthSquared() > 1e-10f) || !(maxDistanceUnits > 0) ||
        !std::isfinite(maxDistanceUnits)) {
        return false;
    }
    std::optional<ShapeHit> found =
        world_->raycast(origin, direction, maxDistanceUnits, layerMask, includeTriggers);
    if (!found) {
        return false;
    }
    if (hit != nullptr) {
        *hit = {byShape_.at(found->shape), found->point, found->normal, found->distanceUnits};
    }
    return true;
}

int PhysicsSystem::contactPairCount() const {
    return world_->contactPairCount();
}

void PhysicsSystem::beginFrame() {
    dispatcher_.setQuietScene(nullptr);
}

void PhysicsSystem::physicsStep(float stepSeconds) {
    assert(std::fabs(stepSeconds - world_->stepSeconds()) < 1e-6f &&
           "the physics world steps at the runtime's fixed step");
    (void)stepSeconds;
    pushTransforms();
    makeWaitingJoints();
    world_->step();
    pullTransforms();
    deliverWorldEvents();
    dispatcher_.run();
}

void PhysicsSystem::sceneUnloading(Scene& scene) {
    dispatcher_.setQuietScene(&scene);
}

void PhysicsSystem::report(nlohmann::json& section) const {
    section["bodies"] = rigidbodyCount();
    section["colliders"] = colliderCount();
    section["contactPairs"] = contactPairCount();
}

void PhysicsSystem::addBody(Rigidbody& body) {
    assert(body.system_ == nullptr && "the body already takes part");
    Transform& transform = body.transform();
    BodyDesc desc;
    desc.kind = body.isKinematic_ ? BodyKind::Kinematic : BodyKind::Dynamic;
    desc.massKg = body.mass_;
    desc.position = transform.position();
    desc.rotation = transform.rotation();
    desc.useGravity = body.useGravity_;
    desc.drag = body.drag_;
    desc.angularDrag = body.angularDrag_;
    body.system_ = this;
    body.body_ = world_->createBody(desc);
    body.placedPosition_ = desc.position;
    body.placedRotation_ = desc.rotation;
    body.placedChanges_ = transform.worldChangeCount();
    world_->setVelocity(body.body_, body.velocity_);
    world_->setAngularVelocity(body.body_, body.angularVelocity_);

    body.joinedDepth_ = depthOf(transform);
    if (static_cast<int>(bodiesByDepth_.size()) <= body.joinedDepth_) {
        bodiesByDepth_.resize(static_cast<std::size_t>(body.joinedDepth_) + 1);
    }
    bodiesByDepth_[static_cast<std::size_t>(body.joinedDepth_)].push(body);
    ++bodyCount_;

    // Colliders already in the world on its object or below it, which belonged to no body or to
    // one further up, move over.
    for (Collider* collider : body.gameObject().getComponentsInChildren<Collider>()) {
        if (collider->system_ == this && collider->body_ != &body &&
            nearestBody(*collider) == &body) {
            detach(*collider);
            attach(*collider);
        }
    }
    dispatcher_.run();
}

void PhysicsSystem::removeBody(Rigidbody& body) {
    breakJointsOf(body);
    const std::vector<Collider*> colliders = body.colliders_;
    for (Collider* collider : colliders) {
        detach(*collider);
    }
    world_->destroyBody(body.body_);
    body.body_ = {};
    body.system_ = nullptr;
    bodiesByDepth_[static_cast<std::size_t>(body.joinedDepth_)].erase(body);
    --bodyCount_;
    for (Collider* collider : colliders) {
        if (staysInWorld(*collider)) {
            attach(*collider);
        }
    }
    dispatcher_.run();
}

void PhysicsSystem::bodyKindChanged(Rigidbody& body) {
    // Triangle meshes cannot be simulated: they leave a body that turns dynamic and come back
    // when it turns kinematic again.
    std::vector<Collider*> meshes;
    for (Collider* collider : body.colliders_) {
        if (dynamic_cast<MeshCollider*>(collider) != nullptr) {
            removeShape(*collider);
            meshes.push_back(collider);
        }
    }
    world_->setBodyKind(body.body_, body.isKinematic_ ? BodyKind::Kinematic : BodyKind::Dynamic);
    for (Collider* mesh : meshes) {
        addShape(*mesh);
    }
    dispatcher_.run();
}

void PhysicsSystem::addCollider(Collider& collider) {
    assert(collider.system_ == nullptr && "the collider already takes part");
    collider.system_ = this;
    colliders_.push(collider);
    attach(collider);
    dispatcher_.run();
}

void PhysicsSystem::removeCollider(Collider& collider) {
    detach(collider);
    colliders_.erase(collider);
    collider.system_ = nullptr;
    dispatcher_.run();
}

void PhysicsSystem::rebuildCollider(Collider& collider) {
    removeShape(collider);
    addShape(collider);
    dispatcher_.run();
}

void PhysicsSystem::sphereRadiusChanged(SphereCollider& sphere) {
    const Vector3 scale = sphere.placedScale_;
    world_->setSphereRadius(sphere.shapeId_,
                            usableSize(sphere.radius() * std::max({scale.x, scale.y, scale.z})));
}

void PhysicsSystem::addJoint(Joint& joint) {
    assert(joint.system_ == nullptr && "the joint already takes part");
    // Made at the next step, so that code adding a joint can still set it up.
    joint.system_ = this;
    joints_.push_back(&joint);
}

void PhysicsSystem::removeJoint(Joint& joint) {
    if (joint.isJoined()) {
        world_->destroyJoint(joint.joint_);
        joint.joint_ = {};
    }
    std::erase(joints_, &joint);
    joint.system_ = nullptr;
}

Rigidbody* PhysicsSystem::nearestBody(const Collider& collider) const {
    for (const Transform* at = &collider.transform(); at != nullptr; at = at->parent()) {
        if (Rigidbody* body = at->gameObject().getComponent<Rigidbody>();
            body != nullptr && body->system_ == this) {
            return body;
        }
    }
    return nullptr;
}

void PhysicsSystem::attach(Collider& collider) {
    collider.body_ = nearestBody(collider);
    if (collider.body_ != nullptr) {
        collider.body_->colliders_.push_back(&collider);
    } else {
        const GameObject& object = collider.gameObject();
        staticColliders_.push(collider, {.transform = &object.transform(), .object = &object});
    }
    addShape(collider);
}

void PhysicsSystem::detach(Collider& collider) {
    removeShape(collider);
    if (collider.body_ != nullptr) {
        std::erase(collider.body_->colliders_, &collider);
        collider.body_ = nullptr;
    } else if (staticColliders_.contains(collider)) {
        // Not when its body left while it was on its way out too: it was then attached nowhere.
        staticColliders_.erase(collider);
    }
}

void PhysicsSystem::addShape(Collider& collider) {
    Transform& transform = collider.transform();
    const Vector3 scale = absolute(transform.lossyScale());
    ShapeDesc desc;
    if (!collider.describeShape(desc, scale)) {
        return;
    }
    Rigidbody* body = collider.body_;
    if (body != nullptr && desc.kind == ShapeKind::TriangleMesh && !body->isKinematic_) {
        std::fprintf(stderr,
                     "wakeline: %s: a mesh collider under a dynamic body collides with "
                     "nothing (make the body kinematic)\n",
                     collider.gameObject().path().c_str());
        return;
    }
    collider.placedScale_ = scale;
    collider.shapeOffset_ = Vector3::scale(collider.center_, transform.lossyScale());
    collider.shapeRotation_ = desc.localRotation;
    collider.placedLayer_ = collider.gameObject().layer();
    desc.id = nextShapeId_++;
    desc.isTrigger = collider.isTrigger_;
    desc.layer = collider.placedLayer_;

    BodyId target;
    if (body == nullptr) {
        BodyDesc statics;
        statics.kind = BodyKind::Static;
        statics.position = transform.position();
        statics.rotation = transform.rotation();
        target = world_->createBody(statics);
        collider.staticBody_ = target;
        collider.placedPosition_ = statics.position;
        collider.placedRotation_ = statics.rotation;
        collider.placedChanges_ = transform.worldChangeCount();
        // Placed anew: what the scan saw before no longer tells whether it is in place.
        if (staticColliders_.contains(collider)) {
            staticColliders_.dataOf(collider).layer = -1;
        }
        desc.localPosition = collider.shapeOffset_;
    } else {
        target = body->body_;
        if (&body->gameObject() == &collider.gameObject()) {
            collider.placedPosition_ = {};
            collider.placedRotation_ = {};
        } else {
            BodyFrame(body->transform())
                .relativePose(transform, collider.placedPosition_, collider.placedRotation_);
            collider.placedChanges_ = transform.worldChangeCount();
        }
        desc.localPosition =
            collider.placedPosition_ + collider.placedRotation_ * collider.shapeOffset_;
        desc.localRotation = collider.placedRotation_ * collider.shapeRotation_;
    }
    world_->addShape(target, desc);
    collider.shapeId_ = desc.id;
    byShape_[desc.id] = &collider;
}

void PhysicsSystem::removeShape(Collider& collider) {
    if (collider.shapeId_ == 0) {
        return;
    }
    world_->removeShape(collider.shapeId_);
    if (!collider.staticBody_.isEmpty()) {
        world_->destroyBody(collider.staticBody_);
        collider.staticBody_ = {};
    }
    // The ends name the collider: resolved before it is forgotten, delivered by the caller.
    deliverWorldEvents();
    byShape_.erase(collider.shapeId_);
    collider.shapeId_ = 0;
}

void PhysicsSystem::makeWaitingJoints() {
    for (Joint* joint : joints_) {
        tryMake(*joint);
    }
}

bool PhysicsSystem::tryMake(Joint& joint) {
    if (joint.isJoined()) {
        return true;
    }
    Rigidbody* own = joint.gameObject().getComponent<Rigidbody>();
    if (own == nullptr || own->system_ != this || own->isKinematic_) {
        return false;
    }
    // A connected body that was set but is gone (or not in the world yet) holds nothing.
    const bool wantsBody = joint.connectedBody.id().generation != 0;
    Rigidbody* other = joint.connectedBody.get();
    if (wantsBody && (other == nullptr || other->system_ != this || other == own)) {
        return false;
    }
    JointDesc desc;
    joint.describeJoint(desc);
    if (!(desc.axisOnA.lengthSquared() > 1e-10f)) {
        desc.axisOnA = Vector3::right();
    }
    desc.bodyA = own->body_;
    desc.bodyB = other != nullptr ? other->body_ : BodyId{};
    desc.anchorOnA = Vector3::scale(joint.anchor, own->transform().lossyScale());
    desc.connectedBodiesCollide = joint.enableCollision;
    joint.joint_ = world_->createJoint(desc);
    return true;
}

void PhysicsSystem::breakJointsOf(const Rigidbody& body) {
    for (Joint* joint : joints_) {
        if (!joint->isJoined()) {
            continue;
        }
        const bool own = joint->gameObject().getComponent<Rigidbody>() == &body;
        if (own || joint->connectedBody.get() == &body) {
            world_->destroyJoint(joint->joint_);
            joint->joint_ = {};
        }
    }
}

void PhysicsSystem::pushTransforms() {
    auto followLayer = [&](Collider& collider, const GameObject& object) {
        const int layer = object.layer();
        if (layer != collider.placedLayer_) {
            world_->setShapeLayer(collider.shapeId_, layer);
            collider.placedLayer_ = layer;
        }
    };
    // A pose is looked at only when its transform's world change count moved, and handed to the
    // world only when it differs from what the world has. Transforms are reached through the
    // objects (inline) rather than Component::transform(): each step visits about a hundred.
    forEachBody([&](Rigidbody& body) {
        const GameObject& bodyObject = body.gameObject();
        const Transform& transform = bodyObject.transform();
        // Handed over together with the shapes that moved on the body, in one update of the world.
        std::optional<BodyPose> placement;
        placeWhenMoved(transform, body.placedChanges_, body.placedPosition_, body.placedRotation_,
                       [&](Vector3 position, Quaternion rotation) {
                           placement = BodyPose{position, rotation};
                       });
        std::optional<BodyFrame> frame;
        for (Collider* collider : body.colliders_) {
            if (collider->shapeId_ == 0) {
                continue;
            }
            const GameObject& object = collider->gameObject();
            // A layer change rebuilds the body where it stands: it is placed first, as it was.
            if (placement && object.layer() != collider->placedLayer_) {
                world_->setBodyTransform(body.body_, placement->position, placement->rotation);
                placement.reset();
            }
            followLayer(*collider, object);
            const Transform& own = object.transform();
            if (&object == &bodyObject || own.worldChangeCount() == collider->placedChanges_) {
                continue;
            }
            if (!frame) {
                frame.emplace(transform);
            }
            Vector3 localPosition;
            Quaternion localRotation;
            frame->relativePose(own, localPosition, localRotation);
            collider->placedChanges_ = own.worldChangeCount();
            if (localPosition != collider->placedPosition_ ||
                localRotation != collider->placedRotation_) {
                collider->placedPosition_ = localPosition;
                collider->placedRotation_ = localRotation;
                movedShapes_.push_back({collider->shapeId_,
                                        localPosition + localRotation * collider->shapeOffset_,
                                        localRotation * collider->shapeRotation_});
            }
        }
        if (!movedShapes_.empty()) {
            world_->moveBody(body.body_, placement ? &*placement : nullptr, movedShapes_);
            movedShapes_.clear();
        } else if (placement) {
            world_->setBodyTransform(body.body_, placement->position, placement->rotation);
        }
    });
    // Most static colliders neither move nor change layers: the scan reads what tells it so from
    // its own rows, and reaches for a collider only when something changed.
    for (auto& row : staticColliders_.squeezedRows()) {
        StaticSeen& seen = row.data;
        if (seen.transform->worldChangeCount() == seen.changes &&
            seen.object->layer() == seen.layer) {
            continue;
        }
        Collider& collider = *row.item;
        if (collider.shapeId_ != 0) {
            followLayer(collider, *seen.object);
            placeWhenMoved(*seen.transform, collider.placedChanges_, collider.placedPosition_,
                           collider.placedRotation_, [&](Vector3 position, Quaternion rotation) {
                               world_->setBodyTransform(collider.staticBody_, position, rotation);
                           });
        }
        seen.changes = seen.transform->worldChangeCount();
        seen.layer = seen.object->layer();
    }
}

void PhysicsSystem::pullTransforms() {
    forEachBody([&](Rigidbody& body) {
        // A sleeping body has not moved.
        if (body.isKinematic_ || world_->isSleeping(body.body_)) {
            return;
        }
        Transform& transform = body.gameObject().transform();
        transform.setPositionAndRotation(world_->bodyPosition(body.body_),
                                         world_->bodyRotation(body.body_));
        // What the transform holds after its own arithmetic, so that the next push sees no move.
        body.placedPosition_ = transform.position();
        body.placedRotation_ = transform.rotation();
        body.placedChanges_ = transform.worldChangeCount();
    });
}

void PhysicsSystem::deliverWorldEvents() {
    dispatcher_.enqueue(world_->takeContactEvents(), byShape_);
}

PhysicsSystem& physics() {
    PhysicsSystem* system = Runtime::current().system<PhysicsSystem>();
    assert(system != nullptr && "no physics system: call registerPhysicsModule");
    return *system;
}

}  // namespace wakeline
