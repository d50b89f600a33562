#include "engine/animation/animation_clip.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/animation/json_cursor.h"

namespace wakeline {

namespace {

EventArgument readArgument(const JsonCursor& event) {
    EventArgument argument;
    for (std::string_view kind : {"int", "float", "bool", "string"}) {
        std::optional<JsonCursor> value = event.optionalMember(kind);
        if (!value) {
            continue;
        }
        if (!std::holds_alternative<std::monostate>(argument)) {
            event.fail("an event takes at most one of \"int\", \"float\", \"bool\" and \"string\"");
        }
        if (kind == "int") {
            argument = value->integer();
        } else if (kind == "float") {
            argument = value->number();
        } else if (kind == "bool") {
            argument = value->boolean();
        } else {
            argument = value->string();
        }
    }
    return argument;
}

AnimationEvent readEvent(const JsonCursor& event, float clipLengthSeconds) {
    event.expectObject({"time", "operation", "int", "float", "bool", "string"});
    return {readClipTimeSeconds(event.member("time"), clipLengthSeconds),
            event.member("operation").name(), readArgument(event)};
}

}  // namespace

AnimationClip AnimationClip::fromJson(const nlohmann::json& value, const std::string& fileName) {
    JsonCursor clip(value, fileName);
    clip.expectObject({"name", "lengthSeconds", "loop", "tracks", "events"});
    AnimationClip result;
    result.name_ = clip.member("name").name();
    JsonCursor length = clip.member("lengthSeconds");
    result.lengthSeconds_ = length.number();
    if (!(result.lengthSeconds_ > 0)) {
        length.fail("the length must be greater than 0 seconds, found " + length.value().dump());
    }
    result.isLooping_ = clip.booleanOr("loop", false);
    if (auto tracks = clip.optionalMember("tracks")) {
        for (const JsonCursor& track : tracks->elements()) {
            result.tracks_.push_back(AnimationTrack::fromJson(track, result.lengthSeconds_));
        }
    }
    if (auto events = clip.optionalMember("events")) {
        for (const JsonCursor& event : events->elements()) {
            result.events_.push_back(readEvent(event, result.lengthSeconds_));
        }
    }
    std::stable_sort(result.events_.begin(), result.events_.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) {
                         return a.timeSeconds < b.timeSeconds;
                     });
    return result;
}

AnimationClip AnimationClip::loadFile(const std::filesystem::path& contentFolder,
                                      const std::string& contentPath) {
    std::string fileName = "content/" + contentPath;
    return fromJson(JsonCursor::parseFile(contentFolder / contentPath, fileName), fileName);
}

namespace {

// fmod(played, length) for played >= 0, bit for bit, without fmod's long division. A remainder
// is always representable, so with the right count of whole lengths n, fma's single rounding of
// played - n * length is the remainder exactly. The quotient n comes from can round up to the
// next whole number (never down, while it stays below 2^53), which shows as a negative result and
// is put right with one length fewer.
double loopRemainder(double played, double length) {
    // The first two loops need no quotient: the time itself, or the time less one length, which
    // is exact as the two lie within a factor of two.
    if (played >= 0 && played < length) {
        return played;
    }
    if (played >= length && played < 2 * length) {
        return played - length;
    }
    constexpr double wholeLengthsExact = 4503599627370496.0;  // 2^52
    if (!(played >= 0 && played < wholeLengthsExact * length)) {
        return std::fmod(played, length);
    }
    const double lengths = std::floor(played / length);
    const double remainder = std::fma(-lengths, length, played);
    return remainder < 0 ? std::fma(-(lengths - 1), length, played) : remainder;
}

}  // namespace

float AnimationClip::clipTimeSeconds(double playedSeconds) const {
    if (isLooping_) {
        return static_cast<float>(loopRemainder(playedSeconds, lengthSeconds_));
    }
    return static_cast<float>(std::min(playedSeconds, static_cast<double>(lengthSeconds_)));
}

void AnimationClip::collectEvents(double fromSeconds, double toSeconds, bool includeStart,
                                  std::vector<const AnimationEvent*>& fired) const {
    if (events_.empty() || toSeconds < fromSeconds) {
        return;
    }
    double length = lengthSeconds_;
    // A clip that does not loop is a single pass; its played time runs on past the end.
    double firstLoop = 0;
    double lastLoop = 0;
    if (isLooping_) {
        firstLoop = std::floor(fromSeconds / length);
        lastLoop = std::floor(toSeconds / length);
        firstLoop = std::max(firstLoop, lastLoop - (maxLoopsPerPass - 1));
    }
    for (double loop = firstLoop; loop <= lastLoop; ++loop) {
        for (const AnimationEvent& event : events_) {
            double eventSeconds = loop * length + event.timeSeconds;
            bool afterStart =
                includeStart ? eventSeconds >= fromSeconds : eventSeconds > fromSeconds;
            if (afterStart && eventSeconds <= toSeconds) {
                fired.push_back(&event);
            }
        }
    }
}

}  // namespace wakeline
