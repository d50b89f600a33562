/*
 * Gives tests a base and a derived behaviour whose fields and operations are registered by name
 * through a static reflect function. The operations leave their effect in pokes and lastWord, so a
 * test can see which ran and with what argument. Those two members are not registered as fields.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/reflect/operation_binding.h"
#include "engine/reflect/type_builder.h"

namespace wakeline::testing {

// The numbers skip 2, so value and position differ: cube is third in the list but has the value 3.
enum class Shape { sphere = 0, capsule = 1, cube = 3 };

// A behaviour with one field of every kind content can set.
class Sample : public Behaviour {
  public:
    bool flag = false;
    // Starts non-zero, so a field left alone can be told from one set to 0.
    int count = 3;
    float speed = 1.5f;
    std::string label = "default";
    Vector3 offset{};
    Quaternion turn{};
    Color tint{};
    Shape shape = Shape::cube;
    Handle<GameObject> target;
    Handle<Transform> anchor;
    Handle<Sample> peer;
    std::vector<Handle<GameObject>> items;
    std::vector<OperationBinding> onPoke;
    int pokes = 0;
    std::string lastWord;

    void Poke() { ++pokes; }
    void Say(std::string word) { lastWord = std::move(word); }
    // Shares its counter with Poke: one Poke and then Add(5) leave pokes at 6.
    void Add(int amount) { pokes += amount; }

    static void reflect(TypeBuilder<Sample>& type) {
        type.field("flag", &Sample::flag)
            .field("count", &Sample::count)
            .field("speed", &Sample::speed)
            .field("label", &Sample::label)
            .field("offset", &Sample::offset)
            .field("turn", &Sample::turn)
            .field("tint", &Sample::tint)
            .field("shape", &Sample::shape)
            .field("target", &Sample::target)
            .field("anchor", &Sample::anchor)
            .field("peer", &Sample::peer)
            .field("items", &Sample::items)
            .field("onPoke", &Sample::onPoke)
            .operation("Poke", &Sample::Poke)
            .operation("Say", &Sample::Say)
            .operation("Add", &Sample::Add);
    }
};

// A derived type that inherits its base's fields.
class DerivedSample : public Sample {
  public:
    float extra = 0;
    static void reflect(TypeBuilder<DerivedSample>& type) {
        type.base<Sample>().field("extra", &DerivedSample::extra);
    }
};

}  // namespace wakeline::testing
