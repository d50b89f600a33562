#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/runtime.h"

namespace wakeline {
namespace {

// Records every hook it receives, prefixed with its tag.
class Recorder : public Behaviour {
  public:
    explicit Recorder(std::vector<std::string>& log, std::string tag = "r")
        : log_(log), tag_(std::move(tag)) {}
    void awake() override { log_.push_back(tag_ + ".awake"); }
    void onEnable() override { log_.push_back(tag_ + ".enable"); }
    void start() override { log_.push_back(tag_ + ".start"); }
    void update() override { log_.push_back(tag_ + ".update"); }
    void lateUpdate() override { log_.push_back(tag_ + ".late"); }
    void onDisable() override { log_.push_back(tag_ + ".disable"); }
    void onDestroy() override { log_.push_back(tag_ + ".destroy"); }

  private:
    std::vector<std::string>& log_;
    std::string tag_;
};

class LifecycleTest : public ::testing::Test {
  protected:
    std::vector<std::string> log;  // first: the runtime's teardown still writes to it
    Runtime runtime;
    Scene& scene = runtime.scenes().loadEmpty("Test");
    static constexpr float frame = 1.0f / 30.0f;
};

TEST_F(LifecycleTest, HooksRunInTheDocumentedOrder) {
    GameObject& object = scene.createObject("A");
    object.addComponent<Recorder>(log);
    runtime.runFrame(frame);
    runtime.runFrame(frame);
    object.setActive(false);
    object.setActive(true);
    runtime.destroy(object);
    runtime.runFrame(frame);
    EXPECT_EQ(log, (std::vector<std::string>{"r.awake", "r.enable", "r.start", "r.update", "r.late",
                                             "r.update", "r.late", "r.disable", "r.enable",
                                             "r.update", "r.late", "r.disable", "r.destroy"}));
}

TEST_F(LifecycleTest, InactiveObjectsWakeOnFirstActivationOnly) {
    GameObject& parent = scene.createObject("Parent");
    parent.setActive(false);
    GameObject& child = scene.createObject("Child", &parent.transform());
    child.addComponent<Recorder>(log);
    runtime.runFrame(frame);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(child.activeInHierarchy());
    parent.setActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"r.awake", "r.enable"}));
    parent.setActive(false);
    parent.setActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"r.awake", "r.enable", "r.disable", "r.enable"}));
}

TEST_F(LifecycleTest, DisabledBehaviourGetsNoUpdatesButStaysAwake) {
    GameObject& object = scene.createObject("A");
    auto& recorder = object.addComponent<Recorder>(log);
    recorder.setEnabled(false);
    runtime.runFrame(frame);
    EXPECT_EQ(log, (std::vector<std::string>{"r.awake", "r.enable", "r.disable"}));
    log.clear();
    recorder.setEnabled(true);
    runtime.runFrame(frame);
    EXPECT_EQ(log, (std::vector<std::string>{"r.enable", "r.start", "r.update", "r.late"}));
}

TEST_F(LifecycleTest, HandlesReadEmptyOnceTheirTargetIsDestroyed) {
    GameObject& object = scene.createObject("A");
    auto& recorder = object.addComponent<Recorder>(log);
    Handle<GameObject> objectHandle(&object);
    Handle<Recorder> componentHandle(&recorder);
    Handle<Transform> transformHandle(&object.transform());
    runtime.destroy(object);
    EXPECT_TRUE(objectHandle) << "destruction happens at the end of the frame";
    runtime.runFrame(frame);
    EXPECT_FALSE(objectHandle);
    EXPECT_FALSE(componentHandle);
    EXPECT_FALSE(transformHandle);
    // A new object may reuse the slot; the old handle still reads empty.
    GameObject& other = scene.createObject("B");
    EXPECT_FALSE(objectHandle);
    EXPECT_EQ(Handle<GameObject>(&other).get(), &other);
}

