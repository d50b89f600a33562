/*
 * Checks sphere overlap at two levels. A table of single shapes with known gaps tests
 * sphereOverlap, which may also answer that a case is too close to tell. A fixture then fills a
 * Bullet world with random bodies and compares overlapSphere with the shapes that Bullet's
 * contactTest reports through a Collector. It halves its way to radii where Bullet's answer flips,
 * so that many comparisons fall where rounding decides.
 */
#include <gtest/gtest.h>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btConeShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/bullet_body.h"
#include "engine/physics/bullet_bounds.h"
#include "engine/physics/bullet_collision_tag.h"
#include "engine/physics/bullet_conversions.h"
#include "engine/physics/bullet_filtering_dispatcher.h"
#include "engine/physics/bullet_queries.h"
#include "engine/physics/bullet_sphere_overlap.h"

namespace wakeline::testing {
namespace {

// Bullet's default collision margin, by which a box's core is smaller than the box.
constexpr btScalar boxMargin = 0.04f;

// One row of the table: the shape at its pose, the sphere's center in world space and its radius,
// and the answer wanted. The shape is shared because the test framework copies the rows.
struct ShapeCase {
    const char* name;
    std::shared_ptr<btCollisionShape> shape;
    btTransform pose;
    btVector3 center;
    btScalar radius;
    SphereOverlap expected;
};

// GoogleTest finds this by argument lookup and prints the name, where it would otherwise dump the
// bytes of the struct.
void PrintTo(const ShapeCase& test, std::ostream* out) {
    *out << test.name;
}

btTransform at(btVector3 origin, btQuaternion rotation = btQuaternion::getIdentity()) {
    return btTransform(rotation, origin);
}

std::shared_ptr<btCollisionShape> box(btVector3 halfExtents) {
    return std::make_shared<btBoxShape>(halfExtents);
}

std::shared_ptr<btCollisionShape> ball(btScalar radius) {
    return std::make_shared<btSphereShape>(radius);
}

// Radius 0.5, cap centres at y = +-1.
std::shared_ptr<btCollisionShape> capsule() {
    return std::make_shared<btCapsuleShape>(0.5f, 2.0f);
}

// Along the diagonal out of the core's corner of a unit box: touching at distance margin + 0.5.
btVector3 offCorner(btScalar distance) {
    // The core of a box with half extents 1 ends at 0.96. For the case at margin + 0.52 the
    // sphere's nearest point is 0.06 from the core's corner: outside the rounding of 0.04, but
    // inside the sharp corner, which lies 0.069 away.
    const btScalar core = 1 - boxMargin;
    return btVector3(core, core, core) + btVector3(1, 1, 1).normalized() * distance;
}

// 45 degrees about y. A box with half extents 1 then reaches 1.414 along x instead of 1, so a
// sphere of radius 0.5 at x = 1.6, which reaches back to 1.1, overlaps it.
const btQuaternion quarterTurnHalved(btVector3(0, 1, 0), SIMD_PI / 4);

class SphereOverlapCases : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(SphereOverlapCases, AnswersOnlyWhereItIsClear) {
    const ShapeCase& test = GetParam();
    // The tolerance is worked out from each case's own numbers, so the cases placed 300 units out
    // get one that fits their coordinates.
    const btScalar tolerance =
        sphereOverlapTolerance(test.center, test.radius, test.pose.getOrigin());
    EXPECT_EQ(sphereOverlap(*test.shape, test.pose, test.center, test.radius, tolerance),
              test.expected);
}

using enum SphereOverlap;

// Most cases miss or overlap by a clear amount. At a box face, 1.6 - 1 - 0.5 leaves a gap of 0.1,
// 1.4 gives an overlap of 0.1, and 1.5 gives exactly 0, which must come back as TooCloseToTell. At
// the capsule's cap, (0.8, 1.8) is 1.13 from the cap centre at y = 1, more than both radii
// together, while (0.6, 1.6) is 0.85 away. The cone expects TooCloseToTell although it is far off,
// so that answer also stands for shapes that are not handled.
INSTANTIATE_TEST_SUITE_P(
    Cases, SphereOverlapCases,
    ::testing::Values(
        ShapeCase{"BoxFaceApart", box({1, 1, 1}), at({0, 0, 0}), {1.6f, 0, 0}, 0.5f, Apart},
        ShapeCase{
            "BoxFaceOverlapping", box({1, 1, 1}), at({0, 0, 0}), {1.4f, 0, 0}, 0.5f, Overlapping},
        ShapeCase{
            "BoxFaceTouching", box({1, 1, 1}), at({0, 0, 0}), {1.5f, 0, 0}, 0.5f, TooCloseToTell},
        // The sharp corner would reach into the sphere; the margin rounds it off.
        ShapeCase{"BoxCornerRoundedByMargin", box({1, 1, 1}), at({0, 0, 0}),
                  offCorner(boxMargin + 0.52f), 0.5f, Apart},
        ShapeCase{"BoxCornerOverlapping", box({1, 1, 1}), at({0, 0, 0}),
                  offCorner(boxMargin + 0.48f), 0.5f, Overlapping},
        ShapeCase{"BoxTurnedReachesFurther",
                  box({1, 1, 1}),
                  at({0, 0, 0}, quarterTurnHalved),
                  {1.6f, 0, 0},
                  0.5f,
                  Overlapping},
        ShapeCase{"BoxPlacedFarAway",
                  box({1, 1, 1}),
                  at({300, 2, -120}, quarterTurnHalved),
                  {301.6f, 2, -120},
                  0.5f,
                  Overlapping},
        ShapeCase{"BoxPlacedFarAwayApart",
                  box({1, 1, 1}),
                  at({300, 2, -120}),
                  {301.6f, 2, -120},
                  0.5f,
                  Apart},
        ShapeCase{
            "CentreInBoxCore", box({1, 1, 1}), at({0, 0, 0}), {0.5f, 0, 0}, 0.1f, Overlapping},
        // Its margin shrinks to a tenth of its least half extent: 0.002 here.
        ShapeCase{"BoxThinnerThanTwoMargins",
                  box({0.02f, 1, 1}),
                  at({0, 0, 0}),
                  {0.55f, 0, 0},
                  0.5f,
                  Apart},
        ShapeCase{"SphereApart", ball(1), at({0, 0, 0}), {1.6f, 0, 0}, 0.5f, Apart},
        ShapeCase{"SphereOverlapping", ball(1), at({0, 0, 0}), {1.4f, 0, 0}, 0.5f, Overlapping},
        ShapeCase{"SphereTouching", ball(1), at({0, 0, 0}), {1.5f, 0, 0}, 0.5f, TooCloseToTell},
        ShapeCase{"SphereConcentric", ball(1), at({4, 0, 0}), {4, 0, 0}, 0.5f, Overlapping},
        ShapeCase{"CapsuleSideApart", capsule(), at({0, 0, 0}), {1.1f, 0.5f, 0}, 0.5f, Apart},
        ShapeCase{
            "CapsuleSideOverlapping", capsule(), at({0, 0, 0}), {0.9f, 0.5f, 0}, 0.5f, Overlapping},
        ShapeCase{"CapsuleCapApart", capsule(), at({0, 0, 0}), {0.8f, 1.8f, 0}, 0.5f, Apart},
        ShapeCase{
            "CapsuleCapOverlapping", capsule(), at({0, 0, 0}), {0.6f, 1.6f, 0}, 0.5f, Overlapping},
        ShapeCase{"CapsuleLaidDown",
                  capsule(),
                  at({0, 0, 0}, btQuaternion(btVector3(0, 0, 1), SIMD_PI / 2)),
                  {1.8f, 0, 0},
                  0.5f,
                  Overlapping},
        ShapeCase{"CentreOnCapsuleAxis", capsule(), at({0, 0, 0}), {0, 0.5f, 0}, 0.1f, Overlapping},
        ShapeCase{"OtherKindOfShape",
                  std::make_shared<btConeShape>(1, 2),
                  at({0, 0, 0}),
                  {5, 0, 0},
                  0.5f,
                  TooCloseToTell}),
    [](const ::testing::TestParamInfo<ShapeCase>& each) { return std::string(each.param.name); });

// Bodies of ours in a Bullet world of their own, set against Bullet's whole-world contact test.
class SphereQueryAgainstBullet : public ::testing::Test {
  protected:
    SphereQueryAgainstBullet() { installCompoundChildFilter(); }

