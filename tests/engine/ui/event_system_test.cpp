/*
 * Sends pointer input through the running event system and checks which widget gets it:
 * overlapping siblings, release away from the press, bubbling to a parent, masks and drags. The
 * widgets' bindings call a recorder, so most tests compare its list of calls, which also catches
 * calls too many. Pointer input takes effect in the next frame, so the frame() calls between the
 * steps are part of each scenario.
 */
#include <gtest/gtest.h>

#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_rect.h"
#include "tests/engine/ui/ui_fixture.h"

namespace wakeline::testing {
namespace {

using Routing = UiFixture;

TEST_F(Routing, AClickReachesTheBoundOperation) {
    Button& play = button("Play", nullptr, {0, 0});
    tap(centreOf(play.gameObject()));
    // The fixture's button binds its click to Say with the button's own name as argument.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"Say Play"}));
}

// Two overlapping buttons A (first sibling) and B (second), and which one a tap in the overlap
// presses after each change.
struct OverlapCase {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*change)(Button& first, Button& second);
    const char* pressed;  // "" for none
};

void PrintTo(const OverlapCase& overlapCase, std::ostream* out) {
    *out << overlapCase.name;
}

class OverlapRouting : public UiFixture, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(OverlapRouting, TheTopmostWidgetTakesThePress) {
    Button& first = button("A", nullptr, {0, 0});
    Button& second = button("B", nullptr, {50, 0});
    GetParam().change(first, second);
    // A is centred at x = 540 and B at 590, so x = 560 is 20 to the right of A's centre and 30 to
    // the left of B's.
    tap({560, 960});
    const std::string pressed = GetParam().pressed;
    // An empty name expects no call at all, not a call with an empty argument.
    EXPECT_EQ(recorder.calls,
              pressed.empty() ? std::vector<std::string>{} : std::vector{"Say " + pressed});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OverlapRouting,
    ::testing::Values(
        OverlapCase{"LaterSiblingIsOnTop", [](Button&, Button&) {}, "B"},
        OverlapCase{"SiblingIndexReorders",
                    [](Button&, Button& second) { second.transform().setSiblingIndex(0); }, "A"},
        OverlapCase{"InactiveIsPassedOver",
                    [](Button&, Button& second) { second.gameObject().setActive(false); }, "A"},
        OverlapCase{"DisabledButtonAndImagePassOver",
                    [](Button&, Button& second) {
                        // Both have to be off: an enabled button keeps the object a target even
                        // without its image, as the next case shows.
                        second.setEnabled(false);
                        second.image()->setEnabled(false);
                    },
                    "A"},
        OverlapCase{"NotARaycastTargetButStillAWidget",
                    [](Button&, Button& second) { second.image()->raycastTarget = false; }, "B"},
        OverlapCase{"NotInteractableSwallowsThePress",
                    [](Button&, Button& second) { second.interactable = false; }, ""},
        OverlapCase{"ChildOfTheLowerButtonIsStillBelow",
                    [](Button& first, Button& second) {
                        // A child is drawn over its parent but under the parent's later siblings.
                        first.gameObject().transform().setSiblingIndex(1);
                        (void)second;
                    },
                    "A"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(Routing, ClickNeedsTheReleaseOnTheSameButton) {
    Button& play = button("Play", nullptr, {0, 0});
    button("Other", nullptr, {0, 400});
    input.pointerDown(centreOf(play.gameObject()));
    frame();
    EXPECT_TRUE(play.isPressed());
    EXPECT_EQ(runtime.system<EventSystem>()->pressedObject(), &play.gameObject());
    // This is the centre of Other, 960 + 400. Neither button may count a click: Play got no
    // release and Other got no press.
    input.pointerMove({540, 1360});
    input.pointerUp({540, 1360});
    frame();
    EXPECT_FALSE(play.isPressed());
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(Routing, PointerBindingsFireOnPressAndOnReleaseAnywhere) {
    GameObject& control = widget("Ride", nullptr, {0, 0}, {1, 0}, {0, 300});
    PointerBinding& binding = control.addComponent<PointerBinding>();
    binding.onPointerDown.push_back(bindTo(recorder, "Say", "OnMove"));
    binding.onPointerUp.push_back(bindTo(recorder, "Say", "OnStop"));
    input.pointerDown({540, 100});
    frame();
    // A second frame with the pointer still down must not fire the press binding again.
    frame();
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"Say OnMove"}));
    input.pointerMove({540, 1500});
    frame();
    // The release lies far above the strip of height 300 at the bottom edge, yet goes to the
    // control that took the press.
    input.pointerUp({540, 1500});
    frame();
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"Say OnMove", "Say OnStop"}));
}

