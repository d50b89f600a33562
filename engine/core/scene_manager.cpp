/*
 * Replaces the active scene with another one from the build list, with at most one load pending at
 * a time. A request only records what is wanted in pending_; endOfFrame() then has build() fill a
 * scene that is not yet activated, and switchTo() tears down the old scene and activates the new
 * one once the build has finished. loadNow() and loadEmpty() take that last step at once. A load
 * is accepted only after a source and a build list have been set.
 */
#include "engine/core/scene_manager.h"

#include <chrono>
#include <cstdio>

#include "engine/core/content_error.h"
#include "engine/core/runtime.h"

namespace wakeline {

// The scene and its build stay null until build() first runs, and operation is null for
// synchronous loads. build is declared after scene so that it is destroyed first, while the scene
// it was given still exists.
struct SceneManager::Pending {
    int buildIndex = -1;
    bool async = false;
    std::shared_ptr<LoadOperation> operation;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<SceneBuild> build;
};

namespace {

void reportLoadError(const std::string& message) {
    std::fprintf(stderr, "wakeline: %s\n", message.c_str());
}

}  // namespace

SceneManager::SceneManager(Runtime& runtime)
    : runtime_(runtime),
      persistent_(std::make_unique<Scene>(runtime, "Persistent", -1, Scene::Kind::persistent)),
      templates_(std::make_unique<Scene>(runtime, "Templates", -1, Scene::Kind::templates)) {
    // Only the persistent scene goes live; the template scene stays unactivated, so its objects
    // get no hooks.
    persistent_->activate();
}

SceneManager::~SceneManager() {
    unloadAll();
}

void SceneManager::unloadAll() {
    pending_.reset();
    // The persistent and template scenes stay (empty), so look-ups keep working afterwards.
    for (Scene* scene : {active_.get(), persistent_.get(), templates_.get()}) {
        if (scene == nullptr) {
            continue;
        }
        for (const auto& system : runtime_.systems()) {
            system->sceneUnloading(*scene);
        }
        // Walks a copy of the roots, so the loop does not depend on the scene's own list staying
        // unchanged during destruction.
        for (Transform* root : std::vector<Transform*>(scene->roots())) {
            runtime_.destroy(root->gameObject());
        }
        runtime_.removeDestroyed();
    }
    active_.reset();
}

int SceneManager::buildIndexOf(std::string_view name) const {
    for (std::size_t index = 0; index < buildList_.size(); ++index) {
        // With duplicate names the lowest index wins.
        if (buildList_[index].name == name) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

bool SceneManager::loadScene(std::string_view name) {
    const int index = buildIndexOf(name);
    if (index < 0) {
        reportLoadError("no scene named \"" + std::string(name) + "\" in the build list");
        return false;
    }
    return request(index, false, nullptr);
}

bool SceneManager::loadScene(int buildIndex) {
    return request(buildIndex, false, nullptr);
}

std::shared_ptr<LoadOperation> SceneManager::loadSceneAsync(std::string_view name) {
    auto operation = std::make_shared<LoadOperation>();
    const int index = buildIndexOf(name);
    if (index < 0) {
        operation->error_ = "no scene named \"" + std::string(name) + "\" in the build list";
        reportLoadError(operation->error_);
        return operation;
    }
    request(index, true, operation);
    return operation;
}

// Checks everything before touching pending_, so a rejected request leaves an earlier pending load
// in place.
bool SceneManager::request(int buildIndex, bool async, std::shared_ptr<LoadOperation> operation) {
    if (buildIndex < 0 || static_cast<std::size_t>(buildIndex) >= buildList_.size()) {
        reportLoadError("no scene with build index " + std::to_string(buildIndex));
        return false;
    }
    if (source_ == nullptr) {
        reportLoadError("no scene source is set; scenes cannot be built");
        return false;
    }
    // A newer request replaces one still pending, as the last asked-for scene is the one wanted.
    if (pending_ && pending_->operation) {
        pending_->operation->error_ = "replaced by a later load";
    }
    pending_ = std::make_unique<Pending>();
    pending_->buildIndex = buildIndex;
    pending_->async = async;
    pending_->operation = std::move(operation);
    return true;
}

// True means no content error, not that the build is finished: callers check isFinished() for
// that. After false the caller drops the pending load along with its half-built scene.
bool SceneManager::build(Pending& pending, bool toCompletion) {
    const SceneEntry& entry = buildList_[static_cast<std::size_t>(pending.buildIndex)];
    try {
        if (!pending.scene) {
            pending.scene = std::make_unique<Scene>(runtime_, entry.name, pending.buildIndex);
            pending.build = source_->beginBuild(entry, *pending.scene);
        }
        using Clock = std::chrono::steady_clock;
        const Clock::time_point started = Clock::now();
        const auto withinBudget = [&] {
            // With a budget of 0 this is false, so the do-while below takes exactly one step per
            // call unless toCompletion is set.
            return loadBudgetSeconds_ > 0 &&
                   std::chrono::duration<double>(Clock::now() - started).count() <
                       loadBudgetSeconds_;
        };
        do {
            const float done = pending.build->step();
            if (pending.operation) {
                // A build that is half done shows 0.45 and a complete one 0.9; endOfFrame() sets 1
                // after the switch.
                pending.operation->progress_ = 0.9f * std::min(1.0f, std::max(0.0f, done));
            }
        } while (!pending.build->isFinished() && (toCompletion || withinBudget()));
    } catch (const ContentError& error) {
        errors_.push_back(error.what());
        reportLoadError(std::string("scene \"") + entry.name +
                        "\" does not start: " + error.what());
        if (pending.operation) {
            pending.operation->error_ = error.what();
        }
        return false;
    }
    return true;
}

// Goes through request(), so it also displaces a load that was still pending, even if its own
// build then fails.
bool SceneManager::loadNow(int buildIndex) {
    if (!request(buildIndex, false, nullptr)) {
        return false;
    }
    std::unique_ptr<Pending> pending = std::move(pending_);
    if (!build(*pending, true)) {
        return false;
    }
    switchTo(std::move(pending->scene));
    return true;
}

void SceneManager::endOfFrame() {
    if (!pending_) {
        return;
    }
    Pending& pending = *pending_;
    if (!build(pending, !pending.async)) {
        pending_.reset();
        return;
    }
    if (!pending.build->isFinished()) {
        return;  // asynchronous: more work next frame
    }
    // Empties pending_ before the switch, so a load requested while the new scene activates is
    // stored as a fresh request and handled in a later call.
    std::unique_ptr<Pending> finished = std::move(pending_);
    switchTo(std::move(finished->scene));
    if (finished->operation) {
        finished->operation->progress_ = 1;
        finished->operation->done_ = true;
    }
}

// Leaves a pending load alone, which can still replace the empty scene later.
Scene& SceneManager::loadEmpty(std::string name) {
    switchTo(std::make_unique<Scene>(runtime_, std::move(name), -1));
    return *active_;
}

void SceneManager::switchTo(std::unique_ptr<Scene> scene) {
    if (active_) {
        for (const auto& system : runtime_.systems()) {
            system->sceneUnloading(*active_);
        }
        for (Transform* root : std::vector<Transform*>(active_->roots())) {
            runtime_.destroy(root->gameObject());
        }
        runtime_.removeDestroyed();
        active_.reset();
    }
    // The new scene is already active_ and in the history when it is activated, so code run by the
    // activation sees it as the active scene.
    active_ = std::move(scene);
    history_.push_back(active_->name());
    active_->activate();
}

}  // namespace wakeline
