#pragma once

#include <string>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace wakeline {

class JsonCursor;

enum class AnimatedProperty { localPosition, localRotation, localScale };

// The key frames of one property of one target transform, sampled by linear interpolation
// (rotations by spherical interpolation the shorter way round). Before the first key the first
// value holds, after the last key the last.
class AnimationTrack {
  public:
    // Reads {"target", "property", "keys"}; key times must lie in [0, clipLengthSeconds] and
    // never decrease.
    static AnimationTrack fromJson(const JsonCursor& track, float clipLengthSeconds);

    // Path of child names from the animated object, "Body/ArmL"; "" is the object itself.
    const std::string& targetPath() const { return targetPath_; }
    AnimatedProperty property() const { return property_; }
    int keyCount() const { return static_cast<int>(keyTimesSeconds_.size()); }

    // For localPosition and localScale tracks.
    Vector3 sampleVector(float timeSeconds) const;
    // For localRotation tracks.
    Quaternion sampleRotation(float timeSeconds) const;
    // The same, for playback that samples the track frame after frame: `place` is where the
    // search for the key starts (any key index of the track; 0 when unknown) and is moved to the
    // key found, which the next frame's time usually shares. The result does not depend on it.
    Vector3 sampleVector(float timeSeconds, int& place) const;
    Quaternion sampleRotation(float timeSeconds, int& place) const;

  private:
    // The key at or before timeSeconds and how far (0..1) the time lies towards the next key.
    struct Segment {
        int key;
        float fraction;
    };
    Segment locate(float timeSeconds, int& place) const;

    std::string targetPath_;
    AnimatedProperty property_ = AnimatedProperty::localPosition;
    std::vector<float> keyTimesSeconds_;
    std::vector<Vector3> vectorKeys_;       // position and scale tracks
    std::vector<Quaternion> rotationKeys_;  // rotation tracks, converted from Euler degrees
    // Rotation tracks: key for key but the last, the arc to the next key, worked out once.
    std::vector<Quaternion::Arc> rotationArcs_;
};

// A key or event time: seconds in [0, clipLengthSeconds], else ContentError.
float readClipTimeSeconds(const JsonCursor& time, float clipLengthSeconds);

}  // namespace wakeline
