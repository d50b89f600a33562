#pragma once

namespace wakeline {

struct EngineContext;

// Adds the physics components (Rigidbody, SphereCollider, BoxCollider, CapsuleCollider,
// MeshCollider, CharacterJoint, HingeJoint, FixedJoint) to the registry and the PhysicsSystem to
// the runtime, with the project settings of content/physics.json when that file exists (see
// PhysicsSystem::applySettings; a bad file throws ContentError).
void registerPhysicsModule(EngineContext& context);

}  // namespace wakeline
