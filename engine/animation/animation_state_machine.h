#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/animation/animation_graph.h"
#include "engine/animation/layer_playback.h"
#include "engine/animation/target_pose.h"

namespace wakeline {

// A clip a layer plays and its weight within that layer (the layer's own weight not applied).
struct PlayingClip {
    std::string name;
    float weight = 1;
};

// The running state machines of one graph: parameter values, layer weights and each layer's
// playback. Pure logic with no scene: the Animator component drives one per object.
//
// Calls the game makes with a name the graph lacks, a parameter of another kind or a layer the
// graph does not have change nothing and are reported once each through the reporter (by
// default to standard error); getters then answer 0, false or "".
class AnimationStateMachine {
  public:
    using Reporter = std::function<void(const std::string& message)>;

    explicit AnimationStateMachine(std::shared_ptr<const AnimationGraph> graph,
                                   Reporter report = {});

    const AnimationGraph& graph() const { return *graph_; }

    void setFloat(std::string_view name, float value);
    void setInteger(std::string_view name, int value);
    void setBool(std::string_view name, bool value);
    // Stays set until a transition that tests it fires, or resetTrigger.
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    // The same by index into graph().parameters(), for callers that looked the name up once;
    // the parameter there must be of the setter's kind.
    void setFloatAt(int index, float value);
    void setIntegerAt(int index, int value);
    void setBoolAt(int index, bool value);
    void setTriggerAt(int index);
    float getFloat(std::string_view name) const;
    int getInteger(std::string_view name) const;
    bool getBool(std::string_view name) const;
    bool isTriggerSet(std::string_view name) const;

    // Layer 0 always weighs 1; setting it is reported and ignored. weight lies in [0, 1].
    void setLayerWeight(int layer, float weight);
    float getLayerWeight(int layer) const;

    // Advances every layer by deltaSeconds (>= 0), then runs its transitions (see
    // AnimationGraph for the rules). A layer of weight 0 plays on but fires no events.
    void update(float deltaSeconds);
    // The events the last update crossed: layer by layer, within a layer those of the state
    // fading out first, each clip's in time order and pass by pass. Transient: valid until the
    // next update; the events live as long as the graph.
    const std::vector<const AnimationEvent*>& firedEvents() const { return firedEvents_; }

    // The state whose clip currentClipName names. Views into the graph.
    std::string_view currentStateName(int layer) const;
    // During a crossfade, the clip with the larger weight (the one fading in at equal weights).
    std::string_view currentClipName(int layer) const;
    // The clips the layer plays, larger weight first; empty for a layer the graph lacks.
    std::vector<PlayingClip> currentClips(int layer) const;
    bool isInTransition(int layer) const;
    // Switches the layer to the state at once, from its start, ending any crossfade.
    void play(std::string_view stateName, int layer = 0);

    // The pose with nothing animated: zero positions, no rotation, unit scales.
    std::vector<TargetPose> restPose() const;
    // pose = restPose with every layer blended over it in order by its weight. Both spans hold
    // one entry per target of the graph.
    void evaluate(std::span<const TargetPose> restPose, std::span<TargetPose> pose);

  private:
    // Parameters watched by a bit each; those past it are looked at every update.
    static constexpr int watchedParameters = 64;
    // What the transitions a layer may take from one state read: the parameters (a bit per
    // index) and whether they need a fresh look every update regardless (an exit time, or a
    // parameter past the bits).
    struct StateWatch {
        std::uint64_t parameters = 0;
        bool everyUpdate = false;
    };
    // A layer whose last look found no transition to take, in which state and whether it was
    // crossfading, and which parameters have changed since: while none it watches has, the
    // same look would find the same.
    struct LayerCheck {
        std::vector<StateWatch> watchOfState;
        bool settled = false;
        int state = -1;
        bool crossfading = false;
        std::uint64_t changed = 0;
        // Per candidate of the state looked at (its layer's any-state transitions, then its
        // own), why the last look did not take it: the index of the parameter whose condition
        // failed, or one of the marks below. While that parameter has not changed the candidate
        // fails again, so a look with some value changed tries only the candidates it may free.
        // Kept while the state and crossfade stay those of the last look.
        std::vector<int> failedOn;
    };
    // Marks in failedOn: look at the candidate again (an exit time, a parameter past the bits,
    // or not looked at yet), or it cannot be taken while state and crossfade stay.
    static constexpr int lookAgain = -1;
    static constexpr int blocked = -2;
    static constexpr int ready = -3;

    // Index of a parameter of the kind wanted, or -1 after reporting.
    int findParameter(std::string_view name, ParameterKind kind) const;
    bool hasLayer(int layer) const;
    // Whether the layer must look at its transitions: a look like its last one (same state and
    // crossfade, no value it tests changed, no exit time to wait for) would find the same.
    bool needsLook(int layer) const;
    void runTransitions(int layer);
    // ready, or why the transition cannot fire now (see LayerCheck::failedOn).
    int whyNotReady(const AnimationGraph::Transition& transition, const LayerPlayback& layer) const;
    bool holds(const AnimationGraph::Condition& condition) const;
    void watchLayer(const AnimationGraph::Layer& layer);
    // Called when the value at index changes, so every layer looks at its transitions again.
    void markChanged(int index);
    void report(const std::string& message) const;

    std::shared_ptr<const AnimationGraph> graph_;
    std::vector<ParameterValue> values_;
    std::vector<float> layerWeights_;
    std::vector<LayerPlayback> layers_;
    std::vector<LayerCheck> checks_;
    std::vector<const AnimationEvent*> firedEvents_;
    std::vector<TargetPose> layerPose_;
    std::vector<TargetPose> scratchPose_;
    Reporter report_;
    mutable std::unordered_set<std::string> reported_;
};

}  // namespace wakeline