TEST_F(LifecycleTest, DestroyingAParentDestroysItsChildren) {
    GameObject& parent = scene.createObject("Parent");
    GameObject& child = scene.createObject("Child", &parent.transform());
    child.addComponent<Recorder>(log, "child");
    Handle<GameObject> childHandle(&child);
    runtime.runFrame(frame);
    runtime.destroy(parent);
    runtime.runFrame(frame);
    EXPECT_FALSE(childHandle);
    EXPECT_EQ(log.back(), "child.destroy");
    EXPECT_TRUE(scene.roots().empty());
}

TEST_F(LifecycleTest, BehavioursUpdateInCreationOrder) {
    for (const char* tag : {"a", "b", "c"}) {
        scene.createObject(tag).addComponent<Recorder>(log, tag);
    }
    runtime.runFrame(frame);
    log.clear();
    runtime.runFrame(frame);
    EXPECT_EQ(log, (std::vector<std::string>{"a.update", "b.update", "c.update", "a.late", "b.late",
                                             "c.late"}));
}

// Many objects going in one frame (roots, children of a parent that stays, and one removed at
// once in between): the rest keep their update order and their places among their siblings,
// and behaviours added afterwards update after them.
TEST_F(LifecycleTest, DestroyingManyKeepsTheOrderOfTheRest) {
    GameObject& parent = scene.createObject("Parent");
    std::vector<GameObject*> objects;
    for (int index = 0; index < 8; ++index) {
        const std::string tag = std::to_string(index);
        GameObject& object =
            scene.createObject(tag, index % 2 == 0 ? &parent.transform() : nullptr);
        object.addComponent<Recorder>(log, tag);
        objects.push_back(&object);
    }
    runtime.runFrame(frame);
    for (int index : {0, 3, 4, 7}) {
        runtime.destroy(*objects[static_cast<std::size_t>(index)]);
    }
    runtime.destroyImmediate(*objects[5]);
    runtime.runFrame(frame);
    scene.createObject("late").addComponent<Recorder>(log, "late");
    runtime.runFrame(frame);
    log.clear();
    runtime.runFrame(frame);

    std::vector<std::string> updates;
    for (const std::string& entry : log) {
        if (entry.ends_with(".update")) {
            updates.push_back(entry);
        }
    }
    EXPECT_EQ(updates,
              (std::vector<std::string>{"1.update", "2.update", "6.update", "late.update"}));
    std::vector<std::string> children;
    for (Transform* child : parent.transform().children()) {
        children.push_back(child->gameObject().name());
    }
    EXPECT_EQ(children, (std::vector<std::string>{"2", "6"}));
    std::vector<std::string> roots;
    for (Transform* root : scene.roots()) {
        roots.push_back(root->gameObject().name());
    }
    EXPECT_EQ(roots, (std::vector<std::string>{"Parent", "1", "late"}));
}

// Records only the hooks it overrides: update (u), late update (l), physics step (p) or none.
class HookUser : public Behaviour {
  public:
    HookUser(std::vector<std::string>& log, std::string tag) : log_(log), tag_(std::move(tag)) {}

  protected:
    std::vector<std::string>& log_;
    std::string tag_;
};
class Updater final : public HookUser {
  public:
    using HookUser::HookUser;
    void update() override { log_.push_back(tag_ + ".update"); }
};
class LateUpdater final : public HookUser {
  public:
    using HookUser::HookUser;
    void lateUpdate() override { log_.push_back(tag_ + ".late"); }
};
class PhysicsStepper final : public HookUser {
  public:
    using HookUser::HookUser;
    void physicsStep() override { log_.push_back(tag_ + ".physics"); }
};
class Idle final : public Behaviour {};

// One object destroyed and one created each frame, over enough frames that the runtime's list
// of behaviours is compacted more than once in between: every frame updates exactly the
// living ones, in creation order.
TEST_F(LifecycleTest, ObjectsComingAndGoingFrameByFrameKeepTheUpdateOrder) {
    std::vector<std::pair<std::string, GameObject*>> living;
    int created = 0;
    const auto create = [&] {
        const std::string tag = std::to_string(created++);
        GameObject& object = scene.createObject(tag);
        object.addComponent<Updater>(log, tag);
        living.emplace_back(tag, &object);
    };
    for (int index = 0; index < 12; ++index) {
        create();
    }
    runtime.runFrame(frame);
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE(round);
        // From the middle, then the front, then the back of the order.
        const std::size_t going = round % 3 == 0   ? living.size() / 2
                                  : round % 3 == 1 ? 0
                                                   : living.size() - 1;
        if (round % 2 == 0) {
            runtime.destroy(*living[going].second);
        } else {
            runtime.destroyImmediate(*living[going].second);
        }
        living.erase(living.begin() + static_cast<std::ptrdiff_t>(going));
        create();
        runtime.runFrame(frame);  // the new one starts
        log.clear();
        runtime.runFrame(frame);
        std::vector<std::string> expected;
        for (const auto& [tag, object] : living) {
            expected.push_back(tag + ".update");
        }
        EXPECT_EQ(log, expected);
    }
}

