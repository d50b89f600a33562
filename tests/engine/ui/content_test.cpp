#include <gtest/gtest.h>

#include <fstream>

#include "engine/content/content_loader.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace wakeline::testing {
namespace {

// Interface scenes from content, through the same loader the game uses.
class UiContent : public ::testing::Test {
  protected:
    std::filesystem::path contentRoot =
        std::filesystem::temp_directory_path() /
        ("wakeline-ui-" + std::to_string(::getpid()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    EngineContext engine{(std::filesystem::create_directories(contentRoot), contentRoot)};
    Input& input;

    UiContent() : input((registerInputModule(engine), *engine.runtime.service<Input>())) {
        registerUiModule(engine);
        engine.registry.add<Recorder>("Recorder");
    }
    ~UiContent() override { std::filesystem::remove_all(contentRoot); }

    bool load(const std::string& sceneText) {
        std::ofstream(contentRoot / "menu.json") << sceneText;
        engine.runtime.scenes().setBuildList({SceneEntry{"Menu", "menu.json"}});
        return engine.runtime.scenes().loadNow(0);
    }
    GameObject& find(const std::string& path) {
        return *engine.runtime.scenes().activeScene()->findByPath(path);
    }
    void frame() { engine.runtime.runFrame(1.0f / 30.0f); }
};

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
    ASSERT_TRUE(load(menuScene)) << engine.runtime.scenes().errors().back();
    frame();
    const Rect play = *screenRectOf(find("Canvas/Play"));
    EXPECT_EQ(play, (Rect{340, 200, 400, 160}));
    input.pointerDown(play.center());
    frame();
    input.pointerUp(play.center());
    frame();
    auto& recorder = *find("Game").getComponent<Recorder>();
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"Say Started"}));
}

TEST_F(UiContent, ASliderFromContentStartsInRangeAndNotifiesItsBinding) {
    ASSERT_TRUE(load(menuScene)) << engine.runtime.scenes().errors().back();
    frame();
    Slider& steer = *find("Canvas/Steer").getComponent<Slider>();
    EXPECT_FLOAT_EQ(steer.value(), 200);
    const Vector2 centre = *sliderScreenPoint(steer, 180);
    input.pointerDown(centre);
    frame();
    auto& recorder = *find("Game").getComponent<Recorder>();
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"Level 0.500000"}));

    nlohmann::json state;
    steer.reportState(state);
    EXPECT_EQ(state["value"], 180);
    EXPECT_EQ(state["interactable"], true);
    find("Canvas/Play/Label").getComponent<Text>()->reportState(state);
    EXPECT_EQ(state["text"], "PLAY");
}

TEST_F(UiContent, AMisspelledRectFieldIsAContentError) {
    EXPECT_FALSE(load(R"({"objects": [{"name": "Canvas", "components": [
        {"type": "RectTransform", "fields": {"anchorMid": [0, 0]}}]}]})"));
    const std::string error = engine.runtime.scenes().errors().back();
    EXPECT_NE(error.find("/objects/0/components/0/fields/anchorMid"), std::string::npos) << error;
}

}  // namespace
}  // namespace wakeline::testing
