/*
 * Sets three timed behaviours going from their start(): a repeating call that lays copies in a
 * row, a coroutine that toggles an object, and a delayed destroy.
 */
#include "app/demo_behaviours.h"

#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/reflect/component_registry.h"
#include "engine/reflect/instantiate.h"

namespace wakeline {

void DemoSpawner::reflect(TypeBuilder<DemoSpawner>& type) {
    type.field("Template", &DemoSpawner::Template)
        .field("Period", &DemoSpawner::Period)
        .field("Limit", &DemoSpawner::Limit)
        .field("Spacing", &DemoSpawner::Spacing)
        .field("Spawned", &DemoSpawner::Spawned);
}

void DemoSpawner::start() {
    if (Period > 0) {
        invokeRepeating([this] { spawn(); }, Period, Period);
    }
}

void DemoSpawner::spawn() {
    // The call after the last copy stops the timer: with Limit 3, the fourth finds Spawned at 3.
    if (Spawned >= Limit || !Template) {
        cancelInvoke();
        return;
    }
    // Counting from one keeps the first copy off the spawner: Spacing 2 gives offsets of 2, 4 and
    // 6.
    Vector3 position =
        transform().position() + transform().right() * (Spacing * static_cast<float>(Spawned + 1));
    GameObject& copy = instantiate(*Template, position, transform().rotation());
    copy.setName(Template->name() + " " + std::to_string(Spawned + 1));
    ++Spawned;
}

void DemoBlinker::reflect(TypeBuilder<DemoBlinker>& type) {
    type.field("Target", &DemoBlinker::Target)
        .field("Seconds", &DemoBlinker::Seconds)
        .field("Blinks", &DemoBlinker::Blinks)
        .field("Done", &DemoBlinker::Done);
}

void DemoBlinker::start() {
    startRoutine(blink());
}

Routine DemoBlinker::blink() {
    while (Done < Blinks && Target) {
        co_await waitSeconds(Seconds);
        // Target may have gone during the wait, so it is tested again.
        if (!Target) {
            break;
        }
        Target->setActive(!Target->activeSelf());
        // Counted on the return to active: a Target that starts on takes two waits a blink, so 4
        // blinks at 0.5 seconds last about 4 seconds.
        if (Target->activeSelf()) {
            ++Done;
        }
    }
}

void DemoLifetime::reflect(TypeBuilder<DemoLifetime>& type) {
    type.field("Lifetime", &DemoLifetime::Lifetime);
}

void DemoLifetime::start() {
    runtime().destroy(gameObject(), Lifetime);
}

void registerDemoBehaviours(ComponentRegistry& registry) {
    registry.add<DemoSpawner>("DemoSpawner");
    registry.add<DemoBlinker>("DemoBlinker");
    registry.add<DemoLifetime>("DemoLifetime");
}

}  // namespace wakeline
