/*
 * Checks a layout that is kept between frames and redone only where something changed. The fixture
 * builds one small interface. The parameterised test makes a single change to it and compares what
 * the event system draws and hits one frame later with a KeptLayout made from nothing. The other
 * tests look at the work done: the layout revision and the Transforms' change counts must stand
 * still where nothing moved, and refresh() must tell whether it laid anything out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/asset_file_context.h"
#include "engine/ui/kept_layout.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_draw_list.h"
#include "tests/engine/ui/ui_fixture.h"

namespace wakeline::testing {
namespace {

// An interface with a bit of everything the layout reads: a masked panel, a button in it, a plain
// object passing its rect on to an icon, a label, a hidden widget, a control that is only a
// pointer binding, and a plain object outside any RectTransform chain with an image.
class KeptLayoutFixture : public UiFixture {
  public:
    using UiFixture::canvas;
    using UiFixture::frame;
    using UiFixture::runtime;
    using UiFixture::widget;

    // The members are initialised in the order they are declared, and later ones use earlier ones,
    // so they must not be reordered; the order also sets which sibling is drawn on top. On a
    // screen of 1080 by 1920 the panel leaves 50 free at each side and 100 at the top and bottom:
    // its rect is 50,100 with size 980x1720.
    GameObject& panel = widget("Panel", nullptr, {0, 0}, {1, 1}, {-100, -200});
    RectMask& mask = panel.addComponent<RectMask>();
    Button& play = button("Play", &panel, {0, 300});
    // Has no RectTransform, so the icon below it is anchored to the panel's rect.
    GameObject& group = scene.createObject("Group", &panel.transform());
    // Centred at 50 + 60 = 110 and 100 + 600 = 700 on the screen.
    GameObject& icon = widget("Icon", &group, {0, 0}, {0, 0}, {80, 80}, {60, 600});
    GameObject& label = makeLabel();
    GameObject& hidden = makeHidden();
    GameObject& pad = makePad();

    GameObject& makeLabel() {
        GameObject& object = widget("Label", &panel, {0, 1}, {1, 1}, {0, 120}, {0, -60});
        object.addComponent<Text>().text = "LEVEL 1";
        return object;
    }
    GameObject& makeHidden() {
        GameObject& object = widget("Hidden", &panel, {0.5f, 0}, {0.5f, 0}, {300, 300}, {0, 200});
        // Starts inactive so that a case can switch it on and make it appear in a layout that has
        // not shown it before.
        object.setActive(false);
        return object;
    }
    GameObject& makePad() {
        GameObject& object = scene.createObject("Pad", &canvas.transform());
        RectTransform& rect = object.addComponent<RectTransform>();
        rect.anchorMin = {0, 0};
        rect.anchorMax = {1, 0};
        rect.sizeDelta = {0, 400};
        // With the pivot on the bottom edge the pad is a strip across the whole width from y = 0
        // to 400.
        rect.pivot = {0.5f, 0};
        // The pad has no graphic: it can be hit because of this component, and it adds nothing to
        // the draw list.
        object.addComponent<PointerBinding>();
        return object;
    }

    // The object must have a RectTransform, since the result of the look-up is dereferenced
    // unchecked. Group has none at first.
    RectTransform& rectOf(GameObject& object) { return *object.getComponent<RectTransform>(); }
    EventSystem& events() { return *runtime.system<EventSystem>(); }

    // A reflected field written as content and input scripts write it.
    void writeField(Component& component, const std::string& type, const std::string& field,
                    const nlohmann::json& value) {
        AssetFileContext context("kept_layout_test.json", engine.assets);
        // Both look-ups are dereferenced unchecked, so type must be the component's registered
        // name and field one of its fields.
        engine.registry.find(type)->findField(field)->read(component, value, context, "/" + field);
    }
};

// Holds the parts of a draw item that the layout decides. Texts and colours are left out because
// they may change without any layout work.
struct Drawn {
    std::string object;
    Rect rect;
    std::optional<Rect> clip;
    bool operator==(const Drawn&) const = default;
};

// The numbers of the clip rect are not printed, so two values that print alike can still differ in
// them.
void PrintTo(const Drawn& drawn, std::ostream* out) {
    *out << drawn.object << " " << drawn.rect.x << "," << drawn.rect.y << " " << drawn.rect.width
         << "x" << drawn.rect.height << (drawn.clip ? " clipped" : "");
}

// Copies names and rects out, so the result stays usable after the draw list is built again. The
// order is kept, which makes a comparison cover what is drawn over what.
std::vector<Drawn> drawnOf(const std::vector<UiDrawItem>& items) {
    std::vector<Drawn> drawn;
    for (const UiDrawItem& item : items) {
        drawn.push_back({item.object->name(), item.rect, item.clip});
    }
    return drawn;
}

// What a point on a coarse grid over the screen hits, by name ("" for nothing).
std::vector<std::string> hitsOf(const std::function<GameObject*(Vector2)>& hit, int width,
                                int height) {
    // Samples the centres of 12 by 24 cells, row by row. On a screen of 1080 by 1920 the first
    // point is 45,40 and the steps are 90 and 80. Taking the size as a parameter keeps the grid
    // over the whole screen after a resize.
    std::vector<std::string> names;
    for (int row = 0; row < 24; ++row) {
        for (int column = 0; column < 12; ++column) {
            const Vector2 point{
                (static_cast<float>(column) + 0.5f) * static_cast<float>(width) / 12,
                (static_cast<float>(row) + 0.5f) * static_cast<float>(height) / 24};
            GameObject* object = hit(point);
            names.push_back(object ? object->name() : "");
        }
    }
    return names;
}

struct ChangeCase {
    const char* name;
    // Gets the fixture itself. The lambdas are not members of it, so they reach only what
    // KeptLayoutFixture makes public, hence its using declarations.
    std::function<void(KeptLayoutFixture&)> change;
};

void PrintTo(const ChangeCase& changeCase, std::ostream* out) {
    *out << changeCase.name;
}

class KeptLayoutChange : public KeptLayoutFixture,
                         public ::testing::WithParamInterface<ChangeCase> {};

// A change through any path shows in the next frame's layout: what the event system draws and
// hits then is what a layout made from nothing gives.
TEST_P(KeptLayoutChange, ShowsInTheNextFrame) {
    // The frames before the change let the layout settle, so that a later rise of the revision
    // comes from the change alone.
    frame();
    frame();
    const std::uint64_t revision = events().layoutRevision();
    GetParam().change(*this);
    frame();

    // The kept layout is read first: a fresh layout takes code moves over into the rects, which
    // would hide a move the kept one missed.
    const std::vector<Drawn> drawn = drawnOf(events().drawList());
    // Equal pictures are not enough: the revision must rise to show that the kept layout noticed
    // the change.
    EXPECT_GT(events().layoutRevision(), revision);
    const std::vector<std::string> hits =
        hitsOf([&](Vector2 point) { return events().widgetAt(point); }, runtime.screenWidth(),
               runtime.screenHeight());
    // Starts with nothing kept, so its first refresh lays out every widget and cannot have missed
    // a change.
    KeptLayout fresh;
    fresh.refresh(runtime);
    std::vector<UiDrawItem> freshItems;
    buildDrawList(fresh.placements(), freshItems);
    EXPECT_EQ(drawn, drawnOf(freshItems));
    EXPECT_EQ(hits, hitsOf([&](Vector2 point) { return fresh.topmostTargetAt(point); },
                           runtime.screenWidth(), runtime.screenHeight()));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, KeptLayoutChange,
    ::testing::Values(
        ChangeCase{"AnchoredPositionSetByCode",
                   [](KeptLayoutFixture& f) {
                       // Moves the button's centre from 540,1260 to 340,960.
                       f.rectOf(f.play.gameObject()).anchoredPosition = {-200, 0};
                   }},
        ChangeCase{"SizeDeltaSetByCode",
                   [](KeptLayoutFixture& f) {
                       // The icon now reaches from x = -90 to 310 and crosses the panel's left
                       // edge at 50, so the mask's clip matters too.
                       f.rectOf(f.icon).sizeDelta = {400, 400};
                   }},
        ChangeCase{"AnchorsSetByReflection",
                   [](KeptLayoutFixture& f) {
                       RectTransform& rect = f.rectOf(f.play.gameObject());
                       // Two numbers in braces become a JSON array, the form a vector has in
                       // content. Both anchors end on the panel's lower left corner, which puts
                       // the button's centre at 50,400.
                       f.writeField(rect, "RectTransform", "anchorMin", {0, 0});
                       f.writeField(rect, "RectTransform", "anchorMax", {0, 0});
                   }},
        ChangeCase{"PivotSetByReflection",
                   [](KeptLayoutFixture& f) {
                       // Moves a parent, so the rects of everything below it must follow although
                       // none of their own fields changed.
                       f.writeField(f.rectOf(f.panel), "RectTransform", "pivot", {0, 0});
                   }},
        ChangeCase{"TransformMovedByCode",
                   [](KeptLayoutFixture& f) {
                       // Writes the Transform and not the RectTransform; the layout has to carry
                       // the move over into the rect.
                       f.play.transform().setPosition({200, 1500, 0});
                   }},
        ChangeCase{"TransformMovedLocally",
                   [](KeptLayoutFixture& f) {
                       f.icon.transform().setLocalPosition({300, 0, 0});
                   }},
        ChangeCase{"TransformMovedInTwoFramesInARow",
                   [](KeptLayoutFixture& f) {
                       f.icon.transform().setLocalPosition({300, 0, 0});
                       // The first move is already laid out when the second one comes, so the
                       // layout must notice a move on top of one it has just taken over.
                       f.frame();
                       f.icon.transform().setLocalPosition({-300, 0, 0});
                   }},
        ChangeCase{"ParentScaled",
                   [](KeptLayoutFixture& f) {
                       f.panel.transform().setLocalScale({0.5f, 0.5f, 1});
                   }},
        ChangeCase{"CanvasMovedByCode",
                   [](KeptLayoutFixture& f) {
                       f.canvas.transform().setPosition({0, 0, 0});
                   }},
        ChangeCase{"WidgetDeactivated",
                   [](KeptLayoutFixture& f) { f.play.gameObject().setActive(false); }},
        ChangeCase{"WidgetActivated", [](KeptLayoutFixture& f) { f.hidden.setActive(true); }},
        ChangeCase{"Reparented",
                   [](KeptLayoutFixture& f) {
                       // The button leaves the masked panel, so its clip has to change along with
                       // its parent.
                       f.play.transform().setParent(&f.canvas.transform(), false);
                   }},
        ChangeCase{"Reordered",
                   [](KeptLayoutFixture& f) { f.label.transform().setSiblingIndex(0); }},
        ChangeCase{"WidgetCreated",
                   [](KeptLayoutFixture& f) {
                       f.widget("Added", &f.panel, {0, 0}, {0, 0}, {500, 500}, {300, 300});
                   }},
        ChangeCase{"WidgetDestroyed",
                   [](KeptLayoutFixture& f) { f.runtime.destroy(f.play.gameObject()); }},
        ChangeCase{"WidgetReplacedByANewOne",
                   [](KeptLayoutFixture& f) {
                       f.runtime.destroy(f.icon);
                       // The frame removes the old icon, and f.icon must not be used after it. The
                       // new object has the same name and might even get the same address, but
                       // sits 100 further right; nothing kept for the old one may be used for it.
                       f.frame();
                       f.widget("Icon", &f.group, {0, 0}, {0, 0}, {80, 80}, {160, 600});
                   }},
        ChangeCase{"RectTransformAdded",
                   [](KeptLayoutFixture& f) {
                       // Until now the group passed the panel's rect on. From here the icon is
                       // anchored to the group's own 200x200 rect instead.
                       RectTransform& rect = f.group.addComponent<RectTransform>();
                       rect.sizeDelta = {200, 200};
                   }},
        ChangeCase{"GraphicAdded", [](KeptLayoutFixture& f) { f.group.addComponent<Image>(); }},
        ChangeCase{"GraphicDisabled",
                   [](KeptLayoutFixture& f) {
                       // Takes the button's picture out of the draw list while the object and its
                       // Button stay active.
                       f.play.gameObject().getComponent<Image>()->setEnabled(false);
                   }},
        ChangeCase{
            "RaycastTargetCleared",
            [](KeptLayoutFixture& f) { f.icon.getComponent<Image>()->raycastTarget = false; }},
        ChangeCase{"RaycastTargetClearedByReflection",
                   [](KeptLayoutFixture& f) {
                       f.writeField(*f.icon.getComponent<Image>(), "Image", "raycastTarget", false);
                   }},
        ChangeCase{
            "PointerBindingDisabled",
            [](KeptLayoutFixture& f) { f.pad.getComponent<PointerBinding>()->setEnabled(false); }},
        ChangeCase{"MaskDisabled", [](KeptLayoutFixture& f) { f.mask.setEnabled(false); }},
        ChangeCase{"ScreenResized",
                   [](KeptLayoutFixture& f) { f.runtime.setScreenSize(540, 1170); }},
        ChangeCase{"ParentAndLaterSiblingChanged",
                   [](KeptLayoutFixture& f) {
                       // Two changes in one frame: laying out the panel with its subtree must not
                       // end the search before it reaches the pad, a later sibling outside that
                       // subtree.
                       f.rectOf(f.panel).sizeDelta = {-300, -300};
                       f.rectOf(f.pad).sizeDelta = {0, 900};
                   }},
        ChangeCase{"ValueAndLaterSwitchChanged",
                   [](KeptLayoutFixture& f) {
                       // Mixes a changed value with a switched component further on in the tree;
                       // the next case has them the other way round. Finding one kind must not
                       // hide the other.
                       f.rectOf(f.icon).sizeDelta = {400, 400};
                       f.pad.getComponent<PointerBinding>()->setEnabled(false);
                   }},
        ChangeCase{"SwitchAndLaterValueChanged",
                   [](KeptLayoutFixture& f) {
                       f.play.gameObject().getComponent<Image>()->setEnabled(false);
                       f.rectOf(f.pad).sizeDelta = {0, 900};
                   }}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

using KeptLayoutTest = KeptLayoutFixture;

// Frames in which nothing that places a widget changes lay nothing out and write no Transform,
// whatever else goes on: a held and moving pointer, a fading image, a text that changes, objects
// of the world made, destroyed, switched and given components.
TEST_F(KeptLayoutTest, AnUnchangedFrameDoesNoLayoutWork) {
    frame();
    frame();
    const std::uint64_t revision = events().layoutRevision();
    std::vector<std::uint32_t> moves;
    const std::vector<GameObject*> widgets{&canvas, &panel, &play.gameObject(),
                                           &icon,   &label, &pad};
    for (GameObject* object : widgets) {
        object->transform().position();  // read, so that a later write would count
        moves.push_back(object->transform().worldChangeCount());
    }
    icon.getComponent<Image>()->crossFadeAlpha(0, 1, false);
    // Presses the pad. The moves below go from y = 100 to 370 and so stay on its strip of 400,
    // which keeps the pointer held on one widget.
    input.pointerDown({540, 100});
    GameObject& buoy = scene.createObject("Buoy");
    GameObject* coin = nullptr;
    for (int index = 0; index < 10; ++index) {
        input.pointerMove({540, 100 + static_cast<float>(index) * 30});
        label.getComponent<Text>()->text = "LEVEL " + std::to_string(index);
        // There is no coin yet in the first round; after that each round destroys the coin of the
        // round before.
        if (coin != nullptr) {
            runtime.destroy(*coin);
        }
        coin = &scene.createObject("Coin", &buoy.transform());
        // A component the layout does read, but on an object outside the canvas, where it must not
        // cause layout work.
        coin->addComponent<RectMask>();
        // Active in the even rounds and inactive in the odd ones, so the world object is really
        // switched in each round after the first.
        buoy.setActive(index % 2 == 0);
        frame();
        // Called for its effect only: asking for the draw list must not lay anything out either.
        events().drawList();
    }
    input.pointerUp({540, 400});
    frame();

    EXPECT_EQ(events().layoutRevision(), revision);
    for (std::size_t index = 0; index < widgets.size(); ++index) {
        EXPECT_EQ(widgets[index]->transform().worldChangeCount(), moves[index])
            << widgets[index]->name();
    }
    // The texts and colours drawn are the frame's own even so.
    const auto& items = events().drawList();
    const auto text = std::find_if(items.begin(), items.end(), [](const UiDrawItem& item) {
        return item.kind == UiDrawItem::Kind::text;
    });
    // Must be an ASSERT, because the iterator is dereferenced next.
    ASSERT_NE(text, items.end());
    // The last round of the loop has index 9.
    EXPECT_EQ(text->text, "LEVEL 9");
}

// A widget moved every frame (a coin flying to the counter) is laid out again with what is below
// it; the widgets before and after it keep their placements and their Transforms.
TEST_F(KeptLayoutTest, AChangedWidgetIsLaidOutAgainWithItsSubtreeOnly) {
    frame();
    // The positions are read before counting, so that a later write to either Transform would show
    // in its count.
    panel.transform().position();
    pad.transform().position();
    const std::uint32_t panelMoves = panel.transform().worldChangeCount();
    const std::uint32_t padMoves = pad.transform().worldChangeCount();
    for (int step = 1; step <= 3; ++step) {
        rectOf(icon).anchoredPosition = {60.0f * static_cast<float>(step), 500};
        frame();
        // The icon's centre is the panel's corner 50,100 plus the anchored position: 110,600 in
        // the first step, then 170,600 and 230,600.
        EXPECT_EQ(events().widgetAt({60.0f * static_cast<float>(step) + 50, 600}), &icon) << step;
    }
    EXPECT_EQ(panel.transform().worldChangeCount(), panelMoves);
    EXPECT_EQ(pad.transform().worldChangeCount(), padMoves);
    // The last step gives 50 + 180 - 40 = 190, the centre less half the icon's width of 80.
    EXPECT_FLOAT_EQ(screenRectOf(icon)->x, 190);
}

// The layout a bare runtime (no event system) answers hit tests with, made on demand.
TEST_F(KeptLayoutTest, ABareKeptLayoutLaysOutEverythingFirstAndThenOnlyChanges) {
    KeptLayout layout;
    EXPECT_TRUE(layout.refresh(runtime));
    // Nothing changed since the first refresh, so there is nothing to lay out and the result is
    // false.
    EXPECT_FALSE(layout.refresh(runtime));
    EXPECT_EQ(layout.topmostTargetAt(screenRectOf(play.gameObject())->center()),
              &play.gameObject());
    layout.forget();
    // After forget() the layout is made in full again, hence true although the interface is the
    // same as before.
    EXPECT_TRUE(layout.refresh(runtime));
    play.gameObject().setActive(false);
    EXPECT_TRUE(layout.refresh(runtime));
    // This was the centre of the button, 960 + 300 in y. With the button inactive the panel behind
    // it takes the hit.
    EXPECT_EQ(layout.topmostTargetAt({540, 1260}), &panel);
}

}  // namespace
}  // namespace wakeline::testing
