#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/animation/animation_clip.h"
#include "engine/animation/animation_parameter.h"

namespace wakeline {

// The state machines of one animated object, read from a content file:
//
//   {
//     "parameters": [
//       {"name": "Speed", "kind": "float", "default": 0.5},   // kind: float | int | bool | trigger
//       {"name": "IsFlipping", "kind": "trigger"}              // "default" optional; none for
//       triggers
//     ],
//     "layers": [                                 // layer 0 first; at least one
//       {"name": "Base",
//        "weight": 1,                             // optional, 0..1; layer 0 is always 1
//        "defaultState": "Riding",                // optional, default the first state
//        "states": [
//          {"name": "Riding",
//           "clip": "animation/rider/riding.json",  // content path of an AnimationClip file
//           "speed": 1,                           // optional, >= 0, default 1
//           "transitions": [
//             {"to": "Flip",
//              "conditions": [{"parameter": "IsFlipping", "test": "set"}],  // optional, all must
//              hold "exitTime": 0.9,                   // optional, see below "crossfadeSeconds":
//              0.1,           // optional, >= 0, default 0 (switch at once) "interrupts": false} //
//              optional, default false
//           ]}
//        ],
//        "anyStateTransitions": [ ... ]}          // optional; same form as a state's transitions
//     ]
//   }
//
// Condition tests by parameter kind, "value" given for the tests that compare:
//   float: greater, less (with a number); int: equals, notEquals, greater, less (with a whole
//   number); bool: true, false; trigger: set.
//
// How a layer runs its transitions, once per update after playback has advanced:
// - candidates are the layer's any-state transitions, then those of its current state, each list
//   in file order; the first whose conditions all hold (and whose exit time has come) fires, and
//   clears every trigger its conditions test. At most one transition fires per layer and update.
// - exitTime is in lengths of the source clip since the state was entered, loops included
//   (1.5 = half-way through the second loop); the transition waits until then.
// - an any-state transition never fires into the state the layer is already in, so a condition
//   that stays true does not restart that state every frame.
// - while a crossfade runs, only transitions marked "interrupts" are candidates; one that fires
//   starts a new crossfade from the state that was fading in, and the state fading out is dropped.
class AnimationGraph {
  public:
    enum class Test { greater, less, equals, notEquals, isTrue, isFalse, isSet };

    struct Condition {
        int parameter = 0;  // index into parameters()
        Test test = Test::isSet;
        ParameterValue threshold;  // number for float tests, integer for int tests
    };

    struct Transition {
        int targetState = 0;  // index into the layer's states
        std::vector<Condition> conditions;
        std::optional<float> exitTime;
        float crossfadeSeconds = 0;
        bool interrupts = false;
    };

    struct State {
        std::string name;
        std::shared_ptr<const AnimationClip> clip;
        float speed = 1;
        std::vector<Transition> transitions;
        // For each track of the clip, its index into targets().
        std::vector<int> targetOfTrack;
    };

    struct Layer {
        std::string name;
        float defaultWeight = 1;
        int defaultState = 0;
        std::vector<State> states;
        std::vector<Transition> anyStateTransitions;
    };

    // A transform that some clip of the graph animates, and which of its properties.
    struct Target {
        std::string path;
        bool hasPosition = false;
        bool hasRotation = false;
        bool hasScale = false;
    };

    // Returns the clip at a content path, or throws ContentError.
    using ClipLoader =
        std::function<std::shared_ptr<const AnimationClip>(const std::string& contentPath)>;

    // fileName is how messages name the source, "content/animation/rider.json".
    static AnimationGraph fromJson(const nlohmann::json& value, const std::string& fileName,
                                   const ClipLoader& loadClip);
    // graphPath and the clip paths inside the file are relative to contentFolder; each clip file
    // is read once however many states use it.
    static AnimationGraph loadFile(const std::filesystem::path& contentFolder,
                                   const std::string& graphPath);

    const std::vector<AnimationParameter>& parameters() const { return parameters_; }
    const std::vector<Layer>& layers() const { return layers_; }
    const std::vector<Target>& targets() const { return targets_; }
    int layerCount() const { return static_cast<int>(layers_.size()); }

    // -1 when there is none of that name.
    int findParameter(std::string_view name) const;
    int findState(int layer, std::string_view name) const;

  private:
    class Reader;
    std::vector<AnimationParameter> parameters_;
    std::vector<Layer> layers_;
    std::vector<Target> targets_;
};

}  // namespace wakeline
