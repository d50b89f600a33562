/*
 * Builds a playable game and then steps it one frame at a time. The constructor registers the
 * modules, picks the ad device, opens the progress store, loads one scene and last the input
 * actions. Each frame then passes through beforeFrame, which lets the drivers act and counts the
 * frame, whether runFrame or a window's own loop steps the runtime. The runtime gets the store and
 * the input actions as plain pointers to what the session owns, so teardown has to end the context
 * first.
 */
#include "app/game_session.h"

#include <stdexcept>

#include "app/game_modules.h"
#include "engine/core/content_error.h"
#include "engine/core/engine_system.h"
#include "engine/core/runtime.h"
#include "platform/ad_network.h"

namespace wakeline {

namespace {

// Saved progress reaches the disk before a scene goes: a scene change is where a player expects
// a pause, and a kill during the next scene's load then loses nothing of the last one.
class ProgressFlushAtSceneChange final : public EngineSystem {
  public:
    explicit ProgressFlushAtSceneChange(ProgressStore& store) : store_(store) {}
    std::string_view name() const override { return "ProgressFlushAtSceneChange"; }
    FrameStage stage() const override { return FrameStage::frameEnd; }
    // The result of the flush is not looked at here; runProgram flushes once more at the end of
    // the run and reports a failure then.
    void sceneUnloading(Scene&) override { store_.flush(); }

  private:
    // Not owned. The store has to outlive the runtime that holds this system, which the order in
    // ~GameSession ensures.
    ProgressStore& store_;
};

}  // namespace

GameSession::GameSession(SessionSettings settings)
    : seed_(settings.seed), started_(std::chrono::steady_clock::now()) {
    context_ = std::make_unique<EngineContext>(settings.contentRoot, settings.seed);
    registerGameModules(*context_);
    if (settings.registerMore) {
        settings.registerMore(*context_);
    }
    if (auto* network = context_->runtime.service<AdNetwork>();
        network && settings.devicePlatform) {
        // Read, change one field, set again: the network's other settings keep the values they
        // already have.
        AdNetworkSettings ads = network->settings();
        ads.device = *settings.devicePlatform;
        network->setSettings(ads);
    }

    std::filesystem::path saveFile =
        settings.saveFile.empty() ? ProgressStore::defaultPath() : settings.saveFile;
    // Off the frame: a flash write must not stall one. The WebAssembly build has no threads:
    // there each write saves at once to the page's memory, and the page copies the folder to the
    // browser's storage asynchronously, off the frame as well.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    constexpr auto saveTiming = ProgressStore::SaveTiming::onEachWrite;
#else
    constexpr auto saveTiming = ProgressStore::SaveTiming::inBackground;
#endif
    store_ = std::make_unique<ProgressStore>(saveFile, saveTiming);
    // Registered before any scene loads, so components can find the store as soon as they start.
    context_->runtime.setService<ProgressStore>(store_.get());
    context_->runtime.addSystem(std::make_unique<ProgressFlushAtSceneChange>(*store_));
    // Written in list order before the first scene loads, so a key given twice ends with its later
    // value.
    for (const auto& [key, value] : settings.savedValues) {
        store_->setInt(key, value);
    }

    context_->useBuildList();
    SceneManager& scenes = context_->runtime.scenes();
    if (scenes.buildList().empty()) {
        throw ContentError(settings.contentRoot.string() + "/build.json: the build list is empty");
    }
    int index = 0;
    if (!settings.scene.empty()) {
        // A negative index means the name is not in the list; the error then lists the names that
        // are, so a typing mistake is easy to spot.
        index = scenes.buildIndexOf(settings.scene);
        if (index < 0) {
            std::string names;
            for (const auto& entry : scenes.buildList()) {
                names += (names.empty() ? "" : ", ") + entry.name;
            }
            throw std::runtime_error("--scene: no scene \"" + settings.scene +
                                     "\" in the build list (" + names + ")");
        }
    }
    if (!scenes.loadNow(index)) {
        throw ContentError(scenes.errors().empty() ? "the first scene did not load"
                                                   : scenes.errors().back());
    }

    const std::string actionsName = "content/" + std::string(inputActionsPath);
    inputActions_ = InputActions::load(context_->assets.resolve(inputActionsPath), actionsName);
    // Needs the registry filled, so it comes after the modules and registerMore have registered
    // their components.
    inputActions_.checkTargets(context_->registry);
    context_->runtime.setService<InputActions>(&inputActions_);
}

GameSession::~GameSession() {
    // Drivers go first because some are built on the context (ScriptPlayer, Autoplay). The flush
    // comes last, to catch progress written while the context and its scenes were going.
    drivers_.clear();
    context_.reset();
    store_->flush();
}

void GameSession::addDriver(std::unique_ptr<FrameDriver> driver) {
    drivers_.push_back(std::move(driver));
}

// True when there are no drivers; a single unfinished one keeps the answer false.
bool GameSession::driversFinished() const {
    for (const auto& driver : drivers_) {
        if (!driver->isFinished()) {
            return false;
        }
    }
    return true;
}

float GameSession::fixedFrameSeconds() const {
    return 1.0f / static_cast<float>(context_->runtime.targetFrameRate());
}

void GameSession::beforeFrame() {
    // A driver must not call addDriver from its beforeFrame: growing the vector would invalidate
    // this loop.
    for (const auto& driver : drivers_) {
        driver->beforeFrame(context_->runtime);
    }
    // Counted after the drivers have acted, so during the first frame they still see frames() as
    // 0.
    ++frames_;
}

void GameSession::runFrame(float unscaledSeconds) {
    beforeFrame();
    context_->runtime.runFrame(unscaledSeconds);
}

void GameSession::runFrames(long count) {
    for (long frame = 0; frame < count; ++frame) {
        runFrame(fixedFrameSeconds());
    }
}

RunTotals GameSession::totals() const {
    RunTotals totals;
    totals.frames = frames_;
    totals.gameSeconds = context_->runtime.time().time;
    // Real time runs from construction, so it includes loading the first scene, while game time
    // comes from the runtime's own clock.
    totals.realSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    totals.seed = seed_;
    return totals;
}

nlohmann::json GameSession::report() const {
    return buildRunReport(*context_, store_.get(), totals());
}

}  // namespace wakeline
