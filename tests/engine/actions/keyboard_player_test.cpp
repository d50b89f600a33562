// Keyboard play against a small interface: the game's table of input actions names the game's
// own classes, stood in for here by recorders registered under those names.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/actions/keyboard_player.h"
#include "engine/content/engine_context.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/input/input_module.h"
#include "engine/reflect/type_builder.h"
#include "engine/render/render_module.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_binding.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_module.h"
#include "engine/ui/widget_targets.h"

namespace wakeline {
namespace {

// Writes down the name of each operation as it runs, so a test can compare in one step which
// operations ran, how often and in what order.
class GameHandlerRecorder final : public Behaviour {
  public:
    std::vector<std::string> calls;
    void OnMove() { calls.push_back("OnMove"); }
    void OnStop() { calls.push_back("OnStop"); }
    void Started() { calls.push_back("Started"); }
    void Action() { calls.push_back("Action"); }
    // The strings given here are what the engine goes by: binding() stores the same strings in the
    // widgets, and a target such as "#GameHandler.Started" uses them too. The two places must
    // agree.
    static void reflect(TypeBuilder<GameHandlerRecorder>& type) {
        type.operation("OnMove", &GameHandlerRecorder::OnMove)
            .operation("OnStop", &GameHandlerRecorder::OnStop)
            .operation("Started", &GameHandlerRecorder::Started)
            .operation("Action", &GameHandlerRecorder::Action);
    }
};

// Holds one reference and does nothing itself. It gives the target "@Controller.m_Slider" a field
// to follow to the slider.
class ControllerStandIn final : public Behaviour {
  public:
    Handle<Slider> m_Slider;
    static void reflect(TypeBuilder<ControllerStandIn>& type) {
        type.field("m_Slider", &ControllerStandIn::m_Slider);
    }
};

// The game's own table, content/input/actions.json.
InputActions gameActions() {
    return InputActions::load(
        std::filesystem::path(WAKELINE_SOURCE_DIR) / "content" / inputActionsPath,
        "content/input/actions.json");
}

class KeyboardPlayerTest : public ::testing::Test {
  protected:
    EngineContext engine{std::filesystem::path(WAKELINE_SOURCE_DIR) / "content"};
    // These pointers own nothing. The constructor fills them in with objects and components that
    // live in the engine's scene, so they are good for as long as the scene keeps them.
    GameHandlerRecorder* handler = nullptr;
    GameObject* menu = nullptr;
    GameObject* result = nullptr;
    Slider* slider = nullptr;
    Button* continueButton = nullptr;

    KeyboardPlayerTest() {
        registerInputModule(engine);
        registerUiModule(engine);
        registerRenderModule(engine);
        // Targets go by the registered name, not by the C++ class name: "GameHandler" here stands
        // for GameHandlerRecorder.
        engine.registry.add<GameHandlerRecorder>("GameHandler");
        engine.registry.add<ControllerStandIn>("Controller");
        Scene& scene = engine.runtime.scenes().loadEmpty("Keys");
        // The handler has to exist before the first widget is bound, because binding() takes a
        // handle to it. Before this line the pointer is still null.
        handler = &scene.createObject("GameHandler").addComponent<GameHandlerRecorder>();
        GameObject& canvas = scene.createObject("Canvas");
        canvas.addComponent<Canvas>();
        canvas.addComponent<RectTransform>();

        menu = &widget(canvas, "MainPanel");
        GameObject& play = widget(*menu, "Play", {0.1f, 0.8f}, {0.3f, 0.9f});
        play.addComponent<Image>();
        play.addComponent<Button>().onClick = {binding("Started")};

        GameObject& controls = widget(canvas, "ControlPanel");
        // The controls are laid out so that their areas do not overlap and a touch lands on one of
        // them: Steering spans heights 0.1 to 0.2, Ride 0.3 to 0.5, and Play and Continue share
        // 0.8 to 0.9 but lie apart in x.
        GameObject& ride = widget(controls, "Ride", {0.1f, 0.3f}, {0.4f, 0.5f});
        ride.addComponent<Image>();
        auto& hold = ride.addComponent<PointerBinding>();
        // Down and up are bound apart, unlike the click of a button, so a hold shows up as OnMove
        // at its start and OnStop at its end.
        hold.onPointerDown = {binding("OnMove")};
        hold.onPointerUp = {binding("OnStop")};
        GameObject& steering = widget(controls, "Steering", {0.1f, 0.1f}, {0.9f, 0.2f});
        steering.addComponent<Image>();
        slider = &steering.addComponent<Slider>();
        // The limits are set before the value, so that 180 already lies inside them. It sits in
        // the middle and leaves 30 of travel each way.
        slider->setMinValue(150);
        slider->setMaxValue(210);
        slider->setValue(180);
        scene.createObject("Rig").addComponent<ControllerStandIn>().m_Slider =
            Handle<Slider>(slider);

        result = &widget(canvas, "ResultPanel");
        GameObject& next = widget(*result, "Continue", {0.6f, 0.8f}, {0.9f, 0.9f});
        next.addComponent<Image>();
        continueButton = &next.addComponent<Button>();
        continueButton->onClick = {binding("Action")};
        // Continue starts out hidden. Tests that need it switch the panels over themselves.
        result->setActive(false);
        // One frame has already run over the finished scene when a test body begins.
        engine.runtime.runFrame(1.0f / 30);
    }

