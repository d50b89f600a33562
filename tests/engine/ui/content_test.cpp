/*
 * Loads interface scenes written as JSON text and checks that the widgets built from them work.
 * The fixture registers the input and interface modules and the Recorder type before a test loads
 * its text. The widget tests then run a frame, send pointer input and read the calls noted by the
 * recorder, while the last test checks that a wrong field name makes the load fail with its path.
 */
#include <gtest/gtest.h>

#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "tests/engine/content/content_fixture.h"
#include "tests/engine/ui/ui_fixture.h"

namespace wakeline::testing {
namespace {

// Interface scenes from content, through the same loader the game uses.
class UiContent : public ContentFixture {
  protected:
    Input& input;

    // The comma operator registers the input module before the service is looked up and
    // dereferenced. It has to happen here because a reference member must be bound in the
    // initialiser list.
    UiContent() : input((registerInputModule(engine), *engine.runtime.service<Input>())) {
        registerUiModule(engine);
        // Without this the scene text could not name "Recorder" as a component type.
        engine.registry.add<Recorder>("Recorder");
    }

    // When this returns false, lastError() tells the reason.
    bool load(const std::string& sceneText) {
        write("menu.json", sceneText);
        return loadScene("menu.json");
    }
    void frame() { engine.runtime.runFrame(1.0f / 30.0f); }
};

// The slider's value of 500 lies outside its range of 160 to 200 on purpose. The bindings reach
// the recorder through its id, across the object tree.
constexpr const char* menuScene = R"({"objects": [
  {"name": "Game", "id": "game", "components": [{"type": "Recorder", "id": "recorder"}]},
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
   "children": [
     {"name": "Play", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
                                             "pivot": [0.5, 0], "sizeDelta": [400, 160],
                                             "anchoredPosition": [0, 200]}},
        {"type": "Image", "fields": {"color": "#ff8800"}},
        {"type": "Button", "fields": {"onClick": [
           {"target": {"ref": "recorder"}, "operation": "Say", "argument": "Started"}]}}],
      "children": [
        {"name": "Label", "components": [
           {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                                "sizeDelta": [0, 0]}},
           {"type": "Text", "fields": {"text": "PLAY", "fontSize": 60, "alignment": 4,
                                       "raycastTarget": false}}]}]},
     {"name": "Steer", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [800, 60]}},
        {"type": "Image"},
        {"type": "Slider", "fields": {"minValue": 160, "maxValue": 200, "value": 500,
                                      "onValueChanged": [
           {"target": {"ref": "recorder"}, "operation": "Level", "argument": 0.5}]}}]}]}]})";

TEST_F(UiContent, AButtonFromContentCallsItsBoundOperation) {
    ASSERT_TRUE(load(menuScene)) << lastError();
    frame();
    const Rect play = *screenRectOf(*find("Canvas/Play"));
    // The anchor is the middle of the bottom edge, x = 540. Half the width of 400 lies left of it,
    // giving 340, and a pivot of 0 in y puts the lower edge at 200.
    EXPECT_EQ(play, (Rect{340, 200, 400, 160}));
    input.pointerDown(play.center());
    frame();
    input.pointerUp(play.center());
    frame();
    auto& recorder = *find("Game")->getComponent<Recorder>();
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"Say Started"}));
}

TEST_F(UiContent, ASliderFromContentStartsInRangeAndNotifiesItsBinding) {
    ASSERT_TRUE(load(menuScene)) << lastError();
    frame();
    Slider& steer = *find("Canvas/Steer")->getComponent<Slider>();
    // The 500 from the content is clamped to maxValue.
    EXPECT_FLOAT_EQ(steer.value(), 200);
    const Vector2 centre = *sliderScreenPoint(steer, 180);
    input.pointerDown(centre);
    frame();
    auto& recorder = *find("Game")->getComponent<Recorder>();
    // The binding passes its own argument of 0.5, not the slider's 180. A single entry also shows
    // that clamping at load notified nobody.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"Level 0.500000"}));

    nlohmann::json state;
    steer.reportState(state);
    EXPECT_EQ(state["value"], 180);
    EXPECT_EQ(state["interactable"], true);
    find("Canvas/Play/Label")->getComponent<Text>()->reportState(state);
    EXPECT_EQ(state["text"], "PLAY");
}

TEST_F(UiContent, AMisspelledRectFieldIsAContentError) {
    EXPECT_FALSE(load(R"({"objects": [{"name": "Canvas", "components": [
        {"type": "RectTransform", "fields": {"anchorMid": [0, 0]}}]}]})"));
    const std::string error = lastError();
    // The path counts from zero: first object, first component, then the field as it was
    // misspelled.
    EXPECT_NE(error.find("/objects/0/components/0/fields/anchorMid"), std::string::npos) << error;
}

}  // namespace
}  // namespace wakeline::testing
