#include "app/autoplay.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <typeinfo>

#include "app/widget_points.h"
#include "engine/actions/input_actions.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/core/type_cast.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/slider.h"
#include "engine/ui/widget_targets.h"
#include "game/flow/controller.h"
#include "game/flow/game_handler.h"
#include "game/flow/ski_controller.h"
#include "game/rider/animation_handler.h"
#include "game/rider/shark.h"
#include "platform/path_follower.h"

namespace wakeline {
namespace {

ScriptAction widgetAction(ScriptVerb verb, std::string target) {
    ScriptAction action;
    action.verb = verb;
    action.target = std::move(target);
    return action;
}

// Frames between two looks at the road ahead.
constexpr int steeringInterval = 3;
// A smaller slip of the slider than this is not worth a drag.
constexpr float worthDragging = 3;
// Frames the game is given to answer an action before the next one.
constexpr int settleFrames = 3;
// The fingers that hold the ride control and steer.
constexpr int rideFinger = 1;
constexpr int steeringFinger = 2;

// The scene's sharks, in scene order. A scene holds thousands of components of a few dozen types,
// so whether a type is a shark is worked out once per type, in a small table keyed by the type
// (a type meeting another's slot is worked out again). The type records lie close together, so
// their addresses are spread over the table by a multiplying hash.
std::vector<Handle<Shark>> sharksOf(const Scene& scene) {
    constexpr int slotBits = 8;
    constexpr std::size_t slots = std::size_t{1} << slotBits;
    struct Slot {
        const std::type_info* type = nullptr;
        bool shark = false;
    };
    std::array<Slot, slots> known{};
    std::vector<Handle<Shark>> sharks;
    for (const auto& object : scene.objects()) {
        for (const auto& component : object->components()) {
            Component* part = component.get();
            // Every object has a transform, and a transform is never a shark.
            if (part == &object->transform()) {
                continue;
            }
            const std::type_info* type = &typeid(*part);
            const std::uint64_t spread =
                static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(type)) *
                0x9E3779B97F4A7C15u;
            Slot& slot = known[static_cast<std::size_t>(spread >> (64 - slotBits))];
            if (slot.type != type) {
                slot = {type, typeCast<Shark>(part) != nullptr};
            }
            if (slot.shark) {
                sharks.emplace_back(typeCast<Shark>(part));
            }
        }
    }
    return sharks;
}

}  // namespace

Autoplay::Controls Autoplay::Controls::from(const EngineContext& context) {
    const InputActions* actions = context.runtime.service<InputActions>();
    if (actions == nullptr) {
        throw std::logic_error("autoplay: the runtime has no InputActions service");
    }
    // The controls autoplay presses are the ones the player's keys press.
    Controls controls;
    controls.play = actions->target("play");
    controls.tutorialHand = actions->target("lesson-hand");
    controls.ride = actions->target("accelerate");
    controls.next = actions->target("continue");
    controls.tutorialDismiss = actions->target("lesson-ok");
    controls.steering = actions->target("steer-right");  // the slider both steering keys drag
    return controls;
}

Autoplay::Autoplay(const EngineContext& context, Mode mode, int levels, std::uint64_t seed)
    : context_(context),
      mode_(mode),
      levels_(levels),
      input_(context),
      names_(Controls::from(context)),
      human_(seed) {}

bool Autoplay::isFinished() const {
    return (static_cast<int>(results_.size()) >= levels_ || !problem_.empty()) && input_.idle();
}

GameObject* Autoplay::control(Press press) {
    if (!controlsFound_) {
        // Every control the autoplay presses is part of the scene as loaded, so one look through
        // it finds them all.
        controlsFound_ = true;
        const std::vector<std::string_view> targets{names_.play, names_.tutorialHand, names_.ride,
                                                    names_.next, names_.tutorialDismiss};
        std::vector<std::vector<GameObject*>> found =
            findWidgetTargets(context_.runtime, context_.registry, targets);
        for (std::size_t index = 0; index < targets.size(); ++index) {
            controls_[index].clear();
            for (GameObject* object : found[index]) {
                controls_[index].emplace_back(object);
            }
        }
    }
    // The first one active in the hierarchy, else the first still there.
    GameObject* first = nullptr;
    for (const auto& handle : controls_[static_cast<std::size_t>(press)]) {
        GameObject* object = handle.get();
        if (object && object->activeInHierarchy()) {
            return object;
        }
        if (first == nullptr) {
            first = object;
        }
    }
    return first;
}

