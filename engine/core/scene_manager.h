#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace wakeline {

class Scene;
class Runtime;

// One entry of the build list: the scenes the game can load, by index or by name.
struct SceneEntry {
    std::string name;
    std::filesystem::path file;  // relative to the content folder
};

// Incremental construction of one scene's objects (not yet activated), provided by the content
// module. step() does a slice of work and returns the fraction done in [0, 1]; it throws
// ContentError for bad content.
class SceneBuild {
  public:
    virtual ~SceneBuild() = default;
    virtual float step() = 0;
    virtual bool isFinished() const = 0;
};

class SceneSource {
  public:
    virtual ~SceneSource() = default;
    virtual std::unique_ptr<SceneBuild> beginBuild(const SceneEntry& entry, Scene& target) = 0;
};

// State of an asynchronous load: progress runs 0..0.9 while loading and becomes 1 with isDone once
// the new scene has replaced the old one. A failed load keeps the old scene.
class LoadOperation {
  public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool hasFailed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

  private:
    friend class SceneManager;
    float progress_ = 0;
    bool done_ = false;
    std::string error_;
};

// Loads scenes from the build list; the switch happens at the end of the frame that asked
// (synchronous load) or that finished the work (asynchronous load).
class SceneManager {
  public:
    explicit SceneManager(Runtime& runtime);
    ~SceneManager();

    void setSource(SceneSource* source) { source_ = source; }
    void setBuildList(std::vector<SceneEntry> entries) { buildList_ = std::move(entries); }
    const std::vector<SceneEntry>& buildList() const { return buildList_; }
    int buildIndexOf(std::string_view name) const;  // -1 if absent

    // Load requests; bad names or indices are reported and ignored (false).
    bool loadScene(std::string_view name);
    bool loadScene(int buildIndex);
    std::shared_ptr<LoadOperation> loadSceneAsync(std::string_view name);

    Scene* activeScene() const { return active_.get(); }
    Scene& persistentScene() const { return *persistent_; }
    Scene& templateScene() const { return *templates_; }
    // Names of the scenes activated so far, in order.
    const std::vector<std::string>& loadHistory() const { return history_; }
    // Messages of loads that failed, in order.
    const std::vector<std::string>& errors() const { return errors_; }

    // Builds and activates a scene at once (start-up and tests). Returns false with the error
    // recorded when the content is bad; the old scene then stays.
    bool loadNow(int buildIndex);

    // Replaces the active scene by an empty, activated one at once (tests and tools).
    Scene& loadEmpty(std::string name);

    // Tears down every scene, the persistent objects and the templates included.
    void unloadAll();

    // Frame stage 9: advances a pending asynchronous build and switches scenes when due.
    void endOfFrame();

    // Real seconds an asynchronous build may take per frame: it steps until it is done or the
    // budget is spent, at least once a frame. 0 (the default) steps once a frame, so a headless
    // run stays decided by its frames alone; a window sets a budget so a load takes a few frames.
    void setLoadBudget(double secondsPerFrame) { loadBudgetSeconds_ = secondsPerFrame; }
    double loadBudget() const { return loadBudgetSeconds_; }
    // An asked-for scene is still being built.
    bool isLoading() const { return pending_ != nullptr; }

  private:
    struct Pending;
    bool request(int buildIndex, bool async, std::shared_ptr<LoadOperation> operation);
    bool build(Pending& pending, bool toCompletion);
    void switchTo(std::unique_ptr<Scene> scene);

    Runtime& runtime_;
    SceneSource* source_ = nullptr;
    std::vector<SceneEntry> buildList_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> templates_;
    std::unique_ptr<Pending> pending_;
    std::vector<std::string> history_;
    std::vector<std::string> errors_;
    double loadBudgetSeconds_ = 0;
};

}  // namespace wakeline
