#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace wakeline {

class Scene;

// A part of the engine that the runtime drives at fixed stages of every frame (physics, animation,
// audio, interface, rendering). Modules add theirs to the runtime; systems are called in the
// order they were added. See Runtime::runFrame for where each hook sits in the frame.
class EngineSystem {
  public:
    virtual ~EngineSystem() = default;

    // Stage 1: input for the frame is latched.
    virtual void beginFrame() {}
    // Stage 1, after every system's beginFrame: the interface routes the pointer to widgets.
    virtual void routeInput() {}
    // Stage 3, once per physics step after the behaviours' physics-step hooks: simulate and
    // deliver contacts.
    virtual void physicsStep(float stepSeconds) { (void)stepSeconds; }
    // After stage 6 (timed sequences), before the late per-frame hooks: animation, particles,
    // audio. Times are the frame's scaled and unscaled seconds.
    virtual void afterUpdate(float deltaSeconds, float unscaledDeltaSeconds) {
        (void)deltaSeconds;
        (void)unscaledDeltaSeconds;
    }
    // Stage 8, after the before-render notification: draw (desktop) and image effects.
    virtual void render() {}
    // A scene is about to be torn down (its objects still exist).
    virtual void sceneUnloading(Scene& scene) { (void)scene; }

    // A section of the runner's report; an empty name means none.
    virtual std::string reportName() const { return {}; }
    virtual void report(nlohmann::json& section) const { (void)section; }
};

}  // namespace wakeline
