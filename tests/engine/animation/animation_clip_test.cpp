/*
 * Checks how an animation clip is read from JSON and then sampled over time. Small clips are built
 * as JSON values in the code, turned into clips by one helper, and asked for track values, wrapped
 * time or the events crossed between two moments. Two tables drive the event rules and the error
 * messages, where each row is a test of its own. The last tests go through real files in a
 * temporary content folder, to cover what reading from memory cannot: a missing file and text that
 * is not JSON.
 */
#include "engine/animation/animation_clip.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/content_error.h"
#include "tests/engine/animation/temporary_content.h"

namespace wakeline {
namespace {

using nlohmann::json;

// The second argument is the name that errors begin with. The error tests below expect exactly
// this text, so it cannot be changed here alone.
AnimationClip clipFrom(const json& value) {
    return AnimationClip::fromJson(value, "content/animation/wave.json");
}

// A one-second clip with events at 0, 0.25 and 1 (given out of order to check the sorting).
json eventClip(bool loop) {
    // In nlohmann's brace notation a list whose elements are all pairs starting with a string
    // becomes an object, and other lists become arrays. The extra pair of braces around the events
    // is what makes them an array of objects.
    return {{"name", "Wave"},
            {"lengthSeconds", 1},
            {"loop", loop},
            {"events",
             {{{"time", 0.25}, {"operation", "Middle"}},
              {{"time", 0}, {"operation", "Start"}},
              {{"time", 1}, {"operation", "End"}}}}};
}

// A clip of lengthSeconds with one track of Body.
json trackClip(const char* property, const json& keys, float lengthSeconds = 1) {
    // The other parts are fixed so that a test can vary the property and the keys alone. Key times
    // have to lie within lengthSeconds, which is why a test with a key at 1.5 passes a length of
    // 2.
    return {{"name", "Wave"},
            {"lengthSeconds", lengthSeconds},
            {"tracks", {{{"target", "Body"}, {"property", property}, {"keys", keys}}}}};
}

// Runs collectEvents and keeps just the operation names, in the order the events were reported. An
// event at the very end of the range counts, while one at its start counts only if includeStart is
// set.
std::vector<std::string> operationsCrossed(const AnimationClip& clip, double from, double to,
                                           bool includeStart) {
    std::vector<const AnimationEvent*> fired;
    clip.collectEvents(from, to, includeStart, fired);
    std::vector<std::string> names;
    for (const AnimationEvent* event : fired) {
        names.push_back(event->operation);
    }
    return names;
}

TEST(AnimationClip, ReadsEveryPartOfTheFormat) {
    // Five events share one time and differ in their argument: none, then one of each kind. They
    // can be checked by index because events at the same time keep the order they were written in.
    AnimationClip clip = clipFrom({{"name", "Jumping"},
                                   {"lengthSeconds", 1.5},
                                   {"loop", true},
                                   {"tracks",
                                    {{{"target", "Body/ArmL"},
                                      {"property", "localScale"},
                                      {"keys", {{{"time", 0}, {"value", {1, 1, 1}}}}}}}},
                                   {"events",
                                    {{{"time", 0.5}, {"operation", "A"}},
                                     {{"time", 0.5}, {"operation", "B"}, {"int", 3}},
                                     {{"time", 0.5}, {"operation", "C"}, {"float", 0.5}},
                                     {{"time", 0.5}, {"operation", "D"}, {"bool", true}},
                                     {{"time", 0.5}, {"operation", "E"}, {"string", "x"}}}}});
    EXPECT_EQ(clip.name(), "Jumping");
    EXPECT_FLOAT_EQ(clip.lengthSeconds(), 1.5f);
    EXPECT_TRUE(clip.isLooping());
    ASSERT_EQ(clip.tracks().size(), 1u);
    EXPECT_EQ(clip.tracks()[0].targetPath(), "Body/ArmL");
    EXPECT_EQ(clip.tracks()[0].property(), AnimatedProperty::localScale);
    ASSERT_EQ(clip.events().size(), 5u);
    // An event without an argument holds the empty alternative, which is different from holding a
    // zero or an empty string.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(clip.events()[0].argument));
    EXPECT_EQ(std::get<int>(clip.events()[1].argument), 3);
    EXPECT_EQ(std::get<float>(clip.events()[2].argument), 0.5f);
    EXPECT_EQ(std::get<bool>(clip.events()[3].argument), true);
    EXPECT_EQ(std::get<std::string>(clip.events()[4].argument), "x");
}

TEST(AnimationClip, SortsEventsByTimeKeepingFileOrderForTies) {
    // The names give the place expected after sorting. Second and Third tie at 0.5, so an unstable
    // sort could swap them.
    AnimationClip clip = clipFrom({{"name", "Wave"},
                                   {"lengthSeconds", 1},
                                   {"events",
                                    {{{"time", 0.5}, {"operation", "Second"}},
                                     {{"time", 0.1}, {"operation", "First"}},
                                     {{"time", 0.5}, {"operation", "Third"}}}}});
    EXPECT_EQ(operationsCrossed(clip, 0, 1, true),
              (std::vector<std::string>{"First", "Second", "Third"}));
}

TEST(AnimationClip, InterpolatesPositionsLinearlyAndHoldsTheEndKeys) {
    // The keys cover 0.5 to 1.5 of a clip of 2 seconds, which leaves a stretch on either side
    // where no pair of keys encloses the time and the nearest one holds.
    AnimationClip clip = clipFrom(trackClip(
        "localPosition",
        {{{"time", 0.5}, {"value", {0, 0, 0}}}, {{"time", 1.5}, {"value", {2, -4, 8}}}}, 2));
    const AnimationTrack& track = clip.tracks()[0];
    EXPECT_EQ(track.sampleVector(0), (Vector3{0, 0, 0}));
    // 0.75 lies a quarter of the way from 0.5 to 1.5, and a quarter of (2, -4, 8) is (0.5, -1, 2).
    // These fractions are exact in binary, so plain equality will do.
    EXPECT_EQ(track.sampleVector(0.75f), (Vector3{0.5f, -1, 2}));
    EXPECT_EQ(track.sampleVector(1.5f), (Vector3{2, -4, 8}));
    EXPECT_EQ(track.sampleVector(2), (Vector3{2, -4, 8}));
}

TEST(AnimationClip, KeysAtTheSameTimeMakeAStep) {
    // The two keys at 0.5 leave no time to blend in. Just before it the value is still 1, and at
    // 0.5 itself the later key already counts.
    AnimationClip clip = clipFrom(trackClip("localScale", {{{"time", 0}, {"value", {1, 1, 1}}},
                                                           {{"time", 0.5}, {"value", {1, 1, 1}}},
                                                           {{"time", 0.5}, {"value", {3, 3, 3}}},
                                                           {{"time", 1}, {"value", {3, 3, 3}}}}));
    EXPECT_EQ(clip.tracks()[0].sampleVector(0.49f), (Vector3{1, 1, 1}));
    EXPECT_EQ(clip.tracks()[0].sampleVector(0.5f), (Vector3{3, 3, 3}));
}

// Playback searches for the key from where the last frame found it. Whatever key the search
// starts from (or an index outside the track), it finds what a search from the first key finds:
// past a step of two keys at one time, before the first and after the last key, and for a time
// that is not a number (the last key holds, as it did before the walk).
TEST(AnimationClip, FindsTheSameKeyFromEveryPlaceASearchStarts) {
    AnimationClip clip =
        clipFrom(trackClip("localPosition", {{{"time", 0.25}, {"value", {0, 0, 0}}},
                                             {{"time", 0.5}, {"value", {10, 0, 0}}},
                                             {{"time", 0.5}, {"value", {20, 0, 0}}},
                                             {{"time", 1}, {"value", {40, 0, 0}}}}));
    const AnimationTrack& track = clip.tracks()[0];
    struct Case {
        float time;
        float x;
        int place;  // where the search leaves the place
    };
    // 0.375 is half-way between the keys 0 and 1, so x is 5 and the place is 0. At 0.5 the search
    // must pass key 1 and stop at key 2, the later of the pair. 0.75 is half-way from 20 to 40.
    // From the last key on, the place stays at 3.
    for (const Case& expected :
         {Case{0, 0, 0}, Case{0.25f, 0, 0}, Case{0.375f, 5, 0}, Case{0.5f, 20, 2},
          Case{0.75f, 30, 2}, Case{1, 40, 3}, Case{2, 40, 3}, Case{std::nanf(""), 40, 3}}) {
        // The starts -1 and 7 are not keys of this track, which has four. A place carried over
        // from another track must do no harm.
        for (int start : {-1, 0, 1, 2, 3, 7}) {
            SCOPED_TRACE(::testing::Message() << "time " << expected.time << " from " << start);
            // The search reads the place and then writes its result back into it, so each run
            // needs a fresh copy of the start.
            int place = start;
            EXPECT_EQ(track.sampleVector(expected.time, place).x, expected.x);
            EXPECT_EQ(place, expected.place);
            // The form without a place must agree with the one that takes it.
            EXPECT_EQ(track.sampleVector(expected.time).x, expected.x);
        }
    }
}

// Comparing the bits is stricter than ==, which calls 0 and -0 equal, and it also works where both
// values are not a number, which == never calls equal. Copying the bytes is the defined way to
// read them.
std::uint32_t bitsOf(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Wrapped time is worked out without fmod where the quotient allows; it must be fmod's, bit for
// bit, on both sides of every loop's end, for lengths that are no simple fraction of a second,
// and for times too long or not a number, which fmod still takes.
TEST(AnimationClip, WrapsLoopingTimeExactlyAsTheRemainder) {
    for (double lengthSeconds : {0.7, 1.0 / 3, 1.6, 0.05}) {
        AnimationClip looping =
            clipFrom({{"name", "Wave"}, {"lengthSeconds", lengthSeconds}, {"loop", true}});
        // The length is read back from the clip and not taken from the list, since a length such
        // as 0.7 is rounded when it is stored as a float. The remainder has to be taken with the
        // length the clip really uses.
        const double length = looping.lengthSeconds();
        std::vector<double> played = {0.0, 1e9, 1e300, std::numeric_limits<double>::infinity(),
                                      std::nan("")};
        // Takes loops 1 to 20 one by one and then every seventh, which reaches far into long
        // playback without testing each loop.
        for (int loops = 1; loops < 3000; loops += loops < 20 ? 1 : 7) {
            const double end = loops * length;
            // Errors show at the seam, so the times are the closest double below the loop's end,
            // the end itself, the closest one above, and a point well inside the next loop.
            played.insert(played.end(), {std::nextafter(end, 0.0), end, std::nextafter(end, 1e9),
                                         end + length * 0.37});
        }
        for (double time : played) {
            SCOPED_TRACE(::testing::Message() << "length " << length << ", played " << time);
            // The remainder is taken in double and rounded to float afterwards, in that order.
            // Just below a loop's end the rounded value can therefore be the full length and not
            // something less.
            EXPECT_EQ(bitsOf(looping.clipTimeSeconds(time)),
                      bitsOf(static_cast<float>(std::fmod(time, length))));
        }
    }
}

TEST(AnimationClip, InterpolatesRotationsFromEulerKeysTheShorterWay) {
    AnimationClip clip =
        clipFrom(trackClip("localRotation", {{{"time", 0}, {"value", {0, 0, 0}}},
                                             {{"time", 1}, {"value", {0, 270, 0}}}}));
    const AnimationTrack& track = clip.tracks()[0];
    // 270 degrees about up is -90 the shorter way, so half-way lies at -45.
    EXPECT_TRUE(Quaternion::approximatelyEqual(track.sampleRotation(0.5f),
                                               Quaternion::fromEuler(0, -45, 0), 0.01f));
    // Going the shorter way changes the path and not the goal: the end is still the rotation that
    // the key names.
    EXPECT_TRUE(Quaternion::approximatelyEqual(track.sampleRotation(1),
                                               Quaternion::fromEuler(0, 270, 0), 0.01f));
}

TEST(AnimationClip, ClipTimeWrapsWhenLoopingAndHoldsAtTheEndOtherwise) {
    AnimationClip looping = clipFrom(eventClip(true));
    AnimationClip once = clipFrom(eventClip(false));
    // After 2.25 seconds the loop is in its third pass, 0.25 in. The clip that does not loop stays
    // at its length of 1.
    EXPECT_FLOAT_EQ(looping.clipTimeSeconds(2.25), 0.25f);
    EXPECT_FLOAT_EQ(once.clipTimeSeconds(2.25), 1);
    EXPECT_FLOAT_EQ(once.clipTimeSeconds(0.5), 0.5f);
}

// One row of the event table. The times from and to are seconds played, not times within the clip,
// so for a loop they may go past the length: 0.9 to 1.1 runs over the seam at 1.
struct CrossingCase {
    const char* description;
    bool loop;
    double from;
    double to;
    bool includeStart;
    std::vector<std::string> expected;
};

// From 0 to 100 s of a one-second loop: the last eight loops (93 to 100) are crossed, the last
// of them only up to its start.
std::vector<std::string> lastLoopsOf100() {
    std::vector<std::string> names;
    // Loops 93 to 99 give all three events, and loop 100 adds its Start at the moment 100 itself.
    // That makes 22 names, where crossing all hundred loops would give about 300.
    for (int loop = 93; loop < 100; ++loop) {
        names.insert(names.end(), {"Start", "Middle", "End"});
    }
    names.push_back("Start");
    return names;
}

class AnimationClipEvents : public ::testing::TestWithParam<CrossingCase> {};

TEST_P(AnimationClipEvents, FireOncePerPassOverTheirTime) {
    const CrossingCase& crossing = GetParam();
    AnimationClip clip = clipFrom(eventClip(crossing.loop));
    EXPECT_EQ(operationsCrossed(clip, crossing.from, crossing.to, crossing.includeStart),
              crossing.expected)
        << crossing.description;
}

// At a seam the End of one pass and the Start of the next fall on the same moment, and End comes
// first. From 0.5 to 2.5 the order is End and Start at 1, Middle at 1.25, End and Start at 2, and
// Middle at 2.25. The row from 1 to 3 stays empty because End lies on the excluded start and
// nothing comes after it.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimationClipEvents,
    ::testing::Values(
        CrossingCase{"the first pass includes time 0", false, 0, 0.1, true, {"Start"}},
        CrossingCase{"later passes exclude their start", false, 0.25, 0.5, false, {}},
        CrossingCase{"an event at the end of a pass fires", false, 0.1, 0.25, false, {"Middle"}},
        CrossingCase{"one long step crosses all", false, 0, 5, true, {"Start", "Middle", "End"}},
        CrossingCase{"nothing past the end of a clip that does not loop", false, 1, 3, false, {}},
        CrossingCase{"a step of no time crosses nothing", false, 0.25, 0.25, false, {}},
        CrossingCase{
            "the wrap of a loop fires end then start", true, 0.9, 1.1, false, {"End", "Start"}},
        CrossingCase{"each loop fires again",
                     true,
                     0.5,
                     2.5,
                     false,
                     {"End", "Start", "Middle", "End", "Start", "Middle"}},
        CrossingCase{"a very long step fires only the last loops", true, 0, 100, false,
                     lastLoopsOf100()}));

// A faulty clip and the error it must raise, written without the file name, which the test puts in
// front.
struct BadClip {
    json clip;
    std::string message;
};

class AnimationClipErrors : public ::testing::TestWithParam<BadClip> {};

TEST_P(AnimationClipErrors, NameTheFileThePlaceAndTheCause) {
    try {
        clipFrom(GetParam().clip);
        // Reached when the clip was accepted after all. An exception of another type is not caught
        // here and fails the test as well.
        FAIL() << "expected a ContentError";
    } catch (const ContentError& error) {
        // The whole text is compared, so a change of wording in the reader has to be made in the
        // table too.
        EXPECT_EQ(std::string(error.what()), "content/animation/wave.json: " + GetParam().message);
    }
}

// Messages start with the path to the faulty value, counted from 0: "/tracks/0/keys/1/time" is the
// time of the first track's second key, and "/" is the clip itself. The row with the property
// "colour" has an empty list of keys as well, and the expected message shows that the property is
// checked first.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimationClipErrors,
    ::testing::Values(
        BadClip{json::array(), "/: expected an object, found []"},
        BadClip{{{"lengthSeconds", 1}}, "/: missing key \"name\""},
        BadClip{{{"name", "Wave"}, {"lengthSeconds", 1}, {"speed", 2}},
                "/speed: unknown key \"speed\""},
        BadClip{{{"name", "Wave"}, {"lengthSeconds", -1}},
                "/lengthSeconds: the length must be greater than 0 seconds, found -1"},
        BadClip{{{"name", "Wave"}, {"lengthSeconds", 0}},
                "/lengthSeconds: the length must be greater than 0 seconds, found 0"},
        BadClip{{{"name", "Wave"}, {"lengthSeconds", "long"}},
                "/lengthSeconds: expected a number, found \"long\""},
        BadClip{{{"name", ""}, {"lengthSeconds", 1}}, "/name: must not be empty"},
        BadClip{{{"name", "Wave"}, {"lengthSeconds", 1}, {"loop", 1}},
                "/loop: expected true or false, found 1"},
        BadClip{trackClip("localPosition", json::array()),
                "/tracks/0/keys: a track needs at least one key"},
        BadClip{trackClip("localPosition", {{{"time", 2}, {"value", {0, 0, 0}}}}),
                "/tracks/0/keys/0/time: the time 2 lies outside the clip (0 to 1 seconds)"},
        BadClip{trackClip("localPosition", {{{"time", 0.5}, {"value", {0, 0, 0}}},
                                            {{"time", 0.25}, {"value", {0, 0, 0}}}}),
                "/tracks/0/keys/1/time: keys must be in time order"},
        BadClip{trackClip("localPosition", {{{"time", 0}, {"value", {0, 0}}}}),
                "/tracks/0/keys/0/value: expected an array of three numbers [x, y, z]"},
        BadClip{trackClip("localPosition", {{{"time", 0}, {"value", {0, 0, "up"}}}}),
                "/tracks/0/keys/0/value/2: expected a number, found \"up\""},
        BadClip{
            {{"name", "Wave"},
             {"lengthSeconds", 1},
             {"tracks", {{{"target", "Body"}, {"property", "colour"}, {"keys", json::array()}}}}},
            "/tracks/0/property: expected \"localPosition\", \"localRotation\" or "
            "\"localScale\", found \"colour\""},
        BadClip{{{"name", "Wave"},
                 {"lengthSeconds", 1},
                 {"events", {{{"time", 0.5}, {"operation", "A"}, {"int", 1}, {"bool", true}}}}},
                "/events/0: an event takes at most one of \"int\", \"float\", \"bool\" and "
                "\"string\""},
        BadClip{{{"name", "Wave"},
                 {"lengthSeconds", 1},
                 {"events", {{{"time", 0.5}, {"operation", "A"}, {"int", 1.5}}}}},
                "/events/0/int: expected a whole number, found 1.5"},
        BadClip{{{"name", "Wave"},
                 {"lengthSeconds", 1},
                 {"events", {{{"time", -0.5}, {"operation", "A"}}}}},
                "/events/0/time: the time -0.5 lies outside the clip (0 to 1 seconds)"},
        BadClip{{{"name", "Wave"},
                 {"lengthSeconds", 1},
                 {"events", {{{"time", 0.5}, {"operation", "A"}, {"argument", 1}}}}},
                "/events/0/argument: unknown key \"argument\""}));

class AnimationClipFile : public ::testing::Test {
  protected:
    // Turns the outcome of a load into text that can be compared. A load that succeeds gives "no
    // error", so a failed expectation shows plainly what happened.
    std::string errorOf(const std::string& contentPath) {
        try {
            AnimationClip::loadFile(content_.folder(), contentPath);
        } catch (const ContentError& error) {
            return error.what();
        }
        return "no error";
    }
    testing::TemporaryContent content_{"animation_clip_test"};
};

TEST_F(AnimationClipFile, LoadsFromTheContentFolder) {
    content_.write("animation/idle.json", R"({"name": "Idle", "lengthSeconds": 2, "loop": true})");
    AnimationClip clip = AnimationClip::loadFile(content_.folder(), "animation/idle.json");
    EXPECT_EQ(clip.name(), "Idle");
    EXPECT_TRUE(clip.isLooping());
}

TEST_F(AnimationClipFile, ReportsMissingFilesAndBrokenJson) {
    EXPECT_EQ(errorOf("animation/absent.json"), "content/animation/absent.json: cannot be opened");
    content_.write("animation/broken.json", R"({"name": "Idle",)");
    // Searching backwards from position 0 can match nowhere but at the start, so this checks the
    // beginning of the message. What follows is the JSON library's own wording and is left open.
    EXPECT_EQ(errorOf("animation/broken.json")
                  .rfind("content/animation/broken.json: not valid JSON: ", 0),
              0u);
    // Valid JSON with a bad value: the place and cause read as they do for a clip built in memory,
    // behind the name of this file.
    content_.write("animation/bad.json", R"({"name": "Idle", "lengthSeconds": -2})");
    EXPECT_EQ(errorOf("animation/bad.json"),
              "content/animation/bad.json: /lengthSeconds: the length must be greater than 0 "
              "seconds, found -2");
}

}  // namespace
}  // namespace wakeline
