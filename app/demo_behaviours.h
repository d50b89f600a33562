#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/reflect/type_builder.h"

namespace wakeline {

class ComponentRegistry;

// Behaviours of the runner's demo scene, which shows the engine at work before any game scene:
// a repeating timer that copies a template, and a timed sequence that blinks an object.

// Every Period game seconds copies Template beside itself, Limit times in all.
class DemoSpawner : public Behaviour {
  public:
    Handle<GameObject> Template;
    float Period = 1;
    int Limit = 3;
    float Spacing = 2;
    int Spawned = 0;

    static void reflect(TypeBuilder<DemoSpawner>& type);
    void start() override;

  private:
    void spawn();
};

// Switches Target off and on every Seconds of game time, Blinks times, then stays on.
class DemoBlinker : public Behaviour {
  public:
    Handle<GameObject> Target;
    float Seconds = 0.5f;
    int Blinks = 4;
    int Done = 0;

    static void reflect(TypeBuilder<DemoBlinker>& type);
    void start() override;

  private:
    Routine blink();
};

// Removes its own object Lifetime game seconds after its first frame.
class DemoLifetime : public Behaviour {
  public:
    float Lifetime = 2.5f;

    static void reflect(TypeBuilder<DemoLifetime>& type);
    void start() override;
};

void registerDemoBehaviours(ComponentRegistry& registry);

}  // namespace wakeline
