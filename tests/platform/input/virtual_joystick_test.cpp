/*
 * These tests drive a VirtualJoystick through the real interface: a canvas holds a stick image
 * with a knob inside it, pointer input arrives in screen pixels, and a frame turns it into axis
 * values. The fixture builds that tree and runs one frame before a test sends its first press.
 * After that, input is queued, a frame runs and the axes are read.
 */
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_binding.h"
#include "engine/ui/ui_queries.h"
#include "platform/virtual_joystick.h"
#include "tests/platform/input/platform_input_fixture.h"

namespace wakeline::testing {
namespace {

class JoystickTest : public PlatformInputFixture {
  protected:
    // Members are initialised in the order they are declared, and each object needs the one above
    // it as its parent, so this order must stay.
    Scene& scene = runtime.scenes().loadEmpty("Test");
    GameObject& canvas = scene.createObject("Canvas");
    GameObject& stick = scene.createObject("Stick", &canvas.transform());
    GameObject& knob = scene.createObject("Knob", &stick.transform());
    VirtualJoystick& joystick = stick.addComponent<VirtualJoystick>();

    // A 400 x 400 stick at the screen centre (radius 200 pixels) with a 100 x 100 knob.
    JoystickTest() {
        canvas.addComponent<Canvas>();
        stick.getComponent<RectTransform>()->sizeDelta = {400, 400};
        stick.addComponent<Image>();
        knob.addComponent<Image>();
        knob.getComponent<RectTransform>()->sizeDelta = {100, 100};
        joystick.handle = knob.getComponent<RectTransform>();
        // The dead zone is a share of the radius: 0.2 * 200 = 40 pixels.
        joystick.deadZone = 0.2f;
        frame();
    }
    // Half of the 1080 x 1920 screen, where the stick lies, so an offset from here is an offset
    // from the stick's middle.
    static constexpr Vector2 centre{540, 960};
};

struct StickCase {
    const char* name;
    Vector2 offset;  // from the centre, pixels
    float horizontal, vertical;
};

// GoogleTest finds this by its name and prints the case's name in failures instead of its raw
// bytes.
void PrintTo(const StickCase& stickCase, std::ostream* out) {
    *out << stickCase.name;
}

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class StickAxes : public JoystickTest, public ::testing::WithParamInterface<StickCase> {};

TEST_P(StickAxes, PressGivesTheOffsetInRadii) {
    const StickCase& c = GetParam();
    input.pointerDown(centre + c.offset);
    frame();
    EXPECT_NEAR(joystick.horizontal(), c.horizontal, 1e-5f);
    EXPECT_NEAR(joystick.vertical(), c.vertical, 1e-5f);
}

// An axis is the offset divided by 200, so 100 gives 0.5 and -199 gives -0.995. {30, 20} is about
// 36 pixels long, inside the dead zone of 40. Past it the value is not rescaled: 41 gives 0.205,
// not a count that starts from the zone's edge.
INSTANTIATE_TEST_SUITE_P(Cases, StickAxes,
                         ::testing::Values(StickCase{"Centre", {0, 0}, 0, 0},
                                           StickCase{"HalfRight", {100, 0}, 0.5f, 0},
                                           StickCase{"RimLeft", {-199, 0}, -0.995f, 0},
                                           StickCase{"InsideDeadZone", {30, 20}, 0, 0},
                                           StickCase{"JustPastDeadZone", {41, 0}, 0.205f, 0},
                                           StickCase{"Diagonal", {100, 100}, 0.5f, 0.5f}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(JoystickTest, DraggingPastTheRimStopsAtFullLengthAndReleaseRecentres) {
    input.pointerDown(centre);
    frame();
    // 500 pixels are 2.5 radii; the axis stops at 1 and the knob at 200 pixels.
    input.pointerMove(centre + Vector2{500, 0});
    frame();
    EXPECT_FLOAT_EQ(joystick.horizontal(), 1);
    EXPECT_EQ(knob.getComponent<RectTransform>()->anchoredPosition, (Vector2{200, 0}));

    // The limit applies to the length, not to each axis, so the direction is kept: {-600, 600}
    // becomes about {-0.707, 0.707} rather than {-1, 1}.
    input.pointerMove(centre + Vector2{-600, 600});
    frame();
    EXPECT_NEAR(joystick.horizontal(), -0.70710678f, 1e-5f);
    EXPECT_NEAR(joystick.vertical(), 0.70710678f, 1e-5f);

    input.pointerUp(centre + Vector2{-600, 600});
    frame();
    EXPECT_EQ(joystick.horizontal(), 0);
    EXPECT_EQ(joystick.vertical(), 0);
    EXPECT_EQ(screenRectOf(knob)->center(), centre);
}

// The free ride's steering area: a PointerBinding before the stick takes the press and the
// release for the rider's touch flags, and the stick still hears the end of the finger's drag.
TEST_F(JoystickTest, AStickSharingItsWidgetWithAPointerBindingRecentresOnRelease) {
    GameObject& area = scene.createObject("Area", &canvas.transform());
    area.addComponent<Image>();
    area.addComponent<PointerBinding>();
    // This stick gets no handle, so it has to work without a knob.
    auto& shared = area.addComponent<VirtualJoystick>();
    area.getComponent<RectTransform>()->sizeDelta = {400, 400};
    // The fixture's stick has the same place and size, so it is hidden to leave the press to the
    // area.
    stick.setActive(false);
    frame();

    input.pointerDown(centre + Vector2{20, 0});
    frame();
    input.pointerMove(centre + Vector2{160, 0});
    frame();
    EXPECT_FLOAT_EQ(shared.horizontal(), 0.8f);
    input.pointerUp(centre + Vector2{160, 0});
    frame();
    EXPECT_EQ(shared.horizontal(), 0);
}

// The stick covers 340 to 740 across and 760 to 1160 in height, so a press at {100, 100} misses
// it.
TEST_F(JoystickTest, APressOutsideTheStickDoesNothing) {
    input.pointerDown({100, 100});
    frame();
    input.pointerMove(centre);
    frame();
    EXPECT_EQ(joystick.horizontal(), 0);
}

TEST_F(JoystickTest, HidingTheStickWhileHeldRecentresIt) {
    input.pointerDown(centre + Vector2{150, 0});
    frame();
    EXPECT_FLOAT_EQ(joystick.horizontal(), 0.75f);
    stick.setActive(false);
    // No frame runs after the stick is hidden, so switching it off must itself reset the axes.
    EXPECT_EQ(joystick.horizontal(), 0);
}

}  // namespace
}  // namespace wakeline::testing
