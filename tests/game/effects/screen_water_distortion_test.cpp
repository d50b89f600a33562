/*
 * Runs a scene of one main camera carrying the drops effect and inspects the full-screen pass
 * recorded for the latest frame: its material values, its textures and the images it reads and
 * writes. Tests change the component between frames and look again after runFrames(1), since the
 * effect hands its settings on while a frame runs. The last test needs no engine: it searches the
 * shader's source text for the property names.
 */
#include <fstream>
#include <sstream>
#include <string>

#include "engine/render/material.h"
#include "engine/render/render_system.h"
#include "engine/render/texture2d.h"
#include "game/effects/screen_drops_switch.h"
#include "game/effects/screen_water_distortion.h"
#include "tests/game/rider/rider_fixture.h"

namespace wakeline::testing {
namespace {

using effects::ScreenWaterDistortion;

// The main camera carrying the effect with the shipped material and drop textures.
class ScreenWaterDistortionTest : public RiderFixture {
  protected:
    // Type 1 picks the splatter pair, so that is what the tests expect after the first frame. No
    // frame runs in here, which lets a test change the effect before it first draws.
    ScreenWaterDistortionTest() {
        loadScene(R"([{"name": "Camera", "components": [
            {"type": "Camera", "fields": {"isMain": true}},
            {"type": "ScreenWaterDistortion", "fields": {
               "m_Mat": "materials/effects/screen_water_distortion.json",
               "m_Parameters": {"Strength": 12, "Relief": 0.5, "Darkness": 1.5,
                                "Color": [0.8, 0.9, 1, 0.5], "Type": 1},
               "m_CornerNormal": "textures/effects/drops_corner_normal.png",
               "m_CornerRelief": "textures/effects/drops_corner_relief.png",
               "m_SplatterNormal": "textures/effects/drops_splatter_normal.png",
               "m_SplatterRelief": "textures/effects/drops_splatter_relief.png"}}]}])");
    }
    ScreenWaterDistortion& effect() { return component<ScreenWaterDistortion>("Camera"); }
    const RenderSystem& render() { return *runtime().system<RenderSystem>(); }
    // The material as the latest frame's one pass was given it.
    const Material& passMaterial() {
        const auto& passes = render().passesLastFrame();
        // A fatal gtest assertion cannot be used in a function that returns a value, so the
        // failure is recorded and the throw ends the test before front() is called on an empty
        // list.
        if (passes.size() != 1) {
            ADD_FAILURE() << passes.size() << " passes";
            throw std::runtime_error("expected one pass");
        }
        return passes.front().material;
    }
    void expectTextures(const std::shared_ptr<Texture2D>& normal,
                        const std::shared_ptr<Texture2D>& relief) {
        // Compares pointers: the material must hold the very texture object the effect refers to.
        EXPECT_EQ(passMaterial().getTexture("_NormalTex"), normal);
        EXPECT_EQ(passMaterial().getTexture("_ReliefTex"), relief);
    }
};

TEST_F(ScreenWaterDistortionTest, DrawsTheFinishedImageThroughTheMaterialWithItsParameters) {
    runFrames(1);
    const FullScreenPass& pass = render().passesLastFrame().at(0);
    EXPECT_EQ(pass.material.shaderName(), "Screen Water Distortion");
    EXPECT_EQ(render().presentedImage(), pass.destination) << "the distorted image is shown";
    EXPECT_NE(pass.source, pass.destination);
    EXPECT_FLOAT_EQ(pass.material.getFloat("_Strength"), 12);
    EXPECT_FLOAT_EQ(pass.material.getFloat("_Relief"), 0.5f);
    EXPECT_FLOAT_EQ(pass.material.getFloat("_Darkness"), 1.5f);
    EXPECT_EQ(pass.material.getColor("_Color"), (Color{0.8f, 0.9f, 1, 0.5f}));
    expectTextures(effect().m_SplatterNormal, effect().m_SplatterRelief);
}

TEST_F(ScreenWaterDistortionTest, SwitchingTheKindSwapsBothTexturesOnTheNextFrame) {
    runFrames(1);
    // Changed after a frame has already set the splatter pair, so the effect has to look at Type
    // again; the switch back below shows it works in both directions.
    effect().m_Parameters.Type = ScreenWaterDistortion::EWT_Corner;
    runFrames(1);
    expectTextures(effect().m_CornerNormal, effect().m_CornerRelief);
    effect().m_Parameters.Type = ScreenWaterDistortion::EWT_Splatter;
    runFrames(1);
    expectTextures(effect().m_SplatterNormal, effect().m_SplatterRelief);
}

