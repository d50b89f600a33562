/*
 * Loads a scene asynchronously from a source whose builds take eight equal steps, and checks how
 * the load budget spreads those steps over frames. The manager gets a build from the source and
 * running frames advances it; each step adds one object and returns the share done. The builds
 * raise one counter in the source, which tells the test how many steps were taken.
 */
#include "engine/core/scene_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/runtime.h"

namespace wakeline {
namespace {

// A build of a fixed number of steps, each creating one object.
class CountedBuild final : public SceneBuild {
  public:
    // The counter belongs to the source and is held by reference, so the source must outlive its
    // builds.
    CountedBuild(Scene& target, int steps, int& stepsTaken)
        : target_(target), steps_(steps), stepsTaken_(stepsTaken) {}
    float step() override {
        target_.createObject("Object" + std::to_string(done_));
        ++done_;
        ++stepsTaken_;
        return static_cast<float>(done_) / static_cast<float>(steps_);
    }
    bool isFinished() const override { return done_ >= steps_; }

  private:
    Scene& target_;
    int steps_;
    int& stepsTaken_;
    int done_ = 0;
};

class CountedSource final : public SceneSource {
  public:
    explicit CountedSource(int steps) : steps_(steps) {}
    std::unique_ptr<SceneBuild> beginBuild(const SceneEntry&, Scene& target) override {
        return std::make_unique<CountedBuild>(target, steps_, stepsTaken);
    }
    int stepsTaken = 0;

  private:
    int steps_;
};

struct BudgetCase {
    const char* what;
    double budgetSeconds;
    int framesToLoad;  // frames after the request until the new scene is active
};

TEST(SceneManagerBudget, AnAsynchronousLoadStepsWithinItsBudgetPerFrame) {
    const BudgetCase cases[] = {
        {"no budget: one step a frame", 0, 8},
        {"a budget far above the work: done in the first frame", 60, 1},
    };
    for (const BudgetCase& test : cases) {
        SCOPED_TRACE(test.what);
        Runtime runtime;
        CountedSource source(8);
        SceneManager& scenes = runtime.scenes();
        scenes.setSource(&source);
        scenes.setBuildList({{"First", "first.json"}, {"Next", "next.json"}});
        ASSERT_TRUE(scenes.loadNow(0));
        // Loading the first scene raised the same counter; without the reset its steps would be
        // counted with those of the second.
        source.stepsTaken = 0;
        scenes.setLoadBudget(test.budgetSeconds);

        auto operation = scenes.loadSceneAsync("Next");
        std::vector<float> progress;
        int frames = 0;
        // The limit of 20 frames lets a load that does not finish fail the test instead of hanging
        // it.
        while (!operation->isDone() && frames < 20) {
            EXPECT_TRUE(scenes.isLoading());
            runtime.runFrame(1.0f / 30);
            progress.push_back(operation->progress());
            ++frames;
        }
        EXPECT_EQ(frames, test.framesToLoad);
        EXPECT_EQ(source.stepsTaken, 8) << "every step once";
        EXPECT_FALSE(scenes.isLoading());
        EXPECT_EQ(scenes.activeScene()->name(), "Next");
        EXPECT_EQ(scenes.activeScene()->objects().size(), 8u);
        EXPECT_FLOAT_EQ(progress.back(), 1.0f);
        // With the budget of 60 seconds a single value is recorded, so there is no pair to
        // compare.
        for (std::size_t frame = 0; frame + 1 < progress.size(); ++frame) {
            EXPECT_LT(progress[frame], progress[frame + 1]) << "it counts up frame by frame";
        }
    }
}

}  // namespace
}  // namespace wakeline