bool Autoplay::isShowing(Press press) {
    GameObject* object = control(press);
    return object && object->activeInHierarchy();
}

void Autoplay::act(const ScriptAction& action, const Runtime& runtime, GameObject* widget) {
    framesSinceAction_ = 0;
    if (std::string problem = input_.performOn(widget, action, runtime); !problem.empty()) {
        problem_ = "autoplay: " + problem;
    }
}

std::optional<float> Autoplay::readRoad(const Runtime& runtime) {
    // The steering pivot of the rig that rides; the scene shows its level only once it runs.
    SkiController* rig = SkiController::Instance.get();
    if (rig && (!controller_ || !controller_->isActiveAndEnabled())) {
        controller_ = Handle<Controller>(rig->gameObject().getComponentInChildren<Controller>());
    }
    AnimationHandler* rider = AnimationHandler::Instance.get();
    if (!controller_ || rider == nullptr || rider->IsFall) {
        return std::nullopt;
    }
    // The course runs the way the path follower the rig chases moves along it (the rig may
    // face any way, and the way to the follower tilts as the rider swings aside).
    PathFollower* follower = rig ? rig->m_PathTracker.get() : nullptr;
    if (follower == nullptr) {
        return std::nullopt;
    }
    Vector3 position = follower->transform().position();
    Vector3 motion = position - lastFollowerPosition_;
    lastFollowerPosition_ = position;
    if (motion.lengthSquared() < 1e-4f) {
        return std::nullopt;
    }
    SteeringAim aim = mode_ == Mode::crash ? SteeringAim::hit : SteeringAim::avoid;
    std::vector<const Shark*>& sharks = liveSharks_;
    sharks.clear();
    for (const Handle<Shark>& shark : sharks_) {
        if (const Shark* live = shark.get()) {
            sharks.push_back(live);
        }
    }
    SteeringLimits limits;
    limits.intended = steeredTo_;
    if (mode_ == Mode::human) {
        limits.seenThrough = Camera::main(runtime);
        limits.intended = human_.intended();
        limits.reactionSeconds = static_cast<float>(HumanSteering::reactionSeconds);
    }
    return chooseSteering(*controller_, rider->transform(), *follower, aim, sharks, steering_,
                          limits);
}

void Autoplay::watchRoad(const Runtime& runtime) {
    const GameHandler* handler = handler_.get();
    if (mode_ != Mode::human || handler == nullptr || !handler->StartGame ||
        handler->LevelCompleted || handler->GameOver) {
        return;
    }
    human_.decide(runtime.time().time, readRoad(runtime));
}

void Autoplay::steer(const Runtime& runtime) {
    if (++framesSinceSteering_ < steeringInterval) {
        return;
    }
    framesSinceSteering_ = 0;
    std::optional<float> value;
    if (mode_ != Mode::human) {
        value = readRoad(runtime);
        if (value) {
            steeredTo_ = value;
        } else if (steeredTo_ && controller_ && controller_->m_Slider &&
                   std::fabs(controller_->m_Slider->value() - *steeredTo_) >= worthDragging) {
            value = steeredTo_;  // the slider springs back towards the centre; hold it there
        }
    } else if (controller_ && controller_->m_Slider) {
        // The player sees the road every frame (watchRoad); here the thumb acts on it.
        value = human_.move(runtime.time().time, controller_->m_Slider->value());
    }
    if (value) {
        ScriptAction drag = widgetAction(ScriptVerb::drag, names_.steering);
        drag.value = *value;
        drag.finger = steeringFinger;
        act(drag, runtime, &controller_->m_Slider->gameObject());
    }
}

void Autoplay::liftRideFinger(const Runtime& runtime) {
    ScriptAction touch;
    touch.verb = ScriptVerb::touch;
    touch.phase = ScriptPhase::up;
    touch.finger = rideFinger;
    touch.point = holdPoint_;
    act(touch, runtime);
    holding_ = false;
}

