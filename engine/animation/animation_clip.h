#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/animation/animation_event.h"
#include "engine/animation/animation_track.h"

namespace wakeline {

// A timeline of key-framed transform properties and events, read from a content file:
//
//   {
//     "name": "Jumping",                 // what currentClipName reports
//     "lengthSeconds": 1.5,              // greater than 0
//     "loop": false,                     // optional, default false
//     "tracks": [                        // optional
//       {"target": "Body/ArmL",          // child path from the animated object, "" for itself
//        "property": "localRotation",    // localPosition | localRotation | localScale
//        "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [-40, 0, 0]}]}
//     ],
//     "events": [                        // optional
//       {"time": 0.2, "operation": "JumpParticleStart"},
//       {"time": 1.4, "operation": "LoopParticleState", "bool": true}
//     ]
//   }
//
// Times are in seconds from the start of the clip and lie in [0, lengthSeconds]. Key values are
// [x, y, z]: units for positions, factors for scales, Euler degrees for rotations (turned into a
// quaternion per key, so a key step of more than 180 degrees goes the shorter way). Keys are in
// time order. An event has at most one argument, given by one of the keys "int", "float",
// "bool" or "string".
class AnimationClip {
  public:
    // fileName is how messages name the source, "content/animation/jump.json".
    static AnimationClip fromJson(const nlohmann::json& value, const std::string& fileName);
    // contentPath is relative to contentFolder, "animation/jump.json".
    static AnimationClip loadFile(const std::filesystem::path& contentFolder,
                                  const std::string& contentPath);

    const std::string& name() const { return name_; }
    float lengthSeconds() const { return lengthSeconds_; }
    bool isLooping() const { return isLooping_; }
    const std::vector<AnimationTrack>& tracks() const { return tracks_; }
    // In time order; events at the same time keep their order in the file.
    const std::vector<AnimationEvent>& events() const { return events_; }

    // Where in the clip a state that has played for playedSeconds stands: wrapped into
    // [0, length) for a looping clip, held at the end otherwise.
    float clipTimeSeconds(double playedSeconds) const;

    // Appends the events that playback crosses going from fromSeconds to toSeconds of played
    // time: every event whose time (repeated once per loop for a looping clip) lies in
    // (fromSeconds, toSeconds], or in [fromSeconds, toSeconds] when includeStart is set (the
    // first pass after entering a state, so that events at time 0 fire). When one call crosses
    // more than maxLoopsPerPass loops, only the events of the last maxLoopsPerPass loops fire.
    void collectEvents(double fromSeconds, double toSeconds, bool includeStart,
                       std::vector<const AnimationEvent*>& fired) const;

    // Bounds the calls a single very long frame can make on a short looping clip.
    static constexpr int maxLoopsPerPass = 8;

  private:
    std::string name_;
    float lengthSeconds_ = 1;
    bool isLooping_ = false;
    std::vector<AnimationTrack> tracks_;
    std::vector<AnimationEvent> events_;
};

}  // namespace wakeline
