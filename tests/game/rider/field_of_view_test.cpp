/*
 * Checks which hit zones a PlayerArea finder lists, when it scans, and how it turns an angle into
 * a direction. Most tests build a scene around the finder with loadAround, call FindVisibleTargets
 * directly and compare the names returned by seen. The timing test lets frames pass instead, so
 * that the finder's own periodic scan fills the list. To be listed, a zone must reach into the
 * radius, have its position inside the cone, carry HitDetection on a target layer and not be
 * hidden behind an obstacle.
 */
#include <string>
#include <vector>

#include "engine/core/transform.h"
#include "game/rider/field_of_view.h"
#include "tests/game/rider/rider_fixture.h"

namespace wakeline::testing {
namespace {

// A finder "Eyes" at the origin looking along +z (10 units, a 90 degree cone, targets on layer
// 0, obstacles on layer 9), and whatever the test puts around it.
class FieldOfViewTest : public RiderFixture {
  protected:
    // The pieces are pasted into JSON as text: objects and eyesFields must begin with a comma,
    // while eyesComponents must end with one. The masks hold one bit per layer, so 1 is layer 0
    // and 512 = 1 << 9 is layer 9.
    void loadAround(const std::string& objects, const std::string& eyesFields = "",
                    const std::string& eyesComponents = "") {
        loadScene(R"([{"name": "Eyes", "components": [)" + eyesComponents +
                  R"({"type": "PlayerArea", "fields": {"viewRadius": 10, "viewAngle": 90,
                       "targetMask": 1, "obstacleMask": 512)" +
                  eyesFields + "}}]}" + objects + "]");
    }
    PlayerArea& eyes() { return component<PlayerArea>("Eyes"); }
    // Keeps the order of the list, so a comparison also catches duplicates. A handle whose object
    // no longer exists shows up as "(gone)" and is not dereferenced.
    std::vector<std::string> seen() {
        std::vector<std::string> names;
        for (const Handle<Transform>& target : eyes().visibleTargets) {
            names.push_back(target ? target->gameObject().name() : "(gone)");
        }
        return names;
    }
};

// A hit zone: a sphere of the given radius carrying HitDetection.
std::string zone(const std::string& name, const std::string& position,
                 const std::string& radius = "0.2") {
    // Starts with a comma so that zones can be chained and passed straight to loadAround. The
    // position is JSON text, such as "[0, 0, 5]".
    return R"(, {"name": ")" + name + R"(", "position": )" + position +
           R"(, "components": [{"type": "SphereCollider", "fields": {"radius": )" + radius +
           R"(}}, {"type": "HitDetection"}]})";
}

TEST_F(FieldOfViewTest, ListsTheZonesInsideRadiusAndCone) {
    struct Case {
        const char* name;
        const char* position;
        const char* radius;
        bool seen;
    };
    // The cone of 90 degrees reaches 45 to each side. Distance counts to the surface of the
    // collider: 10.3 - 0.5 = 9.8 is within 10, but 10.5 - 0.2 = 10.3 is not. The raised zone lies
    // atan(3.5 / 4), about 41 degrees, off the axis.
    const Case cases[] = {
        {"AheadNear", "[0, 0, 3]", "0.2", true},
        {"InsideTheCone", "[6, 0, 6.5]", "0.2", true},    // 42.7 degrees off the axis
        {"OutsideTheCone", "[6.5, 0, 6]", "0.2", false},  // 47.3 degrees
        {"Behind", "[0, 0, -3]", "0.2", false},
        {"BeyondTheRadius", "[0, 0, 10.5]", "0.2", false},
        // The sphere meets the collider although the zone's centre lies beyond the radius.
        {"ReachingIntoTheRadius", "[0, 0, 10.3]", "0.5", true},
        {"AboveInsideTheCone", "[0, 3.5, 4]", "0.2", true},  // the cone is round, not flat
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        loadAround(zone(entry.name, entry.position, entry.radius));
        eyes().FindVisibleTargets();
        EXPECT_EQ(seen(),
                  entry.seen ? std::vector<std::string>{entry.name} : std::vector<std::string>{});
    }
}

TEST_F(FieldOfViewTest, AZoneExactlyOnTheEdgeOfTheConeIsNotSeen) {
    // A half-angle of 90 degrees puts the edge at the finder's right, exactly.
    loadAround(zone("OnTheEdge", "[5, 0, 0]") + zone("JustInside", "[5, 0, 0.01]"),
               R"(, "viewAngle": 180)");
    // The second viewAngle in the JSON takes the place of the 90 from loadAround. The zone at
    // exactly 90 degrees fails a strict comparison, while the other, at about 89.9, passes.
    eyes().FindVisibleTargets();
    EXPECT_EQ(seen(), std::vector<std::string>{"JustInside"});
}

TEST_F(FieldOfViewTest, AZoneWithTwoCollidersIsListedOnce) {
    loadAround(R"(, {"name": "Twice", "position": [0, 0, 4], "components": [
        {"type": "SphereCollider", "fields": {"radius": 0.2}},
        {"type": "BoxCollider", "fields": {"size": [0.5, 0.5, 0.5]}},
        {"type": "HitDetection"}]})");
    // Both colliders lie within the radius and belong to the same zone, so the scan meets it twice
    // and has to drop the repeat.
    eyes().FindVisibleTargets();
    EXPECT_EQ(seen(), std::vector<std::string>{"Twice"});
}

