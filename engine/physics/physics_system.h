#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/engine_system.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact_dispatcher.h"
#include "engine/physics/join_order_list.h"
#include "engine/physics/layer_collision_matrix.h"
#include "engine/physics/physics_handles.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_pose.h"

namespace wakeline {

class GameObject;
class Joint;
class PhysicsWorld;
class Rigidbody;
class SphereCollider;

// The physics of the loaded scenes: Rigidbody, Collider and Joint components take part while
// they are enabled on active objects, and join the world at once (queries see them straight
// away). Each physics step of the runtime:
//   1. poses set on transforms are taken over: kinematic bodies move there over the step,
//      static colliders and dynamic bodies are placed there; colliders on child objects follow
//      their objects on the body; layer changes are taken over too;
//   2. joints waiting for their bodies are made;
//   3. the world advances by one step of 0.02 s;
//   4. dynamic bodies write their poses into their transforms;
//   5. contact and trigger begins and ends are delivered, sorted by collider pair (colliders in
//      the order they joined), each to the behaviours of the two colliders' objects and, where
//      a collider sits on another object than its body, of the body's object: onCollisionBegin /
//      onCollisionEnd with what was touched, onTriggerBegin / onTriggerEnd with the other
//      collider. A pair begins once however many points it has, and ends when the colliders
//      part, or at once when either leaves the world (disabled, deactivated, destroyed).
// Pairs are reported whenever at least one side has a body, kinematic included. Everything runs
// on the main thread, and the same inputs give the same results.
class PhysicsSystem final : public EngineSystem {
  public:
    std::string_view name() const override { return "PhysicsSystem"; }
    FrameStage stage() const override { return FrameStage::physics; }
    PhysicsSystem();
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    // (0, -9.81, 0) until set.
    Vector3 gravity() const;
    void setGravity(Vector3 acceleration);
    const LayerCollisionMatrix& layerCollisionMatrix() const;
    void setLayerCollisionMatrix(const LayerCollisionMatrix& matrix);
    // Project settings from content, every key optional:
    //   {"gravity": [0, -9.81, 0], "ignoredLayerPairs": [[9, 10], [10, 10]]}
    // Bad values throw ContentError "fileName: /json/path: cause" and change nothing.
    void applySettings(const nlohmann::json& settings, const std::string& fileName);

    // Queries see colliders added and removed at once, and other changes (poses set on
    // transforms, layers) from the next step on.
    //
    // The colliders on layers in layerMask that overlap the sphere, in the order they joined.
    std::vector<Collider*> overlapSphere(Vector3 center, float radiusUnits,
                                         LayerMask layerMask = allLayers,
                                         bool includeTriggers = true) const;
    // Whether the ray meets a collider on a layer in layerMask within maxDistance; the first one
    // met goes to hit when given. A ray starting inside a collider does not meet that collider.
    // A zero direction or a distance that is not above zero meets nothing.
    bool raycast(Vector3 origin, Vector3 direction, float maxDistanceUnits, LayerMask layerMask,
                 bool includeTriggers, RaycastHit* hit = nullptr) const;

    int rigidbodyCount() const { return bodyCount_; }
    int colliderCount() const { return colliders_.size(); }
    // Collider pairs touching after the latest step.
    int contactPairCount() const;

    void beginFrame() override;
    void physicsStep(float stepSeconds) override;
    void sceneUnloading(Scene& scene) override;
    std::string reportName() const override { return "physics"; }
    void report(nlohmann::json& section) const override;

  private:
    friend class Collider;
    friend class Joint;
    friend class Rigidbody;
    friend class SphereCollider;

    void addBody(Rigidbody& body);
    void removeBody(Rigidbody& body);
    void bodyKindChanged(Rigidbody& body);
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    void rebuildCollider(Collider& collider);
    void sphereRadiusChanged(SphereCollider& sphere);
    void addJoint(Joint& joint);
    void removeJoint(Joint& joint);
    PhysicsWorld& world() const { return *world_; }

    // The body a collider belongs to now: the nearest one on its object or an ancestor.
    Rigidbody* nearestBody(const Collider& collider) const;
    void attach(Collider& collider);
    void detach(Collider& collider);
    void addShape(Collider& collider);
    void removeShape(Collider& collider);
    void makeWaitingJoints();
    bool tryMake(Joint& joint);
    void breakJointsOf(const Rigidbody& body);
    // Parents before children (by their depth when they joined), each depth in join order.
    template <typename Visit>
    void forEachBody(Visit visit) const {
        for (const auto& depth : bodiesByDepth_) {
            depth.forEach(visit);
        }
    }
    void pushTransforms();
    void pullTransforms();
    // Delivers the world's pending events (or queues them while a delivery runs).
    void deliverWorldEvents();

    std::unique_ptr<PhysicsWorld> world_;
    ContactDispatcher dispatcher_;
    // Bodies by their depth in the hierarchy when they joined, so that writing poses back after a
    // step never moves a body that was already written. Thousands of bodies and colliders go at a
    // teardown: each leaves in constant time.
    std::vector<JoinOrderList<Rigidbody, &Rigidbody::depthSlot_>> bodiesByDepth_;
    int bodyCount_ = 0;
    // What the scan for moves saw of a static collider's object when it last looked at it in
    // full: while its transform's change count and its layer stay so, the collider is passed by.
    struct StaticSeen {
        const Transform* transform = nullptr;
        const GameObject* object = nullptr;
        std::uint32_t changes = 0;
        // Not a layer: the collider is looked at in full on the next scan.
        int layer = -1;
    };
    JoinOrderList<Collider, &Collider::staticSlot_, StaticSeen> staticColliders_;
    JoinOrderList<Collider, &Collider::allSlot_> colliders_;
    std::vector<Joint*> joints_;
    std::unordered_map<ShapeId, Collider*> byShape_;
    // The shapes of one body that moved on it in this push, kept between pushes.
    std::vector<ShapePose> movedShapes_;
    ShapeId nextShapeId_ = 1;
};

// The physics system of the current runtime; asserts that registerPhysicsModule added it.
PhysicsSystem& physics();

}  // namespace wakeline
