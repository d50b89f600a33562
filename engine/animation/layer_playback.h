#pragma once

#include <span>
#include <vector>

#include "engine/animation/animation_graph.h"
#include "engine/animation/target_pose.h"

namespace wakeline {

// The playback of one layer: the state it is in and, during a crossfade, the state fading out,
// with how long each has played. Transitions are chosen by the state machine; this class only
// moves time, crosses events and blends the layer's pose.
class LayerPlayback {
  public:
    explicit LayerPlayback(const AnimationGraph::Layer& layer);

    // Moves both playing states on by deltaSeconds (times their speed) and the crossfade by
    // deltaSeconds; appends the events crossed to fired unless it is null.
    void advance(float deltaSeconds, std::vector<const AnimationEvent*>* fired);
    // Enters state from its start, fading over crossfadeSeconds (0: at once). A crossfade that
    // runs already is replaced: the state that was fading in becomes the one fading out.
    void enter(int state, float crossfadeSeconds);

    // The state transitions leave from: during a crossfade the one fading in.
    int state() const { return current_.state; }
    // During a crossfade the state with the larger weight (at equal weights the one fading in).
    int dominantState() const;
    bool isCrossfading() const { return fading_.state >= 0; }
    // The state fading out, -1 when no crossfade runs.
    int fadingState() const { return fading_.state; }
    // Weight of state() within the layer: 1 unless a crossfade runs.
    float fadeInWeight() const;
    // How many lengths of its clip state() has played since it was entered, loops included.
    double normalizedTime() const;
    const AnimationGraph::Layer& layer() const { return *layer_; }

    // Overwrites layerPose (which holds the pose beneath this layer) with this layer's own pose;
    // scratch is working space of the same size. Not const: it keeps where each track's key
    // was found for the next frame's search.
    void sample(std::span<TargetPose> layerPose, std::span<TargetPose> scratch,
                const std::vector<AnimationGraph::Target>& targets);

  private:
    struct Playing {
        int state = -1;
        double playedSeconds = 0;
        bool hasAdvanced = false;  // the first advance after entering includes time 0
    };
    void advance(Playing& playing, float deltaSeconds,
                 std::vector<const AnimationEvent*>* fired) const;
    void sample(const Playing& playing, std::span<TargetPose> pose);

    const AnimationGraph::Layer* layer_;
    // Per state, where the key places of its clip's tracks start in keyPlaces_.
    std::vector<std::size_t> firstKeyPlace_;
    std::vector<int> keyPlaces_;
    Playing current_;
    Playing fading_;
    float crossfadeSeconds_ = 0;
    float crossfadeElapsedSeconds_ = 0;
};

}  // namespace wakeline
