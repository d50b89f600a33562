#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace wakeline {

class Scene;

// Where a system's work sits in the frame, in frame order. Every hook calls the systems in the
// order they were added, so the runtime takes them in stage order only: a system of an earlier
// stage added after one of a later stage is refused (SystemOrderError). Systems of one stage may
// come in any order.
enum class FrameStage {
    input,      // latches the frame's keys, pointer and touches (beginFrame)
    interface,  // routes the latched input to widgets and gestures (routeInput)
    physics,    // steps the simulation and delivers contacts
    animation,  // poses the animated objects, after the behaviours' updates
    particles,  // moves particles, which follow the poses
    audio,      // mixes the frame's sound, which follows the poses
    services,   // the platform's stand-in services with clocks of their own (ads, analytics)
    render,     // draws the frame
    frameEnd,   // destroyed objects go, a requested scene switches (sceneUnloading)
};

// "input", "interface", ... as in the enum.
std::string_view frameStageName(FrameStage stage);

// A system added out of stage order: a programmer error in the module registration order, found
// when the program starts.
class SystemOrderError : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

// A part of the engine that the runtime drives at fixed stages of every frame (physics, animation,
// audio, interface, rendering). Modules add theirs to the runtime; systems are called in the
// order they were added, which must follow their stages. See Runtime::runFrame for where each
// hook sits in the frame.
class EngineSystem {
  public:
    virtual ~EngineSystem() = default;

    // The system's class name, for messages.
    virtual std::string_view name() const = 0;
    virtual FrameStage stage() const = 0;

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
