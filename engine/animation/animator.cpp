/*
 * Drives one object's transforms from an animation graph. Nearly every call goes through
 * machine(), which starts the state machine when it is first needed and starts it afresh when the
 * controller has changed. Each frame advance updates that machine, writes the blended pose to the
 * bound transforms and then calls the operations named by the clip events crossed. Bindings, rest
 * pose and pose share the index of the graph's target list. Disabling drops the machine, with its
 * parameter values and states, but keeps the rest pose for a later start of the same graph.
 */
#include "engine/animation/animator.h"

#include <cstdio>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/animation/animation_system.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/reflect/component_registry.h"

namespace wakeline {

static_assert(std::is_same_v<EventArgument, OperationArgument>,
              "a clip event passes its argument to a reflected operation unchanged");

void Animator::reflect(TypeBuilder<Animator>& type) {
    type.field("controller", &Animator::controller).field("unscaledTime", &Animator::unscaledTime);
}

// Reports each distinct text once per animator, since a failing call would otherwise print again
// every frame.
void Animator::report(const std::string& message) const {
    if (reported_.insert(message).second) {
        std::fprintf(stderr, "wakeline: animator on \"%s\": %s\n", gameObject().path().c_str(),
                     message.c_str());
    }
}

// Builds a new machine, so parameter values, layer weights and states begin anew, and looks up the
// graph's targets below this object. Const because getters may be the first to need the machine.
void Animator::startGraph() const {
    machine_.emplace(controller, [this](const std::string& message) { report(message); });
    // The pose a layer of weight below 1 blends from is what the transforms show when a graph is
    // first bound; a restart of the same graph keeps it, so the pose does not drift towards the
    // last animated one each time the object is switched off and on.
    const bool keepRestPose = boundGraph_.lock() == controller;
    // Must follow the comparison above; assigned earlier, every start would pass for a restart and
    // a new graph would keep the old graph's rest pose.
    boundGraph_ = controller;
    bindings_.clear();
    if (!keepRestPose) {
        restPose_.clear();
    }
    for (const AnimationGraph::Target& target : controller->targets()) {
        Transform* found = target.path.empty() ? &transform() : transform().find(target.path);
        if (found == nullptr) {
            report("no child \"" + target.path + "\" for the clips to animate");
        }
        // Added even when the child is missing, so that index i means the same target in
        // bindings_, restPose_ and pose_. applyPose skips the empty handle.
        bindings_.push_back({Handle<Transform>(found), &target});
        if (keepRestPose) {
            continue;
        }
        // A missing child keeps the default pose as a placeholder.
        TargetPose rest;
        if (found != nullptr) {
            rest.localPosition = found->localPosition();
            rest.localRotation = found->localRotation();
            rest.localScale = found->localScale();
        }
        restPose_.push_back(rest);
    }
}

// Gives the machine for the current controller, or null after reporting that none is set. Because
// the controller is compared on every call, assigning another one needs no notice: the next call
// starts it. The old machine shares ownership of its graph, so a new graph cannot turn up at the
// same address and be taken for the old one.
AnimationStateMachine* Animator::machine() const {
    if (!controller) {
        machine_.reset();
        report("no controller is set");
        return nullptr;
    }
    if (!machine_ || &machine_->graph() != controller.get()) {
        startGraph();
    }
    return &*machine_;
}

void Animator::onEnable() {
    if (auto* system = runtime().system<AnimationSystem>()) {
        system->add(*this);
    }
    // A setter called before enabling may already have started the machine; starting again would
    // lose the values it set.
    if (!machine_ && controller) {
        startGraph();
    }
}

void Animator::onDisable() {
    if (auto* system = runtime().system<AnimationSystem>()) {
        system->remove(*this);
    }
    // Enabling again therefore begins from the graph's initial state, while boundGraph_ and
    // restPose_ stay for startGraph to reuse.
    machine_.reset();
}

void Animator::setFloat(std::string_view name, float value) {
    if (AnimationStateMachine* running = machine()) {
        running->setFloat(name, value);
    }
}

void Animator::setInteger(std::string_view name, int value) {
    if (AnimationStateMachine* running = machine()) {
        running->setInteger(name, value);
    }
}

void Animator::setBool(std::string_view name, bool value) {
    if (AnimationStateMachine* running = machine()) {
        running->setBool(name, value);
    }
}

void Animator::setTrigger(std::string_view name) {
    if (AnimationStateMachine* running = machine()) {
        running->setTrigger(name);
    }
}

void Animator::resetTrigger(std::string_view name) {
    if (AnimationStateMachine* running = machine()) {
        running->resetTrigger(name);
    }
}

// Resolves a parameter to an index, looking its name up only when the graph differs from the one
// it was last used with. One AnimatorParameter can thus serve animators with different graphs, at
// the price of a new lookup at each change.
Animator::KeptParameter Animator::find(AnimatorParameter& parameter, ParameterKind kind) {
    AnimationStateMachine* running = machine();
    if (running == nullptr) {
        return {nullptr, -1};
    }
    // Neither side ordering before the other means both share one owner. Unlike an address, this
    // cannot confuse a new graph with a destroyed one.
    if (parameter.graph_.owner_before(controller) || controller.owner_before(parameter.graph_)) {
        parameter.graph_ = controller;
        parameter.index_ = controller->findParameter(parameter.name());
    }
    const int index = parameter.index_;
    // The kind is tested on every call because the stored index says nothing about which setter is
    // calling; the machine's setters by index require a matching kind.
    return {running, index >= 0 && controller->parameters()[index].kind == kind ? index : -1};
}

// An index of -1 with a running machine means an unknown name or another kind. The call by name
// then changes nothing but lets the machine report the mistake. The three setters below work the
// same way.
void Animator::setFloat(AnimatorParameter& parameter, float value) {
    if (auto [running, index] = find(parameter, ParameterKind::floating); index >= 0) {
        running->setFloatAt(index, value);
    } else if (running) {
        running->setFloat(parameter.name(), value);
    }
}

void Animator::setInteger(AnimatorParameter& parameter, int value) {
    if (auto [running, index] = find(parameter, ParameterKind::integer); index >= 0) {
        running->setIntegerAt(index, value);
    } else if (running) {
        running->setInteger(parameter.name(), value);
    }
}

void Animator::setBool(AnimatorParameter& parameter, bool value) {
    if (auto [running, index] = find(parameter, ParameterKind::boolean); index >= 0) {
        running->setBoolAt(index, value);
    } else if (running) {
        running->setBool(parameter.name(), value);
    }
}

void Animator::setTrigger(AnimatorParameter& parameter) {
    if (auto [running, index] = find(parameter, ParameterKind::trigger); index >= 0) {
        running->setTriggerAt(index);
    } else if (running) {
        running->setTrigger(parameter.name());
    }
}

float Animator::getFloat(std::string_view name) const {
    const AnimationStateMachine* running = machine();
    return running ? running->getFloat(name) : 0;
}

int Animator::getInteger(std::string_view name) const {
    const AnimationStateMachine* running = machine();
    return running ? running->getInteger(name) : 0;
}

bool Animator::getBool(std::string_view name) const {
    const AnimationStateMachine* running = machine();
    return running && running->getBool(name);
}

void Animator::setLayerWeight(int layer, float weight) {
    if (AnimationStateMachine* running = machine()) {
        running->setLayerWeight(layer, weight);
    }
}

float Animator::getLayerWeight(int layer) const {
    const AnimationStateMachine* running = machine();
    return running ? running->getLayerWeight(layer) : 0;
}

// Read from the controller itself, so asking neither starts a machine nor reports a missing
// controller.
int Animator::layerCount() const {
    return controller ? controller->layerCount() : 0;
}

void Animator::play(std::string_view stateName, int layer) {
    if (AnimationStateMachine* running = machine()) {
        running->play(stateName, layer);
    }
}

std::string_view Animator::currentStateName(int layer) const {
    const AnimationStateMachine* running = machine();
    return running ? running->currentStateName(layer) : std::string_view();
}

std::string_view Animator::currentClipName(int layer) const {
    const AnimationStateMachine* running = machine();
    return running ? running->currentClipName(layer) : std::string_view();
}

std::vector<PlayingClip> Animator::currentClips(int layer) const {
    const AnimationStateMachine* running = machine();
    return running ? running->currentClips(layer) : std::vector<PlayingClip>();
}

// An empty name never matches; without that test it would equal the "" answered for a layer the
// graph lacks.
bool Animator::isInState(std::string_view stateName, int layer) const {
    const AnimationStateMachine* running = machine();
    return running && !stateName.empty() && running->currentStateName(layer) == stateName;
}

bool Animator::isInTransition(int layer) const {
    const AnimationStateMachine* running = machine();
    return running && running->isInTransition(layer);
}

// The pose is written before the events are called, so an operation sees the transforms of this
// frame.
void Animator::advance(float deltaSeconds) {
    AnimationStateMachine* running = machine();
    if (running == nullptr) {
        return;
    }
    running->update(deltaSeconds);
    applyPose();
    if (running->firedEvents().empty()) {
        return;
    }
    // Copies: an operation may disable this animator, which drops its machine and with it the
    // list; the events themselves live in the graph, kept here.
    std::shared_ptr<const AnimationGraph> graph = controller;
    std::vector<const AnimationEvent*> events = running->firedEvents();
    callEventOperations(events);
}

void Animator::applyPose() {
    pose_.resize(restPose_.size());
    machine_->evaluate(restPose_, pose_);
    // Looks each transform up through its handle every frame, since a child may have been
    // destroyed after binding.
    for (std::size_t index = 0; index < bindings_.size(); ++index) {
        Transform* target = bindings_[index].transform.get();
        if (target == nullptr) {
            continue;
        }
        const AnimationGraph::Target& animated = *bindings_[index].target;
        // Properties that the graph does not animate are left alone, so other code can go on
        // moving them.
        if (animated.hasPosition) {
            target->setLocalPosition(pose_[index].localPosition);
        }
        if (animated.hasRotation) {
            target->setLocalRotation(pose_[index].localRotation);
        }
        if (animated.hasScale) {
            target->setLocalScale(pose_[index].localScale);
        }
    }
}

void Animator::callEventOperations(const std::vector<const AnimationEvent*>& events) {
    // Tells whether this animator still exists before any member is touched.
    Handle<Animator> self(this);
    for (const AnimationEvent* event : events) {
        // Checked before every event: the one before may have switched this object off (a panel
        // that closes itself) or destroyed it.
        if (!self || !isActiveAndEnabled()) {
            return;
        }
        callOnOwnObject(*event);
    }
}

// Calls the operation on every component of this object that has it. Once the receivers are
// gathered, one being destroyed or disabling this animator does not keep the rest from getting the
// same event.
void Animator::callOnOwnObject(const AnimationEvent& event) {
    const auto* registry = runtime().service<ComponentRegistry>();
    if (registry == nullptr) {
        report("no component registry, so the clip event \"" + event.operation +
               "\" cannot be called");
        return;
    }
    // Gathered before any call, because an operation may add or remove components while the list
    // is being walked.
    std::vector<Handle<Component>> receivers;
    for (const auto& component : gameObject().components()) {
        const ComponentType* type = registry->typeOf(*component);
        if (type != nullptr && type->findOperation(event.operation) != nullptr) {
            receivers.emplace_back(component.get());
        }
    }
    if (receivers.empty()) {
        report("no component of the object has the operation \"" + event.operation +
               "\" that a clip event calls");
        return;
    }
    Handle<Animator> self(this);
    for (const Handle<Component>& receiver : receivers) {
        Component* target = receiver.get();
        if (target == nullptr) {
            continue;
        }
        std::string error;
        // The call may have destroyed this animator, and report uses its members, so self is
        // tested after the call.
        if (!registry->call(*target, event.operation, event.argument, &error) && self) {
            report("clip event: " + error);
        }
    }
}

void Animator::reportState(nlohmann::json& out) const {
    if (!controller) {
        return;
    }
    // Cannot be null here, as the controller was checked above, but it may start the machine.
    const AnimationStateMachine& running = *machine();
    nlohmann::json layers = nlohmann::json::array();
    for (int layer = 0; layer < controller->layerCount(); ++layer) {
        nlohmann::json clips = nlohmann::json::array();
        for (const PlayingClip& clip : running.currentClips(layer)) {
            clips.push_back({{"name", clip.name}, {"weight", clip.weight}});
        }
        layers.push_back({{"name", controller->layers()[layer].name},
                          {"weight", running.getLayerWeight(layer)},
                          {"state", std::string(running.currentStateName(layer))},
                          {"clip", std::string(running.currentClipName(layer))},
                          {"inTransition", running.isInTransition(layer)},
                          {"clips", std::move(clips)}});
    }
    out["layers"] = std::move(layers);
    nlohmann::json parameters = nlohmann::json::object();
    for (const AnimationParameter& parameter : controller->parameters()) {
        switch (parameter.kind) {
            case ParameterKind::floating:
                parameters[parameter.name] = running.getFloat(parameter.name);
                break;
            case ParameterKind::integer:
                parameters[parameter.name] = running.getInteger(parameter.name);
                break;
            case ParameterKind::boolean:
                parameters[parameter.name] = running.getBool(parameter.name);
                break;
            case ParameterKind::trigger:
                // Only reads the trigger; it stays set for the transition waiting on it.
                parameters[parameter.name] = running.isTriggerSet(parameter.name);
                break;
        }
    }
    out["parameters"] = std::move(parameters);
}

}  // namespace wakeline
