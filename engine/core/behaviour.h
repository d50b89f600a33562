#pragma once

#include <cstddef>
#include <functional>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace wakeline {

struct Collision;     // defined by engine/physics
class Collider;       // defined by engine/physics
class RenderTexture;  // defined by engine/render

// A component with an enabled flag and the per-frame hooks. Game classes derive from it.
// The runtime calls, each only while the behaviour is enabled and its object active in the
// hierarchy: start (once, before its first frame), update (every frame, in creation order),
// physicsStep (every physics step, once started), lateUpdate (after timed sequences),
// contact and trigger hooks (after each physics step), onPreRender and onRenderImage (on a
// camera's object only).
class Behaviour : public Component {
  public:
    Behaviour() { isBehaviour_ = true; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled and on an object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Runs the routine at once up to its first wait; it is resumed in the timed-sequence stage of
    // later frames and ends when this behaviour's object is deactivated or destroyed.
    void startRoutine(Routine routine);
    // Ends every routine this behaviour started.
    void stopAllRoutines();
    // Calls action every periodSeconds of game time; the first call after delaySeconds (0: in this
    // frame's timed-sequence stage). A long frame makes several calls, one per period due.
    void invokeRepeating(std::function<void()> action, float delaySeconds, float periodSeconds);
    // Cancels every repeating timer of this behaviour.
    void cancelInvoke();

    // The per-frame hooks a class does not override cost nothing after their first call: the
    // default tells the runtime, which stops calling it for this behaviour. So an override never
    // calls the default (Behaviour::update()), which would stop the calls of the override too.
    virtual void start() {}
    virtual void update();
    virtual void physicsStep();
    virtual void lateUpdate();
    virtual void onCollisionBegin(const Collision&) {}
    virtual void onCollisionEnd(const Collision&) {}
    virtual void onTriggerBegin(Collider&) {}
    virtual void onTriggerEnd(Collider&) {}
    virtual void onPreRender() {}
    // Image effect: draw source into destination (one full-screen pass through a material).
    virtual void onRenderImage(RenderTexture& source, RenderTexture& destination);

  protected:
    bool isSelfEnabled() const override { return enabled_; }
    // For an update that has nothing to do until something starts it again (a fade): the frame
    // loop leaves this behaviour out from the next frame on, until resumeUpdate brings it back,
    // in its place in the creation order, from the frame after that call.
    void pauseUpdate() { leftEmpty(updateHook); }
    void resumeUpdate();

  private:
    friend class Runtime;
    static constexpr std::size_t noSlot = static_cast<std::size_t>(-1);
    // The per-frame hooks, as bits of the runtime's record of those a behaviour leaves empty.
    enum Hook : unsigned char { updateHook = 1, physicsStepHook = 2, lateUpdateHook = 4 };
    void leftEmpty(Hook hook);
    bool enabled_ = true;
    bool started_ = false;
    std::size_t updateSlot_ = noSlot;  // its place in the runtime's update order, once awake
};

}  // namespace wakeline
