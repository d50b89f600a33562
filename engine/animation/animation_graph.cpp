/*
 * Turns a parsed graph file into an AnimationGraph in which the names used by conditions and
 * transitions have become indices. loadFile supplies a clip loader with a cache and calls
 * fromJson, which lets a Reader fill a fresh graph. Order matters throughout: parameters are read
 * before layers because conditions look them up, and the states of a layer before its transitions
 * because those point at states. Each check reports through the cursor of the value at fault, and
 * the graph is handed out only once the whole file has been read.
 */
#include "engine/animation/animation_graph.h"

#include <cassert>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/animation/json_cursor.h"
#include "engine/core/content_error.h"

namespace wakeline {

namespace {

// Compares with parameterKindName, so files and messages share one spelling. A new kind has to
// join the list below or files cannot name it. The call to fail does not come back, which is why
// no return follows it.
ParameterKind readKind(const JsonCursor& kind) {
    std::string text = kind.string();
    for (ParameterKind candidate : {ParameterKind::floating, ParameterKind::integer,
                                    ParameterKind::boolean, ParameterKind::trigger}) {
        if (text == parameterKindName(candidate)) {
            return candidate;
        }
    }
    kind.fail("expected \"float\", \"int\", \"bool\" or \"trigger\", found \"" + text + "\"");
}

// Fills only the member that the kind uses and leaves the others at 0 or false. Serves both
// parameter defaults and condition thresholds. Triggers do not get here from either: readParameter
// refuses them a default, and their one test compares with nothing.
ParameterValue readValue(const JsonCursor& value, ParameterKind kind) {
    ParameterValue result;
    switch (kind) {
        case ParameterKind::floating:
            result.number = value.number();
            break;
        case ParameterKind::integer:
            result.integer = value.integer();
            break;
        case ParameterKind::boolean:
        case ParameterKind::trigger:
            result.flag = value.boolean();
            break;
    }
    return result;
}

struct TestName {
    const char* name;
    AnimationGraph::Test test;
};

// The tests each kind of parameter accepts, as graph files write them.
std::vector<TestName> testsFor(ParameterKind kind) {
    using Test = AnimationGraph::Test;
    // readTest lists the names in this order in its message. Equality is offered for int alone,
    // which lets AnimationStateMachine::holds compare the integer member without looking at the
    // kind.
    switch (kind) {
        case ParameterKind::floating:
            return {{"greater", Test::greater}, {"less", Test::less}};
        case ParameterKind::integer:
            return {{"equals", Test::equals},
                    {"notEquals", Test::notEquals},
                    {"greater", Test::greater},
                    {"less", Test::less}};
        case ParameterKind::boolean:
            return {{"true", Test::isTrue}, {"false", Test::isFalse}};
        case ParameterKind::trigger:
            return {{"set", Test::isSet}};
    }
    // Reached only by a value that is none of the enumerators; readTest then finds no test to
    // accept.
    return {};
}

// Decides whether readCondition demands a "value" or refuses one, so a new comparing test must be
// added here too.
bool comparesWithValue(AnimationGraph::Test test) {
    using Test = AnimationGraph::Test;
    return test == Test::greater || test == Test::less || test == Test::equals ||
           test == Test::notEquals;
}

// Returns the first match or -1. The list may still be growing: readState searches the states read
// so far to find a duplicate name.
int indexOfState(const std::vector<AnimationGraph::State>& states, std::string_view name) {
    for (std::size_t index = 0; index < states.size(); ++index) {
        if (states[index].name == name) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

// Zero is accepted. The fallback is returned unchecked, so callers must pass one that is itself in
// range.
float readNonNegative(const JsonCursor& owner, std::string_view key, float fallback) {
    std::optional<JsonCursor> field = owner.optionalMember(key);
    if (!field) {
        return fallback;
    }
    float value = field->number();
    if (value < 0) {
        field->fail("must not be negative, found " + field->value().dump());
    }
    return value;
}

}  // namespace

// Reads one graph file into a graph; keeps the names seen so far for checking references.
class AnimationGraph::Reader {
  public:
    // Both arguments are kept as references and must outlive the reader; in fromJson the reader
    // lasts for a single statement.
    Reader(AnimationGraph& graph, const ClipLoader& loadClip)
        : graph_(graph), loadClip_(loadClip) {}

    // The order of the file becomes the numbering: the first parameter and the first layer get
    // index 0, and conditions and callers use these indices from then on.
    void read(const JsonCursor& root) {
        root.expectObject({"parameters", "layers"});
        if (auto parameters = root.optionalMember("parameters")) {
            for (const JsonCursor& parameter : parameters->elements()) {
                readParameter(parameter);
            }
        }
        std::vector<JsonCursor> layers = root.member("layers").elements();
        if (layers.empty()) {
            root.member("layers").fail("a graph needs at least one layer");
        }
        for (const JsonCursor& layer : layers) {
            readLayer(layer);
        }
    }

  private:
    // The parameter joins the graph only at the end, so the search for a duplicate name meets
    // earlier parameters and not this one.
    void readParameter(const JsonCursor& parameter) {
        parameter.expectObject({"name", "kind", "default"});
        AnimationParameter result;
        JsonCursor name = parameter.member("name");
        result.name = name.name();
        if (graph_.findParameter(result.name) >= 0) {
            name.fail("a second parameter named \"" + result.name + "\"");
        }
        result.kind = readKind(parameter.member("kind"));
        // Without a default the parameter starts at 0 or false, the initial values of
        // ParameterValue.
        if (auto defaultValue = parameter.optionalMember("default")) {
            if (result.kind == ParameterKind::trigger) {
                defaultValue->fail("a trigger starts unset and takes no default");
            }
            result.defaultValue = readValue(*defaultValue, result.kind);
        }
        graph_.parameters_.push_back(std::move(result));
    }

    // The layer is built apart and joins the graph last. Until then graph_.layers_ holds only the
    // layers before it, which both the duplicate check and readLayerWeight depend on.
    void readLayer(const JsonCursor& layer) {
        layer.expectObject({"name", "weight", "defaultState", "states", "anyStateTransitions"});
        Layer result;
        JsonCursor name = layer.member("name");
        result.name = name.name();
        for (const Layer& other : graph_.layers_) {
            if (other.name == result.name) {
                name.fail("a second layer named \"" + result.name + "\"");
            }
        }
        readLayerWeight(layer, result);

        // Every state is named before any transition is read, so transitions may point forward.
        std::vector<JsonCursor> states = layer.member("states").elements();
        if (states.empty()) {
            layer.member("states").fail("a layer needs at least one state");
        }
        // readState gets the half-filled layer so that it can compare the new name with the states
        // already in it.
        for (const JsonCursor& state : states) {
            result.states.push_back(readState(state, result));
        }
        // Can only be resolved now that the states are known. When absent, the index stays 0, the
        // first state.
        if (auto defaultState = layer.optionalMember("defaultState")) {
            result.defaultState = findStateIn(result, *defaultState);
        }
        // Both lists have the same order, one result per cursor, so one index serves for the two.
        for (std::size_t index = 0; index < states.size(); ++index) {
            if (auto transitions = states[index].optionalMember("transitions")) {
                result.states[index].transitions = readTransitions(*transitions, result);
            }
        }
        if (auto transitions = layer.optionalMember("anyStateTransitions")) {
            result.anyStateTransitions = readTransitions(*transitions, result);
        }
        graph_.layers_.push_back(std::move(result));
    }

    // An empty graph_.layers_ marks the first layer. There 0.5 is refused although it lies in
    // range, while a later layer may have anything from 0 to 1, both ends included. A missing
    // weight leaves 1 for every layer.
    void readLayerWeight(const JsonCursor& layer, Layer& result) const {
        std::optional<JsonCursor> weight = layer.optionalMember("weight");
        if (!weight) {
            return;
        }
        result.defaultWeight = weight->number();
        if (graph_.layers_.empty() && result.defaultWeight != 1) {
            weight->fail("the first layer always has weight 1, found " + weight->value().dump());
        }
        if (result.defaultWeight < 0 || result.defaultWeight > 1) {
            weight->fail("a layer weight lies in 0..1, found " + weight->value().dump());
        }
    }

    // "transitions" is a permitted key but is not read here, since its targets may be states that
    // come later; readLayer fetches it in a second pass.
    State readState(const JsonCursor& state, const Layer& layer) {
        state.expectObject({"name", "clip", "speed", "transitions"});
        State result;
        JsonCursor name = state.member("name");
        result.name = name.name();
        if (indexOfState(layer.states, result.name) >= 0) {
            name.fail("a second state named \"" + result.name + "\" in layer \"" + layer.name +
                      "\"");
        }
        JsonCursor clipPath = state.member("clip");
        std::string path = clipPath.name();
        // Reports the clip's error again at the place in the graph file that asked for the clip,
        // so the message leads to both. Exceptions of other types pass through unchanged.
        try {
            result.clip = loadClip_(path);
        } catch (const ContentError& error) {
            clipPath.fail(error.what());
        }
        // The loop below dereferences the clip, so a loader must signal failure by throwing and
        // not by returning null.
        assert(result.clip && "a clip loader returns a clip or throws ContentError");
        result.speed = readNonNegative(state, "speed", 1);
        // Gives one entry per track, in track order. In a graph with no targets yet, tracks for
        // the position of "Body", the rotation of "Body" and the rotation of "Body/ArmL" give 0,
        // 0, 1.
        for (const AnimationTrack& track : result.clip->tracks()) {
            result.targetOfTrack.push_back(addTarget(track));
        }
        return result;
    }

    // Returns the index of the target for the track's path, adding it on first sight. Targets are
    // shared by all states and layers, and their flags are only ever switched on, so they end up
    // as the union over the clips in the graph.
    int addTarget(const AnimationTrack& track) {
        // The current size is the index a new target will get: 0 for the first path, 1 for the
        // second. For a known path it is ignored and the stored index stays.
        auto [found, isNew] = targetIndices_.try_emplace(track.targetPath(),
                                                         static_cast<int>(graph_.targets_.size()));
        if (isNew) {
            graph_.targets_.push_back({track.targetPath()});
        }
        // Taken after the push_back, which may move the elements and would leave an earlier
        // reference dangling.
        Target& target = graph_.targets_[found->second];
        switch (track.property()) {
            case AnimatedProperty::localPosition:
                target.hasPosition = true;
                break;
            case AnimatedProperty::localRotation:
                target.hasRotation = true;
                break;
            case AnimatedProperty::localScale:
                target.hasScale = true;
                break;
        }
        return found->second;
    }

    // Searches the given layer only, so a transition cannot lead into another layer.
    static int findStateIn(const Layer& layer, const JsonCursor& name) {
        std::string text = name.string();
        int index = indexOfState(layer.states, text);
        if (index < 0) {
            name.fail("unknown state \"" + text + "\" in layer \"" + layer.name + "\"");
        }
        return index;
    }

    // Keeps the file order, which is the priority order when several transitions could fire in the
    // same update.
    std::vector<Transition> readTransitions(const JsonCursor& transitions, const Layer& layer) {
        std::vector<Transition> result;
        for (const JsonCursor& transition : transitions.elements()) {
            result.push_back(readTransition(transition, layer));
        }
        return result;
    }

    // A transition without conditions is valid: it fires as soon as its exit time and any running
    // crossfade allow.
    Transition readTransition(const JsonCursor& transition, const Layer& layer) {
        transition.expectObject({"to", "conditions", "exitTime", "crossfadeSeconds", "interrupts"});
        Transition result;
        result.targetState = findStateIn(layer, transition.member("to"));
        if (auto conditions = transition.optionalMember("conditions")) {
            for (const JsonCursor& condition : conditions->elements()) {
                result.conditions.push_back(readCondition(condition));
            }
        }
        // An absent exit time must stay empty and not become 0, because any exit time makes the
        // state machine look at the state's transitions on every update.
        if (transition.has("exitTime")) {
            result.exitTime = readNonNegative(transition, "exitTime", 0);
        }
        result.crossfadeSeconds = readNonNegative(transition, "crossfadeSeconds", 0);
        result.interrupts = transition.booleanOr("interrupts", false);
        return result;
    }

    // Resolves the parameter first, since its kind determines which tests are allowed and which
    // member of the threshold is filled.
    Condition readCondition(const JsonCursor& condition) {
        condition.expectObject({"parameter", "test", "value"});
        Condition result;
        JsonCursor parameterName = condition.member("parameter");
        std::string name = parameterName.string();
        result.parameter = graph_.findParameter(name);
        if (result.parameter < 0) {
            parameterName.fail("unknown parameter \"" + name + "\"");
        }
        const AnimationParameter& parameter = graph_.parameters_[result.parameter];
        result.test = readTest(condition.member("test"), parameter);
        std::optional<JsonCursor> value = condition.optionalMember("value");
        if (comparesWithValue(result.test)) {
            if (!value) {
                condition.fail("the test needs a \"value\" to compare with");
            }
            result.threshold = readValue(*value, parameter.kind);
        } else if (value) {
            value->fail("a " + std::string(parameterKindName(parameter.kind)) +
                        " test takes no value");
        }
        return result;
    }

    // Collects the accepted names while searching, so that a failure can list them; for an int
    // parameter the list reads "equals", "notEquals", "greater", "less".
    static Test readTest(const JsonCursor& test, const AnimationParameter& parameter) {
        std::string text = test.string();
        std::vector<TestName> accepted = testsFor(parameter.kind);
        std::string list;
        for (const TestName& candidate : accepted) {
            if (text == candidate.name) {
                return candidate.test;
            }
            list += (list.empty() ? "\"" : ", \"") + std::string(candidate.name) + "\"";
        }
        test.fail("the " + std::string(parameterKindName(parameter.kind)) + " parameter \"" +
                  parameter.name + "\" takes the tests " + list + ", found \"" + text + "\"");
    }

    AnimationGraph& graph_;
    const ClipLoader& loadClip_;
    // Index into graph_.targets_ by path. It lives as long as the reader, so a path met in several
    // layers leads to one target.
    std::map<std::string, int, std::less<>> targetIndices_;
};

AnimationGraph AnimationGraph::fromJson(const nlohmann::json& value, const std::string& fileName,
                                        const ClipLoader& loadClip) {
    AnimationGraph graph;
    Reader(graph, loadClip).read(JsonCursor(value, fileName));
    return graph;
}

// The clip cache lasts for this call only; afterwards the states keep their clips alive through
// the shared pointers.
AnimationGraph AnimationGraph::loadFile(const std::filesystem::path& contentFolder,
                                        const std::string& graphPath) {
    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips;
    ClipLoader loadClip = [&](const std::string& contentPath) {
        // Inserts a null pointer for a new path, to be filled below.
        auto [found, isNew] = clips.try_emplace(contentPath);
        if (isNew) {
            try {
                found->second = std::make_shared<const AnimationClip>(
                    AnimationClip::loadFile(contentFolder, contentPath));
            } catch (...) {
                // Removes the null entry, which a later request for the same path would otherwise
                // receive as a loaded clip.
                clips.erase(found);
                throw;
            }
        }
        return found->second;
    };
    std::string fileName = "content/" + graphPath;
    return fromJson(JsonCursor::parseFile(contentFolder / graphPath, fileName), fileName, loadClip);
}

// The reader also calls this while parameters are still being added, to find duplicates and to
// resolve conditions.
int AnimationGraph::findParameter(std::string_view name) const {
    for (std::size_t index = 0; index < parameters_.size(); ++index) {
        if (parameters_[index].name == name) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

// A layer out of range gives -1, like an unknown name, so callers need no check of their own.
int AnimationGraph::findState(int layer, std::string_view name) const {
    if (layer < 0 || layer >= layerCount()) {
        return -1;
    }
    return indexOfState(layers_[layer].states, name);
}

}  // namespace wakeline
