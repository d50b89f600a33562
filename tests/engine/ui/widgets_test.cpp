/*
 * Drives sliders, fades, button tints, scroll views and scrollbars as a player would and checks
 * their values, notifications and rects. Input goes through the fixture's pointer and touch
 * helpers, a frame lets the controls react, and the results are read from the component or from
 * screenRectOf. Pointer positions are pixels on the 1080 x 1920 screen, where a canvas unit is one
 * pixel. The slider and scroll view fixtures wire up the child rects their control needs before a
 * test uses it.
 */
#include <gtest/gtest.h>

#include "engine/ui/scroll_rect.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/slider.h"
#include "tests/engine/ui/ui_fixture.h"

namespace wakeline::testing {
namespace {

class SliderTest : public UiFixture {
  protected:
    // A steering-like slider: 800 x 60 at the centre, with a fill area and a handle.
    Slider& makeSlider(float minValue, float maxValue, bool wholeNumbers) {
        GameObject& object = widget("Slider", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {800, 60});
        GameObject& area = widget("Area", &object, {0, 0}, {1, 1}, {0, 0});
        // The area covers the whole slider but is there only to position its children, so it is
        // kept from catching the pointer.
        area.getComponent<Image>()->raycastTarget = false;
        // Fill and handle start with both x anchors at 0; the slider moves those anchors to show
        // its value, so they are not sized for a particular value here.
        GameObject& fill = widget("Fill", &area, {0, 0}, {0, 1}, {0, 0});
        GameObject& handle = widget("Handle", &area, {0, 0}, {0, 1}, {40, 0});
        Slider& slider = object.addComponent<Slider>();
        slider.fillRect = fill.getComponent<RectTransform>();
        slider.handleRect = handle.getComponent<RectTransform>();
        slider.setMinValue(minValue);
        slider.setMaxValue(maxValue);
        slider.setWholeNumbers(wholeNumbers);
        // Added after the range is set, so a value change caused by setting up the range is not
        // among those heard.
        slider.addValueChangedListener([this](float value) { heard.push_back(value); });
        return slider;
    }
    // The values passed to the listener, oldest first.
    std::vector<float> heard;
};

struct ClampCase {
    const char* name;
    float minValue, maxValue;
    bool wholeNumbers;
    float written, stored;
};

// Makes GoogleTest show the case's name when a parameter is printed.
void PrintTo(const ClampCase& clampCase, std::ostream* out) {
    *out << clampCase.name;
}

class SliderClamping : public SliderTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(SliderClamping, WritesAreClampedToTheRange) {
    const ClampCase& c = GetParam();
    Slider& slider = makeSlider(c.minValue, c.maxValue, c.wholeNumbers);
    slider.setValue(c.written);
    EXPECT_FLOAT_EQ(slider.value(), c.stored);
}

// WholeNumbersClampFirst shows that rounding must not leave the range: 10.7 would round to 11, but
// 10 is stored. RangeGivenBackwards has its minimum above its maximum, and 150 still stops at 100,
// the larger end.
INSTANTIATE_TEST_SUITE_P(
    Cases, SliderClamping,
    ::testing::Values(ClampCase{"Inside", 0, 100, false, 42.5f, 42.5f},
                      ClampCase{"BelowMin", 160, 200, false, 150, 160},
                      ClampCase{"AboveMax", 160, 200, false, 250, 200},
                      ClampCase{"WholeNumbersRound", 0, 100, true, 41.6f, 42},
                      ClampCase{"WholeNumbersClampFirst", 0, 10, true, 10.7f, 10},
                      ClampCase{"RangeGivenBackwards", 100, 0, false, 150, 100}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(SliderTest, OnlyAChangeNotifiesBindingsAndListeners) {
    Slider& slider = makeSlider(160, 200, false);
    slider.onValueChanged.push_back(bindTo(recorder, "Poke"));
    slider.onValueChanged.push_back(bindTo(recorder, "Say", std::string("moved")));
    heard.clear();
    slider.setValue(180);
    slider.setValue(180);
    slider.setValue(500);  // clamped to 200
    slider.setValue(201);  // still 200: no change
    // Changes the stored value from 200 to 170 without adding to either list, which the checks
    // below rely on.
    slider.setValueWithoutNotify(170);
    EXPECT_EQ(heard, (std::vector<float>{180, 200}));
    // Two changes were heard, and each ran both bindings in the order they were added.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"Poke", "Say moved", "Poke", "Say moved"}));
    EXPECT_FLOAT_EQ(slider.value(), 170);
}

TEST_F(SliderTest, PressingAndDraggingSetTheValueAndMoveTheHandle) {
    Slider& slider = makeSlider(0, 100, true);
    const Vector2 quarter = *sliderScreenPoint(slider, 25);
    // The slider runs from x = 140 to 940, so 25 out of 100 lies at 140 + 200 = 340.
    EXPECT_EQ(quarter, (Vector2{340, 960}));
    const Vector2 end = *sliderScreenPoint(slider, 90);
    drag(quarter, end);
    EXPECT_FLOAT_EQ(slider.value(), 90);
    // The first value heard comes from the press itself, before any movement.
    EXPECT_EQ(heard.front(), 25);
    // The handle and the fill's right edge both follow the value as a fraction of the range, here
    // 90 / 100.
    EXPECT_FLOAT_EQ(slider.handleRect->anchorMin.x, 0.9f);
    EXPECT_FLOAT_EQ(slider.fillRect->anchorMax.x, 0.9f);
    EXPECT_NEAR(screenRectOf(slider.handleRect->gameObject())->center().x, end.x, 1e-3f);

    // Past the ends the value stops at the range.
    drag(end, {2000, 960});
    EXPECT_FLOAT_EQ(slider.value(), 100);
}

TEST_F(SliderTest, OneFingerHoldsAControlWhileAnotherSteers) {
    Slider& slider = makeSlider(160, 200, false);
    // A strip along the bottom, 300 units tall, well below the slider, so the two touches land on
    // different controls.
    GameObject& ride = widget("Ride", nullptr, {0, 0}, {1, 0}, {0, 300}, {}, {0.5f, 0});
    PointerBinding& hold = ride.addComponent<PointerBinding>();
    hold.onPointerDown.push_back(bindTo(recorder, "Say", std::string("OnMove")));
    hold.onPointerUp.push_back(bindTo(recorder, "Say", std::string("OnStop")));

    input.touchBegin(0, {540, 100});
    frame();
    // The second finger has its own id, so its press must not release or replace the first
    // finger's hold.
    input.touchBegin(1, *sliderScreenPoint(slider, 180));
    frame();
    input.touchMove(1, *sliderScreenPoint(slider, 190));
    frame();
    EXPECT_FLOAT_EQ(slider.value(), 190);
    // Only the press has been recorded: the strip is still held while the slider moves.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"Say OnMove"}));
    input.touchEnd(1, *sliderScreenPoint(slider, 190));
    // Both fingers lift before the same frame, and afterwards nothing may remain pressed.
    input.touchEnd(0, {540, 100});
    frame();
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"Say OnMove", "Say OnStop"}));
    EXPECT_EQ(runtime.system<EventSystem>()->pressedObject(), nullptr);
}

TEST_F(SliderTest, ANonInteractableSliderIgnoresThePointer) {
    Slider& slider = makeSlider(0, 100, false);
    slider.interactable = false;
    drag(*sliderScreenPoint(slider, 10), *sliderScreenPoint(slider, 80));
    EXPECT_FLOAT_EQ(slider.value(), 0);
    EXPECT_TRUE(heard.empty());
}

// A fade of the renderer alpha from 1 to 0 over 0.4 s, at 30 frames per second.
struct FadeCase {
    const char* name;
    float timeScale;
    bool ignoreTimeScale;
    int framesToFinish;  // 0: does not move
};

void PrintTo(const FadeCase& fadeCase, std::ostream* out) {
    *out << fadeCase.name;
}

// Each case runs the same fade from 0 to 1 under another time scale and choice of clock.
class Fades : public UiFixture, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(Fades, RendererAlphaFollowsTheRightClock) {
    const FadeCase& c = GetParam();
    Image& image = *widget("Layer").getComponent<Image>();
    frame();
    runtime.setTimeScale(c.timeScale);
    image.rendererAlpha = 0;
    image.crossFadeAlpha(1, 0.4f, c.ignoreTimeScale);
    frame();  // time counts from the first frame after the call
    // One frame is 1/30 s of the 0.4 s, which is a twelfth of the way.
    EXPECT_FLOAT_EQ(image.rendererAlpha, c.framesToFinish == 0 ? 0.0f : 1.0f / 12.0f);
    // Ten more frames bring the count to eleven, one short of the end.
    for (int index = 2; index < 12; ++index) {
        frame();
    }
    if (c.framesToFinish == 0) {
        EXPECT_FLOAT_EQ(image.rendererAlpha, 0);
        // On a stopped clock the fade is neither finished nor dropped; it waits at its starting
        // alpha.
        EXPECT_TRUE(image.isFading());
        return;
    }
    EXPECT_TRUE(image.isFading());
    frame();  // twelve frames of 1/30 s make the 0.4 s
    EXPECT_FLOAT_EQ(image.rendererAlpha, 1);
    EXPECT_FALSE(image.isFading());
}

INSTANTIATE_TEST_SUITE_P(Cases, Fades,
                         ::testing::Values(FadeCase{"GameTime", 1, false, 12},
                                           FadeCase{"GameTimeFrozen", 0, false, 0},
                                           FadeCase{"RealTimeFrozen", 0, true, 12},
                                           FadeCase{"RealTime", 1, true, 12}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// A graphic sits out the frame loop between fades; each new fade brings it back.
TEST_F(UiFixture, AGraphicFadesAgainAfterItsFadeEnds) {
    Image& image = *widget("Layer").getComponent<Image>();
    // The targets go down, up and part of the way, so each fade starts from the alpha the last one
    // left.
    for (const float target : {0.0f, 1.0f, 0.5f}) {
        image.crossFadeAlpha(target, 0.1f, false);
        // 0.1 s takes three frames at 30 per second; the fourth leaves room for rounding.
        for (int index = 0; index < 4; ++index) {
            frame();
        }
        EXPECT_FLOAT_EQ(image.rendererAlpha, target);
        EXPECT_FALSE(image.isFading());
        // An idle frame between the fades, so the next one has to start from rest.
        frame();
    }
}

TEST_F(UiFixture, AFadeOfNoLengthSetsTheAlphaAtOnce) {
    Image& image = *widget("Layer").getComponent<Image>();
    image.crossFadeAlpha(0.3f, 0, false);
    // Checked without a frame: a zero duration takes effect inside the call, which also avoids a
    // fade that would need time to pass.
    EXPECT_FLOAT_EQ(image.rendererAlpha, 0.3f);
    EXPECT_FALSE(image.isFading());
}

TEST_F(UiFixture, ButtonTintShowsItsState) {
    Button& play = button("Play", nullptr, {0, 0});
    frame();
    EXPECT_EQ(play.image()->drawnColor(), play.normalColor);
    input.pointerDown(centreOf(play.gameObject()));
    frame();
    EXPECT_EQ(play.image()->drawnColor(), play.pressedColor);
    input.pointerUp(centreOf(play.gameObject()));
    // The button is switched off before the frame that handles the release, so the release must
    // not count as a click and the recorder stays empty.
    play.interactable = false;
    frame();
    EXPECT_EQ(play.image()->drawnColor(), play.disabledColor);
    EXPECT_EQ(recorder.calls, std::vector<std::string>{});
}

class ScrollViewTest : public UiFixture {
  protected:
    // A 600 x 600 view over content 1800 tall, anchored to the view's top, and a scrollbar.
    GameObject& view = widget("Scroll", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 600});
    GameObject& content = widget("Content", &view, {0, 1}, {1, 1}, {0, 1800}, {}, {0.5f, 1});
    GameObject& bar = widget("Bar", nullptr, {1, 0}, {1, 1}, {40, 0}, {-20, 0});
    ScrollRect& scroll = view.addComponent<ScrollRect>();
    Scrollbar& scrollbar = bar.addComponent<Scrollbar>();

    ScrollViewTest() {
        scroll.content = content.getComponent<RectTransform>();
        scroll.verticalScrollbar = &scrollbar;
        // Lets the scroll view and its scrollbar settle before a test reads them.
        frame();
    }
    // At the start this is 1260, the view's top; it grows as the content is dragged up.
    float contentTop() { return screenRectOf(content)->yMax(); }
};

TEST_F(ScrollViewTest, StartsAtTheTopAndTheScrollbarShowsTheVisibleShare) {
    EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 1);
    EXPECT_FLOAT_EQ(scrollbar.value(), 1);
    // The view shows 600 of the content's 1800 units.
    EXPECT_FLOAT_EQ(scrollbar.size(), 1.0f / 3.0f);
}

TEST_F(ScrollViewTest, DraggingScrollsWithinTheContent) {
    drag({540, 900}, {540, 1500});
    // The content follows the pointer up by 600. There are 1800 - 600 = 1200 units to scroll, so
    // the position goes from 1, the top, to 0.5.
    EXPECT_FLOAT_EQ(contentTop(), 1260 + 600);
    EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 0.5f);
    // Further than the content reaches stops at its bottom.
    drag({540, 700}, {540, 1600});
    // Only 600 units are left, so the 900 pixel drag stops early, with the content's bottom on the
    // view's bottom at 660.
    EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 0);
    EXPECT_FLOAT_EQ(screenRectOf(content)->y, 660);
    frame();
    EXPECT_FLOAT_EQ(scrollbar.value(), 0);
}

