/*
 * Computes poses in two steps: sampleState writes one clip's values into a pose, and blendPoses
 * mixes two poses into the second. Both index poses by the graph's targets, so poses from
 * different clips line up entry by entry. Whatever neither step writes keeps the value the caller
 * put there.
 */
#include "engine/animation/target_pose.h"

#include <cassert>

namespace wakeline {

void sampleState(const AnimationGraph::State& state, float clipTimeSeconds,
                 std::span<TargetPose> pose, std::span<int> keyPlaces) {
    const std::vector<AnimationTrack>& tracks = state.clip->tracks();
    assert(keyPlaces.size() == tracks.size() && "a key place per track");
    for (std::size_t index = 0; index < tracks.size(); ++index) {
        const AnimationTrack& track = tracks[index];
        // Tracks are numbered per clip and targets per graph. If targetOfTrack[4] is 2 and track 4
        // animates rotation, only pose[2].localRotation changes.
        TargetPose& target = pose[state.targetOfTrack[index]];
        // A reference, so that the place the track moves to is stored in the caller's array for
        // the next search.
        int& place = keyPlaces[index];
        switch (track.property()) {
            case AnimatedProperty::localPosition:
                target.localPosition = track.sampleVector(clipTimeSeconds, place);
                break;
            case AnimatedProperty::localRotation:
                target.localRotation = track.sampleRotation(clipTimeSeconds, place);
                break;
            case AnimatedProperty::localScale:
                target.localScale = track.sampleVector(clipTimeSeconds, place);
                break;
        }
    }
}

void blendPoses(const std::vector<AnimationGraph::Target>& targets,
                std::span<const TargetPose> from, std::span<TargetPose> to, float weight) {
    assert(from.size() == targets.size() && to.size() == targets.size() &&
           "poses hold one entry per target of the graph");
    if (weight >= 1) {
        return;
    }
    for (std::size_t index = 0; index < targets.size(); ++index) {
        const AnimationGraph::Target& target = targets[index];
        // The flags belong to the graph's target, not to one clip, so a property may be blended
        // although only one side's clip wrote it. With from at x = 2, to at x = 6 and weight 0.25,
        // the result is 3.
        if (target.hasPosition) {
            to[index].localPosition =
                Vector3::lerp(from[index].localPosition, to[index].localPosition, weight);
        }
        if (target.hasRotation) {
            to[index].localRotation =
                Quaternion::lerp(from[index].localRotation, to[index].localRotation, weight);
        }
        if (target.hasScale) {
            to[index].localScale =
                Vector3::lerp(from[index].localScale, to[index].localScale, weight);
        }
    }
}

}  // namespace wakeline