TEST_F(ScreenWaterDistortionTest, AnUnknownKindKeepsTheTexturesLastSet) {
    runFrames(1);
    // 2 is neither kind, so no pair is chosen and the splatter pair from the first frame stays on
    // the material.
    effect().m_Parameters.Type = static_cast<ScreenWaterDistortion::EWaterType>(2);
    effect().m_Parameters.Strength = 40;
    runFrames(1);
    expectTextures(effect().m_SplatterNormal, effect().m_SplatterRelief);
    EXPECT_FLOAT_EQ(passMaterial().getFloat("_Strength"), 40) << "the numbers still go through";
}

TEST_F(ScreenWaterDistortionTest, TheNumbersAreWrittenEveryFrameEvenWhenUnchanged) {
    runFrames(1);
    Material& material = *effect().m_Mat;
    // Overwrites the material directly while the effect's own parameters stay the same. An effect
    // that wrote on change alone would leave -1 in the next pass.
    material.setFloat("_Strength", -1);
    material.setFloat("_Relief", -1);
    material.setFloat("_Darkness", -1);
    material.setColor("_Color", Color{0, 0, 0, 0});
    runFrames(1);
    EXPECT_FLOAT_EQ(passMaterial().getFloat("_Strength"), 12);
    EXPECT_FLOAT_EQ(passMaterial().getFloat("_Relief"), 0.5f);
    EXPECT_FLOAT_EQ(passMaterial().getFloat("_Darkness"), 1.5f);
    EXPECT_EQ(passMaterial().getColor("_Color"), (Color{0.8f, 0.9f, 1, 0.5f}));
}

TEST_F(ScreenWaterDistortionTest, WithoutItsMaterialTheImageGoesOnUnchanged) {
    // Dropped before the first frame, so no earlier pass can have produced the image that is still
    // presented.
    effect().m_Mat.reset();
    runFrames(1);
    EXPECT_TRUE(render().passesLastFrame().empty());
    EXPECT_NE(render().presentedImage(), nullptr);
}

// The landing's splash effect carries the switch: the drops are drawn while it shows and not
// after it has gone, however often it comes back.
TEST_F(ScreenWaterDistortionTest, TheSwitchShowsTheDropsWhileItsObjectIsActive) {
    effect().setEnabled(false);
    Scene& scene = *runtime().scenes().activeScene();
    // Created inactive, so Drops can be set before the switch first wakes.
    GameObject& splash = scene.createObject("Splash", nullptr, false);
    auto& drops = splash.addComponent<effects::ScreenDropsSwitch>();
    drops.Drops = &effect();
    runFrames(1);
    EXPECT_TRUE(render().passesLastFrame().empty()) << "off until the splash shows";
    // Two rounds, so a switch that worked for the first landing alone would fail.
    for (int landing = 0; landing < 2; ++landing) {
        splash.setActive(true);
        runFrames(1);
        EXPECT_EQ(render().passesLastFrame().size(), 1u);
        splash.setActive(false);
        runFrames(1);
        EXPECT_TRUE(render().passesLastFrame().empty());
    }
}

// The desktop draws the effect with content/shaders/screen_water_distortion.frag; a property
// renamed on one side only would leave the drops flat without any error.
TEST(ScreenWaterDistortionShader, ReadsEveryPropertyTheEffectWrites) {
    std::ifstream file(WAKELINE_SOURCE_DIR "/content/shaders/screen_water_distortion.frag");
    ASSERT_TRUE(file) << "no shader file";
    std::stringstream text;
    text << file.rdbuf();
    // A plain text search: type, name and semicolon must match with single spaces, so reformatting
    // a declaration fails here too, and a longer name with the same beginning does not count.
    for (const char* uniform :
         {"uniform float _Strength;", "uniform float _Relief;", "uniform float _Darkness;",
          "uniform vec4 _Color;", "uniform sampler2D _NormalTex;", "uniform sampler2D _ReliefTex;",
          "uniform sampler2D _MainTex;"}) {
        EXPECT_NE(text.str().find(uniform), std::string::npos) << uniform;
    }
}

}  // namespace
}  // namespace wakeline::testing
