#include "app/course_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "platform/path_curve.h"

namespace wakeline {
namespace {

// The answer a row's nearest point must have: every point of the row read in order, the first of
// equals kept (the first point when none is nearer than the largest float).
CourseMap::Place readingEveryPoint(const PathCurve& curve, const CourseRow& row, Vector3 place) {
    CourseMap::Place nearest{row.distance(0), curve.pointAtDistance(row.distance(0))};
    float nearestSquared = std::numeric_limits<float>::max();
    for (std::size_t index = 0; index < row.size(); ++index) {
        const Vector3 point = curve.pointAtDistance(row.distance(index));
        const Vector3 between = place - point;
        const float squared = Vector3{between.x, 0, between.z}.lengthSquared();
        if (squared < nearestSquared) {
            nearestSquared = squared;
            nearest = {row.distance(index), point};
        }
    }
    return nearest;
}

class CourseMapTest : public ::testing::Test {
  protected:
    Runtime runtime;
    Scene& scene = runtime.scenes().loadEmpty("Test");
    PathCurve& curve = scene.createObject("Course").addComponent<PathCurve>();

    // Places on a grid round the course, from on it to far off it, the answers of the map and of
    // reading every point compared bit for bit over rows along the whole course and past its ends.
    void expectEveryAnswerAsReadingEveryPoint(const std::string& course) {
        const CourseMap map(curve);
        const float length = curve.length();
        int compared = 0;
        for (float from = -25; from < length + 5; from += 7.3f) {
            CourseRow row(from, from + 44, 0.5f);
            const Vector3 middle = curve.pointAtDistance(from + 22);
            for (float x = -30; x <= 30; x += 1.7f) {
                for (float z = -30; z <= 30; z += 2.3f) {
                    const Vector3 place = middle + Vector3{x, 0, z};
                    const CourseMap::Place expected = readingEveryPoint(curve, row, place);
                    const CourseMap::Place found = map.nearest(row, place);
                    ASSERT_EQ(found.along, expected.along)
                        << course << ": row from " << from << ", place " << place.x << ", "
                        << place.z;
                    ASSERT_EQ(found.point, expected.point) << course << ": row from " << from;
                    ++compared;
                }
            }
        }
        EXPECT_GT(compared, 0) << course;
    }
};

TEST_F(CourseMapTest, FindsWhatReadingEveryPointFindsOnEveryKindOfCourse) {
    struct Case {
        std::string name;
        std::vector<Vector3> points;
        bool closed = false;
        Vector3 position{};
        Vector3 turnDegrees{};
        Vector3 scale{1, 1, 1};
    };
    const std::vector<Case> cases{
        {"straight", {{0, 0, 0}, {0, 0, 200}}},
        {"gentle swings, as the levels lay them",
         {{0, 0, 0}, {3, 0, 20}, {-2, 0, 40}, {4, 0, 60}, {0, 0, 80}, {-5, 0, 100}}},
        {"a hairpin two units across", {{0, 0, 0}, {0, 0, 30}, {1, 0, 32}, {2, 0, 30}, {2, 0, 0}}},
        {"control points a fraction of a unit apart",
         {{0, 0, 0}, {0, 0, 10}, {0.2f, 0, 10.1f}, {0.1f, 0, 10.3f}, {0, 0, 20}}},
        {"climbing and falling", {{0, 0, 0}, {0, 8, 20}, {5, -3, 40}, {0, 0, 60}}},
        {"a closed loop", {{0, 0, 0}, {30, 0, 0}, {30, 0, 30}, {0, 0, 30}}, true},
        {"moved and turned",
         {{0, 0, 0}, {3, 0, 20}, {-2, 0, 40}, {4, 0, 60}},
         false,
         {100, 2, -50},
         {0, 37, 0}},
        {"scaled", {{0, 0, 0}, {3, 0, 20}, {-2, 0, 40}}, false, {}, {}, {2, 1, 0.5f}},
    };
    for (const Case& course : cases) {
        curve.setControlPoints(course.points);
        curve.setClosed(course.closed);
        curve.transform().setLocalPosition(course.position);
        curve.transform().setLocalEulerAngles(course.turnDegrees);
        curve.transform().setLocalScale(course.scale);
        expectEveryAnswerAsReadingEveryPoint(course.name);
    }
}

// Just outside a bend the course bulges towards a place beside it, so a piece whose straight line
// lies a little too far off can still hold the nearest point: the map must not pass it over.
TEST_F(CourseMapTest, PlacesJustOutsideATightBendFindTheirOwnPoint) {
    constexpr float radius = 1.5f;
    std::vector<Vector3> points{{radius, 0, -20}};
    for (int step = 0; step <= 6; ++step) {
        const float angle = static_cast<float>(step) * 3.14159265f / 6;
        points.push_back({radius * std::cos(angle), 0, radius * std::sin(angle)});
    }
    points.push_back({-radius, 0, -20});
    curve.setControlPoints(points);
    const CourseMap map(curve);
    for (float from : {18.0f, 18.2f, 18.4f}) {
        CourseRow row(from, from + 10, 0.5f);
        for (std::size_t index = 0; index < row.size(); ++index) {
            const Vector3 point = curve.pointAtDistance(row.distance(index));
            const Vector3 outwards = Vector3{point.x, 0, point.z}.normalized();
            for (float off : {0.05f, 0.5f, 3.0f}) {
                const Vector3 place = point + outwards * off;
                const CourseMap::Place expected = readingEveryPoint(curve, row, place);
                const CourseMap::Place found = map.nearest(row, place);
                ASSERT_EQ(found.along, expected.along)
                    << "row from " << from << ", point " << index << ", " << off << " outside";
                ASSERT_EQ(found.point, expected.point);
            }
        }
    }
}

TEST_F(CourseMapTest, EqualDistancesGoToTheFirstPointOfTheRow) {
    curve.setControlPoints({{0, 0, 0}, {0, 0, 100}});
    const CourseMap map(curve);
    // Row points at 10, 10.5, 11 ...: a place beside 10.25 is as far from the first two.
    CourseRow row(10, 20, 0.5f);
    const CourseMap::Place found = map.nearest(row, {3, 0, 10.25f});
    EXPECT_EQ(found.along, 10.0f);
    EXPECT_EQ(found.along, readingEveryPoint(curve, row, {3, 0, 10.25f}).along);
}

// A look at the road counts its rows again into the same storage: what the row read before (its
// distances and the course points kept for them) must not leak into the new count.
TEST_F(CourseMapTest, ARowCountedAgainAnswersAsANewRow) {
    curve.setControlPoints({{0, 0, 0}, {3, 0, 20}, {-2, 0, 40}, {4, 0, 60}, {0, 0, 80}});
    const CourseMap map(curve);
    struct Case {
        std::string name;
        float firstFrom, firstTo, from, to;
    };
    const std::vector<Case> cases{
        {"moved on by a little", 10, 54, 10.3f, 54.3f},
        {"shorter than before", 0, 44, 30, 40},
        {"longer than before", 30, 40, 0, 44},
        {"from a row that was no number", std::nanf(""), std::nanf(""), 5, 49},
    };
    for (const Case& test : cases) {
        CourseRow reused(test.firstFrom, test.firstTo, 0.5f);
        for (float x : {-6.0f, 0.5f, 7.0f}) {
            map.nearest(reused, curve.pointAtDistance(test.firstFrom + 3) + Vector3{x, 0, 0});
        }
        reused.recount(test.from, test.to, 0.5f);
        CourseRow fresh(test.from, test.to, 0.5f);
        ASSERT_EQ(reused.size(), fresh.size()) << test.name;
        for (std::size_t index = 0; index < fresh.size(); ++index) {
            ASSERT_EQ(reused.distance(index), fresh.distance(index)) << test.name;
        }
        for (float along = test.from; along <= test.to; along += 4) {
            const Vector3 place = curve.pointAtDistance(along) + Vector3{2.5f, 0, 0};
            const CourseMap::Place expected = map.nearest(fresh, place);
            const CourseMap::Place found = map.nearest(reused, place);
            EXPECT_EQ(found.along, expected.along) << test.name << ", at " << along;
            EXPECT_EQ(found.point, expected.point) << test.name << ", at " << along;
        }
    }
}

// A place or a row distance that is no number: as reading every point answers (the first point,
// or the course's start, where the curve puts a distance that is no number).
TEST_F(CourseMapTest, NumbersThatAreNoNumbersGetWhatReadingEveryPointGets) {
    curve.setControlPoints({{0, 0, 0}, {0, 0, 100}});
    const CourseMap map(curve);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case {
        std::string name;
        float from;
        float to;
        Vector3 place;
    };
    const std::vector<Case> cases{
        {"place across is no number", 10, 20, {nan, 0, 5}},
        {"place along is infinite", 10, 20, {0, 0, infinity}},
        {"row is no number", nan, nan, {2, 0, 50}},
        {"row is infinite", infinity, infinity, {2, 0, 99}},
        {"row runs on to infinity", 10, infinity, {2, 0, 99}},
    };
    for (const Case& test : cases) {
        CourseRow row(test.from, test.to, 0.5f);
        const CourseMap::Place expected = readingEveryPoint(curve, row, test.place);
        const CourseMap::Place found = map.nearest(row, test.place);
        EXPECT_EQ(std::isnan(found.along), std::isnan(expected.along)) << test.name;
        if (!std::isnan(expected.along)) {
            EXPECT_EQ(found.along, expected.along) << test.name;
        }
        EXPECT_EQ(found.point, expected.point) << test.name;
    }
}

TEST_F(CourseMapTest, NoLongerDescribesACourseThatChangedOrMoved) {
    curve.setControlPoints({{0, 0, 0}, {0, 0, 100}});
    PathCurve& other = scene.createObject("Other").addComponent<PathCurve>();
    other.setControlPoints({{0, 0, 0}, {0, 0, 100}});
    struct Case {
        std::string change;
        std::function<void()> make;
        bool stillDescribes;
    };
    const std::vector<Case> cases{
        {"nothing", [] {}, true},
        {"a point moved",
         [&] {
             curve.setControlPoint(1, {1, 0, 100});
         },
         false},
        {"closed", [&] { curve.setClosed(true); }, false},
        {"the object moved",
         [&] {
             curve.transform().setLocalPosition({0, 0, 1});
         },
         false},
        {"its parent moved",
         [&] {
             Transform& parent = scene.createObject("Parent").transform();
             curve.transform().setParent(&parent);
             parent.setLocalPosition({4, 0, 0});
         },
         false},
    };
    for (const Case& test : cases) {
        curve.setControlPoints({{0, 0, 0}, {0, 0, 100}});
        curve.setClosed(false);
        const CourseMap map(curve);
        test.make();
        EXPECT_EQ(map.describes(curve), test.stillDescribes) << test.change;
        EXPECT_FALSE(map.describes(other)) << test.change;
    }
}

}  // namespace
}  // namespace wakeline
