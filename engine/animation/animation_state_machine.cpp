/*
 * Runs one AnimationGraph for one object: it holds the parameter values and, per layer, a weight,
 * a playback and a record of the last look at its transitions. Setters change values and mark them
 * as changed; update then advances each layer and fires at most one transition in it; evaluate
 * layers the resulting poses over a rest pose. The marks let update skip layers in which nothing
 * relevant has happened, so every change of a value has to go through markChanged. Wrong names and
 * layer numbers are reported and otherwise ignored.
 */
#include "engine/animation/animation_state_machine.h"

#include <algorithm>
#include <cassert>
#include <iostream>

namespace wakeline {

// Values, weights, playbacks and checks are filled in graph order, so a parameter or layer index
// from the graph fits them directly. The pose buffers get one entry per target, as evaluate needs.
AnimationStateMachine::AnimationStateMachine(std::shared_ptr<const AnimationGraph> graph,
                                             Reporter report)
    : graph_(std::move(graph)), report_(std::move(report)) {
    assert(graph_ && "a state machine runs a graph");
    for (const AnimationParameter& parameter : graph_->parameters()) {
        values_.push_back(parameter.defaultValue);
    }
    for (const AnimationGraph::Layer& layer : graph_->layers()) {
        layerWeights_.push_back(layer.defaultWeight);
        layers_.emplace_back(layer);
        watchLayer(layer);
    }
    layerPose_.resize(graph_->targets().size());
    scratchPose_.resize(graph_->targets().size());
    if (!report_) {
        report_ = [](const std::string& message) { std::cerr << "animation: " << message << '\n'; };
    }
}

// Works out for each state what can make one of its transitions ready: a mask of parameters, or
// everyUpdate. Conditions on parameters 0 and 3 give the mask 9. Any-state transitions count
// towards every state, as they are candidates in all of them.
void AnimationStateMachine::watchLayer(const AnimationGraph::Layer& layer) {
    auto watch = [](StateWatch& into, const std::vector<AnimationGraph::Transition>& transitions) {
        for (const AnimationGraph::Transition& transition : transitions) {
            // An exit time arrives through playback alone, with no setter to mark it, so such a
            // state is looked at on every update.
            into.everyUpdate = into.everyUpdate || transition.exitTime.has_value();
            for (const AnimationGraph::Condition& condition : transition.conditions) {
                if (condition.parameter < watchedParameters) {
                    into.parameters |= std::uint64_t{1} << condition.parameter;
                } else {
                    // The parameter has no bit in the mask, so its changes cannot be seen there.
                    // Bits live in a 64-bit integer, so watchedParameters must not exceed 64.
                    into.everyUpdate = true;
                }
            }
        }
    };
    LayerCheck& check = checks_.emplace_back();
    for (const AnimationGraph::State& state : layer.states) {
        StateWatch& stateWatch = check.watchOfState.emplace_back();
        watch(stateWatch, layer.anyStateTransitions);
        watch(stateWatch, state.transitions);
    }
}

// Sets the bit in every layer, because each layer clears its own marks when it looks. Index 3 adds
// 8; an index without a bit adds nothing, and the states that test it have everyUpdate set.
void AnimationStateMachine::markChanged(int index) {
    const std::uint64_t bit = index < watchedParameters ? std::uint64_t{1} << index : 0;
    for (LayerCheck& check : checks_) {
        check.changed |= bit;
    }
}

// Passes on each distinct message once per state machine, so a wrong name used every frame does
// not flood the output.
void AnimationStateMachine::report(const std::string& message) const {
    if (reported_.insert(message).second) {
        report_(message);
    }
}

// The gate for all access by name: an unknown name or a wrong kind is reported and gives -1. It
// searches by name on each call, which the setters that take an index avoid.
int AnimationStateMachine::findParameter(std::string_view name, ParameterKind kind) const {
    int index = graph_->findParameter(name);
    if (index < 0) {
        report("unknown parameter \"" + std::string(name) + "\"");
        return -1;
    }
    ParameterKind actual = graph_->parameters()[index].kind;
    if (actual != kind) {
        report("parameter \"" + std::string(name) + "\" is of kind " + parameterKindName(actual) +
               ", not " + parameterKindName(kind));
        return -1;
    }
    return index;
}

void AnimationStateMachine::setFloat(std::string_view name, float value) {
    if (int index = findParameter(name, ParameterKind::floating); index >= 0) {
        setFloatAt(index, value);
    }
}

void AnimationStateMachine::setInteger(std::string_view name, int value) {
    if (int index = findParameter(name, ParameterKind::integer); index >= 0) {
        setIntegerAt(index, value);
    }
}

void AnimationStateMachine::setBool(std::string_view name, bool value) {
    if (int index = findParameter(name, ParameterKind::boolean); index >= 0) {
        setBoolAt(index, value);
    }
}

void AnimationStateMachine::setTrigger(std::string_view name) {
    if (int index = findParameter(name, ParameterKind::trigger); index >= 0) {
        setTriggerAt(index);
    }
}

// The setters by index expect a valid index of the right kind and check the kind by assertion
// only. Marking only real differences means that writing the same value every frame does not cause
// new looks at the transitions.
void AnimationStateMachine::setFloatAt(int index, float value) {
    assert(graph_->parameters()[index].kind == ParameterKind::floating && "a float parameter");
    if (values_[index].number != value) {
        markChanged(index);
    }
    values_[index].number = value;
}

void AnimationStateMachine::setIntegerAt(int index, int value) {
    assert(graph_->parameters()[index].kind == ParameterKind::integer && "an int parameter");
    if (values_[index].integer != value) {
        markChanged(index);
    }
    values_[index].integer = value;
}

void AnimationStateMachine::setBoolAt(int index, bool value) {
    assert(graph_->parameters()[index].kind == ParameterKind::boolean && "a bool parameter");
    if (values_[index].flag != value) {
        markChanged(index);
    }
    values_[index].flag = value;
}

// Triggers do not count: setting one twice before a transition consumes it has the effect of
// setting it once.
void AnimationStateMachine::setTriggerAt(int index) {
    assert(graph_->parameters()[index].kind == ParameterKind::trigger && "a trigger parameter");
    if (!values_[index].flag) {
        markChanged(index);
    }
    values_[index].flag = true;
}

// Withdraws a trigger that no transition has consumed yet; the change is marked because a
// transition may have been waiting on another condition.
void AnimationStateMachine::resetTrigger(std::string_view name) {
    if (int index = findParameter(name, ParameterKind::trigger); index >= 0) {
        if (values_[index].flag) {
            markChanged(index);
        }
        values_[index].flag = false;
    }
}

// The getters return 0 or false after a failed lookup, so the result alone does not tell a missing
// parameter from one with that value.
float AnimationStateMachine::getFloat(std::string_view name) const {
    int index = findParameter(name, ParameterKind::floating);
    return index >= 0 ? values_[index].number : 0;
}

int AnimationStateMachine::getInteger(std::string_view name) const {
    int index = findParameter(name, ParameterKind::integer);
    return index >= 0 ? values_[index].integer : 0;
}

bool AnimationStateMachine::getBool(std::string_view name) const {
    int index = findParameter(name, ParameterKind::boolean);
    return index >= 0 && values_[index].flag;
}

// Stays true until a transition that tests the trigger fires, or until resetTrigger.
bool AnimationStateMachine::isTriggerSet(std::string_view name) const {
    int index = findParameter(name, ParameterKind::trigger);
    return index >= 0 && values_[index].flag;
}

bool AnimationStateMachine::hasLayer(int layer) const {
    if (layer >= 0 && layer < graph_->layerCount()) {
        return true;
    }
    report("no layer " + std::to_string(layer) + " (the graph has " +
           std::to_string(graph_->layerCount()) + ")");
    return false;
}

// The weight is not clamped; the range is a precondition. At weight 0 a layer is left out of the
// pose and its events are not collected, yet it keeps advancing and changing state.
void AnimationStateMachine::setLayerWeight(int layer, float weight) {
    assert(weight >= 0 && weight <= 1 && "a layer weight lies in [0, 1]");
    if (!hasLayer(layer)) {
        return;
    }
    if (layer == 0) {
        report("layer 0 always has weight 1; setting it does nothing");
        return;
    }
    layerWeights_[layer] = weight;
}

float AnimationStateMachine::getLayerWeight(int layer) const {
    return hasLayer(layer) ? layerWeights_[layer] : 0;
}

// A layer advances before its transitions are looked at, so exit times are compared with the new
// time. Layers run in index order and share the parameters: a trigger consumed by layer 0 is
// already clear when layer 1 looks.
void AnimationStateMachine::update(float deltaSeconds) {
    assert(deltaSeconds >= 0 && "animation time does not run backwards");
    // The list covers a single update, so fired events have to be fetched before the next one.
    firedEvents_.clear();
    for (std::size_t layer = 0; layer < layers_.size(); ++layer) {
        layers_[layer].advance(deltaSeconds, layerWeights_[layer] > 0 ? &firedEvents_ : nullptr);
        if (needsLook(static_cast<int>(layer))) {
            runTransitions(static_cast<int>(layer));
        }
    }
}

// Relies on the graph reader having matched test, kind and threshold member. Comparisons are
// strict: with a value and a threshold of 0.5, neither greater nor less holds.
bool AnimationStateMachine::holds(const AnimationGraph::Condition& condition) const {
    using Test = AnimationGraph::Test;
    const ParameterValue& value = values_[condition.parameter];
    bool isFloat = graph_->parameters()[condition.parameter].kind == ParameterKind::floating;
    switch (condition.test) {
        case Test::greater:
            return isFloat ? value.number > condition.threshold.number
                           : value.integer > condition.threshold.integer;
        case Test::less:
            return isFloat ? value.number < condition.threshold.number
                           : value.integer < condition.threshold.integer;
        case Test::equals:
            return value.integer == condition.threshold.integer;
        case Test::notEquals:
            return value.integer != condition.threshold.integer;
        case Test::isTrue:
        case Test::isSet:
            return value.flag;
        case Test::isFalse:
            return !value.flag;
    }
    return false;
}

// Returns ready, or what must change before another try is worthwhile: blocked for as long as
// state and crossfade stay the same, lookAgain for the next look, or the index of the first
// parameter whose condition fails. As all conditions must hold, that one parameter is enough: if 2
// passes and 5 fails, the answer is 5, and changes to 2 alone cannot help. The named results must
// differ from every parameter index.
int AnimationStateMachine::whyNotReady(const AnimationGraph::Transition& transition,
                                       const LayerPlayback& layer) const {
    if (layer.isCrossfading() && !transition.interrupts) {
        return blocked;
    }
    if (transition.exitTime && layer.normalizedTime() < *transition.exitTime) {
        return lookAgain;
    }
    for (const AnimationGraph::Condition& condition : transition.conditions) {
        if (!holds(condition)) {
            return condition.parameter < watchedParameters ? condition.parameter : lookAgain;
        }
    }
    return ready;
}

// The cheap test that spares most looks. A look is due after a fired transition, after the state
// or crossfade has changed (by play, for example), on states that need every update, and when a
// watched parameter has changed. With the mask 9, a change of parameter 2 (bit 4) alone does not
// count.
bool AnimationStateMachine::needsLook(int layer) const {
    const LayerPlayback& playback = layers_[layer];
    const LayerCheck& check = checks_[layer];
    const StateWatch& watch = check.watchOfState[playback.state()];
    return !check.settled || check.state != playback.state() ||
           check.crossfading != playback.isCrossfading() || watch.everyUpdate ||
           (check.changed & watch.parameters) != 0;
}

// Tries the any-state transitions and then those of the current state, in file order, and takes
// the first that is ready. Between looks, failedOn remembers why each candidate failed, so that
// only those whose reason may have gone are evaluated again.
void AnimationStateMachine::runTransitions(int layer) {
    LayerPlayback& playback = layers_[layer];
    LayerCheck& check = checks_[layer];
    const bool sameLook =
        check.state == playback.state() && check.crossfading == playback.isCrossfading();
    const std::vector<AnimationGraph::Transition>& anyState = playback.layer().anyStateTransitions;
    const std::vector<AnimationGraph::Transition>& own =
        playback.layer().states[playback.state()].transitions;
    // The remembered reasons belong to one state and one crossfade condition. They are laid out
    // with the any-state transitions first: with 2 of those, the state's own transition 1 sits at
    // index 3.
    if (!sameLook) {
        check.failedOn.assign(anyState.size() + own.size(), lookAgain);
    }
    // The first candidate that can fire, skipping those that failed on a value unchanged since.
    const auto tryCandidate = [&](const AnimationGraph::Transition& transition, int& failed) {
        // The shift is only valid for a parameter index, hence the test for a value of at least 0.
        if (failed == blocked ||
            (failed >= 0 && (check.changed & (std::uint64_t{1} << failed)) == 0)) {
            return false;
        }
        failed = whyNotReady(transition, playback);
        return failed == ready;
    };
    const AnimationGraph::Transition* chosen = nullptr;
    for (std::size_t index = 0; index < anyState.size() && !chosen; ++index) {
        int& failed = check.failedOn[index];
        // Keeps a condition that stays true from restarting the current state. The mark holds
        // until the state changes, when all reasons are reset.
        if (anyState[index].targetState == playback.state()) {
            failed = blocked;
        } else if (tryCandidate(anyState[index], failed)) {
            chosen = &anyState[index];
        }
    }
    for (std::size_t index = 0; index < own.size() && !chosen; ++index) {
        if (tryCandidate(own[index], check.failedOn[anyState.size() + index])) {
            chosen = &own[index];
        }
    }
    // Cleared before the triggers below are reset, so that their marks survive until the next
    // look.
    check.changed = 0;
    check.settled = chosen == nullptr;
    check.state = playback.state();
    check.crossfading = playback.isCrossfading();
    if (!chosen) {
        return;
    }
    // The candidates after the one taken were not looked at: the next look tries them all.
    std::fill(check.failedOn.begin(), check.failedOn.end(), lookAgain);
    // Only triggers are consumed; bools and numbers keep their values. markChanged tells the other
    // layers too. The flag can already be down here when two conditions test the same trigger.
    for (const AnimationGraph::Condition& condition : chosen->conditions) {
        if (condition.test == AnimationGraph::Test::isSet) {
            if (values_[condition.parameter].flag) {
                markChanged(condition.parameter);
            }
            values_[condition.parameter].flag = false;
        }
    }
    playback.enter(chosen->targetState, chosen->crossfadeSeconds);
}

// During a crossfade this is the state that playback calls dominant, which may be the one fading
// out. The view points into the graph and must not outlive it; it is empty for a missing layer.
std::string_view AnimationStateMachine::currentStateName(int layer) const {
    if (!hasLayer(layer)) {
        return {};
    }
    return graph_->layers()[layer].states[layers_[layer].dominantState()].name;
}

std::string_view AnimationStateMachine::currentClipName(int layer) const {
    if (!hasLayer(layer)) {
        return {};
    }
    return graph_->layers()[layer].states[layers_[layer].dominantState()].clip->name();
}

// Lists the clip of the current state and, during a crossfade, that of the state fading out, with
// weights that add up to 1: a fade-in weight of 0.3 leaves 0.7 for the other.
std::vector<PlayingClip> AnimationStateMachine::currentClips(int layer) const {
    if (!hasLayer(layer)) {
        return {};
    }
    const LayerPlayback& playback = layers_[layer];
    const std::vector<AnimationGraph::State>& states = graph_->layers()[layer].states;
    float fadeIn = playback.fadeInWeight();
    std::vector<PlayingClip> clips{{states[playback.state()].clip->name(), fadeIn}};
    if (playback.isCrossfading()) {
        clips.push_back({states[playback.fadingState()].clip->name(), 1 - fadeIn});
        // Puts the dominant state's clip first, so that the front entry agrees with
        // currentClipName.
        if (playback.dominantState() != playback.state()) {
            std::swap(clips[0], clips[1]);
        }
    }
    return clips;
}

bool AnimationStateMachine::isInTransition(int layer) const {
    return hasLayer(layer) && layers_[layer].isCrossfading();
}

// Enters the state at once, without conditions or crossfade. Triggers stay set, so the next update
// may already take a transition out of the new state.
void AnimationStateMachine::play(std::string_view stateName, int layer) {
    if (!hasLayer(layer)) {
        return;
    }
    int state = graph_->findState(layer, stateName);
    if (state < 0) {
        report("no state \"" + std::string(stateName) + "\" in layer " + std::to_string(layer));
        return;
    }
    layers_[layer].enter(state, 0);
}

// One default-constructed pose per target, the size evaluate demands of its arguments.
std::vector<TargetPose> AnimationStateMachine::restPose() const {
    return std::vector<TargetPose>(graph_->targets().size());
}

// Stacks the layers from 0 upwards, each taking the result so far as its base. Both spans need one
// entry per target, in the order of the graph's targets.
void AnimationStateMachine::evaluate(std::span<const TargetPose> restPose,
                                     std::span<TargetPose> pose) {
    const std::vector<AnimationGraph::Target>& targets = graph_->targets();
    assert(restPose.size() == targets.size() && pose.size() == targets.size() &&
           "poses hold one entry per target of the graph");
    // Layer 0 starts from the rest pose and not from whatever the caller's buffer held before.
    std::copy(restPose.begin(), restPose.end(), pose.begin());
    for (std::size_t layer = 0; layer < layers_.size(); ++layer) {
        if (layerWeights_[layer] <= 0) {
            continue;
        }
        if (layerWeights_[layer] >= 1) {
            // A full weight blends nothing in from beneath: the layer's pose is the pose.
            layers_[layer].sample(pose, scratchPose_, targets);
            continue;
        }
        // The layer is sampled on a copy, because the blend still needs the pose beneath it in its
        // unchanged form.
        std::copy(pose.begin(), pose.end(), layerPose_.begin());
        layers_[layer].sample(layerPose_, scratchPose_, targets);
        blendPoses(targets, pose, layerPose_, layerWeights_[layer]);
        std::copy(layerPose_.begin(), layerPose_.end(), pose.begin());
    }
}

}  // namespace wakeline
