/*
 * Keeps the clock of one layer and turns it into events and a pose. enter decides which states
 * play, advance moves their played times and ends a crossfade that has run out, and sample reads
 * those times without changing them. A fading_ without a state (-1) means that no crossfade runs.
 * The layer is held by pointer and must outlive this object.
 */
#include "engine/animation/layer_playback.h"

#include <algorithm>
#include <cassert>

namespace wakeline {

LayerPlayback::LayerPlayback(const AnimationGraph::Layer& layer) : layer_(&layer) {
    current_.state = layer.defaultState;
    std::size_t places = 0;
    for (const AnimationGraph::State& state : layer.states) {
        // All states share one flat array of key places: clips with 3, 2 and 4 tracks start at 0,
        // 3 and 5, and the array holds 9.
        firstKeyPlace_.push_back(places);
        places += state.clip->tracks().size();
    }
    keyPlaces_.assign(places, 0);
}

void LayerPlayback::advance(Playing& playing, float deltaSeconds,
                            std::vector<const AnimationEvent*>* fired) const {
    const AnimationGraph::State& state = layer_->states[playing.state];
    double fromSeconds = playing.playedSeconds;
    // The played time is not wrapped at the clip's end, so it also counts loops; sample maps it to
    // a time within the clip.
    playing.playedSeconds += static_cast<double>(deltaSeconds) * state.speed;
    // Most clips have no events: those skip the call.
    if (fired && !state.clip->events().empty()) {
        state.clip->collectEvents(fromSeconds, playing.playedSeconds, !playing.hasAdvanced, *fired);
    }
    playing.hasAdvanced = true;
}

void LayerPlayback::advance(float deltaSeconds, std::vector<const AnimationEvent*>* fired) {
    if (isCrossfading()) {
        // The state fading out goes first, so its events come before those of the state fading in.
        // It still advances in the frame that ends the crossfade.
        advance(fading_, deltaSeconds, fired);
    }
    advance(current_, deltaSeconds, fired);
    if (isCrossfading()) {
        crossfadeElapsedSeconds_ += deltaSeconds;
        if (crossfadeElapsedSeconds_ >= crossfadeSeconds_) {
            fading_ = {};
        }
    }
}

void LayerPlayback::enter(int state, float crossfadeSeconds) {
    assert(state >= 0 && state < static_cast<int>(layer_->states.size()) &&
           "enter takes a state index of this layer");
    if (crossfadeSeconds > 0) {
        // Must come before current_ is overwritten; the copy keeps its played time, so the old
        // clip runs on without a jump in time. Entering with a positive duration also keeps the
        // divisor in fadeInWeight above zero.
        fading_ = current_;
        crossfadeSeconds_ = crossfadeSeconds;
        crossfadeElapsedSeconds_ = 0;
    } else {
        fading_ = {};
    }
    // Resets the played time and hasAdvanced too, so entering the state already playing restarts
    // it and its events at time 0 count again.
    current_ = {state};
}

int LayerPlayback::dominantState() const {
    return fadeInWeight() >= 0.5f ? current_.state : fading_.state;
}

float LayerPlayback::fadeInWeight() const {
    if (!isCrossfading()) {
        return 1;
    }
    return std::min(crossfadeElapsedSeconds_ / crossfadeSeconds_, 1.0f);
}

double LayerPlayback::normalizedTime() const {
    // Not wrapped: 5 seconds played of a 2 second clip give 2.5, the middle of the third loop.
    return current_.playedSeconds / layer_->states[current_.state].clip->lengthSeconds();
}

void LayerPlayback::sample(const Playing& playing, std::span<TargetPose> pose) {
    const AnimationGraph::State& state = layer_->states[playing.state];
    const std::span<int> places =
        std::span<int>(keyPlaces_)
            .subspan(firstKeyPlace_[playing.state], state.clip->tracks().size());
    sampleState(state, state.clip->clipTimeSeconds(playing.playedSeconds), pose, places);
}

void LayerPlayback::sample(std::span<TargetPose> layerPose, std::span<TargetPose> scratch,
                           const std::vector<AnimationGraph::Target>& targets) {
    if (!isCrossfading()) {
        sample(current_, layerPose);
        return;
    }
    // Each side starts from the pose beneath, so a target only one clip animates blends from there.
    std::copy(layerPose.begin(), layerPose.end(), scratch.begin());
    sample(fading_, scratch);
    // Overwrites the pose beneath, so the copy into scratch has to be made before this.
    sample(current_, layerPose);
    blendPoses(targets, scratch, layerPose, fadeInWeight());
}

}  // namespace wakeline
