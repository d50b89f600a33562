/*
 * Tests materials as a store of named floats, colours and textures, as JSON files read through the
 * asset database, and as what a renderer hands out. The first tests build a Material directly and
 * need no scene or files. The MaterialFileTest ones mostly write small files under the fixture's
 * content root, load them, and check either the result or the text of the ContentError. The last
 * one gives two renderers the same material and follows what happens when one of them asks for its
 * own.
 */
#include "engine/render/material.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include "engine/core/content_error.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "tests/engine/render/render_fixture.h"

namespace wakeline::testing {
namespace {

TEST(MaterialTest, NamedPropertiesOfEachKindAreKeptApart) {
    Material material("Custom/Distortion");
    EXPECT_EQ(material.shaderName(), "Custom/Distortion");
    material.setFloat("_Strength", 20);
    // Uses the name of the float above on purpose: each kind has its own set of names, so neither
    // write disturbs the other.
    material.setColor("_Strength", Color::red());
    auto texture = std::make_shared<Texture2D>(2, 2);
    material.setTexture("_NormalTex", texture);

    EXPECT_EQ(material.getFloat("_Strength"), 20);
    EXPECT_EQ(material.getColor("_Strength"), Color::red());
    EXPECT_EQ(material.getTexture("_NormalTex"), texture);
    material.setFloat("_Strength", 3);
    EXPECT_EQ(material.getFloat("_Strength"), 3) << "setting again replaces";
    EXPECT_EQ(material.floats().size(), 1u);
}

TEST(MaterialTest, UnsetPropertiesReadAsNothing) {
    Material material;
    EXPECT_EQ(material.shaderName(), Material::defaultShaderName);
    EXPECT_EQ(material.getFloat("_Missing"), 0);
    EXPECT_EQ(material.getColor("_Missing"), Color::clear());
    EXPECT_EQ(material.getTexture("_Missing"), nullptr);
    // A missing float reads as 0, just like one that was set to 0; hasFloat is what tells the two
    // apart.
    EXPECT_FALSE(material.hasFloat("_Missing"));

    material.setTexture("_MainTex", std::make_shared<Texture2D>(1, 1));
    EXPECT_TRUE(material.hasTexture("_MainTex"));
    material.setTexture("_MainTex", nullptr);
    EXPECT_FALSE(material.hasTexture("_MainTex")) << "no texture clears the property";
}

TEST(MaterialTest, ColourAndMainTextureAreTheUsualProperties) {
    Material material;
    auto texture = std::make_shared<Texture2D>(4, 4);
    material.setColor(Color::green());
    material.setMainTexture(texture);
    // The short forms store under the fixed names _Color and _MainTex, so a value set one way can
    // be read the other way.
    EXPECT_EQ(material.getColor("_Color"), Color::green());
    EXPECT_EQ(material.getTexture("_MainTex"), texture);
    EXPECT_EQ(material.color(), Color::green());
    EXPECT_EQ(material.mainTexture(), texture);
    EXPECT_EQ(makeDefaultMaterial()->color(), Color::white());
}

class MaterialFileTest : public RenderFixture {
  protected:
    void writePng(const std::string& path) {
        // The PNG writer creates no folders, so the parent has to exist before it opens the file.
        std::filesystem::create_directories((contentRoot / path).parent_path());
        // One opaque red pixel in four bytes. The last argument of the write is the length of a
        // row in bytes, also 4 here, and a result of 0 means the write failed.
        const unsigned char pixel[4] = {255, 0, 0, 255};
        ASSERT_NE(stbi_write_png((contentRoot / path).c_str(), 1, 1, 4, pixel, 4), 0);
    }
    // Gives the message of the ContentError, or "loaded" when nothing was thrown, so a file that
    // is accepted fails the caller's search for the expected text. Other exceptions pass through.
    std::string loadError(const std::string& path) {
        try {
            engine.assets.load<Material>(path);
        } catch (const ContentError& error) {
            return error.what();
        }
        return "loaded";
    }
};

TEST_F(MaterialFileTest, ReadsShaderAndPropertiesAndLoadsTexturesOnce) {
    writePng("textures/skin.png");
    // Colours come in both accepted forms, a list of numbers and a hex string. The same picture is
    // named twice so that the test can tell whether it becomes one texture or two.
    write("materials/water.json", R"({"shader": "Custom/Water", "floats": {"_Strength": 20},
        "colors": {"_Color": [1, 0.5, 0, 1], "_Tint": "#ff0000"},
        "textures": {"_MainTex": "textures/skin.png", "_NormalTex": "textures/skin.png"}})");
    const auto material = engine.assets.load<Material>("materials/water.json");
    EXPECT_EQ(material->shaderName(), "Custom/Water");
    // The name is the file name without folder and extension, as the text itself gives none.
    EXPECT_EQ(material->name, "water");
    EXPECT_EQ(material->getFloat("_Strength"), 20);
    EXPECT_EQ(material->color(), (Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(material->getColor("_Tint"), Color::red());
    ASSERT_NE(material->mainTexture(), nullptr);
    EXPECT_EQ(material->mainTexture()->width(), 1);
    // Compares pointers: both properties must hold the same texture object, not two equal ones.
    EXPECT_EQ(material->mainTexture(), material->getTexture("_NormalTex"));
    EXPECT_EQ(engine.assets.load<Material>("materials/water.json"), material) << "cached";
}

TEST_F(MaterialFileTest, BadFilesNameTheFileThePlaceAndTheCause) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Each expected text gives the file, then the place as a path into the JSON with / for the
    // whole document, then the cause. For a texture the place is the property's name, and the
    // cause speaks of the path it was given.
    const Case cases[] = {
        {"{", "materials/bad.json: /: not valid JSON"},
        {"[]", "materials/bad.json: /: expected an object"},
        {R"({"shadr": "X"})", "materials/bad.json: /shadr: unknown key"},
        {R"({"shader": ""})", "materials/bad.json: /shader: the shader name is empty"},
        {R"({"floats": {"_A": "big"}})", "materials/bad.json: /floats/_A: expected a number"},
        {R"({"colors": []})", "materials/bad.json: /colors: expected an object"},
        {R"({"textures": {"_MainTex": "textures/none.png"}})",
         "materials/bad.json: /textures/_MainTex: textures/none.png: cannot be opened"},
        {R"({"textures": {"_MainTex": "../outside.png"}})",
         "materials/bad.json: /textures/_MainTex: \"../outside.png\" leaves the content folder"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.text);
        // A fresh path each time: the database keeps only what loaded.
        write("materials/bad.json", testCase.text);
        // All cases share one path, and each load has to read the text just written. A case that
        // loaded would stay in the database and answer for the ones after it.
        const std::string error = loadError("materials/bad.json");
        EXPECT_NE(error.find(testCase.expected), std::string::npos) << error;
    }
}

// Image files serve as textures of either kind and as whole-texture sprites, all one image.
TEST_F(MaterialFileTest, PngFilesLoadAsTexturesAndSprites) {
    writePng("textures/coin.png");
    const auto texture = engine.assets.load<Texture2D>("textures/coin.png");
    EXPECT_EQ(texture->getPixel(0, 0), Color::red());
    EXPECT_EQ(texture->name, "coin");
    // Asking for the base type must give the very object already loaded as Texture2D, not a second
    // copy of the picture.
    EXPECT_EQ(engine.assets.load<Texture>("textures/coin.png"), texture);
    const auto sprite = engine.assets.load<Sprite>("textures/coin.png");
    EXPECT_EQ(sprite->texture(), texture);
    // Without further settings the sprite covers the whole one-pixel picture, with its pivot in
    // the middle.
    EXPECT_EQ(sprite->rect(), (Rect{0, 0, 1, 1}));
    EXPECT_EQ(sprite->pivot(), (Vector2{0.5f, 0.5f}));
    // The extension is right and only the content is wrong, so the fault has to come from decoding
    // the picture.
    write("textures/fake.png", "not an image");
    try {
        engine.assets.load<Sprite>("textures/fake.png");
        // Reached only when the load returned. ADD_FAILURE does not throw, so the handler below is
        // not involved.
        ADD_FAILURE() << "loaded a text file as a sprite";
    } catch (const ContentError& error) {
        EXPECT_NE(std::string(error.what()).find("textures/fake.png: not a readable PNG image"),
                  std::string::npos)
            << error.what();
    }
}

TEST_F(MaterialFileTest, TheDefaultMaterialIsAnAssetInOpaqueWhite) {
    // This test writes no material file, so the path has to resolve without its help.
    const auto material = engine.assets.load<Material>(std::string(defaultMaterialPath));
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->color(), Color::white());
    EXPECT_EQ(material->shaderName(), Material::defaultShaderName);
}

// The renderer's own material is a copy made once: changing it leaves other renderers alone,
// and the shared one stays reachable until then.
TEST_F(MaterialFileTest, ARenderersMaterialIsItsOwnCopy) {
    auto shared = std::make_shared<Material>();
    GameObject& first = scene().createObject("First");
    GameObject& second = scene().createObject("Second");
    auto& firstRenderer = first.addComponent<MeshRenderer>();
    auto& secondRenderer = second.addComponent<MeshRenderer>();
    firstRenderer.materials = {shared};
    secondRenderer.materials = {shared};

    // Asked before material(), because that call puts a copy in the place of the shared material.
    EXPECT_EQ(firstRenderer.sharedMaterial(), shared);
    const auto own = firstRenderer.material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(firstRenderer.material(), own) << "copied once";
    own->setColor(Color::red());
    EXPECT_EQ(secondRenderer.sharedMaterial()->color(), shared->color());
    // The copy has taken the first place in this renderer's list, so the red set on it belongs to
    // what this renderer holds, while the second renderer's list still points at the shared one.
    EXPECT_EQ(firstRenderer.materials.front(), own);

    // Assigning again ends the hold on the earlier copy: the next material() starts from the
    // assigned material, and the red copy is left behind.
    firstRenderer.setSharedMaterial(shared);
    EXPECT_NE(firstRenderer.material(), shared) << "a newly assigned material is copied again";
    // A renderer with no materials has nothing to copy, so it gives null.
    EXPECT_EQ(MeshRenderer().material(), nullptr);
}

}  // namespace
}  // namespace wakeline::testing