TEST_F(Routing, AControlHiddenWhileHeldGetsNoRelease) {
    GameObject& panel = widget("ControlPanel", nullptr, {0, 0}, {1, 1}, {0, 0});
    // The panel covers the whole screen; without this it would be a target of its own.
    panel.getComponent<Image>()->raycastTarget = false;
    GameObject& control = widget("Ride", &panel, {0, 0}, {1, 0}, {0, 300});
    PointerBinding& binding = control.addComponent<PointerBinding>();
    binding.onPointerUp.push_back(bindTo(recorder, "Say", "OnStop"));
    input.pointerDown({540, 100});
    frame();
    // Hiding the parent takes the held control with it. The release arrives in the same frame, and
    // the press must be dropped without a call.
    panel.setActive(false);
    input.pointerUp({540, 100});
    frame();
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(runtime.system<EventSystem>()->pressedObject(), nullptr);
}

TEST_F(Routing, EventsBubbleToTheFirstTakerAboveTheWidget) {
    Button& panelButton = button("Panel", nullptr, {0, 0}, {600, 600});
    // The icon lies on top and takes the hit but has no click handling, so the event climbs to the
    // button above it in the tree.
    GameObject& icon = widget("Icon", &panelButton.gameObject());
    tap(centreOf(icon));
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"Say Panel"}));
}

TEST_F(Routing, PointerOverWidgetFollowsThePointer) {
    button("Play", nullptr, {0, 0});
    EventSystem& events = *runtime.system<EventSystem>();
    input.pointerMove({540, 960});
    // The pointer state is the one of the last frame, so a frame has to pass before it is asked
    // for; widgetAt takes its point directly.
    frame();
    EXPECT_TRUE(events.isPointerOverWidget());
    EXPECT_EQ(events.widgetAt({540, 960})->name(), "Play");
    input.pointerMove({10, 10});
    frame();
    EXPECT_FALSE(events.isPointerOverWidget());
    EXPECT_EQ(events.widgetAt({10, 10}), nullptr);
}

TEST_F(Routing, AMaskCutsOffHitsOutsideIt) {
    GameObject& viewport = widget("Viewport", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 400});
    viewport.addComponent<RectMask>();
    // Keeps the viewport itself from taking the taps, so only the two buttons are in question.
    viewport.getComponent<Image>()->raycastTarget = false;
    Button& inside = button("Inside", &viewport, {0, 0});
    // The viewport reaches 200 above its centre, and this button's centre lies 400 above it, so
    // the tap falls outside the mask.
    Button& outside = button("Outside", &viewport, {0, 400});
    tap(centreOf(outside.gameObject()));
    tap(centreOf(inside.gameObject()));
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"Say Inside"}));
}

TEST_F(Routing, DraggingAScrollViewCancelsThePressOfAButtonInIt) {
    GameObject& view = widget("Scroll", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 600});
    // The content is 1800 high in a view of 600, with its top edge on the view's, so there is room
    // to scroll by 1200.
    GameObject& content = widget("Content", &view, {0, 1}, {1, 1}, {0, 1800}, {}, {0.5f, 1});
    ScrollRect& scroll = view.addComponent<ScrollRect>();
    scroll.content = content.getComponent<RectTransform>();
    // The content's centre is 600 below the view's centre; the offset of 600 brings the button
    // back to the middle of the view.
    Button& item = button("Item", &content, {0, 600});
    const Vector2 start = centreOf(item.gameObject());

    drag(start, start + Vector2{0, 200});
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_FALSE(item.isPressed());
    // The content has followed the pointer over the full 200 of the drag.
    EXPECT_FLOAT_EQ(content.getComponent<RectTransform>()->anchoredPosition.y, 200);

    // A movement under the drag threshold is still a click.
    drag(centreOf(item.gameObject()), centreOf(item.gameObject()) + Vector2{0, 5}, 1);
    // One entry in total: the short movement clicked, and the long drag before it left no late
    // click behind.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"Say Item"}));
}

}  // namespace
}  // namespace wakeline::testing
