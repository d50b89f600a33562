#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wakeline {

class ComponentRegistry;
class GameObject;
class Runtime;

// Finds the widget a target names, among the loaded scenes (input scripts, the autoplay and the
// desktop's keyboard play press widgets by these names):
//   "Canvas/MainPanel/Play"  an object path from a scene root;
//   "@Class.Field"           the object a reference field of a Class behaviour points to;
//   "#Class.Operation"       the widget whose click or pointer binding calls that operation of a
//                            Class behaviour.
// Where several objects fit, one that is active in the hierarchy wins. Null when none fits yet.
GameObject* findWidgetTarget(const Runtime& runtime, const ComponentRegistry& registry,
                             std::string_view target);
// Every object the target fits, in scene order (tutorial panels each with their own button).
std::vector<GameObject*> findWidgetTargets(const Runtime& runtime,
                                           const ComponentRegistry& registry,
                                           std::string_view target);
// The same for several targets at once, in their order: one pass over the scenes serves them
// all, so a caller that presses several controls looks through a scene once.
std::vector<std::vector<GameObject*>> findWidgetTargets(
    const Runtime& runtime, const ComponentRegistry& registry,
    const std::vector<std::string_view>& targets);

// The first candidate active in the hierarchy, else the first; null for none.
GameObject* firstActive(const std::vector<GameObject*>& candidates);

// Why a target can never be found ("" when it may be): a malformed target, or a class or
// member that is not registered.
std::string checkWidgetTarget(const ComponentRegistry& registry, std::string_view target);

}  // namespace wakeline