// Behaviours that leave a per-frame hook empty stop costing a call once they are found to; the
// ones that use it keep being called in creation order, frame after frame, among idle ones
// created before, between and after them, and after others come and go.
TEST_F(LifecycleTest, OnlyTheHooksABehaviourUsesAreCalledAfterItsFirstFrame) {
    scene.createObject("idle0").addComponent<Idle>();
    scene.createObject("a").addComponent<Updater>(log, "a");
    scene.createObject("idle1").addComponent<Idle>();
    scene.createObject("b").addComponent<LateUpdater>(log, "b");
    scene.createObject("c").addComponent<PhysicsStepper>(log, "c");
    scene.createObject("d").addComponent<Updater>(log, "d");
    GameObject& gone = scene.createObject("gone");
    gone.addComponent<Idle>();
    runtime.runFrame(Time::fixedDeltaTime);
    runtime.destroy(gone);
    runtime.runFrame(Time::fixedDeltaTime);
    scene.createObject("idle2").addComponent<Idle>();
    scene.createObject("e").addComponent<Updater>(log, "e");
    runtime.runFrame(Time::fixedDeltaTime);
    log.clear();
    runtime.runFrame(Time::fixedDeltaTime);
    EXPECT_EQ(
        log, (std::vector<std::string>{"c.physics", "a.update", "d.update", "e.update", "b.late"}));
    EXPECT_EQ(runtime.updateCallsLastFrame(), 3u);
}

// A behaviour that pauses its update is left out until it resumes, and then comes back in its
// place in the creation order, from the frame after the resume.
TEST_F(LifecycleTest, APausedUpdateComesBackInItsPlace) {
    class Pauser final : public HookUser {
      public:
        using HookUser::HookUser;
        void pause() { pauseUpdate(); }
        void resume() { resumeUpdate(); }
        void update() override { log_.push_back(tag_ + ".update"); }
    };
    scene.createObject("a").addComponent<Updater>(log, "a");
    auto& paused = scene.createObject("p").addComponent<Pauser>(log, "p");
    scene.createObject("b").addComponent<Updater>(log, "b");
    runtime.runFrame(frame);
    paused.pause();
    paused.resume();  // both within a frame: nothing changes
    log.clear();
    runtime.runFrame(frame);
    EXPECT_EQ(log, (std::vector<std::string>{"a.update", "p.update", "b.update"}));
    paused.pause();
    runtime.runFrame(frame);
    log.clear();
    runtime.runFrame(frame);
    EXPECT_EQ(log, (std::vector<std::string>{"a.update", "b.update"}));
    EXPECT_EQ(runtime.updateCallsLastFrame(), 2u);
    paused.resume();
    log.clear();
    runtime.runFrame(frame);
    EXPECT_EQ(log, (std::vector<std::string>{"a.update", "p.update", "b.update"}));
}

