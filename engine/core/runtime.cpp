#include "engine/core/runtime.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <utility>

namespace wakeline {

namespace {

Behaviour* asBehaviour(Component& component) {
    return component.isBehaviour() ? static_cast<Behaviour*>(&component) : nullptr;
}

}  // namespace

Runtime::Runtime(std::uint64_t seed) : random_(seed), scenes_(*this) {
    assert(current_ == nullptr && "only one runtime may exist at a time");
    current_ = this;
}

Runtime::~Runtime() {
    // Scenes go first, while the systems their components talk to still exist.
    scenes_.unloadAll();
    current_ = nullptr;
}

Runtime& Runtime::current() {
    assert(current_ != nullptr && "no runtime exists");
    return *current_;
}

bool Runtime::exists() {
    return current_ != nullptr;
}

void Runtime::setTimeScale(float scale) {
    time_.timeScale = std::max(0.0f, scale);
}

void Runtime::setTargetFrameRate(int framesPerSecond) {
    time_.targetFrameRate = framesPerSecond > 0 ? framesPerSecond : 60;
}

void Runtime::setScreenSize(int width, int height) {
    screenWidth_ = std::max(1, width);
    screenHeight_ = std::max(1, height);
}

void Runtime::checkStageOrder(const EngineSystem& system) const {
    if (systems_.empty() || systems_.back()->stage() <= system.stage()) {
        return;
    }
    const EngineSystem& last = *systems_.back();
    throw SystemOrderError(std::string(system.name()) + " (stage " +
                           std::string(frameStageName(system.stage())) + ") is added after " +
                           std::string(last.name()) + " (stage " +
                           std::string(frameStageName(last.stage())) +
                           "): add the systems of earlier frame stages first");
}

void Runtime::setMasterVolume(float volume) {
    masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

void Runtime::runFrame(float unscaledDeltaSeconds) {
    ++time_.frameCount;
    updateCalls_ = 0;
    if (hookListsStale_) {
        rebuildHookLists();
    }

    for (auto& system : systems_) {
        system->beginFrame();
    }
    for (auto& system : systems_) {
        system->routeInput();
    }

    time_.unscaledDeltaTime = std::max(0.0f, unscaledDeltaSeconds);
    time_.deltaTime = std::min(time_.unscaledDeltaTime, Time::maximumDeltaTime) * time_.timeScale;
    time_.unscaledTime += time_.unscaledDeltaTime;
    time_.time += time_.deltaTime;

    runPhysicsSteps();
    runStarts();

    // Behaviours awoken by an update are updated from the next frame on.
    updateCalls_ = runHook(updaters_, false, &Behaviour::update);

    for (Handle<GameObject>& object : scheduler_.runDue(time_)) {
        if (object) {
            destroy(*object);
        }
    }
    for (auto& system : systems_) {
        system->afterUpdate(time_.deltaTime, time_.unscaledDeltaTime);
    }

    runHook(lateUpdaters_, true, &Behaviour::lateUpdate);

    // Subscribers may unsubscribe themselves (or others) while this runs.
    const auto subscribers = beforeRender_;
    for (const auto& subscriber : subscribers) {
        const bool stillSubscribed =
            std::any_of(beforeRender_.begin(), beforeRender_.end(),
                        [&](const auto& entry) { return entry.first == subscriber.first; });
        if (stillSubscribed) {
            subscriber.second();
        }
    }
    for (auto& system : systems_) {
        system->render();
    }

    removeDestroyed();
    scenes_.endOfFrame();
}

void Runtime::runPhysicsSteps() {
    if (time_.deltaTime <= 0) {
        return;
    }
    physicsAccumulator_ += time_.deltaTime;
    while (physicsAccumulator_ + Scheduler::toleranceSeconds >= Time::fixedDeltaTime) {
        physicsAccumulator_ -= Time::fixedDeltaTime;
        time_.fixedTime += Time::fixedDeltaTime;
        time_.inPhysicsStep = true;
        const float frameDelta = time_.deltaTime;
        time_.deltaTime = Time::fixedDeltaTime;
        runHook(physicsSteppers_, true, &Behaviour::physicsStep);
        for (auto& system : systems_) {
            system->physicsStep(Time::fixedDeltaTime);
        }
        time_.deltaTime = frameDelta;
        time_.inPhysicsStep = false;
    }
}

std::size_t Runtime::runHook(HookList& list, bool joinWhileRunning, void (Behaviour::*hook)()) {
    if (list.liveAt != activityChanges_) {
        list.live.clear();
        for (const std::size_t slot : list.slots) {
            const Behaviour* behaviour = behaviours_[slot];
            if (behaviour != nullptr && behaviour->enabled_ &&
                behaviour->gameObject().activeInHierarchy()) {
                list.live.push_back(slot);
            }
        }
        list.liveAt = activityChanges_;
    }
    ++hookLoops_;
    std::size_t calls = 0;
    const std::uint64_t changesAtStart = activityChanges_;
    const std::size_t count = list.slots.size();
    std::size_t nextSlot = 0;  // slots below it are done
    // While no activity changes, every listed behaviour is still there, enabled and active, as
    // when the list was counted: only whether it has started is left to ask.
    for (std::size_t index = 0; index < list.live.size() && activityChanges_ == changesAtStart;
         ++index) {
        const std::size_t slot = list.live[index];
        nextSlot = slot + 1;
        Behaviour* behaviour = behaviours_[slot];
        if (behaviour != nullptr && behaviour->started_) {
            (behaviour->*hook)();
            ++calls;
        }
    }
    if (activityChanges_ != changesAtStart) {
        // A hook activated or enabled something: the rest of the pass walks every listed slot,
        // so that a behaviour brought back is still called in its place. Indexed afresh each
        // time: a hook may awake behaviours, which grows the list.
        for (auto index = static_cast<std::size_t>(
                 std::lower_bound(list.slots.begin(), list.slots.end(), nextSlot) -
                 list.slots.begin());
             index < list.slots.size() && (joinWhileRunning || index < count); ++index) {
            calls += callHook(list.slots[index], hook) ? 1 : 0;
        }
    }
    --hookLoops_;
    if (hookLoops_ == 0 && behavioursDirty_) {
        compactBehaviours();
    }
    return calls;
}

bool Runtime::callHook(std::size_t slot, void (Behaviour::*hook)()) {
    Behaviour* behaviour = behaviours_[slot];
    if (behaviour == nullptr || !behaviour->started_ || !behaviour->enabled_ ||
        !behaviour->gameObject().activeInHierarchy()) {
        return false;
    }
    (behaviour->*hook)();
    return true;
}

void Runtime::hookLeftEmpty(std::size_t slot, unsigned char hook) {
    emptyHooks_[slot] |= hook;
    hooksLeftEmpty_ |= hook;
    hookListsStale_ = true;
}

void Runtime::hookResumed(std::size_t slot, unsigned char hook) {
    if ((emptyHooks_[slot] & hook) != 0) {
        emptyHooks_[slot] &= static_cast<unsigned char>(~hook);
        hookResumedSinceRebuild_ = true;
        hookListsStale_ = true;
    }
}

void Runtime::rebuildHookLists() {
    const unsigned char leftEmpty = hooksLeftEmpty_;
    hooksLeftEmpty_ = 0;
    if (!hookResumedSinceRebuild_) {
        // Only drops since the lists were made: each list that lost a member is swept once, in
        // place; it keeps its order, and is by now much shorter than the behaviours.
        for (const auto& [list, hook] :
             {std::pair{&updaters_, Behaviour::updateHook},
              std::pair{&lateUpdaters_, Behaviour::lateUpdateHook},
              std::pair{&physicsSteppers_, Behaviour::physicsStepHook}}) {
            if ((leftEmpty & hook) != 0) {
                const unsigned char bit = hook;  // a lambda may not name a structured binding
                std::erase_if(list->slots, [this, bit](std::size_t slot) {
                    return behaviours_[slot] == nullptr || (emptyHooks_[slot] & bit) != 0;
                });
            }
        }
        noteActivityChange();
        hookListsStale_ = false;
        return;
    }
    hookResumedSinceRebuild_ = false;
    updaters_.slots.clear();
    lateUpdaters_.slots.clear();
    physicsSteppers_.slots.clear();
    noteActivityChange();
    for (std::size_t slot = 0; slot < behaviours_.size(); ++slot) {
        if (behaviours_[slot] != nullptr) {
            listHooks(slot);
        }
    }
    hookListsStale_ = false;
}

void Runtime::listHooks(std::size_t slot) {
    const unsigned char empty = emptyHooks_[slot];
    if ((empty & Behaviour::updateHook) == 0) {
        updaters_.slots.push_back(slot);
    }
    if ((empty & Behaviour::lateUpdateHook) == 0) {
        lateUpdaters_.slots.push_back(slot);
    }
    if ((empty & Behaviour::physicsStepHook) == 0) {
        physicsSteppers_.slots.push_back(slot);
    }
    noteActivityChange();
}

void Runtime::runStarts() {
    // Behaviours enabled by another's start join this same pass.
    for (std::size_t index = 0; index < pendingStart_.size(); ++index) {
        Behaviour* behaviour = pendingStart_[index].get();
        if (behaviour != nullptr && !behaviour->started_ && behaviour->isActiveAndEnabled()) {
            behaviour->started_ = true;
            behaviour->start();
        }
    }
    pendingStart_.clear();
}

void Runtime::componentActivated(Component& component) {
    if (!component.awoken_) {
        component.awoken_ = true;
        if (Behaviour* behaviour = asBehaviour(component)) {
            behaviour->updateSlot_ = behaviours_.size();
            behaviours_.push_back(behaviour);
            emptyHooks_.push_back(0);
            listHooks(behaviour->updateSlot_);
        }
        component.awake();
        if (!component.gameObject().activeInHierarchy()) {
            return;  // awake deactivated its own object
        }
    }
    if (component.isSelfEnabled() && !component.enableSent_) {
        component.enableSent_ = true;
        component.onEnable();
        if (Behaviour* behaviour = asBehaviour(component); behaviour && !behaviour->started_) {
            pendingStart_.emplace_back(behaviour);
        }
    }
}

void Runtime::componentDeactivated(Component& component) {
    if (component.enableSent_) {
        component.enableSent_ = false;
        component.onDisable();
    }
}

void Runtime::behaviourEnabledChanged(Behaviour& behaviour, bool enabled) {
    noteActivityChange();
    if (!behaviour.gameObject().activeInHierarchy() || !behaviour.awoken_) {
        return;
    }
    if (enabled) {
        componentActivated(behaviour);
    } else {
        componentDeactivated(behaviour);
    }
}

void Runtime::objectDeactivated(GameObject& object) {
    scheduler_.stopRoutinesOf(object);
}

void Runtime::destroy(GameObject& object, float delaySeconds) {
    if (object.isBeingDestroyed()) {
        return;
    }
    if (delaySeconds > 0) {
        scheduler_.destroyLater(object, delaySeconds, time_);
        return;
    }
    pendingDestroy_.emplace_back(&object);
}

void Runtime::destroyImmediate(GameObject& object) {
    if (!object.isBeingDestroyed()) {
        destroyNow(object);
        object.scene().removeDestroyed();
        compactBehaviours();
    }
}

void Runtime::destroyNow(GameObject& object) {
    // Children first see their disable hooks through the deactivation of the subtree.
    object.refreshActiveInHierarchy(false);
    // Kept between calls, so that a scene torn down root by root grows them once; a destroy
    // hook that destroys at once takes fresh ones.
    std::vector<GameObject*> subtree = std::exchange(doomedScratch_, {});
    std::vector<Transform*> stack = std::exchange(walkScratch_, {});
    subtree.clear();
    stack.assign(1, &object.transform());
    while (!stack.empty()) {
        Transform* at = stack.back();
        stack.pop_back();
        subtree.push_back(&at->gameObject());
        for (Transform* child : at->children()) {
            stack.push_back(child);
        }
    }
    noteHierarchyChange();
    for (GameObject* doomed : subtree) {
        doomed->activeInHierarchy_ = false;
        doomed->beingDestroyed_ = true;
        scheduler_.stopRoutinesOf(*doomed);
        if (!doomed->everActive_) {
            continue;  // none of its components woke (most of a scene's: levels not played)
        }
        for (const auto& component : doomed->components_) {
            // Only an awoken behaviour holds a place in the update order.
            if (!component->awoken_) {
                continue;
            }
            component->onDestroy();
            if (Behaviour* behaviour = asBehaviour(*component);
                behaviour != nullptr && behaviour->updateSlot_ != Behaviour::noSlot) {
                behaviours_[behaviour->updateSlot_] = nullptr;
                behaviour->updateSlot_ = Behaviour::noSlot;
                behavioursDirty_ = true;
                ++emptySlots_;
            }
        }
    }
    doomedScratch_ = std::move(subtree);
    walkScratch_ = std::move(stack);
}

void Runtime::removeDestroyed() {
    // Destroy hooks may destroy further objects; keep going until none is pending.
    while (!pendingDestroy_.empty()) {
        std::vector<Handle<GameObject>> batch;
        batch.swap(pendingDestroy_);
        std::vector<Scene*> touched;
        for (Handle<GameObject>& handle : batch) {
            if (GameObject* object = handle.get(); object && !object->isBeingDestroyed()) {
                destroyNow(*object);
                touched.push_back(&object->scene());
            }
        }
        std::sort(touched.begin(), touched.end());
        touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
        for (Scene* scene : touched) {
            scene->removeDestroyed();
        }
    }
    if (behavioursDirty_) {
        compactBehaviours();
    }
}

void Runtime::compactBehaviours() {
    if (hookLoops_ > 0) {
        // Inside a hook loop (destroyImmediate from a hook): the slots it walks stay where they
        // are, so that no behaviour after the destroyed ones misses its call; compacted after.
        behavioursDirty_ = true;
        return;
    }
    // A few destroyed behaviours (a coin collected, an effect done) leave their slots empty
    // until they add up to a quarter of all, as each compaction walks every behaviour; the
    // loops skip empty slots.
    if (emptySlots_ * 4 < behaviours_.size()) {
        return;
    }
    std::vector<std::size_t> movedTo(behaviours_.size(), Behaviour::noSlot);
    std::size_t kept = 0;
    for (std::size_t index = 0; index < behaviours_.size(); ++index) {
        if (Behaviour* behaviour = behaviours_[index]) {
            behaviour->updateSlot_ = kept;
            emptyHooks_[kept] = emptyHooks_[index];
            movedTo[index] = kept;
            behaviours_[kept++] = behaviour;
        }
    }
    behaviours_.resize(kept);
    emptyHooks_.resize(kept);
    for (HookList* list : {&updaters_, &lateUpdaters_, &physicsSteppers_}) {
        std::size_t listed = 0;
        for (const std::size_t slot : list->slots) {
            if (movedTo[slot] != Behaviour::noSlot) {
                list->slots[listed++] = movedTo[slot];
            }
        }
        list->slots.resize(listed);
    }
    noteActivityChange();
    behavioursDirty_ = false;
    emptySlots_ = 0;
}

void Runtime::dontDestroyOnLoad(GameObject& object) {
    GameObject& root = object.transform().root().gameObject();
    Scene& from = root.scene();
    Scene& to = scenes_.persistentScene();
    if (&from == &to) {
        return;
    }
    std::vector<Transform*> stack{&root.transform()};
    while (!stack.empty()) {
        Transform* at = stack.back();
        stack.pop_back();
        for (Transform* child : at->children()) {
            stack.push_back(child);
        }
        if (auto owned = from.releaseObject(at->gameObject())) {
            to.adoptObject(std::move(owned));
        }
    }
}

GameObject* Runtime::findObjectByName(std::string_view name) const {
    for (Scene* scene : loadedScenes()) {
        for (const auto& object : scene->objects()) {
            if (object->activeInHierarchy() && object->name() == name) {
                return object.get();
            }
        }
    }
    return nullptr;
}

std::vector<Scene*> Runtime::loadedScenes() const {
    std::vector<Scene*> result;
    if (Scene* active = scenes_.activeScene()) {
        result.push_back(active);
    }
    result.push_back(&scenes_.persistentScene());
    return result;
}

int Runtime::subscribeBeforeRender(std::function<void()> callback) {
    const int subscription = nextSubscription_++;
    beforeRender_.emplace_back(subscription, std::move(callback));
    return subscription;
}

void Runtime::unsubscribeBeforeRender(int subscription) {
    std::erase_if(beforeRender_,
                  [subscription](const auto& entry) { return entry.first == subscription; });
}

}  // namespace wakeline
