/*
 * Measures what the engine's physics layer costs, partly against the same work done on raw Bullet.
 * One LevelLayout is built twice, as scene objects by OurLevel and directly by RawBulletLevel, and
 * both are stepped or queried with the same rider path, rays and spheres. Other benchmarks drive a
 * bare PhysicsWorld or plain scenes of static colliders to show how cost grows with their number.
 * RatioReporter collects the times while the benchmarks run, and main then divides the paired
 * ones, so those pairs are tied together by their benchmark names.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench/common/build_and_tear_down.h"
#include "engine/content/engine_context.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/reference/level_layout.h"
#include "engine/physics/reference/raw_bullet_level.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace wakeline {
namespace {

using reference::LevelLayout;

// Steps before measuring, so that the ragdoll has fallen and the floaters have settled.
constexpr int warmUpSteps = 200;

// The centre is passed apart from the shape because callers place shapes in two ways: a body's
// first shape is offset by the collider's centre, further ones by their own child object with a
// zero centre. Using shape.localPosition here would offset the children twice.
void addCollider(GameObject& object, const ShapeDesc& shape, Vector3 center) {
    Collider* collider = nullptr;
    switch (shape.kind) {
        case ShapeKind::Sphere: {
            auto& sphere = object.addComponent<SphereCollider>();
            sphere.setRadius(shape.radiusUnits);
            collider = &sphere;
            break;
        }
        case ShapeKind::Box: {
            auto& box = object.addComponent<BoxCollider>();
            box.setSize(shape.boxSizeUnits);
            collider = &box;
            break;
        }
        case ShapeKind::Capsule: {
            auto& capsule = object.addComponent<CapsuleCollider>();
            capsule.setRadius(shape.radiusUnits);
            capsule.setHeight(shape.capsuleHeightUnits);
            collider = &capsule;
            break;
        }
        case ShapeKind::TriangleMesh:
            // A mesh adds no collider, so it has to leave before the centre is set through the
            // null pointer below.
            return;
    }
    collider->setCenter(center);
}

// The joint component goes on body A's object and points at body B, which is why the anchor and
// axes are taken from the description's A side. Of the cone's settings only the two axes are
// copied; the hinge also takes its limits, in degrees.
void addJoint(GameObject& object, const JointDesc& desc, Rigidbody& connected) {
    Joint* joint = nullptr;
    switch (desc.kind) {
        case JointKind::ConeTwist: {
            auto& cone = object.addComponent<CharacterJoint>();
            cone.axis = desc.axisOnA;
            cone.swingAxis = desc.swingAxisOnA;
            joint = &cone;
            break;
        }
        case JointKind::Hinge: {
            auto& hinge = object.addComponent<HingeJoint>();
            hinge.axis = desc.axisOnA;
            hinge.lowerLimit = desc.lowerDegrees;
            hinge.upperLimit = desc.upperDegrees;
            joint = &hinge;
            break;
        }
        case JointKind::Fixed:
            joint = &object.addComponent<FixedJoint>();
            break;
    }
    joint->anchor = desc.anchorOnA;
    joint->connectedBody = &connected;
}

// The level built from scene objects and components, as the game builds it.
class OurLevel {
  public:
    explicit OurLevel(const LevelLayout& layout) : context_(contentRoot()) {
        registerPhysicsModule(context_);
        Scene& scene = context_.runtime.scenes().loadEmpty("Bench");
        std::vector<GameObject*> objects;
        // Objects are stored in layout order, so an index in the layout is also an index into this
        // vector. A parent must therefore come before its children in the layout; a negative
        // parent means a root object.
        for (const reference::LevelBody& body : layout.bodies) {
            Transform* parent = body.parent < 0 ? nullptr : &objects[body.parent]->transform();
            GameObject& object = scene.createObject("Body", parent);
            object.transform().setPositionAndRotation(body.position, body.rotation);
            // Static bodies get a collider but no Rigidbody, so a joint's body B and the floaters,
            // which are looked up by that component below, must not be static.
            if (body.kind != BodyKind::Static) {
                auto& rigidbody = object.addComponent<Rigidbody>();
                rigidbody.setIsKinematic(body.kind == BodyKind::Kinematic);
                rigidbody.setMass(body.massKg);
            }
            // The first shape on the object itself, further ones on children (hit zones).
            addCollider(object, body.shapes[0], body.shapes[0].localPosition);
            // Starts at 1 because shape 0 is already on the body's own object; every body needs at
            // least that one shape.
            for (std::size_t index = 1; index < body.shapes.size(); ++index) {
                GameObject& zone = scene.createObject("Zone", &object.transform());
                zone.transform().setLocalPosition(body.shapes[index].localPosition);
                addCollider(zone, body.shapes[index], {});
            }
            objects.push_back(&object);
        }
        // Joints wait until all bodies exist, since either end may be anywhere in the layout.
        for (const reference::LevelJoint& joint : layout.joints) {
            addJoint(*objects[joint.bodyA], joint.desc,
                     *objects[joint.bodyB]->getComponent<Rigidbody>());
        }
        rider_ = &objects[layout.rider]->transform();
        for (int index : layout.floaters) {
            floaters_.push_back(objects[index]->getComponent<Rigidbody>());
        }
        physics_ = context_.runtime.system<PhysicsSystem>();
    }

    // Moves the rider and pushes the floaters before the step, so that this step already acts on
    // both. The number picks the rider's place on its path, so callers should count it up by one.
    // The physics system is stepped directly, leaving the rest of a runtime frame out of the time.
    void step(long number) {
        rider_->setPosition(reference::riderPositionAt(number));
        const Vector3 gravity = physics_->gravity();
        for (Rigidbody* floater : floaters_) {
            // Read once and used twice: its height goes into the buoyancy, and the whole point is
            // where the force acts.
            const Vector3 position = floater->transform().position();
            floater->addForceAtPosition(reference::buoyancyForce(floater->mass(), position.y,
                                                                 floater->velocity().y, gravity),
                                        position);
        }
        physics_->physicsStep(Time::fixedDeltaTime);
    }

    PhysicsSystem& physics() { return *physics_; }

  private:
    // Static because it runs while context_, the first member, is still being constructed.
    // Creating a directory that already exists is not an error, so repeated runs share the folder.
    static std::filesystem::path contentRoot() {
        std::filesystem::path root =
            std::filesystem::temp_directory_path() / "wakeline-physics-bench";
        std::filesystem::create_directories(root);
        return root;
    }

    // Owns the runtime and with it the scene; the pointers below only refer into it and are valid
    // as long as it lives.
    EngineContext context_;
    Transform* rider_ = nullptr;
    std::vector<Rigidbody*> floaters_;
    PhysicsSystem* physics_ = nullptr;
};

void levelStepOurLayer(benchmark::State& state) {
    OurLevel level(reference::makeLevelLayout());
    long step = 0;
    // The same counter runs on into the timed loop, so the first timed step is number 200 and the
    // rider goes on along its path without a jump.
    for (; step < warmUpSteps; ++step) {
        level.step(step);
    }
    for (auto _ : state) {
        level.step(step++);
    }
    // Read once after the last step, outside the timing. It shows beside the time how much contact
    // work the level held.
    state.counters["contactPairs"] = level.physics().contactPairCount();
}
BENCHMARK(levelStepOurLayer)->Unit(benchmark::kMicrosecond);

void levelStepRawBullet(benchmark::State& state) {
    reference::RawBulletLevel level(reference::makeLevelLayout());
    long step = 0;
    for (; step < warmUpSteps; ++step) {
        level.step(reference::riderPositionAt(step));
    }
    for (auto _ : state) {
        level.step(reference::riderPositionAt(step++));
        // Reading the contact count inside the loop makes it part of the raw side's time.
        benchmark::DoNotOptimize(level.touchingContactCount());
    }
    state.counters["contactPairs"] = level.touchingContactCount();
}
BENCHMARK(levelStepRawBullet)->Unit(benchmark::kMicrosecond);

// Obstacles bobbing on the water, each a static box off its object's origin, moved a little
// every step as a level's floaters are: the cost of handing the moves to the world and stepping.
void bobbingObstaclesStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    // Works on the world itself, without scene objects or components, so finding out which
    // transforms moved is not part of this cost.
    PhysicsWorld world(Time::fixedDeltaTime);
    std::vector<BodyId> obstacles;
    std::vector<Vector3> restingAt;
    for (int index = 0; index < count; ++index) {
        BodyDesc body;
        body.kind = BodyKind::Static;
        // Four to a row, 3 units apart, each 2.5 units further on than the one before: index 5
        // lies at x = 3, z = 12.5.
        body.position = {static_cast<float>(index % 4) * 3.0f, 0, static_cast<float>(index) * 2.5f};
        ShapeDesc box;
        // Ids start at 1 and differ for every shape in the world.
        box.id = static_cast<ShapeId>(index + 1);
        box.kind = ShapeKind::Box;
        box.boxSizeUnits = {1.5f, 1, 1.5f};
        // Half the box's height of 1, so the box stands on its body's origin instead of being
        // centred on it.
        box.localPosition = {0, 0.5f, 0};
        obstacles.push_back(world.createBody(body));
        world.addShape(obstacles.back(), box);
        restingAt.push_back(body.position);
    }
    long step = 0;
    for (auto _ : state) {
        // A wave of 0.15 units either way that repeats about every 126 steps (2 pi / 0.05). At
        // step 31 the sine is close to 1 and the obstacles are near their highest.
        const float sway = 0.15f * static_cast<float>(std::sin(0.05 * static_cast<double>(step++)));
        for (std::size_t index = 0; index < obstacles.size(); ++index) {
            // Placed from the resting position, not the current one, so rounding can't add up to a
            // drift over many iterations.
            world.setBodyTransform(obstacles[index], restingAt[index] + Vector3{0, sway, 0}, {});
        }
        world.step();
    }
    // The rate multiplies the count by the iterations and the inversion turns it into time per
    // obstacle and step: 200 obstacles in a step of 40 us give 0.2 us.
    state.counters["perObstacle"] = benchmark::Counter(
        static_cast<double>(count),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(bobbingObstaclesStep)->Arg(16)->Arg(200)->Unit(benchmark::kMicrosecond);

// Queries among the level's 200 obstacles, from the middle of the course: a large sphere centred
// on an obstacle, and a small one between obstacles just reaching two of them.
void overlapSphereOurLayer(benchmark::State& state, Vector3 center, float radius) {
    OurLevel level(reference::makeLevelLayout());
    // One step before the loop keeps the work of the first step out of the query's time.
    level.step(0);
    std::size_t found = 0;
    for (auto _ : state) {
        // The timed part includes creating and destroying the returned result, since a caller of
        // the layer pays for that too.
        found = level.physics().overlapSphere(center, radius).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["colliders"] = static_cast<double>(found);
}

void overlapSphereRawBullet(benchmark::State& state, Vector3 center, float radius) {
    reference::RawBulletLevel level(reference::makeLevelLayout());
    level.step(reference::riderPositionAt(0));
    int found = 0;
    for (auto _ : state) {
        found = level.overlapSphereCount(center, radius);
        benchmark::DoNotOptimize(found);
    }
    // Contact points, where our layer counts colliders, so the two counters need not agree for the
    // same sphere.
    state.counters["contactPoints"] = found;
}

const Vector3 onAnObstacle{200, 0.5f, 0};
const Vector3 betweenObstacles{201, 0.5f, 0.75f};
// The captured name becomes part of the benchmark's name, as in
// overlapSphereOurLayer/radius10OnAnObstacle. main looks the times up by exactly that string, so a
// rename has to be made there as well.
BENCHMARK_CAPTURE(overlapSphereOurLayer, radius10OnAnObstacle, onAnObstacle, 10.0f)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(overlapSphereRawBullet, radius10OnAnObstacle, onAnObstacle, 10.0f)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(overlapSphereOurLayer, radius1BetweenObstacles, betweenObstacles, 1.0f)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(overlapSphereRawBullet, radius1BetweenObstacles, betweenObstacles, 1.0f)
    ->Unit(benchmark::kMicrosecond);

void raycast50UnitsHitting(benchmark::State& state) {
    OurLevel level(reference::makeLevelLayout());
    level.step(0);
    RaycastHit hit;
    for (auto _ : state) {
        // Along the lane of obstacles from just before one: hits it a little way on.
        bool found = level.physics().raycast({-10, 0.5f, 0}, {1, 0, 0}, 50, allLayers, true, &hit);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(raycast50UnitsHitting)->Unit(benchmark::kMicrosecond);

void raycast50UnitsMissing(benchmark::State& state) {
    OurLevel level(reference::makeLevelLayout());
    level.step(0);
    for (auto _ : state) {
        // Between the lanes, past 25 obstacles on either side without touching one.
        bool found = level.physics().raycast({100, 0.5f, 0.75f}, {1, 0, 0}, 50, allLayers, true);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(raycast50UnitsMissing)->Unit(benchmark::kMicrosecond);

// Has to cast the same ray as raycast50UnitsHitting, or the ratio printed for the pair compares
// different work. The missing pair below is bound in the same way.
void raycast50UnitsHittingRawBullet(benchmark::State& state) {
    reference::RawBulletLevel level(reference::makeLevelLayout());
    level.step(reference::riderPositionAt(0));
    for (auto _ : state) {
        bool found = level.raycast({-10, 0.5f, 0}, {1, 0, 0}, 50);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(raycast50UnitsHittingRawBullet)->Unit(benchmark::kMicrosecond);

void raycast50UnitsMissingRawBullet(benchmark::State& state) {
    reference::RawBulletLevel level(reference::makeLevelLayout());
    level.step(reference::riderPositionAt(0));
    for (auto _ : state) {
        bool found = level.raycast({100, 0.5f, 0.75f}, {1, 0, 0}, 50);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(raycast50UnitsMissingRawBullet)->Unit(benchmark::kMicrosecond);

// Tearing down a scene of N static box colliders (a course's worth and far beyond), against
// building it: both should grow in step with N.
void staticCollidersBuildAndTearDown(benchmark::State& state) {
    const int colliders = static_cast<int>(state.range(0));
    EngineContext engine{std::filesystem::temp_directory_path()};
    registerPhysicsModule(engine);
    timeBuildAndTearDown(state, engine.runtime, 0.02f, [colliders](Scene& scene) {
        for (int index = 0; index < colliders; ++index) {
            GameObject& object = scene.createObject("Rock");
            // Rows of 100, 2 units apart both ways: index 250 lies at x = 100, z = 4.
            object.transform().setPosition(
                {static_cast<float>(index % 100) * 2, 0, static_cast<float>(index / 100) * 2});
            object.addComponent<BoxCollider>();
        }
    });
}
BENCHMARK(staticCollidersBuildAndTearDown)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A step of a level's worth of static colliders on scene objects, one in eight bobbing and
// tilting a little, the rest still: what the step spends finding what moved and placing it.
void staticCollidersStepFewMoving(benchmark::State& state) {
    const int colliders = static_cast<int>(state.range(0));
    EngineContext engine{std::filesystem::temp_directory_path()};
    registerPhysicsModule(engine);
    Scene& scene = engine.runtime.scenes().loadEmpty("Bench");
    std::vector<Transform*> bobbing;
    std::vector<Vector3> restingAt;
    for (int index = 0; index < colliders; ++index) {
        GameObject& object = scene.createObject("Rock");
        const Vector3 position{static_cast<float>(index % 10) * 3, 0,
                               static_cast<float>(index / 10) * 3};
        object.transform().setPosition(position);
        // The centre lies off the object's origin, so a tilt also shifts the collider instead of
        // only turning it.
        object.addComponent<BoxCollider>().setCenter({0, 0.5f, 0});
        // Takes indices 0, 8, 16 and so on: 13 of 100 colliders, 125 of 1000. The two vectors grow
        // together, so one index serves both.
        if (index % 8 == 0) {
            bobbing.push_back(&object.transform());
            restingAt.push_back(position);
        }
    }
    PhysicsSystem& physics = *engine.runtime.system<PhysicsSystem>();
    long step = 0;
    for (auto _ : state) {
        const double phase = 0.05 * static_cast<double>(step++);
        const float sway = 0.15f * static_cast<float>(std::sin(phase));
        // The tilt follows the cosine while the height follows the sine, so when one is at its
        // turning point and hardly changes, the other is moving fastest.
        const Quaternion tilt =
            Quaternion::fromEuler({2 * static_cast<float>(std::cos(phase)), 0, 0});
        for (std::size_t index = 0; index < bobbing.size(); ++index) {
            bobbing[index]->setPositionAndRotation(restingAt[index] + Vector3{0, sway, 0}, tilt);
        }
        physics.physicsStep(Time::fixedDeltaTime);
    }
    // Divides by all colliders, the still ones included, so this is not the cost of one that
    // moves.
    state.counters["perCollider"] = benchmark::Counter(
        static_cast<double>(colliders),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(staticCollidersStepFewMoving)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's time per iteration so that the ratio can be printed at the end: the
// median when run with repetitions, else the one run.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // Single runs overwrite each other until a median arrives, which then stays: later single runs
    // of that name are ignored. The base class is called last so that the usual console table
    // still appears.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // The function name leaves out the arguments, so bobbingObstaclesStep with 16 and with
            // 200 share one entry and the later one wins. The benchmarks compared in main take no
            // arguments.
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                // The time is in the unit the benchmark was registered with. printRatio prints it
                // as us, so every compared benchmark must be registered in microseconds.
                times[name] = run.GetAdjustedRealTime();
                medians.insert(name);
            } else if (run.run_type == Run::RT_Iteration && !medians.contains(name)) {
                times[name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
    std::set<std::string> medians;
};

void printRatio(const RatioReporter& reporter, const std::string& ours, const std::string& raw,
                const char* what, double goal) {
    auto our = reporter.times.find(ours);
    auto bullet = reporter.times.find(raw);
    // Either side may not have run, for instance when a filter was given on the command line; then
    // nothing is printed.
    if (our == reporter.times.end() || bullet == reporter.times.end()) {
        return;
    }
    const double ratio = our->second / bullet->second;
    std::printf("%s: our layer %.1f us, raw Bullet %.1f us, ratio %.2f", what, our->second,
                bullet->second, ratio);
    // A goal of 0 means that there is none. With a goal of 1.3, 12 us against 10 us gives 1.20 and
    // is met, 14 us gives 1.40 and is not. The outcome is only printed and doesn't change the exit
    // code.
    if (goal > 0) {
        std::printf(" (goal at most %.2f: %s)", goal, ratio <= goal ? "met" : "not met");
    }
    std::printf("\n");
}

}  // namespace
}  // namespace wakeline

// Written out in place of BENCHMARK_MAIN because the run needs its own reporter, whose times are
// read afterwards.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has already removed the flags it knows, so whatever is left was mistyped or is
    // not supported, and nothing is run.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    wakeline::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The ratios can only be printed once the run above has filled the reporter. This is the one
    // pair with a goal.
    wakeline::printRatio(reporter, "levelStepOurLayer", "levelStepRawBullet",
                         "one physics step of the level", 1.3);
    wakeline::printRatio(reporter, "raycast50UnitsHitting", "raycast50UnitsHittingRawBullet",
                         "a 50-unit ray along a lane of obstacles", 0);
    wakeline::printRatio(reporter, "raycast50UnitsMissing", "raycast50UnitsMissingRawBullet",
                         "a 50-unit ray between the lanes", 0);
    wakeline::printRatio(reporter, "overlapSphereOurLayer/radius10OnAnObstacle",
                         "overlapSphereRawBullet/radius10OnAnObstacle",
                         "a sphere overlap of radius 10 centred on an obstacle", 0);
    wakeline::printRatio(reporter, "overlapSphereOurLayer/radius1BetweenObstacles",
                         "overlapSphereRawBullet/radius1BetweenObstacles",
                         "a sphere overlap of radius 1 between obstacles", 0);
    benchmark::Shutdown();
    return 0;
}
