#pragma once

#include <nlohmann/json_fwd.hpp>

#include "engine/core/object.h"

namespace wakeline {

class GameObject;
class Transform;
class Runtime;

// A part of a scene object. Lifecycle order, per component, as the runtime drives it:
//   awake (first activation) -> onEnable -> [start before its first frame] -> ... -> onDisable
//   -> onDestroy. Deactivation sends onDisable, reactivation onEnable again.
class Component : public Object {
  public:
    ~Component() override = default;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    Runtime& runtime() const;

    // A Behaviour: answered from a flag, as the runtime asks it of every component it wakes
    // and destroys.
    bool isBehaviour() const { return isBehaviour_; }

    // Extra state for the runner's report and debugging, beyond the reflected fields.
    virtual void reportState(nlohmann::json& out) const;

  protected:
    // Component hooks the runtime calls; behaviours add the per-frame ones.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    // Enabled on its own account: Behaviour overrides this with its enabled flag.
    virtual bool isSelfEnabled() const { return true; }

  private:
    friend class GameObject;
    friend class Runtime;
    friend class Behaviour;
    GameObject* gameObject_ = nullptr;
    bool isBehaviour_ = false;
    bool awoken_ = false;
    bool enableSent_ = false;  // onEnable delivered and not yet matched by onDisable
};

}  // namespace wakeline
