/*
 * Turns one JSON track into parallel lists of key times and values, then samples them at a given
 * time. Loading does all the checking, so sampling relies on at least one key and on times that
 * never decrease. Both samplers go through locate, which picks a key and a fraction towards the
 * next one. Vectors are then interpolated directly, while rotations use arcs prepared at load
 * time.
 */
#include "engine/animation/animation_track.h"

#include <algorithm>
#include <cassert>

#include "engine/animation/json_cursor.h"

namespace wakeline {

namespace {

AnimatedProperty readProperty(const JsonCursor& property) {
    std::string text = property.string();
    if (text == "localPosition") {
        return AnimatedProperty::localPosition;
    }
    if (text == "localRotation") {
        return AnimatedProperty::localRotation;
    }
    if (text == "localScale") {
        return AnimatedProperty::localScale;
    }
    property.fail("expected \"localPosition\", \"localRotation\" or \"localScale\", found \"" +
                  text + "\"");
}

Vector3 readVector3(const JsonCursor& value) {
    std::vector<JsonCursor> components = value.elements();
    if (components.size() != 3) {
        value.fail("expected an array of three numbers [x, y, z]");
    }
    return {components[0].number(), components[1].number(), components[2].number()};
}

}  // namespace

// Both ends are allowed: in a clip of 2 seconds, 0 and 2 pass while 2.1 fails.
float readClipTimeSeconds(const JsonCursor& time, float clipLengthSeconds) {
    float timeSeconds = time.number();
    if (timeSeconds < 0 || timeSeconds > clipLengthSeconds) {
        time.fail("the time " + time.value().dump() + " lies outside the clip (0 to " +
                  JsonCursor::formatNumber(clipLengthSeconds) + " seconds)");
    }
    return timeSeconds;
}

AnimationTrack AnimationTrack::fromJson(const JsonCursor& track, float clipLengthSeconds) {
    track.expectObject({"target", "property", "keys"});
    AnimationTrack result;
    result.targetPath_ = track.member("target").string();
    result.property_ = readProperty(track.member("property"));
    std::vector<JsonCursor> keys = track.member("keys").elements();
    if (keys.empty()) {
        track.member("keys").fail("a track needs at least one key");
    }
    for (const JsonCursor& key : keys) {
        key.expectObject({"time", "value"});
        JsonCursor time = key.member("time");
        float timeSeconds = readClipTimeSeconds(time, clipLengthSeconds);
        // Equal times pass, which lets a track jump: with keys at 0, 1 and 1, a sample at exactly
        // 1 takes the later of the two.
        if (!result.keyTimesSeconds_.empty() && timeSeconds < result.keyTimesSeconds_.back()) {
            time.fail("keys must be in time order");
        }
        result.keyTimesSeconds_.push_back(timeSeconds);
        Vector3 value = readVector3(key.member("value"));
        if (result.property_ == AnimatedProperty::localRotation) {
            result.rotationKeys_.push_back(Quaternion::fromEuler(value));
        } else {
            result.vectorKeys_.push_back(value);
        }
    }
    // Arc i runs from key i to key i + 1, so n keys give n - 1 arcs and a single key gives none.
    for (std::size_t key = 1; key < result.rotationKeys_.size(); ++key) {
        result.rotationArcs_.push_back(
            Quaternion::arc(result.rotationKeys_[key - 1], result.rotationKeys_[key]));
    }
    return result;
}

// With times 0, 1, 1, 3, time 2 and place 0, next walks from 1 to 3, so place becomes 2 and the
// fraction is (2 - 1) / 2 = 0.5.
AnimationTrack::Segment AnimationTrack::locate(float timeSeconds, int& place) const {
    // The first key later than the time, as upper_bound finds it: the test is monotonic over the
    // sorted keys (a time that is not a number is later than none), so walking from the place
    // either way ends at the same key. Frames move on by little, so the walk is a step or two.
    const float* const times = keyTimesSeconds_.data();
    const int count = keyCount();
    // The clamp keeps a place left over from a longer track inside this one.
    int next = std::clamp(place, 0, count - 1) + 1;
    if (next < count && !(timeSeconds < times[next])) {
        do {
            ++next;
        } while (next < count && !(timeSeconds < times[next]));
    } else {
        while (next > 0 && timeSeconds < times[next - 1]) {
            --next;
        }
    }
    if (next == 0) {
        place = 0;
        return {0, 0};
    }
    place = next - 1;
    if (next == count) {
        return {count - 1, 0};
    }
    const int key = next - 1;
    // Never zero: the walk ended with times[key] <= timeSeconds < times[next], so keys sharing a
    // time cannot cause a division by zero.
    const float span = times[next] - times[key];
    return {key, (timeSeconds - times[key]) / span};
}

Vector3 AnimationTrack::sampleVector(float timeSeconds) const {
    int place = 0;
    return sampleVector(timeSeconds, place);
}

Quaternion AnimationTrack::sampleRotation(float timeSeconds) const {
    int place = 0;
    return sampleRotation(timeSeconds, place);
}

Vector3 AnimationTrack::sampleVector(float timeSeconds, int& place) const {
    assert(property_ != AnimatedProperty::localRotation &&
           "sampleVector is for position and scale tracks; use sampleRotation");
    Segment segment = locate(timeSeconds, place);
    // Also covers the last key, for which locate answers fraction 0 and no key + 1 exists to read.
    if (segment.fraction == 0) {
        return vectorKeys_[segment.key];
    }
    return Vector3::lerp(vectorKeys_[segment.key], vectorKeys_[segment.key + 1], segment.fraction);
}

Quaternion AnimationTrack::sampleRotation(float timeSeconds, int& place) const {
    assert(property_ == AnimatedProperty::localRotation &&
           "sampleRotation is for rotation tracks; use sampleVector");
    Segment segment = locate(timeSeconds, place);
    // The last key has no arc, so it must be answered here.
    if (segment.fraction == 0) {
        return rotationKeys_[segment.key];
    }
    return Quaternion::slerp(rotationArcs_[segment.key], segment.fraction);
}

}  // namespace wakeline