TEST_F(FieldOfViewTest, OnlyHitZonesOnTheTargetLayersAreListed) {
    // Each of the other two objects fails one condition only: PlainCollider has no HitDetection,
    // and layer 3 is bit 8, which the target mask of 1 leaves out.
    loadAround(zone("Zone", "[0, 0, 5]") + R"(,
        {"name": "PlainCollider", "position": [1, 0, 5],
         "components": [{"type": "SphereCollider", "fields": {"radius": 0.2}}]},
        {"name": "ZoneOnLayer3", "layer": 3, "position": [-1, 0, 5], "components": [
           {"type": "SphereCollider", "fields": {"radius": 0.2}}, {"type": "HitDetection"}]})");
    eyes().FindVisibleTargets();
    EXPECT_EQ(seen(), std::vector<std::string>{"Zone"});
}

TEST_F(FieldOfViewTest, AnObstacleInFrontOfTheZonesPositionHidesAllOfIt) {
    // Most of the wide zone is in plain view; the ray to its position is not.
    loadAround(zone("WideZone", "[0, 0, 6]", "2") + zone("Clear", "[3, 0, 6]") + R"(,
        {"name": "Rock", "layer": 9, "position": [0, 0, 3],
         "components": [{"type": "SphereCollider", "fields": {"radius": 0.3}}]})");
    // The rock covers z 2.7 to 3.3 on the line to the wide zone. The line to Clear passes about
    // 1.34 from the rock's centre, well outside its radius of 0.3.
    eyes().FindVisibleTargets();
    EXPECT_EQ(seen(), std::vector<std::string>{"Clear"});
}

TEST_F(FieldOfViewTest, TheFindersOwnColliderIsNeverListed) {
    // The finder gets a collider and HitDetection on a target layer, so it qualifies as a zone at
    // distance 0 and must be left out for being the finder itself.
    loadAround(zone("Zone", "[0, 0, 5]"), "",
               R"({"type": "SphereCollider", "fields": {"radius": 0.5}},
                  {"type": "HitDetection"},)");
    eyes().FindVisibleTargets();
    EXPECT_EQ(seen(), std::vector<std::string>{"Zone"});
}

TEST_F(FieldOfViewTest, ScansFiveTimesASecondAndEmptiesWhenDisabled) {
    loadAround(zone("Zone", "[0, 0, 5]"));
    runFrames(6);  // the start, then 5 of the 6 frames of 1/30 s that make up 0.2 s
    EXPECT_TRUE(seen().empty()) << "nothing before the first scan";
    runFrames(1);
    EXPECT_EQ(seen(), std::vector<std::string>{"Zone"}) << "first scan 0.2 s after the start";

    // The list holds the latest scan only: a zone that walks away stays listed until the next.
    find("Zone").transform().setPosition({0, 0, -5});
    runFrames(5);
    EXPECT_EQ(seen(), std::vector<std::string>{"Zone"});
    runFrames(1);
    EXPECT_TRUE(seen().empty());

    // Moved back right after a scan, the zone needs the full six frames, 6 / 30 = 0.2 s, to be
    // listed again.
    find("Zone").transform().setPosition({0, 0, 5});
    runFrames(6);
    ASSERT_EQ(seen(), std::vector<std::string>{"Zone"});
    // Clearing at once matters because no further scan runs on a disabled finder to remove old
    // entries.
    eyes().setEnabled(false);
    EXPECT_TRUE(seen().empty()) << "disabling empties the list at once";
}

TEST_F(FieldOfViewTest, DirFromAngleTurnsWithTheObjectOnlyWhenLocal) {
    loadAround("");
    struct Case {
        float yawDegrees;
        float angleDegrees;
        bool global;
        Vector3 expected;
    };
    // The direction is (sin a, 0, cos a), where a is the angle itself if global, or the angle plus
    // the object's yaw if local. Yaw 90 with local angle 90 gives 180 degrees, so (0, 0, -1); yaw
    // -30 with local angle 30 cancels out to straight ahead.
    const Case cases[] = {
        {0, 0, true, {0, 0, 1}},   {0, 90, true, {1, 0, 0}},    {90, 90, true, {1, 0, 0}},
        {90, 0, false, {1, 0, 0}}, {90, 90, false, {0, 0, -1}}, {-30, 30, false, {0, 0, 1}},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(::testing::Message() << "yaw " << entry.yawDegrees << ", angle "
                                          << entry.angleDegrees << ", global " << entry.global);
        find("Eyes").transform().setRotation(Quaternion::fromEuler(0, entry.yawDegrees, 0));
        const Vector3 direction = eyes().DirFromAngle(entry.angleDegrees, entry.global);
        EXPECT_NEAR(direction.x, entry.expected.x, 1e-5);
        EXPECT_EQ(direction.y, 0);
        EXPECT_NEAR(direction.z, entry.expected.z, 1e-5);
    }
}

TEST_F(FieldOfViewTest, TheLatestFinderIsTheInstance) {
    loadScene(R"([{"name": "First", "components": [{"type": "PlayerArea"}]},
                  {"name": "Second", "components": [{"type": "PlayerArea"}]}])");
    // Both finders register themselves, and the later one in the scene replaces the earlier.
    EXPECT_EQ(PlayerArea::Instance.get(), &component<PlayerArea>("Second"));
}

}  // namespace
}  // namespace wakeline::testing
