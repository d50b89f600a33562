#pragma once

#include <span>
#include <vector>

#include "engine/animation/animation_graph.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace wakeline {

// The local values of one animated target. Poses are spans of these in the order of
// AnimationGraph::targets(); only the properties a target's flags name are animated.
struct TargetPose {
    Vector3 localPosition = Vector3::zero();
    Quaternion localRotation = Quaternion::identity();
    Vector3 localScale = Vector3::one();
};

// Writes what the clip of state shows at clipTimeSeconds over pose; properties its clip does not
// animate keep their values. keyPlaces holds one place per track of the clip where the search
// for its key starts, moved to the key found (see AnimationTrack::sampleVector).
void sampleState(const AnimationGraph::State& state, float clipTimeSeconds,
                 std::span<TargetPose> pose, std::span<int> keyPlaces);

// to = from blended towards to by weight (0: from, 1: to), for the animated properties only.
void blendPoses(const std::vector<AnimationGraph::Target>& targets,
                std::span<const TargetPose> from, std::span<TargetPose> to, float weight);

}  // namespace wakeline
