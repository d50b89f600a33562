#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/animation/animation_graph.h"
#include "engine/animation/animation_state_machine.h"
#include "engine/animation/animator_parameter.h"
#include "engine/animation/target_pose.h"
#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/reflect/type_builder.h"

namespace wakeline {

class Transform;

// The animation controller of one object: runs the state machines of its graph, poses the child
// transforms its clips animate and calls the operations its clip events name on the components
// of its own object. The AnimationSystem advances every enabled animator once per frame, after
// the timed sequences and before the late per-frame hooks.
//
// Disabling the animator (or deactivating its object) drops the running graph; enabling starts
// it afresh: default states, parameter values and layer weights as the graph file gives them.
// Calls made while it is disabled start the graph early, and enabling then keeps what they set.
//
// A call with a name the graph lacks, a parameter of another kind or a layer it does not have
// changes nothing and is reported once (standard error, naming the object); the getters then
// answer 0, false or "". So does every call while no controller is set.
class Animator final : public Behaviour {
  public:
    // The graph, by its content path ("animation/rider.json"). Changing it restarts the animator
    // from the new graph at its next call or update.
    std::shared_ptr<const AnimationGraph> controller;
    // Advance by real time rather than game time: popups animate while the game stands at time
    // scale 0.
    bool unscaledTime = false;

    static void reflect(TypeBuilder<Animator>& type);

    void setFloat(std::string_view name, float value);
    void setInteger(std::string_view name, int value);
    void setBool(std::string_view name, bool value);
    // Stays set until a transition whose conditions test it fires, or resetTrigger.
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    // The same by a parameter kept between calls, which finds its index once per graph.
    void setFloat(AnimatorParameter& parameter, float value);
    void setInteger(AnimatorParameter& parameter, int value);
    void setBool(AnimatorParameter& parameter, bool value);
    void setTrigger(AnimatorParameter& parameter);
    float getFloat(std::string_view name) const;
    int getInteger(std::string_view name) const;
    bool getBool(std::string_view name) const;

    // Layer 0 always weighs 1. weight lies in [0, 1].
    void setLayerWeight(int layer, float weight);
    float getLayerWeight(int layer) const;
    int layerCount() const;

    // Switches the layer to the named state at once, from its start, ending any crossfade:
    // currentStateName answers the new state straight away.
    void play(std::string_view stateName, int layer = 0);
    // The state whose clip currentClipName names; during a crossfade the one of larger weight.
    std::string_view currentStateName(int layer = 0) const;
    std::string_view currentClipName(int layer = 0) const;
    // The clips the layer plays this frame, larger weight first.
    std::vector<PlayingClip> currentClips(int layer = 0) const;
    bool isInState(std::string_view stateName, int layer = 0) const;
    bool isInTransition(int layer = 0) const;

    // One frame of animation (the AnimationSystem calls it): advances the state machines by
    // deltaSeconds, writes the pose to the animated transforms, then calls the operations of the
    // events crossed. An event operation may deactivate or destroy this object; the events after
    // it in that frame are then dropped.
    void advance(float deltaSeconds);

    // Per layer: name, weight, current state and clip, crossfade and the clips with their
    // weights; then every parameter's value.
    void reportState(nlohmann::json& out) const override;

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    // A transform the graph animates, found by its path below this object when the graph starts.
    struct Binding {
        Handle<Transform> transform;
        const AnimationGraph::Target* target = nullptr;
    };

    // The running graph, started from controller when there is none or controller changed; null
    // (after reporting) without a controller.
    AnimationStateMachine* machine() const;
    void startGraph() const;
    void applyPose();
    void callEventOperations(const std::vector<const AnimationEvent*>& events);
    void callOnOwnObject(const AnimationEvent& event);
    void report(const std::string& message) const;
    // The running machine (null after reporting when there is none) and the parameter's index
    // in its graph when it is of that kind, else -1: the setters then take the by-name path,
    // which reports.
    struct KeptParameter {
        AnimationStateMachine* running;
        int index;
    };
    KeptParameter find(AnimatorParameter& parameter, ParameterKind kind);

    mutable std::optional<AnimationStateMachine> machine_;
    mutable std::vector<Binding> bindings_;
    mutable std::vector<TargetPose> restPose_;
    mutable std::weak_ptr<const AnimationGraph> boundGraph_;  // the graph restPose_ belongs to
    std::vector<TargetPose> pose_;
    mutable std::unordered_set<std::string> reported_;
};

}  // namespace wakeline