// An update that brings back a behaviour that was started before (by activating its object or
// enabling it) has it updated in the same frame when it comes later in the order, and from the
// next frame when it comes earlier; one that hides a later one spares it that frame's update.
TEST_F(LifecycleTest, AnUpdateThatChangesActivitySeesItInTheSamePass) {
    class Switcher final : public HookUser {
      public:
        using HookUser::HookUser;
        std::function<void()> action;
        void update() override {
            log_.push_back(tag_ + ".update");
            if (action) {
                std::exchange(action, nullptr)();
            }
        }
    };
    struct Case {
        const char* name;
        bool byEnabling;
        bool show;
        std::vector<std::string> frame;
    };
    for (const Case& c :
         {Case{"activate", false, true, {"early.update", "switch.update", "late.update"}},
          Case{"enable", true, true, {"early.update", "switch.update", "late.update"}},
          Case{"deactivate", false, false, {"early.update", "switch.update"}},
          Case{"disable", true, false, {"early.update", "switch.update"}}}) {
        SCOPED_TRACE(c.name);
        Scene& own = runtime.scenes().loadEmpty(c.name);
        GameObject& early = own.createObject("early");
        auto& earlyBehaviour = early.addComponent<Updater>(log, "early");
        auto& switcher = own.createObject("switch").addComponent<Switcher>(log, "switch");
        GameObject& late = own.createObject("late");
        auto& lateBehaviour = late.addComponent<Updater>(log, "late");
        runtime.runFrame(frame);
        const auto set = [&](GameObject& object, Behaviour& behaviour, bool shown) {
            if (c.byEnabling) {
                behaviour.setEnabled(shown);
            } else {
                object.setActive(shown);
            }
        };
        if (c.show) {
            set(early, earlyBehaviour, false);
            set(late, lateBehaviour, false);
            runtime.runFrame(frame);
            switcher.action = [&] {
                set(early, earlyBehaviour, true);
                set(late, lateBehaviour, true);
            };
            log.clear();
            runtime.runFrame(frame);
            EXPECT_EQ(log, (std::vector<std::string>{"switch.update", "late.update"}));
        } else {
            switcher.action = [&] { set(late, lateBehaviour, false); };
        }
        log.clear();
        runtime.runFrame(frame);
        EXPECT_EQ(log, c.frame);
    }
}

// An update that destroys, at once, an object whose behaviour came earlier in the update order
// leaves no later behaviour without its update in that frame.
TEST_F(LifecycleTest, ADestroyImmediateInsideAnUpdateSkipsNoLaterUpdate) {
    class Destroyer final : public HookUser {
      public:
        using HookUser::HookUser;
        GameObject* target = nullptr;
        void update() override {
            log_.push_back(tag_ + ".update");
            if (target != nullptr) {
                runtime().destroyImmediate(*std::exchange(target, nullptr));
            }
        }
    };
    GameObject& early = scene.createObject("early");
    early.addComponent<Updater>(log, "early");
    auto& destroyer = scene.createObject("destroyer").addComponent<Destroyer>(log, "destroyer");
    for (const char* tag : {"x", "y"}) {
        scene.createObject(tag).addComponent<Updater>(log, tag);
    }
    runtime.runFrame(frame);
    destroyer.target = &early;
    log.clear();
    runtime.runFrame(frame);
    EXPECT_EQ(log, (std::vector<std::string>{"early.update", "destroyer.update", "x.update",
                                             "y.update"}));
    log.clear();
    runtime.runFrame(frame);
    EXPECT_EQ(log, (std::vector<std::string>{"destroyer.update", "x.update", "y.update"}));
}

TEST_F(LifecycleTest, LookUpsFollowActivity) {
    GameObject& root = scene.createObject("Root");
    GameObject& hidden = scene.createObject("Hidden", &root.transform());
    hidden.addComponent<Recorder>(log, "hidden");
    hidden.setActive(false);
    GameObject& shown = scene.createObject("Shown", &root.transform());
    auto& visible = shown.addComponent<Recorder>(log, "shown");
    EXPECT_EQ(root.getComponentInChildren<Recorder>(), &visible);
    EXPECT_NE(root.getComponentInChildren<Recorder>(true), &visible);
    EXPECT_EQ(runtime.findObjectOfType<Recorder>(), &visible);
    EXPECT_EQ(runtime.findObjectByName("Hidden"), nullptr);
    EXPECT_EQ(runtime.findObjectByName("Shown"), &shown);
    EXPECT_EQ(shown.getComponentInParent<Transform>(), &shown.transform());
    EXPECT_EQ(scene.findByPath("Root/Shown"), &shown);
    EXPECT_EQ(shown.path(), "Root/Shown");
}

