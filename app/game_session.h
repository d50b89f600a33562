#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/run_report.h"
#include "engine/actions/input_actions.h"
#include "engine/content/engine_context.h"
#include "engine/storage/progress_store.h"
#include "platform/ad_network_types.h"

namespace wakeline {

struct SessionSettings {
    std::filesystem::path contentRoot;
    std::uint64_t seed = 1;
    std::filesystem::path saveFile;                        // empty: ProgressStore::defaultPath()
    std::vector<std::pair<std::string, int>> savedValues;  // written before the first scene
    std::string scene;                                     // empty: the first of the build list
    // Whose advertising identifiers the game uses; none: the platform of this build.
    std::optional<DevicePlatform> devicePlatform;
    // Registers more components before the first scene loads (tests, tools).
    std::function<void(EngineContext&)> registerMore;
};

// Something that acts on the game before each frame: an input script, the autoplay, a test.
class FrameDriver {
  public:
    virtual ~FrameDriver() = default;
    virtual void beforeFrame(Runtime& runtime) = 0;
    // Whether it has nothing more to do (a headless run may then stop).
    virtual bool isFinished() const = 0;
};

// One run of the game, headless or in a window: the engine with every module registered, the
// saved progress as a runtime service, the build list, the first scene loaded and started, and
// the input actions (content/input/actions.json, also a runtime service) that the window's keys,
// input scripts and the autoplay play.
// Throws ContentError (bad content) or std::runtime_error (bad settings) with a message that
// names what and where.
class GameSession {
  public:
    explicit GameSession(SessionSettings settings);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    EngineContext& context() { return *context_; }
    const EngineContext& context() const { return *context_; }
    Runtime& runtime() { return context_->runtime; }
    ProgressStore& store() { return *store_; }
    const InputActions& inputActions() const { return inputActions_; }
    std::uint64_t seed() const { return seed_; }

    // Drivers act in the order they were added, before each frame.
    void addDriver(std::unique_ptr<FrameDriver> driver);
    template <class D>
    D* driver() const {
        for (const auto& driver : drivers_) {
            if (auto* match = dynamic_cast<D*>(driver.get())) {
                return match;
            }
        }
        return nullptr;
    }
    bool driversFinished() const;

    // What precedes every frame: each driver acts, in order. A front end that runs the
    // runtime's frames itself (the desktop window) calls this before each one.
    void beforeFrame();
    // One frame of the given length in real seconds (the runtime scales it).
    void runFrame(float unscaledSeconds);
    // Headless frames at the fixed frame time of 1 / target frame rate.
    void runFrames(long count);
    // Headless frames until the predicate holds; false if maxFrames passed first.
    template <class Predicate>
    bool runUntil(Predicate predicate, long maxFrames) {
        for (long frame = 0; frame < maxFrames; ++frame) {
            if (predicate()) {
                return true;
            }
            runFrames(1);
        }
        return predicate();
    }
    float fixedFrameSeconds() const;

    long frames() const { return frames_; }
    RunTotals totals() const;
    nlohmann::json report() const;

  private:
    // The store outlives the context: the runtime flushes it while its scenes go.
    std::unique_ptr<ProgressStore> store_;
    std::unique_ptr<EngineContext> context_;
    InputActions inputActions_;
    std::vector<std::unique_ptr<FrameDriver>> drivers_;
    std::uint64_t seed_;
    long frames_ = 0;
    std::chrono::steady_clock::time_point started_;
};

}  // namespace wakeline
