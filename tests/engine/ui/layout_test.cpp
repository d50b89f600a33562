/*
 * Checks where widgets land on screen and in what order they are drawn. Widgets built by the
 * fixture get anchors, size delta, anchored position and pivot, and the resulting pixel rects are
 * compared with hand-computed ones, both on demand through screenRectOf and after a frame has run
 * the layout pass. The origin is the bottom left and y grows upwards. Later tests change the
 * screen size, move objects through their transform and read the event system's draw list, which
 * is looked at only after a frame.
 */
#include <gtest/gtest.h>

#include "engine/reflect/instantiate.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace wakeline::testing {
namespace {

// Compares with a tolerance of a thousandth of a pixel, because anchors, scale and pivot are
// combined in floating point.
void expectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

struct AnchorCase {
    const char* name;
    Vector2 anchorMin, anchorMax, sizeDelta, anchoredPosition, pivot;
    Rect expected;  // on a 1080 x 1920 screen
};

// GoogleTest finds this by argument type and prints the case's name in failure messages instead of
// its raw bytes.
void PrintTo(const AnchorCase& anchorCase, std::ostream* out) {
    *out << anchorCase.name;
}

class AnchorLayout : public UiFixture, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(AnchorLayout, RectOnScreen) {
    const AnchorCase& c = GetParam();
    GameObject& object =
        widget("W", nullptr, c.anchorMin, c.anchorMax, c.sizeDelta, c.anchoredPosition, c.pivot);
    // No frame has run yet, so this rect has to be computed from the fields just set.
    expectRect(*screenRectOf(object), c.expected);
    // The layout pass of a frame agrees with the on-demand one.
    frame();
    expectRect(object.getComponent<RectTransform>()->screenRect(), c.expected);
}

// Width is the anchor span plus the size delta, and the pivot sits at its fraction of the anchor
// span plus the anchored position. PartialStretch: anchors at 0.25 and 0.75 of 1080 span 270 to
// 810, so the width is 540; the pivot's y is 960 + 100 = 1060, and half of 200 below it gives 960.
// A negative size delta on stretched anchors makes margins: 1080 - 40 = 1040 wide, starting at 20.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnchorLayout,
    ::testing::Values(
        AnchorCase{"CentredPoint",
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {100, 100},
                   {},
                   {0.5f, 0.5f},
                   {490, 910, 100, 100}},
        AnchorCase{
            "BottomLeftCorner", {0, 0}, {0, 0}, {200, 50}, {10, 20}, {0, 0}, {10, 20, 200, 50}},
        AnchorCase{
            "TopRightCorner", {1, 1}, {1, 1}, {300, 80}, {-20, -30}, {1, 1}, {760, 1810, 300, 80}},
        AnchorCase{"StretchedWithMargins",
                   {0, 0},
                   {1, 1},
                   {-40, -100},
                   {},
                   {0.5f, 0.5f},
                   {20, 50, 1040, 1820}},
        AnchorCase{"BottomBar", {0, 0}, {1, 0}, {0, 150}, {}, {0.5f, 0}, {0, 0, 1080, 150}},
        AnchorCase{"PivotAtBottomRight",
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {100, 100},
                   {},
                   {1, 0},
                   {440, 960, 100, 100}},
        AnchorCase{"PartialStretch",
                   {0.25f, 0.5f},
                   {0.75f, 0.5f},
                   {0, 200},
                   {0, 100},
                   {0.5f, 0.5f},
                   {270, 960, 540, 200}},
        AnchorCase{
            "StretchPivotOffCentre", {0, 0}, {1, 1}, {0, 0}, {10, 0}, {0, 1}, {10, 0, 1080, 1920}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

using Layout = UiFixture;

// The parent's scale applies to the child's offset and size as well. The parent covers 140 to 940
// and 560 to 1360; from its top left corner the child moves (10, -10) times 2 to (160, 1340) and,
// being 100 tall with its pivot at the top, starts at y = 1240.
TEST_F(Layout, ChildrenUseTheirParentsRectAndScale) {
    GameObject& parent = widget("Parent", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 400});
    parent.transform().setLocalScale({2, 2, 1});
    GameObject& child = widget("Child", &parent, {0, 1}, {0, 1}, {50, 50}, {10, -10}, {0, 1});
    expectRect(*screenRectOf(parent), {140, 560, 800, 800});
    expectRect(*screenRectOf(child), {160, 1240, 100, 100});
}

TEST_F(Layout, CanvasMatchesTheScreenWidth) {
    GameObject& centred = widget("Centred");
    GameObject& topRight =
        widget("TopRight", nullptr, {1, 1}, {1, 1}, {300, 80}, {-20, -30}, {1, 1});
    // Half the width halves every canvas unit: the 100 unit square becomes 50 pixels, and the
    // corner widget ends 10 pixels from the right, so x = 540 - 10 - 150 = 380.
    runtime.setScreenSize(540, 960);
    expectRect(*screenRectOf(centred), {245, 455, 50, 50});
    expectRect(*screenRectOf(topRight), {380, 905, 150, 40});

    // A taller screen keeps the width in canvas units and gives the extra height to the anchors.
    runtime.setScreenSize(1080, 2400);
    expectRect(*screenRectOf(topRight), {760, 2290, 300, 80});
    frame();
    const RectTransform& canvasRect = *canvas.getComponent<RectTransform>();
    // The scale is 1 here, so the canvas's size delta equals the screen in pixels; the layout pass
    // writes it, hence the frame before.
    EXPECT_EQ(canvasRect.sizeDelta, (Vector2{1080, 2400}));
}

TEST_F(Layout, WorldPositionIsThePivotInPixelsAndCodeMovesAreKept) {
    GameObject& object = widget("W", nullptr, {1, 1}, {1, 1}, {300, 80}, {-20, -30}, {1, 1});
    frame();
    EXPECT_EQ(object.transform().position(), (Vector3{1060, 1890, 0}));

    // Moving by world position has to be turned back into an anchored position. The anchor is the
    // corner (1080, 1920), so a pivot at (300, 400) gives (-780, -1520).
    object.transform().setPosition({300, 400, 0});
    frame();
    expectRect(*screenRectOf(object), {0, 320, 300, 80});
    EXPECT_EQ(object.getComponent<RectTransform>()->anchoredPosition, (Vector2{-780, -1520}));
    // The anchors still hold when the screen changes afterwards, and the world position stays
    // the pivot in pixels at another scale.
    runtime.setScreenSize(1080, 2400);
    // The pivot keeps its distance to the top: 2400 - 1520 = 880, less the height of 80 gives 800.
    expectRect(*screenRectOf(object), {0, 800, 300, 80});
    runtime.setScreenSize(540, 960);
    frame();
    // At half scale the offset is (-390, -760) pixels from the corner (540, 960), which leaves the
    // pivot at (150, 200).
    EXPECT_EQ(object.transform().position(), (Vector3{150, 200, 0}));
    object.transform().setPosition({400, 500, 0});
    expectRect(*screenRectOf(object), {250, 460, 150, 40});
}

TEST_F(Layout, ACopyPlacedAtAScreenPointBeforeItsFirstLayoutStaysThere) {
    GameObject& original = widget("Coin", nullptr, {0, 0}, {0, 0}, {60, 60}, {500, 500});
    frame();
    GameObject& copy = instantiate(original, &canvas.transform());
    // The copy has had no layout of its own when it is moved, so the fields copied from the
    // original must not win over the new position, neither now nor in the next frame.
    copy.transform().setPosition({100, 200, 0});
    expectRect(*screenRectOf(copy), {70, 170, 60, 60});
    frame();
    expectRect(*screenRectOf(copy), {70, 170, 60, 60});
    expectRect(*screenRectOf(original), {470, 470, 60, 60});
}

// With stretched anchors the size delta is added to the parent's size, so copying the canvas's
// size doubles it: 2160 x 3840, centred, which begins at (-540, -960).
TEST_F(Layout, ALayerSizedLikeTheCanvasCoversIt) {
    frame();
    GameObject& layer = scene.createObject("PopupBackground");
    layer.addComponent<Image>();
    RectTransform& rect = *layer.getComponent<RectTransform>();
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.sizeDelta = canvas.getComponent<RectTransform>()->sizeDelta;
    // False keeps the local rect values instead of preserving the world position.
    layer.transform().setParent(&canvas.transform(), false);
    frame();
    expectRect(*screenRectOf(layer), {-540, -960, 2160, 3840});
}

TEST_F(Layout, DrawListFollowsHierarchyOrderAndSkipsHiddenWidgets) {
    GameObject& back = widget("Back");
    GameObject& front = widget("Front");
    GameObject& hidden = widget("Hidden");
    hidden.setActive(false);
    GameObject& label = scene.createObject("Label", &front.transform());
    label.addComponent<RectTransform>();
    Text& text = label.addComponent<Text>();
    text.text = "LEVEL 09";
    text.fontSize = 40;
    back.getComponent<Image>()->color = Color{1, 0, 0, 0.5f};
    back.getComponent<Image>()->rendererAlpha = 0.5f;
    runtime.setScreenSize(540, 960);
    frame();

    const auto& items = runtime.system<EventSystem>()->drawList();
    std::vector<std::string> order;
    for (const UiDrawItem& item : items) {
        order.push_back(item.object->name());
    }
    // The canvas draws nothing of its own.
    EXPECT_EQ(order, (std::vector<std::string>{"Back", "Front", "Label"}));
    // The colour's alpha and the renderer's alpha multiply: 0.5 times 0.5.
    EXPECT_FLOAT_EQ(items[0].color.a, 0.25f);
    EXPECT_EQ(items[2].kind, UiDrawItem::Kind::text);
    EXPECT_EQ(items[2].text, "LEVEL 09");
    // Font size follows the canvas scale, 40 times 540 / 1080.
    EXPECT_FLOAT_EQ(items[2].fontSizePixels, 20);

    // Sibling order decides drawing order, so moving Front to index 0 puts it before Back.
    front.transform().setSiblingIndex(0);
    frame();
    EXPECT_EQ(runtime.system<EventSystem>()->drawList().front().object->name(), "Front");
}

// Canvases are drawn in hierarchy order whatever order they were switched on in, each once, and
// a canvas inside another is part of the outer one's layout.
TEST_F(Layout, CanvasesDrawInHierarchyOrderNotActivationOrder) {
    GameObject& popup = scene.createObject("Popup", nullptr, false);
    popup.addComponent<Canvas>();
    GameObject& popupImage = widget("PopupImage", &popup);
    GameObject& overlay = scene.createObject("Overlay", &canvas.transform());
    overlay.addComponent<Canvas>();
    widget("OverlayImage", &overlay);
    widget("Menu");
    frame();
    popup.setActive(true);
    popupImage.setActive(true);
    canvas.setActive(false);
    frame();
    canvas.setActive(true);  // switched on last, but it comes first in the hierarchy
    frame();

    std::vector<std::string> order;
    for (const UiDrawItem& item : runtime.system<EventSystem>()->drawList()) {
        order.push_back(item.object->name());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"OverlayImage", "Menu", "PopupImage"}));
}

TEST_F(Layout, ObjectsOutsideACanvasHaveNoRect) {
    GameObject& loose = scene.createObject("Loose");
    loose.addComponent<Image>();
    // Without a canvas there is no rect on demand, while the component itself reports an empty
    // one.
    EXPECT_FALSE(screenRectOf(loose).has_value());
    EXPECT_EQ(loose.getComponent<RectTransform>()->screenRect(), Rect{});
}

}  // namespace
}  // namespace wakeline::testing
