#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/physics/physics_system.h"
#include "engine/reflect/type_builder.h"
#include "tests/engine/content/content_fixture.h"

namespace wakeline::testing {

// Writes every contact and trigger hook its object receives into the fixture's log, as
// "Rider: begin Rock" (solid, naming the other collider's object), "Rider: begin Rock at Head"
// (when the touched collider of this side is on another object, as for a body's child) and
// "Rider: trigger begin Gate".
class ContactLog : public Behaviour {
  public:
    static void reflect(TypeBuilder<ContactLog>& type) { (void)type; }

    std::vector<std::string>* lines = nullptr;
    // The last solid contact that began, as it was delivered.
    Collision lastBegin;

    void onCollisionBegin(const Collision& collision) override;
    void onCollisionEnd(const Collision& collision) override;
    void onTriggerBegin(Collider& other) override;
    void onTriggerEnd(Collider& other) override;

  private:
    void write(const std::string& what, const Collision& collision);
};

// An engine with the physics module over a scratch content folder. Scenes are stepped one
// physics step per frame.
class PhysicsSceneFixture : public ContentFixture {
  protected:
    PhysicsSceneFixture();

    // Writes the scene, loads it and connects every ContactLog to log.
    void loadPhysicsScene(const std::string& objectsJson);
    // Runs frames of exactly one physics step each; returns what was logged since the last
    // step or taken().
    std::vector<std::string> step(int frames = 1);
    std::vector<std::string> taken() { return std::exchange(contactLines, {}); }
    PhysicsSystem& system();
    GameObject& object(const std::string& path);
    template <class T>
    T& component(const std::string& path) {
        T* found = object(path).getComponent<T>();
        EXPECT_NE(found, nullptr) << path;
        return *found;
    }

    std::vector<std::string> contactLines;
};

}  // namespace wakeline::testing
