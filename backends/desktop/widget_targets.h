#pragma once

#include <string_view>

namespace wakeline {
class ComponentRegistry;
class GameObject;
class Runtime;
}  // namespace wakeline

namespace wakeline::desktop {

// The object a widget target names, among the active objects of the loaded scenes; null when
// none is active (the panel is not showing) or the target is malformed:
//   "Canvas/MainPanel/Play"  an object path from a scene root;
//   "@Class.Field"           the object a reference field of an active Class behaviour points to;
//   "#Class.Operation"       the first active widget with a binding (a click, a pointer-down or
//                            pointer-up binding, any operation-binding list) that calls that
//                            operation of a Class behaviour.
GameObject* findWidgetTarget(const Runtime& runtime, const ComponentRegistry& registry,
                             std::string_view target);

}  // namespace wakeline::desktop
