/*
 * Checks that the kept list of canvases names the same first active canvas as a search through the
 * objects does. Each case pairs a callback that rearranges the scenes around the fixture's canvas
 * with the name of the object expected to hold the result. The single parameterised test runs the
 * callback, lets one frame pass and then compares the list, the free look-up function and the
 * walk. The expected name is compared too, so the list and the walk cannot pass by agreeing on a
 * wrong canvas.
 */
#include <functional>
#include <ostream>
#include <string>

#include "engine/ui/canvas_list.h"
#include "tests/engine/ui/ui_fixture.h"

namespace wakeline::testing {
namespace {

// How a case arranges canvases around the fixture's "Canvas" before the look-up.
struct FirstCanvasCase {
    // Becomes the last part of the generated test name, so it must be unique in the suite and hold
    // only letters, digits and underscores.
    std::string name;
    // May destroy the canvas it is given, so the test must not touch that reference after the
    // call.
    std::function<void(Runtime&, Scene&, GameObject& canvas)> arrange;
    std::string expected;  // the object holding the canvas found, "" for none
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the
// struct's raw bytes.
void PrintTo(const FirstCanvasCase& entry, std::ostream* out) {
    *out << entry.name;
}

// UiFixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class FirstActiveCanvas : public UiFixture,
                          public ::testing::WithParamInterface<FirstCanvasCase> {};

// A null parent leaves the object at the root of the scene. The order of these calls is the
// creation order the expectations rest on, so lines in a case cannot be swapped freely.
GameObject& canvasObject(Scene& scene, const std::string& name, GameObject* parent = nullptr) {
    GameObject& object = scene.createObject(name, parent ? &parent->transform() : nullptr);
    object.addComponent<Canvas>();
    return object;
}

// The kept list must give the answer a walk of every object gives, whatever order the canvases
// were enabled in.
TEST_P(FirstActiveCanvas, AgreesWithAWalkOfTheScenes) {
    GetParam().arrange(runtime, scene, canvas);
    // The frame carries out what a case has left pending, such as a destroy that waits for the
    // frame's end.
    frame();
    const auto* list = runtime.system<CanvasList>();
    // Must be an ASSERT: the pointer is dereferenced below.
    ASSERT_NE(list, nullptr);
    Canvas* walked = runtime.findObjectOfType<Canvas>();
    Canvas* listed = list->firstActive(runtime);
    EXPECT_EQ(listed, walked);
    EXPECT_EQ(findActiveCanvas(runtime), walked);
    // A null result becomes "", which lets the cases that expect no canvas be compared without
    // dereferencing it.
    EXPECT_EQ(listed ? listed->gameObject().name() : "", GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, FirstActiveCanvas,
    ::testing::Values(
        FirstCanvasCase{"OnlyOne", [](Runtime&, Scene&, GameObject&) {}, "Canvas"},
        FirstCanvasCase{
            "None",
            [](Runtime& runtime, Scene&, GameObject& canvas) { runtime.destroyImmediate(canvas); },
            ""},
        FirstCanvasCase{"InactiveFirstIsSkipped",
                        [](Runtime&, Scene& scene, GameObject& canvas) {
                            canvasObject(scene, "Second");
                            canvas.setActive(false);
                        },
                        "Second"},
        // Re-enabled last, yet created first: creation order decides, not enable order.
        FirstCanvasCase{"ReactivatedKeepsItsPlace",
                        [](Runtime&, Scene& scene, GameObject& canvas) {
                            // Second is enabled before Canvas comes back, so by enable order
                            // Second would be first.
                            canvasObject(scene, "Second");
                            canvas.setActive(false);
                            canvas.setActive(true);
                        },
                        "Canvas"},
        FirstCanvasCase{"SeveralEnabledOutOfOrder",
                        [](Runtime& runtime, Scene& scene, GameObject& canvas) {
                            // The fixture's canvas is older than the three made here and would win
                            // otherwise.
                            runtime.destroyImmediate(canvas);
                            GameObject& first = canvasObject(scene, "First");
                            GameObject& second = canvasObject(scene, "Second");
                            canvasObject(scene, "Third");
                            // Enabling starts as First, Second, Third. Toggling Second gives
                            // First, Third, Second, and toggling First gives Third, Second, First:
                            // the exact reverse of creation order.
                            second.setActive(false);
                            second.setActive(true);
                            first.setActive(false);
                            first.setActive(true);
                        },
                        "First"},
        // The object's first canvas, as getComponent gives it.
        FirstCanvasCase{"TwoCanvasesOnOneObject",
                        [](Runtime&, Scene& scene, GameObject& canvas) {
                            // Both canvases sit on the object named "Canvas", so the name cannot
                            // tell them apart; the pointer comparisons with the walk do. Toggling
                            // the object enables both of them anew.
                            canvas.addComponent<Canvas>();
                            canvasObject(scene, "Second");
                            canvas.setActive(false);
                            canvas.setActive(true);
                        },
                        "Canvas"},
        FirstCanvasCase{"CanvasAddedLaterToAnEarlierObject",
                        [](Runtime& runtime, Scene& scene, GameObject& canvas) {
                            // The object is made before Late but gets its canvas after it: the age
                            // of the object counts, not that of the component.
                            GameObject& early = scene.createObject("Early");
                            canvasObject(scene, "Late");
                            runtime.destroyImmediate(canvas);
                            early.addComponent<Canvas>();
                        },
                        "Early"},
        // Creation order, not hierarchy order: a canvas made first and then put inside another.
        FirstCanvasCase{"NestedCreatedFirst",
                        [](Runtime& runtime, Scene& scene, GameObject& canvas) {
                            runtime.destroyImmediate(canvas);
                            GameObject& inner = canvasObject(scene, "Inner");
                            GameObject& outer = canvasObject(scene, "Outer");
                            // A walk down the hierarchy would now meet Outer before Inner.
                            inner.transform().setParent(&outer.transform());
                        },
                        "Inner"},
        FirstCanvasCase{"NestedUnderAnInactiveParent",
                        [](Runtime&, Scene& scene, GameObject& canvas) {
                            // Inner stays active itself; it drops out because its parent is
                            // switched off.
                            canvasObject(scene, "Inner", &canvas);
                            canvasObject(scene, "Other");
                            canvas.setActive(false);
                        },
                        "Other"},
        FirstCanvasCase{"InactiveSelfUnderAnActiveParent",
                        [](Runtime&, Scene& scene, GameObject& canvas) {
                            GameObject& holder = scene.createObject("Holder");
                            // The reverse of the case above: the parent is active and the object's
                            // own switch is off.
                            canvasObject(scene, "Inner", &holder).setActive(false);
                            canvas.setActive(false);
                            canvasObject(scene, "Last");
                        },
                        "Last"},
        FirstCanvasCase{"DestroyedAtTheFrameEnd",
                        [](Runtime& runtime, Scene& scene, GameObject& canvas) {
                            canvasObject(scene, "Second");
                            // Unlike destroyImmediate, this leaves the canvas in place until the
                            // frame the test runs next.
                            runtime.destroy(canvas);
                        },
                        "Second"},
        // The active scene comes before the persistent objects, whatever was made first.
        FirstCanvasCase{"ActiveSceneBeforePersistent",
                        [](Runtime& runtime, Scene&, GameObject&) {
                            canvasObject(runtime.scenes().persistentScene(), "Kept");
                        },
                        "Canvas"},
        FirstCanvasCase{"PersistentWhenTheSceneHasNone",
                        [](Runtime& runtime, Scene&, GameObject& canvas) {
                            canvasObject(runtime.scenes().persistentScene(), "Kept");
                            // With no active canvas left in the active scene, the look-up has to
                            // go on to the persistent objects.
                            canvas.setActive(false);
                        },
                        "Kept"},
        // A template's canvas is never one the game shows.
        FirstCanvasCase{"TemplatesAreNotLooked",
                        [](Runtime& runtime, Scene&, GameObject& canvas) {
                            canvasObject(runtime.scenes().templateScene(), "Template");
                            // The template's canvas is now the only one not switched off, so the
                            // expected result is none.
                            canvas.setActive(false);
                        },
                        ""}),
    [](const auto& caseInfo) { return caseInfo.param.name; });

}  // namespace
}  // namespace wakeline::testing