    // A widget over that part of its parent (the whole of it by default).
    GameObject& widget(GameObject& parent, const std::string& name, Vector2 anchorMin = {0, 0},
                       Vector2 anchorMax = {1, 1}) {
        GameObject& object =
            engine.runtime.scenes().activeScene()->createObject(name, &parent.transform());
        auto& rect = object.addComponent<RectTransform>();
        rect.anchorMin = anchorMin;
        rect.anchorMax = anchorMax;
        // With no extra size the rect is just the span between the anchors: 0.1 to 0.9 gives a
        // widget 0.8 of its parent's width.
        rect.sizeDelta = {0, 0};
        return object;
    }
    // Binds to the recorder with no argument, whatever the operation. The constructor must have
    // set the handler first.
    OperationBinding binding(const std::string& operation) {
        return OperationBinding{Handle<Component>(handler), operation, {}};
    }
    Input& input() { return *engine.runtime.system<Input>(); }
    // The event goes to the player and not straight into the input. The player is what turns keys
    // into touches there.
    void key(KeyboardPlayer& player, InputEventKind kind, Key which) {
        player.keyEvent(input(), {kind, which, {}, 0});
    }
    // Both events arrive before any frame has run, so the player must remember the press and play
    // it out over the frames that follow.
    void tap(KeyboardPlayer& player, Key which) {
        key(player, InputEventKind::keyDown, which);
        key(player, InputEventKind::keyUp, which);
    }
    // One frame as the runner drives it.
    void frame(KeyboardPlayer& player) {
        // The player goes first, since the touches it puts into the input are what this same frame
        // reads. Swapped round, a key would act one frame late.
        player.beforeFrame(input(), 1.0f / 30);
        engine.runtime.runFrame(1.0f / 30);
    }
};

TEST_F(KeyboardPlayerTest, WidgetTargetsFindTheShowingWidget) {
    const Runtime& runtime = engine.runtime;
    // The three ways to name a widget: by its path in the scene, by the operation it is bound to,
    // and by a component's field that refers to it. Ride is found here through its pointer-up
    // binding, so the search looks beyond onClick.
    EXPECT_EQ(findWidgetTarget(runtime, engine.registry, "Canvas/MainPanel/Play")->name(), "Play");
    EXPECT_EQ(findWidgetTarget(runtime, engine.registry, "#GameHandler.Started")->name(), "Play");
    EXPECT_EQ(findWidgetTarget(runtime, engine.registry, "#GameHandler.OnStop")->name(), "Ride");
    EXPECT_EQ(findWidgetTarget(runtime, engine.registry, "@Controller.m_Slider")->name(),
              "Steering");
    // A hidden panel's widget is found but does not show; unknown names and malformed targets
    // find nothing.
    for (const char* target : {"#GameHandler.Action", "Canvas/ResultPanel/Continue"}) {
        GameObject* found = findWidgetTarget(runtime, engine.registry, target);
        // An assertion that stops the test, because the next line reads through the pointer.
        ASSERT_NE(found, nullptr) << target;
        EXPECT_FALSE(found->activeInHierarchy()) << target;
    }
    // In turn: a path with no object, no operation, no component name, no field name, a field that
    // reflect() does not declare, a component name that is not registered, and nothing at all.
    for (const char* target : {"Canvas/Nothing", "#GameHandler", "#.Started", "@Controller.",
                               "@Controller.Speed", "#Nobody.Started", ""}) {
        EXPECT_EQ(findWidgetTarget(runtime, engine.registry, target), nullptr) << target;
    }
}

// Several targets looked for at once: each gets what fits it alone, in scene order, whatever
// else is looked for beside it.
TEST_F(KeyboardPlayerTest, SeveralTargetsAtOnceEachFindTheirOwn) {
    // A second widget bound to Started. It lies in the hidden panel and comes after Play in the
    // scene, so it must be found too, and listed second.
    GameObject& again = widget(*result, "Again", {0.1f, 0.8f}, {0.4f, 0.9f});
    again.addComponent<Image>();
    again.addComponent<Button>().onClick = {binding("Started")};
    struct Case {
        std::string_view target;
        std::vector<std::string> names;
    };
    // Results are matched to targets by position. The repeated "#GameHandler.Started" must get its
    // full list both times, and a target that fits nothing keeps its place with an empty list.
    const std::vector<Case> cases{
        {"#GameHandler.Started", {"Play", "Again"}},
        {"Canvas/ResultPanel/Continue", {"Continue"}},
        {"@Controller.m_Slider", {"Steering"}},
        {"#Nobody.Started", {}},
        {"#GameHandler.OnStop", {"Ride"}},
        {"#GameHandler.Started", {"Play", "Again"}},
        {"@Controller.", {}},
        {"", {}},
    };
    std::vector<std::string_view> targets;
    for (const Case& test : cases) {
        targets.push_back(test.target);
    }
    const std::vector<std::vector<GameObject*>> found =
        findWidgetTargets(engine.runtime, engine.registry, targets);
    ASSERT_EQ(found.size(), cases.size());
    for (std::size_t index = 0; index < cases.size(); ++index) {
        std::vector<std::string> names;
        for (const GameObject* object : found[index]) {
            names.push_back(object->name());
        }
        EXPECT_EQ(names, cases[index].names) << cases[index].target;
    }
}

TEST_F(KeyboardPlayerTest, ReturnClicksTheShowingPanelsMainButton) {
    KeyboardPlayer player(engine.runtime, engine.registry, gameActions());
    key(player, InputEventKind::keyDown, Key::returnKey);
    frame(player);
    EXPECT_TRUE(handler->calls.empty());  // a click is a press and a release
    key(player, InputEventKind::keyUp, Key::returnKey);
    frame(player);
    EXPECT_EQ(handler->calls, std::vector<std::string>{"Started"});

    // With the panels swapped, the same key has to reach the other panel's button.
    menu->setActive(false);
    result->setActive(true);
    handler->calls.clear();
    tap(player, Key::returnKey);  // down and up at once: a quick tap over two frames
    frame(player);
    frame(player);
    EXPECT_EQ(handler->calls, std::vector<std::string>{"Action"});

    // A button that is not interactable keeps the press, as it does for a finger.
    continueButton->interactable = false;
    handler->calls.clear();
    tap(player, Key::returnKey);
    frame(player);
    frame(player);
    EXPECT_TRUE(handler->calls.empty());
}

TEST_F(KeyboardPlayerTest, UpHoldsTheRideControlWithAFingerOfItsOwn) {
    KeyboardPlayer player(engine.runtime, engine.registry, gameActions());
    key(player, InputEventKind::keyDown, Key::up);
    // The key stays down over two frames, and the second must not report another OnMove.
    frame(player);
    frame(player);
    EXPECT_EQ(handler->calls, std::vector<std::string>{"OnMove"});
    ASSERT_EQ(input().touchCount(), 1);
    // Fingers played from the keyboard have ids from firstFinger upwards, which tells them apart
    // from lower ids.
    EXPECT_GE(input().touch(0).fingerId, KeyboardPlayer::firstFinger);
    key(player, InputEventKind::keyUp, Key::up);
    frame(player);
    EXPECT_EQ(handler->calls, (std::vector<std::string>{"OnMove", "OnStop"}));

    // Losing the keyboard lifts the finger too.
    key(player, InputEventKind::keyDown, Key::up);
    frame(player);
    // The input learns of the lift here, but the control hears of it in the frame that follows.
    // That makes four calls in all: two holds of OnMove and OnStop.
    player.releaseAll(input());
    frame(player);
    EXPECT_EQ(handler->calls.back(), "OnStop");
    EXPECT_EQ(handler->calls.size(), 4u);
    EXPECT_FALSE(input().pointerHeld());
}

TEST_F(KeyboardPlayerTest, ArrowsDragTheSliderWhileHeld) {
    KeyboardPlayer player(engine.runtime, engine.registry, gameActions());
    key(player, InputEventKind::keyDown, Key::right);
    // At 60 per second a frame of 1/30 s moves the value by 2, so ten frames take it from 180 to
    // about 200.
    for (int i = 0; i < 10; ++i) {
        frame(player);
    }
    key(player, InputEventKind::keyUp, Key::right);
    frame(player);
    // Ten frames of 60 per second, as far as pixels on the slider's area resolve it.
    EXPECT_NEAR(slider->value(), 180 + 60 * 10 / 30.0f, 0.5f);
    // To the top of the range and back down from there.
    key(player, InputEventKind::keyDown, Key::right);
    // From about 200 the top is five frames away. Thirty frames ask for 60 more, so the drag runs
    // well into the limit.
    for (int i = 0; i < 30; ++i) {
        frame(player);
    }
    key(player, InputEventKind::keyUp, Key::right);
    frame(player);
    EXPECT_NEAR(slider->value(), 210, 1e-3f);
    key(player, InputEventKind::keyDown, Key::left);
    // The way from 210 down to 150 takes 30 frames of 2 each. The other 60 push against the lower
    // limit.
    for (int i = 0; i < 90; ++i) {
        frame(player);
    }
    // The slider's own range stops it.
    EXPECT_NEAR(slider->value(), 150, 1e-3f);
}

TEST_F(KeyboardPlayerTest, UpAndRightTogetherHoldAndSteer) {
    KeyboardPlayer player(engine.runtime, engine.registry, gameActions());
    key(player, InputEventKind::keyDown, Key::up);
    // Both keys go down before the first frame, so the two touches have to run side by side with a
    // finger each.
    key(player, InputEventKind::keyDown, Key::right);
    for (int i = 0; i < 10; ++i) {
        frame(player);
    }
    EXPECT_EQ(handler->calls, std::vector<std::string>{"OnMove"});
    // Ten frames would bring about 200. The bound asks just for clear movement, as the exact rate
    // is checked in the test above.
    EXPECT_GT(slider->value(), 185);
    EXPECT_EQ(input().touchCount(), 2);
}

TEST_F(KeyboardPlayerTest, WAndSStrokeUpAndDown) {
    KeyboardPlayer player(engine.runtime, engine.registry, gameActions());
    for (auto [which, direction] : {std::pair{Key::w, 1.0f}, std::pair{Key::s, -1.0f}}) {
        // The key is already up again before the first frame, so the stroke has to run to its end
        // without it.
        tap(player, which);
        frame(player);
        EXPECT_TRUE(input().pointerPressedThisFrame());
        Vector2 start = input().pointerPosition();
        // The count starts at one for the frame that pressed. The release is then expected on the
        // fifth frame, and the limit of ten ends the loop if it does not come.
        int frames = 1;
        while (!input().pointerReleasedThisFrame() && frames < 10) {
            frame(player);
            ++frames;
        }
        EXPECT_EQ(frames, 5);
        Vector2 travel = input().pointerPosition() - start;
        EXPECT_NEAR(travel.x, 0, 1e-3f);
        // Positions grow upwards, so w gives a positive travel. The stroke is a quarter of the
        // screen: 250 pixels on a screen 1000 high.
        EXPECT_NEAR(travel.y, direction * 0.25f * static_cast<float>(engine.runtime.screenHeight()),
                    1e-2f);
    }
}

TEST_F(KeyboardPlayerTest, AStrokeWhileUpIsHeldIsMadeByTheHoldingFinger) {
    KeyboardPlayer player(engine.runtime, engine.registry, gameActions());
    key(player, InputEventKind::keyDown, Key::up);
    frame(player);
    frame(player);
    ASSERT_TRUE(input().pointerHeld());
    // Taken after the hold has begun, as the place the stroke is measured from.
    const Vector2 held = input().pointerPosition();
    tap(player, Key::w);
    int pressed = 0;
    for (int i = 0; i < 8; ++i) {
        frame(player);
        pressed += input().pointerPressedThisFrame() ? 1 : 0;
    }
    EXPECT_EQ(pressed, 1);  // the finger touched down again to begin the stroke
    // Measured well after the stroke has ended: the finger stays where the stroke left it and does
    // not go back to where it was holding.
    EXPECT_NEAR(input().pointerPosition().y - held.y,
                0.25f * static_cast<float>(engine.runtime.screenHeight()), 1e-2f);
    EXPECT_TRUE(input().pointerHeld());
    // The ride control saw one lift and one touch: its hold goes on.
    EXPECT_EQ(handler->calls, (std::vector<std::string>{"OnMove", "OnStop", "OnMove"}));
}

}  // namespace
}  // namespace wakeline