    // Bodies are held by pointer, so the returned reference stays valid while the vector grows.
    // The body starts without shapes; the caller adds them.
    BulletBody& addBody(BodyKind kind, Vector3 position, Quaternion rotation) {
        BodyDesc desc;
        desc.kind = kind;
        desc.position = position;
        desc.rotation = rotation;
        bodies.push_back(std::make_unique<BulletBody>(world, matrix, desc, 0.02f, asleep));
        return *bodies.back();
    }

    // What Bullet's own contact test finds on the query's layers, sorted by id.
    std::vector<ShapeId> bulletOverlap(Vector3 center, float radius, LayerMask mask,
                                       bool includeTriggers) {
        btSphereShape sphere(radius);
        btCollisionObject probe;
        probe.setCollisionShape(&sphere);
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBullet(center)));
        // The collector reads the probe's bounds in its constructor, so shape and transform have
        // to be set before this. The probe itself is never added to the world.
        Collector collector(probe, mask, includeTriggers);
        world.contactTest(&probe, collector);
        // Bullet may report several points for one shape and in no useful order. Sorting brings
        // equal ids together, which unique needs in order to drop the repeats.
        std::sort(collector.shapes.begin(), collector.shapes.end());
        collector.shapes.erase(std::unique(collector.shapes.begin(), collector.shapes.end()),
                               collector.shapes.end());
        return collector.shapes;
    }

