#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/engine_system.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scheduler.h"
#include "engine/core/time.h"
#include "engine/core/type_cast.h"
#include "engine/math/random.h"

namespace wakeline {

// The one runtime of the process: owns the frame loop, the clocks, the scenes, the engine
// systems and the scheduler of timed sequences. Backends feed it frame times and input; they
// never run game code themselves.
//
// One frame (runFrame):
//  1. systems' beginFrame (input latched), then routeInput (interface events);
//  2. clocks: unscaled frame time from the backend, scaled = min(unscaled, 1/3 s) x time scale;
//  3. physics steps of 0.02 s while due (none at time scale 0): behaviours' physicsStep, then the
//     systems' physicsStep (simulation, contact hooks); the physics clock advances per step;
//  4. start hooks of behaviours created or enabled since the last frame (once per behaviour);
//  5. update of every enabled behaviour on an active object, in creation order;
//  6. due timed sequences and repeating timers, then delayed destructions;
//     systems' afterUpdate (animation, particles, audio);
//  7. lateUpdate (cameras that follow);
//  8. before-render subscribers, then systems' render (drawing and image effects);
//  9. objects destroyed during the frame are removed; a requested scene load switches.
class Runtime {
  public:
    explicit Runtime(std::uint64_t seed = 1);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime of the process; asserts that one exists.
    static Runtime& current();
    static bool exists();

    void runFrame(float unscaledDeltaSeconds);

    const Time& time() const { return time_; }
    void setTimeScale(float scale);
    float timeScale() const { return time_.timeScale; }
    void setTargetFrameRate(int framesPerSecond);
    int targetFrameRate() const { return time_.targetFrameRate; }
    // Master volume of all sound, 0..1; the audio system applies it.
    float masterVolume() const { return masterVolume_; }
    void setMasterVolume(float volume);
    // Whether the screen may dim while the game runs (kept for the backends).
    bool screenSleepAllowed() const { return screenSleepAllowed_; }
    void setScreenSleepAllowed(bool allowed) { screenSleepAllowed_ = allowed; }
    // The screen (window) size in pixels; portrait 1080 x 1920 until a backend says otherwise.
    // Interface layout, cameras and gestures read it.
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void setScreenSize(int width, int height);
    // The one generator all game randomness goes through.
    Random& random() { return random_; }

    SceneManager& scenes() { return scenes_; }
    const SceneManager& scenes() const { return scenes_; }
    Scheduler& scheduler() { return scheduler_; }

    // Systems are added in frame-stage order (see FrameStage); one of an earlier stage than the
    // last one added throws SystemOrderError, naming both.
    template <class S>
    S& addSystem(std::unique_ptr<S> system) {
        checkStageOrder(*system);
        S& result = *system;
        systems_.push_back(std::move(system));
        return result;
    }
    // Asked for every frame (cameras, inputs, colliders waking): the answer is kept while this
    // runtime has the same systems, which are only ever added.
    template <class S>
    S* system() const {
        static KeptLookUp<S> kept;
        if (kept.runtime != serial_ || kept.stamp != systems_.size()) {
            kept = {serial_, systems_.size(), findSystem<S>()};
        }
        return kept.found;
    }
    const std::vector<std::unique_ptr<EngineSystem>>& systems() const { return systems_; }

    // Process-wide services that are not frame systems (component registry, asset database,
    // saved-progress store). Not owned.
    template <class T>
    void setService(T* service) {
        services_[std::type_index(typeid(T))] = service;
        ++serviceChanges_;
    }
    // Kept, as a system look-up is, until a service is set again; main thread only.
    template <class T>
    T* service() const {
        static KeptLookUp<T> kept;
        if (kept.runtime != serial_ || kept.stamp != serviceChanges_) {
            auto found = services_.find(std::type_index(typeid(T)));
            kept = {serial_, serviceChanges_,
                    found == services_.end() ? nullptr : static_cast<T*>(found->second)};
        }
        return kept.found;
    }

    // Removes the object and its descendants at the end of this frame, or after delaySeconds of
    // game time. Disable and destroy hooks run first.
    void destroy(GameObject& object, float delaySeconds = 0);
    // Removes at once; not from inside that object's own hooks.
    void destroyImmediate(GameObject& object);
    // Keeps a root object (the object's root) alive across scene loads.
    void dontDestroyOnLoad(GameObject& object);

    // The first component of type T on an active object of the loaded scenes.
    template <class T>
    T* findObjectOfType() const;
    // An active object of the loaded scenes by name.
    GameObject* findObjectByName(std::string_view name) const;
    // The scenes whose objects are live: the active scene, then the persistent objects.
    std::vector<Scene*> loadedScenes() const;

    // The per-frame notification just before rendering (frame stage 8).
    int subscribeBeforeRender(std::function<void()> callback);
    void unsubscribeBeforeRender(int subscription);

    // Goes up whenever an object is created, destroyed, renamed, re-parented, moved among its
    // siblings, activated or deactivated, or given a component: a look-up through the hierarchy
    // (getComponentInChildren, a find by path and the like) gives the same answer while it stays.
    std::uint64_t hierarchyChanges() const { return hierarchyChanges_; }
    void noteHierarchyChange() { ++hierarchyChanges_; }

