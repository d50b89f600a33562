/*
 * Turns the textual names of parts inside an object tree into pointers, and maps a part of one
 * tree to the same place in its copy. The two name look-ups split each key into a name and an
 * optional index, then share one picking routine that either returns a single match or writes a
 * reason. They prefix that reason with the object it concerns, so the text reads as a sentence.
 * The mapping to a copy uses no names, only positions, and so relies on both trees having the same
 * shape.
 */
#include "engine/content/instance_lookup.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/reflect/component_registry.h"

namespace wakeline {

namespace {

// "Name[2]" -> ("Name", 2); "Name" -> ("Name", -1). False when the brackets do not hold a
// non-negative whole number.
bool splitIndex(std::string_view key, std::string_view& name, int& index) {
    name = key;
    // -1 stands for "no index given", which pick treats differently from an explicit 0: "Coin"
    // must be unique, while "Coin[0]" may have siblings of that name.
    index = -1;
    if (key.empty() || key.back() != ']') {
        return true;
    }
    const std::size_t open = key.rfind('[');
    if (open == std::string_view::npos) {
        return false;
    }
    // The 2 taken off is for the two brackets: "Coin[2]" has size 7 and open 4, so one character,
    // "2", is taken from position 5.
    const std::string_view digits = key.substr(open + 1, key.size() - open - 2);
    auto [end, problem] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // The end check refuses "2x", where from_chars stops early without an error. The sign check
    // refuses "-1", which would otherwise pass for a key without an index.
    if (digits.empty() || problem != std::errc() || end != digits.data() + digits.size() ||
        index < 0) {
        return false;
    }
    name = key.substr(0, open);
    return true;
}

// Picks the index-th of the candidates that fit (index -1: the only one), or says why it
// cannot. Counted and picked in one walk, with no list gathered and no message words put
// together: a load looks up thousands of parts, and nearly every look-up finds its part.
template <class T, class Candidates, class Fits>
T* pick(const Candidates& candidates, Fits fits, std::string_view name, int index, const char* what,
        const char* whatPlural, std::string& error) {
    std::size_t count = 0;
    T* found = nullptr;
    for (const auto& candidate : candidates) {
        if (T* fitting = fits(candidate)) {
            // Without an index the first fit is kept, but the walk goes on, because count must
            // show whether that fit was the only one.
            if (static_cast<int>(count) == std::max(index, 0)) {
                found = fitting;
            }
            ++count;
        }
    }
    // With three fits, index 2 returns the third, index -1 is refused as ambiguous, and index 3
    // leaves found null and reports "has only 3". The error text is written only on failure.
    if (found != nullptr && (index >= 0 || count == 1)) {
        return found;
    }
    const std::string quoted = '"' + std::string(name) + '"';
    if (count == 0) {
        error = std::string("has no ") + what + " " + quoted;
    } else if (index < 0 && count > 1) {
        error =
            "has " + std::to_string(count) + " " + whatPlural + " " + quoted + "; say which with ";
        error += std::string(name) + "[0] to " + std::string(name) + "[";
        error += std::to_string(count - 1) + "]";
    } else {
        error = "has only " + std::to_string(count) + " " + (count == 1 ? what : whatPlural) + " ";
        error += quoted;
    }
    return nullptr;
}

int positionOf(const Transform& child) {
    const auto& siblings = child.parent()->children();
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), &child) - siblings.begin());
}

}  // namespace

GameObject* findInstanceChild(GameObject& root, std::string_view path, std::string& error) {
    GameObject* current = &root;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        // Cuts the step off the front: "Rig/SteeringPivot" leaves "SteeringPivot", and the last
        // step leaves an empty path, which ends the loop. A leading or doubled slash yields an
        // empty step, refused below.
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        std::string_view name;
        int index = -1;
        if (step.empty() || !splitIndex(step, name, index)) {
            error = '"' + std::string(step) + '"';
            error += " is not a child name or Name[index]";
            return nullptr;
        }
        GameObject* found = pick<GameObject>(
            current->transform().children(),
            [name](Transform* child) {
                return child->gameObject().name() == name ? &child->gameObject() : nullptr;
            },
            name, index, "child", "children", error);
        if (found == nullptr) {
            // pick supplies only the second half of the sentence, so the result reads: the
            // instance has no child "Rig".
            error =
                (current == &root ? std::string("the instance") : "\"" + current->name() + "\"") +
                " " + error;
            return nullptr;
        }
        current = found;
    }
    return current;
}

Component* findInstanceComponent(GameObject& object, std::string_view key,
                                 const ComponentRegistry& registry, std::string& error) {
    std::string_view typeName;
    int index = -1;
    if (!splitIndex(key, typeName, index)) {
        error = '"' + std::string(key) + '"';
        error += " is not a component type or Type[index]";
        return nullptr;
    }
    Component* found = pick<Component>(
        object.components(),
        [&registry, typeName](const auto& component) -> Component* {
            // A component whose type the registry does not know fits no key, and the name must
            // match exactly.
            const ComponentType* type = registry.typeOf(*component);
            return type != nullptr && type->name == typeName ? component.get() : nullptr;
        },
        typeName, index, "component", "components", error);
    if (found == nullptr) {
        error = '"' + object.name() + "\" " + error;
    }
    return found;
}

ReferenceTarget counterpartIn(const GameObject& original, GameObject& copy,
                              const ReferenceTarget& target) {
    // Positions are gathered from the target upwards and replayed backwards. A target that is
    // child 0 of the original's child 1 gives {0, 1}, so the copy is walked through child 1, then
    // child 0. If the target is the original itself, the list is empty and the result is copy.
    std::vector<int> positions;
    for (const GameObject* walk = target.object; walk != &original;
         walk = &walk->transform().parent()->gameObject()) {
        assert(walk->transform().parent() && "the target lies inside the original");
        positions.push_back(positionOf(walk->transform()));
    }
    GameObject* object = &copy;
    for (auto position = positions.rbegin(); position != positions.rend(); ++position) {
        object = &object->transform().child(*position)->gameObject();
    }
    ReferenceTarget result{object, nullptr};
    if (target.component != nullptr) {
        const auto& components = target.object->components();
        for (std::size_t index = 0; index < components.size(); ++index) {
            // The component is recognised by address, and its index is then used in the copy's
            // list, so both objects must hold their components in the same order.
            if (components[index].get() == target.component) {
                result.component = object->components()[index].get();
            }
        }
    }
    return result;
}

}  // namespace wakeline