bool Autoplay::wantsSpeed() const {
    const SkiController* rig = SkiController::Instance.get();
    return mode_ != Mode::human || rig == nullptr ||
           HumanSteering::wantsSpeed(rig->Speed, holding_);
}

void Autoplay::playLevel(GameHandler& handler, const Runtime& runtime) {
    if (handler.LevelCompleted || handler.GameOver) {
        if (holding_) {
            liftRideFinger(runtime);
            return;
        }
        if (!resultTaken_) {
            resultTaken_ = true;
            LevelResult result;
            result.levelNumber = handler.LevelNo + 1;
            result.levelIndex = handler.LevelCount;
            result.completed = handler.LevelCompleted;
            result.coins = handler.TotalCount;
            result.rideCoins = handler.LiveCount;
            result.seconds = runtime.time().time - sceneStart_;
            results_.push_back(result);
            if (listener_) {
                listener_(result);
            }
        }
        if (static_cast<int>(results_.size()) < levels_ && isShowing(Press::next)) {
            act(widgetAction(ScriptVerb::click, names_.next), runtime, control(Press::next));
        }
        return;
    }
    // Asked twice below; the scene does not change in between.
    const bool lesson = isShowing(Press::tutorialDismiss);
    if (holding_ && (!isShowing(Press::ride) || lesson)) {
        // The controls went from under the finger, or a lesson wants the screen.
        liftRideFinger(runtime);
    } else if (lesson) {
        act(widgetAction(ScriptVerb::click, names_.tutorialDismiss), runtime,
            control(Press::tutorialDismiss));
    } else if (isShowing(Press::play)) {
        act(widgetAction(ScriptVerb::click, names_.play), runtime, control(Press::play));
    } else if (isShowing(Press::tutorialHand)) {
        act(widgetAction(ScriptVerb::click, names_.tutorialHand), runtime,
            control(Press::tutorialHand));
    } else if (handler.StartGame && holding_) {
        if (!wantsSpeed()) {
            liftRideFinger(runtime);
        } else {
            steer(runtime);
        }
    } else if (handler.StartGame && !holding_ && isShowing(Press::ride) && !wantsSpeed()) {
        steer(runtime);
    } else if (handler.StartGame && !holding_ && isShowing(Press::ride)) {
        // A finger holds the ride control, so the pointer stays free for the steering slider.
        if (auto centre = widgetCentre(*control(Press::ride))) {
            ScriptAction touch;
            touch.verb = ScriptVerb::touch;
            touch.phase = ScriptPhase::down;
            touch.finger = rideFinger;
            touch.point = *centre;
            act(touch, runtime);
            holdPoint_ = *centre;
            holding_ = true;
        }
    }
}

void Autoplay::beforeFrame(Runtime& runtime) {
    Input* input = runtime.system<Input>();
    if (input == nullptr || !problem_.empty()) {
        return;
    }
    input_.flush(runtime, *input);
    watchRoad(runtime);
    // Decide only once the last action's events have all taken effect and the game has had a
    // few frames to answer them (a click lands on release, a frame after its press).
    if (!input_.idle() || input->pendingCount() > 0) {
        framesSinceAction_ = 0;
        return;
    }
    if (++framesSinceAction_ < settleFrames || static_cast<int>(results_.size()) >= levels_) {
        return;
    }
    GameHandler* handler = GameHandler::Instance.get();
    if (handler == nullptr || !handler->isActiveAndEnabled()) {
        return;  // between scenes, or a scene without the game
    }
    if (handler != handler_.get()) {
        // A new scene: the pointer's state does not carry over.
        handler_ = Handle<GameHandler>(handler);
        sceneStart_ = runtime.time().time;
        resultTaken_ = false;
        holding_ = false;
        controlsFound_ = false;
        controller_ = {};
        steeredTo_.reset();
        sharks_.clear();
        if (const Scene* scene = runtime.scenes().activeScene()) {
            sharks_ = sharksOf(*scene);
        }
        human_.reset();
    }
    playLevel(*handler, runtime);
    input_.flush(runtime, *input);
}

}  // namespace wakeline
