#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <vector>

#include "app/autoplay.h"
#include "app/framing_monitor.h"
#include "bench/common/scratch_game.h"
#include "engine/core/runtime.h"
#include "game/flow/game_handler.h"
#include "platform/path_curve.h"
#include "platform/path_follower.h"

namespace wakeline {
namespace {

// A course as the levels author one: a control point every 20 units over 600 units, swinging a
// few units from side to side.
struct Course {
    Runtime runtime;
    PathCurve& curve =
        runtime.scenes().loadEmpty("Bench").createObject("Course").addComponent<PathCurve>();

    Course() {
        std::vector<Vector3> points;
        for (int index = 0; index <= 30; ++index) {
            const float along = 20.0f * static_cast<float>(index);
            points.push_back({4.0f * std::sin(along / 60.0f), 0, along});
        }
        curve.setControlPoints(std::move(points));
    }
};

// A query swept along the course at the autoplay's search step, the way it reads the road ahead
// (a walk along the course is at hand for queries that take one).
template <class Query>
void sweepCourse(benchmark::State& state, Query query) {
    Course course;
    PathCurve::Walk walk(course.curve);
    float distance = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(query(course.curve, walk, distance));
        distance = distance < 600 ? distance + 0.5f : 0.0f;
    }
    state.SetItemsProcessed(state.iterations());
}

void curvePointAtDistance(benchmark::State& state) {
    sweepCourse(state, [](const PathCurve& curve, PathCurve::Walk&, float at) {
        return curve.pointAtDistance(at);
    });
}
BENCHMARK(curvePointAtDistance);

void curveWalk(benchmark::State& state) {
    sweepCourse(state, [](const PathCurve&, PathCurve::Walk& walk, float at) {
        return walk.pointAtDistance(at);
    });
}
BENCHMARK(curveWalk);

void curveDirectionAtDistance(benchmark::State& state) {
    sweepCourse(state, [](const PathCurve& curve, PathCurve::Walk&, float at) {
        return curve.directionAtDistance(at);
    });
}
BENCHMARK(curveDirectionAtDistance);

// What a path follower asks for every frame: the point and the direction at one distance.
void curveHeadingAtDistance(benchmark::State& state) {
    sweepCourse(state, [](const PathCurve& curve, PathCurve::Walk&, float at) {
        return curve.headingAtDistance(at);
    });
}
BENCHMARK(curveHeadingAtDistance);

// A course's follower frame by frame at a rider's speed, standing still a quarter of the time
// as it does before a run starts and after a fall: the heading it reads and the pose it sets.
void pathFollowerFrames(benchmark::State& state) {
    Course course;
    PathFollower& follower =
        course.curve.gameObject().scene().createObject("Follower").addComponent<PathFollower>();
    follower.pathCurve = &course.curve;
    follower.endOfPath = EndOfPath::loop;
    int frame = 0;
    for (auto _ : state) {
        follower.speed = frame % 40 < 30 ? 18.0f : 0.0f;
        follower.advance(1.0f / 30.0f);
        benchmark::DoNotOptimize(follower.distanceTravelled);
        ++frame;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(pathFollowerFrames);

// The autoplay deciding what to press over one whole level (the argument is the layout): only
// its look at the scene and the road is timed, not the game's frames, or with `framing` only
// the framing check's look at the camera. Reports the timed driver's cost per frame.
void driveOneLevel(benchmark::State& state, Autoplay::Mode mode, bool framing = false) {
    std::optional<ScratchGame> game;
    double frames = 0;
    for (auto _ : state) {
        // A fresh game each time: the fingers of the last ride must not carry over.
        game.reset();
        game.emplace("course");
        game->store().setInt("LevelCount", static_cast<int>(state.range(0)));
        if (!game->load()) {
            state.SkipWithError("the Game scene did not load");
            return;
        }
        Autoplay autoplay(game->context(), mode, 1);
        FramingMonitor monitor;
        FrameDriver& timed = framing ? static_cast<FrameDriver&>(monitor) : autoplay;
        const GameHandler* handler = GameHandler::Instance.get();
        std::chrono::duration<double> deciding{0};
        for (int frame = 0; frame < 30 * 600 && !handler->LevelCompleted && !handler->GameOver;
             ++frame) {
            if (framing) {
                autoplay.beforeFrame(game->runtime());
            }
            const auto before = std::chrono::steady_clock::now();
            timed.beforeFrame(game->runtime());
            deciding += std::chrono::steady_clock::now() - before;
            game->runtime().runFrame(1.0f / 30);
            frames += 1;
        }
        state.SetIterationTime(deciding.count());
    }
    state.counters["perFrame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void autoplayDriver(benchmark::State& state) {
    driveOneLevel(state, Autoplay::Mode::ride);
}
BENCHMARK(autoplayDriver)->Arg(1)->Arg(7)->Unit(benchmark::kMillisecond)->UseManualTime();

// The human mode reads the road every frame rather than every third.
void humanAutoplayDriver(benchmark::State& state) {
    driveOneLevel(state, Autoplay::Mode::human);
}
BENCHMARK(humanAutoplayDriver)->Arg(1)->Arg(7)->Unit(benchmark::kMillisecond)->UseManualTime();

// The framing check of every ride frame, over a level the autoplay rides.
void framingCheck(benchmark::State& state) {
    driveOneLevel(state, Autoplay::Mode::ride, true);
}
BENCHMARK(framingCheck)->Arg(1)->Arg(7)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
}  // namespace wakeline

BENCHMARK_MAIN();