    // Number of per-frame hook calls made by the last frame (for benchmarks).
    std::size_t updateCallsLastFrame() const { return updateCalls_; }

  private:
    friend class GameObject;
    friend class Behaviour;
    friend class Scene;
    friend class SceneManager;

    // The answer of a look-up, with what it was found in: the runtime (its serial_) and a
    // stamp of what it looked through (the number of systems, the service changes).
    template <class T>
    struct KeptLookUp {
        std::uint64_t runtime = 0;
        std::size_t stamp = 0;
        T* found = nullptr;
    };
    template <class S>
    S* findSystem() const {
        for (const auto& system : systems_) {
            if (auto* match = typeCast<S>(system.get())) {
                return match;
            }
        }
        return nullptr;
    }
    void checkStageOrder(const EngineSystem& system) const;
    void componentActivated(Component& component);
    void componentDeactivated(Component& component);
    void behaviourEnabledChanged(Behaviour& behaviour, bool enabled);
    void objectDeactivated(GameObject& object);
    void destroyNow(GameObject& object);
    void removeDestroyed();
    // Drops the entries of destroyed behaviours, keeping the order of the rest, once they are
    // many enough.
    void compactBehaviours();
    void runPhysicsSteps();
    void runStarts();
    // For each per-frame hook, the slots of the behaviours not known to leave it empty, in awake
    // order, and of those the ones enabled on active objects when last counted: what a pass
    // walks while no object's activity and no behaviour's enabled flag changes.
    struct HookList {
        std::vector<std::size_t> slots;
        std::vector<std::size_t> live;
        std::uint64_t liveAt = static_cast<std::uint64_t>(-1);  // activityChanges_ then
    };
    // Calls hook on the listed behaviours that are started, enabled and active; the number of
    // calls. With joinWhileRunning, behaviours listed while it runs are called in the same pass.
    std::size_t runHook(HookList& list, bool joinWhileRunning, void (Behaviour::*hook)());
    bool callHook(std::size_t slot, void (Behaviour::*hook)());
    void noteActivityChange() { ++activityChanges_; }
    void hookLeftEmpty(std::size_t slot, unsigned char hook);
    void hookResumed(std::size_t slot, unsigned char hook);
    void rebuildHookLists();
    void listHooks(std::size_t slot);

    static inline Runtime* current_ = nullptr;
    // Tells this runtime from an earlier one made at the same address (tests make many).
    static inline std::uint64_t lastSerial_ = 0;
    const std::uint64_t serial_ = ++lastSerial_;
    Time time_;
    float masterVolume_ = 1;
    bool screenSleepAllowed_ = true;
    int screenWidth_ = 1080;
    int screenHeight_ = 1920;
    double physicsAccumulator_ = 0;
    Random random_;
    Scheduler scheduler_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::unordered_map<std::type_index, void*> services_;
    std::size_t serviceChanges_ = 0;
    std::vector<Behaviour*> behaviours_;  // awake order; destroyed ones are null until compacted
    // Slot for slot with behaviours_: the hooks (Behaviour::Hook bits) each one left empty.
    std::vector<unsigned char> emptyHooks_;
    // The frame loops' lists. Rebuilt at the next frame's start once a behaviour is found to
    // leave a hook empty or resumes one, and whenever the slots are compacted.
    HookList updaters_;
    HookList lateUpdaters_;
    HookList physicsSteppers_;
    // Goes up whenever an object is activated or deactivated, a behaviour enabled or disabled,
    // or the slots change: the hook lists' live parts are counted afresh then.
    std::uint64_t activityChanges_ = 0;
    bool hookListsStale_ = false;
    // Since the lists were last made: the hooks some behaviour was found to leave empty, and
    // whether one resumed a hook (which only a full rebuild puts back in its place).
    unsigned char hooksLeftEmpty_ = 0;
    bool hookResumedSinceRebuild_ = false;
    int hookLoops_ = 0;  // hook loops running (runHook)
    std::vector<Handle<Behaviour>> pendingStart_;
    std::vector<Handle<GameObject>> pendingDestroy_;
    std::vector<GameObject*> doomedScratch_;  // destroyNow's, between calls
    std::vector<Transform*> walkScratch_;
    std::vector<std::pair<int, std::function<void()>>> beforeRender_;
    int nextSubscription_ = 1;
    std::size_t updateCalls_ = 0;
    std::uint64_t hierarchyChanges_ = 0;
    bool behavioursDirty_ = false;
    std::size_t emptySlots_ = 0;  // null entries of behaviours_
    SceneManager scenes_;         // last: its scenes' objects call back into the members above
};

template <class T>
T* Runtime::findObjectOfType() const {
    for (Scene* scene : loadedScenes()) {
        for (const auto& object : scene->objects()) {
            if (object->activeInHierarchy()) {
                if (T* match = object->getComponent<T>()) {
                    return match;
                }
            }
        }
    }
    return nullptr;
}

}  // namespace wakeline