    // Receives Bullet's callbacks for one query: needsCollision turns away whole bodies before the
    // costly test, and addSingleResult decides shape by shape. The probe is held by reference and
    // has to outlive the collector.
    struct Collector : btCollisionWorld::ContactResultCallback {
        Collector(const btCollisionObject& sphere, LayerMask layers, bool triggersToo)
            : probe(sphere), mask(layers), includeTriggers(triggersToo) {
            sphere.getCollisionShape()->getAabb(sphere.getWorldTransform(), low, high);
        }

        // Replaces Bullet's own group and mask test, which is not called.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto& object = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
            const CollisionTag& tag = tagOf(object);
            // This is a test of the whole body. It passes if one of its layers is in the mask, and
            // where the tag names no single shape, triggers are left for addSingleResult to sort
            // out.
            if ((tag.layers & mask) == 0 ||
                (!includeTriggers && tag.shape != nullptr && tag.shape->isTrigger())) {
                return false;
            }
            btVector3 ownLow;
            btVector3 ownHigh;
            ownBounds(object, ownLow, ownHigh);
            // The boxes overlap only if they do so on all three axes. Equality counts, so boxes
            // that just touch still reach the exact test.
            return ownLow.x() <= high.x() && ownLow.y() <= high.y() && ownLow.z() <= high.z() &&
                   low.x() <= ownHigh.x() && low.y() <= ownHigh.y() && low.z() <= ownHigh.z();
        }

        btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0,
                                 int, int index0, const btCollisionObjectWrapper* wrapper1, int,
                                 int index1) override {
            // Bullet also reports points that are close but still apart, with a positive distance.
            // Those are misses; exactly 0 counts as a hit.
            if (point.getDistance() > 0) {
                return 0;
            }
            // Bullet may pass the pair in either order, so the probe is recognised by address and
            // the shape is looked up from the other side, with that side's index.
            bool probeFirst = wrapper0->getCollisionObject() == &probe;
            const BulletShape& shape =
                shapeAt(*(probeFirst ? wrapper1 : wrapper0)->getCollisionObject(),
                        probeFirst ? index1 : index0);
            // Needed again per shape: a body with shapes on layers 1 and 2 passes needsCollision
            // for a mask of layer 2 alone, yet its shape on layer 1 must not be listed.
            if ((layerBit(shape.layer()) & mask) != 0 && (includeTriggers || !shape.isTrigger())) {
                shapes.push_back(shape.id());
            }
            return 0;
        }

        const btCollisionObject& probe;
        LayerMask mask;
        bool includeTriggers;
        btVector3 low;
        btVector3 high;
        std::vector<ShapeId> shapes;
    };

    // As these are destroyed from the bottom up, the bodies go first, while the world, matrix and
    // sleep list they were given still exist.
    btDefaultCollisionConfiguration configuration;
    BulletFilteringDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    LayerCollisionMatrix matrix;
    std::vector<BulletBody*> asleep;
    // Leave the world before it goes.
    std::vector<std::unique_ptr<BulletBody>> bodies;
};

