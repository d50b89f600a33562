/*
 * Sets up physics for an engine context in two stages. A PhysicsSystem is built and configured
 * while only this function holds it, then the component types go into the registry and the runtime
 * takes the system over. Whatever throws during the settings stage destroys the local system on
 * the way out.
 */
#include "engine/physics/physics_module.h"

#include <filesystem>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/content/engine_context.h"
#include "engine/core/content_error.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace wakeline {

namespace {

constexpr const char* settingsPath = "physics.json";

}  // namespace

void registerPhysicsModule(EngineContext& context) {
    // Settings first: a bad file leaves the context as it was.
    auto system = std::make_unique<PhysicsSystem>();
    const std::filesystem::path file = context.assets.resolve(settingsPath);
    // Without the file the system keeps the gravity and layer matrix it was constructed with.
    if (std::filesystem::exists(file)) {
        const std::string name = "content/" + std::string(settingsPath);
        nlohmann::json settings;
        try {
            // Only syntax errors are translated here; wrong values surface from applySettings,
            // which gets the same name for its messages.
            settings = nlohmann::json::parse(readFileText(file, name));
        } catch (const nlohmann::json::parse_error& error) {
            throw ContentError(name + ": not valid JSON: " + error.what());
        }
        system->applySettings(settings, name);
    }

    context.registry.add<Rigidbody>("Rigidbody");
    context.registry.add<SphereCollider>("SphereCollider");
    context.registry.add<BoxCollider>("BoxCollider");
    context.registry.add<CapsuleCollider>("CapsuleCollider");
    context.registry.add<MeshCollider>("MeshCollider");
    context.registry.add<CharacterJoint>("CharacterJoint");
    context.registry.add<HingeJoint>("HingeJoint");
    context.registry.add<FixedJoint>("FixedJoint");
    // The move leaves the local pointer null, so any further setup of the system belongs above
    // this line.
    context.runtime.addSystem(std::move(system));
}

}  // namespace wakeline
