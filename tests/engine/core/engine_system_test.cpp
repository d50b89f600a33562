#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/core/runtime.h"

namespace wakeline::testing {
namespace {

// A system that only names itself and its stage, and writes its name into a log each beginFrame.
class StagedSystem final : public EngineSystem {
  public:
    StagedSystem(std::string name, FrameStage stage, std::vector<std::string>* log = nullptr)
        : name_(std::move(name)), stage_(stage), log_(log) {}

    std::string_view name() const override { return name_; }
    FrameStage stage() const override { return stage_; }
    void beginFrame() override {
        if (log_ != nullptr) {
            log_->push_back(name_);
        }
    }

  private:
    std::string name_;
    FrameStage stage_;
    std::vector<std::string>* log_;
};

TEST(EngineSystemTest, SystemsInStageOrderAreTakenAndCalledInTheOrderAdded) {
    Runtime runtime;
    std::vector<std::string> log;
    runtime.addSystem(std::make_unique<StagedSystem>("Keys", FrameStage::input, &log));
    runtime.addSystem(std::make_unique<StagedSystem>("Widgets", FrameStage::interface, &log));
    // One stage may hold several systems, in any order.
    runtime.addSystem(std::make_unique<StagedSystem>("Gestures", FrameStage::interface, &log));
    runtime.addSystem(std::make_unique<StagedSystem>("Drawing", FrameStage::render, &log));
    runtime.runFrame(1.0f / 30);
    EXPECT_EQ(log, (std::vector<std::string>{"Keys", "Widgets", "Gestures", "Drawing"}));
}

TEST(EngineSystemTest, ASystemOfAnEarlierStageAddedLaterIsRefusedNamingBoth) {
    struct Case {
        FrameStage first;
        FrameStage second;
        const char* message;
    };
    const Case cases[] = {
        {FrameStage::render, FrameStage::physics,
         "Second (stage physics) is added after First (stage render): add the systems of "
         "earlier frame stages first"},
        {FrameStage::interface, FrameStage::input,
         "Second (stage input) is added after First (stage interface): add the systems of "
         "earlier frame stages first"},
        {FrameStage::services, FrameStage::audio,
         "Second (stage audio) is added after First (stage services): add the systems of "
         "earlier frame stages first"},
    };
    for (const Case& example : cases) {
        SCOPED_TRACE(example.message);
        Runtime runtime;
        runtime.addSystem(std::make_unique<StagedSystem>("First", example.first));
        try {
            runtime.addSystem(std::make_unique<StagedSystem>("Second", example.second));
            ADD_FAILURE() << "the out-of-order system was taken";
        } catch (const SystemOrderError& error) {
            EXPECT_EQ(std::string(error.what()), example.message);
        }
        // The refused system is not driven.
        EXPECT_EQ(runtime.systems().size(), 1u);
    }
}

TEST(EngineSystemTest, TheOrderIsCheckedAgainstTheLatestStageNotOnlyTheLastNeighbour) {
    Runtime runtime;
    runtime.addSystem(std::make_unique<StagedSystem>("Keys", FrameStage::input));
    runtime.addSystem(std::make_unique<StagedSystem>("Drawing", FrameStage::render));
    EXPECT_THROW(runtime.addSystem(std::make_unique<StagedSystem>("Physics", FrameStage::physics)),
                 SystemOrderError);
    // A second system of the latest stage is still welcome.
    runtime.addSystem(std::make_unique<StagedSystem>("Overlay", FrameStage::render));
    EXPECT_EQ(runtime.systems().size(), 3u);
}

class OtherSystem final : public EngineSystem {
  public:
    std::string_view name() const override { return "Other"; }
    FrameStage stage() const override { return FrameStage::render; }
};

// A look-up answers for the runtime asked and its systems as they are now: one added after a
// failed look-up is found, and a later runtime, made where the last one was, finds its own.
TEST(EngineSystemTest, ALookUpFollowsAddedSystemsAndTheRuntimeAsked) {
    std::optional<Runtime> runtime;
    runtime.emplace();
    EXPECT_EQ(runtime->system<OtherSystem>(), nullptr);
    auto& first = runtime->addSystem(std::make_unique<StagedSystem>("Keys", FrameStage::input));
    EXPECT_EQ(runtime->system<StagedSystem>(), &first);
    EXPECT_EQ(runtime->system<OtherSystem>(), nullptr);
    auto& other = runtime->addSystem(std::make_unique<OtherSystem>());
    EXPECT_EQ(runtime->system<OtherSystem>(), &other);
    runtime.reset();
    runtime.emplace();
    // As many systems as the first runtime had when it found its StagedSystem.
    auto& second = runtime->addSystem(std::make_unique<OtherSystem>());
    EXPECT_EQ(runtime->system<StagedSystem>(), nullptr);
    EXPECT_EQ(runtime->system<OtherSystem>(), &second);
}

// A service look-up gives what was set last, and nothing in a later runtime until it is set.
TEST(EngineSystemTest, AServiceLookUpFollowsWhatIsSet) {
    struct Store {
        int number;
    };
    Store first{1};
    Store second{2};
    std::optional<Runtime> runtime;
    runtime.emplace();
    EXPECT_EQ(runtime->service<Store>(), nullptr);
    runtime->setService(&first);
    EXPECT_EQ(runtime->service<Store>(), &first);
    runtime->setService(&second);
    EXPECT_EQ(runtime->service<Store>(), &second);
    runtime.reset();
    runtime.emplace();
    EXPECT_EQ(runtime->service<Store>(), nullptr);
}

}  // namespace
}  // namespace wakeline::testing