TEST_F(LifecycleTest, PersistentObjectsSurviveSceneSwitches) {
    GameObject& keeper = scene.createObject("Keeper");
    GameObject& child = scene.createObject("Child", &keeper.transform());
    scene.createObject("Goner");
    runtime.dontDestroyOnLoad(keeper);
    Handle<GameObject> keeperHandle(&keeper);
    Handle<GameObject> childHandle(&child);
    runtime.scenes().loadEmpty("Next");
    EXPECT_TRUE(keeperHandle);
    EXPECT_TRUE(childHandle);
    EXPECT_EQ(runtime.findObjectByName("Goner"), nullptr);
    EXPECT_EQ(runtime.findObjectByName("Child"), &child);
}

// Says, as it goes, which object it was on and whether that object still had a parent or
// children: leaving a scene frees objects whose family is already gone.
class DestructionProbe final : public Component {
  public:
    explicit DestructionProbe(std::vector<std::string>& log) : log_(log) {}
    ~DestructionProbe() override {
        log_.push_back(gameObject().name() + (transform().parent() ? " parented" : "") +
                       (transform().childCount() > 0 ? " with children" : ""));
    }

  private:
    std::vector<std::string>& log_;
};

TEST_F(LifecycleTest, LeavingASceneFreesEveryObjectInCreationOrder) {
    GameObject& first = scene.createObject("A");
    GameObject& child = scene.createObject("A1", &first.transform());
    GameObject& grandchild = scene.createObject("A1a", &child.transform());
    GameObject& secondChild = scene.createObject("A2", &first.transform());
    GameObject& second = scene.createObject("B");
    for (GameObject* object : {&first, &child, &grandchild, &secondChild, &second}) {
        object->addComponent<DestructionProbe>(log);
    }
    child.setActive(false);
    runtime.runFrame(frame);
    runtime.scenes().loadEmpty("Next");
    EXPECT_EQ(log, (std::vector<std::string>{"A", "A1", "A1a", "A2", "B"}));
    EXPECT_EQ(runtime.scenes().activeScene()->objects().size(), 0u);
}

// Notes, as it is freed, its number and how many of its object's components are still there
// (the transform first), or -1 when one of them cannot be read.
class FreeingProbe final : public Component {
  public:
    using Log = std::vector<std::pair<int, int>>;
    FreeingProbe(Log& log, int number) : log_(log), number_(number) {}
    ~FreeingProbe() override {
        const auto& components = gameObject().components();
        const bool readable =
            std::all_of(components.begin(), components.end(),
                        [](const auto& component) { return component != nullptr; }) &&
            components.front().get() == &transform();
        log_.emplace_back(number_, readable ? static_cast<int>(components.size()) : -1);
    }

  private:
    Log& log_;
    int number_;
};

// The first few components are held in the object itself and later ones elsewhere: across that
// line they keep their order, are found, and go last first while the earlier ones remain.
TEST_F(LifecycleTest, ComponentsKeepTheirOrderAndAreFreedLastFirst) {
    for (const int count : {1, 2, 3, 7}) {
        SCOPED_TRACE(count);
        FreeingProbe::Log freed;
        GameObject& object = scene.createObject("Holder");
        std::vector<Component*> added{&object.transform()};
        FreeingProbe::Log expected;
        for (int number = 0; number < count; ++number) {
            added.push_back(&object.addComponent<FreeingProbe>(freed, number));
            expected.insert(expected.begin(), {number, number + 1});
        }
        std::vector<Component*> listed;
        for (const auto& component : object.components()) {
            listed.push_back(component.get());
        }
        EXPECT_EQ(listed, added);
        EXPECT_EQ(object.getComponents<FreeingProbe>().size(), static_cast<std::size_t>(count));
        runtime.destroyImmediate(object);
        EXPECT_EQ(freed, expected);
    }
}

TEST_F(LifecycleTest, BeforeRenderSubscribersRunUntilUnsubscribed) {
    int calls = 0;
    const int subscription = runtime.subscribeBeforeRender([&] { ++calls; });
    runtime.runFrame(frame);
    runtime.runFrame(frame);
    runtime.unsubscribeBeforeRender(subscription);
    runtime.runFrame(frame);
    EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace wakeline