// A course's worth of obstacles far from the origin: spheres, boxes (some thinner than their
// margin) and capsules, alone or several to a body at turned offsets, triggers among them, a
// floor mesh, static bodies moved after they were placed. Spheres are thrown at random and into
// the bodies, and at each again with the radius at which Bullet just starts or stops finding
// something, where the answer hangs on rounding.
TEST_F(SphereQueryAgainstBullet, FindsWhatBulletsContactTestFinds) {
    // A fixed seed, so a failure comes back on the next run of the same build.
    std::mt19937 random(20);
    auto uniform = [&](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    };
    auto turn = [&] {
        return Quaternion::fromEuler(uniform(0, 360), uniform(0, 360), uniform(0, 360));
    };
    const Vector3 base{300, 1, -80};
    ShapeId nextId = 1;
    for (int index = 0; index < 60; ++index) {
        // The remainder that picks the kind also sets the number of shapes: kinematic bodies have
        // one, static bodies two or three. That makes 120 shapes, with ids 1 to 120, before the
        // floor.
        BodyKind kind = index % 3 == 0 ? BodyKind::Kinematic : BodyKind::Static;
        Vector3 position = base + Vector3{uniform(-12, 12), uniform(-2, 2), uniform(-12, 12)};
        BulletBody& body = addBody(kind, position, index % 2 == 0 ? turn() : Quaternion());
        const int shapes = 1 + index % 3;
        for (int each = 0; each < shapes; ++each) {
            ShapeDesc shape;
            shape.id = nextId++;
            // The differing cycles mix properties within a body. Body 5 has shapes on layers 1, 2
            // and 3, and only the middle one is a trigger, since 5 + 2 * 1 = 7.
            shape.kind = static_cast<ShapeKind>((index + each) % 3);
            shape.layer = (index + each) % 4;
            shape.isTrigger = (index + 2 * each) % 7 == 0;
            shape.radiusUnits = uniform(0.1f, 1.5f);
            shape.boxSizeUnits = {uniform(0.05f, 3), uniform(0.05f, 3), uniform(0.05f, 3)};
            shape.capsuleHeightUnits = uniform(0.5f, 4);
            // A lone shape keeps the default local pose. Several get random offsets and turns, so
            // they may overlap each other.
            if (shapes > 1) {
                shape.localPosition = {uniform(-1.5f, 1.5f), uniform(-1, 1), uniform(-1.5f, 1.5f)};
                shape.localRotation = turn();
            }
            body.addShape(shape);
        }
        // Ten of the static bodies are shifted and turned anew once their shapes are on, so the
        // query has to follow a body that moved after it was set up.
        if (kind == BodyKind::Static && index % 4 == 1) {
            body.place({position + Vector3{0.1f, 0.05f, 0}, turn()});
        }
    }
    ShapeDesc floor;
    floor.id = nextId++;
    floor.kind = ShapeKind::TriangleMesh;
    floor.meshVertices = {{-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, 20}};
    // Both triangles are wound so that their normals point up.
    floor.meshIndices = {0, 2, 1, 0, 3, 2};
    addBody(BodyKind::Static, base + Vector3{0, -2.5f, 0}, Quaternion()).addShape(floor);

    const LayerMask masks[] = {allLayers, layerBit(0) | layerBit(2), layerBit(3)};
    int queries = 0;
    int found = 0;
    for (int probe = 0; probe < 600; ++probe) {
        // A third start in the middle of a body, deep inside a shape or near one.
        const Vector3 center =
            probe % 3 == 2
                ? fromBullet(bodies[static_cast<std::size_t>(probe / 3) % bodies.size()]
                                 ->core()
                                 .getWorldTransform()
                                 .getOrigin()) +
                      Vector3{uniform(-0.2f, 0.2f), uniform(-0.2f, 0.2f), uniform(-0.2f, 0.2f)}
                : base + Vector3{uniform(-13, 13), uniform(-3, 3), uniform(-13, 13)};
        // The same remainder picks the start, so probes that begin at a body ask for layer 3
        // alone. Triggers alternate with a cycle of two, so each mask is tried with and without
        // them.
        const LayerMask mask = masks[probe % 3];
        const bool includeTriggers = probe % 2 == 0;
        std::vector<float> radii{uniform(0.05f, 4)};
        // Where Bullet's answer changes as the sphere grows: found by halving.
        float none = 0.001f;
        float some = 6;
        // Halving needs an empty answer at one end and a hit at the other. Probes that lack either
        // keep just their random radius.
        if (bulletOverlap(center, none, mask, includeTriggers).empty() &&
            !bulletOverlap(center, some, mask, includeTriggers).empty()) {
            // At each turn none still finds nothing and some still finds something. Forty halvings
            // of a range of 6 go below the spacing of floats, so the two normally end as
            // neighbours.
            for (int halving = 0; halving < 40; ++halving) {
                float middle = 0.5f * (none + some);
                (bulletOverlap(center, middle, mask, includeTriggers).empty() ? none : some) =
                    middle;
            }
            // Sixteen radii around the flip, from a tenth below to a hundredth above. The factors
            // nearest 1 test the rounding, the outer ones the clear answers beside it.
            for (float factor : {0.9f, 0.99f, 0.999f, 0.99999f, 1.0f, 1.00001f, 1.001f, 1.01f}) {
                radii.push_back(none * factor);
                radii.push_back(some * factor);
            }
        }
        for (float radius : radii) {
            std::vector<ShapeId> expected = bulletOverlap(center, radius, mask, includeTriggers);
            // The vectors are compared whole, so overlapSphere also has to return its ids in
            // ascending order and without repeats.
            ASSERT_EQ(overlapSphere(world, center, radius, mask, includeTriggers), expected)
                << "sphere " << probe << " radius " << radius;
            ++queries;
            found += expected.empty() ? 0 : 1;
        }
    }
    // The walk must have met both answers many times over.
    EXPECT_GT(found, queries / 4);
    // Two empty results agree trivially, and large spheres hit something almost anywhere, so
    // neither kind may dominate. Around a flip about 7 of the 16 radii should find something.
    EXPECT_LT(found, queries * 3 / 4);
}

}  // namespace
}  // namespace wakeline::testing