TEST_F(ScrollViewTest, SettingTheScrollbarMovesTheContent) {
    scroll.setVerticalNormalizedPosition(0.25f);
    frame();
    EXPECT_FLOAT_EQ(scrollbar.value(), 0.25f);
    // Unlike the direction from view to scrollbar, which is given a frame above, this one acts at
    // once.
    scrollbar.setValue(1);
    EXPECT_FLOAT_EQ(contentTop(), 1260);
    EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 1);
}

TEST_F(ScrollViewTest, PressingTheScrollbarMovesItsHandleCentreThere) {
    // The bar spans the screen's height; its handle is a third of it.
    input.pointerDown({1060, 960});
    frame();
    // The handle is 640 tall on a 1920 bar, so its centre can travel from 320 to 1600; 960 is
    // halfway.
    EXPECT_FLOAT_EQ(scrollbar.value(), 0.5f);
    EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 0.5f);
    // 1900 is beyond the highest centre of 1600, so the value stops at 1.
    input.pointerMove({1060, 1900});
    frame();
    EXPECT_FLOAT_EQ(scrollbar.value(), 1);
    EXPECT_FLOAT_EQ(contentTop(), 1260);
}

TEST_F(ScrollViewTest, ContentThatFitsDoesNotMove) {
    // 400 units of content in a 600 unit view leave nothing to scroll, and the position reads 1
    // rather than coming from a division by a range without length.
    content.getComponent<RectTransform>()->sizeDelta = {0, 400};
    drag({540, 900}, {540, 1300});
    EXPECT_FLOAT_EQ(contentTop(), 1260);
    EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 1);
}

}  // namespace
}  // namespace wakeline::testing
