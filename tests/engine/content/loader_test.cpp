/*
 * Takes scene loading from JSON text to live objects: each loader test writes files into the
 * fixture's content folder, loads one by its relative path, then inspects either the resulting
 * objects or the error text. Good scenes are read back with find and getComponent; bad ones must
 * make loadScene return false and leave a message in lastError. The asynchronous load differs in
 * that it advances only as runFrame is called, so its test steps frames until the operation
 * reports that it is done.
 */
#include <gtest/gtest.h>

#include "engine/content/enable_binding.h"
#include "engine/reflect/contexts.h"
#include "tests/engine/content/content_fixture.h"

namespace wakeline::testing {
namespace {

using LoaderTest = ContentFixture;

// References here point forward: "first" on Root names "child" and "second", which appear later in
// the text. They can only be resolved once the objects they name exist, so a loader that resolved
// each field as it read it would fail this test.
TEST_F(LoaderTest, ReadsObjectsComponentsAndEveryFieldKind) {
    write("scenes/test.json", R"({"objects": [
        {"name": "Root", "id": "root", "position": [1, 2, 3], "rotation": [0, 90, 0],
         "layer": 9, "components": [
            {"type": "Sample", "id": "first", "fields": {
                "flag": true, "count": 7, "speed": 2.5, "label": "hello",
                "offset": [1, 0, 0], "turn": [0, 0, 90], "tint": "#ff000080", "shape": 1,
                "target": {"ref": "child"}, "anchor": {"ref": "child"},
                "peer": {"ref": "second"}, "items": [{"ref": "root"}, null, {"ref": "child"}]}}],
         "children": [
            {"name": "Child", "id": "child", "active": false, "components": [
                {"type": "DerivedSample", "id": "second", "fields": {"count": 1, "extra": 4}}]}]}
    ]})");
    ASSERT_TRUE(loadScene("scenes/test.json")) << lastError();
    GameObject* root = find("Root");
    GameObject* child = find("Root/Child");
    ASSERT_TRUE(root && child);
    auto* sample = root->getComponent<Sample>();
    ASSERT_NE(sample, nullptr);
    EXPECT_TRUE(sample->flag);
    EXPECT_EQ(sample->count, 7);
    EXPECT_FLOAT_EQ(sample->speed, 2.5f);
    EXPECT_EQ(sample->label, "hello");
    // The file gives this enum as its number, and 1 reads back as capsule.
    EXPECT_EQ(sample->shape, Shape::capsule);
    // The last two hex digits of "#ff000080" are alpha: 0x80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(sample->tint.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(sample->target.get(), child);
    // The same id "child" fills both target and anchor. The type of the field decides what the
    // handle holds: the object itself for one, its transform for the other.
    EXPECT_EQ(sample->anchor.get(), &child->transform());
    // The id "second" belongs to a DerivedSample, which a handle to the base type Sample must
    // accept.
    EXPECT_EQ(sample->peer.get(), child->getComponent<DerivedSample>());
    ASSERT_EQ(sample->items.size(), 3u);
    EXPECT_EQ(sample->items[0].get(), root);
    // A null in a list keeps its place as an empty handle. Dropping it would shrink the list to
    // two and shift the reference after it.
    EXPECT_FALSE(sample->items[1]);
    EXPECT_EQ(root->layer(), 9);
    // Rotations are written in degrees: 90 about the y axis turns forward onto +x. The tolerance
    // absorbs the rounding of the trigonometry.
    EXPECT_NEAR(root->transform().forward().x, 1.0f, 1e-5f);
    EXPECT_FALSE(child->activeSelf());
    EXPECT_FLOAT_EQ(child->getComponent<DerivedSample>()->extra, 4.0f);
    EXPECT_EQ(child->getComponent<DerivedSample>()->count, 1) << "inherited field";
    EXPECT_EQ(child->getComponent<DerivedSample>()->label, "default") << "absent keeps default";
}

// Each case holds one fault, so the message can be tied to a single place in the JSON.
TEST_F(LoaderTest, BadContentNamesFileJsonPathAndCause) {
    struct Case {
        const char* scene;
        // A fragment of the message, found anywhere within it. Some cases leave out the start of
        // the path or the end of the sentence, so wording outside the fragment may change without
        // breaking them.
        const char* expected;
    };
    // Indices in the paths count from zero: "/objects/0/children/0/components/0" is the first
    // component of the first child of the first object.
    const Case cases[] = {
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "/objects/0/components/0/type: unknown component type \"Nope\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Sample",
            "fields": {"speed": "fast"}}]}]})",
         "/objects/0/components/0/fields/speed: expected a number, found the string \"fast\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Sample",
            "fields": {"sped": 1}}]}]})",
         "/objects/0/components/0/fields/sped: Sample has no field \"sped\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Sample",
            "fields": {"target": {"ref": "ghost"}}}]}]})",
         "fields/target: no object or component has the id \"ghost\""},
        {R"({"objects": [{"name": "A", "id": "a"}, {"name": "B", "id": "a"}]})",
         "/objects/1/id: the id \"a\" is used twice"},
        {R"({"objects": [{"name": "A", "colour": 1}]})", "/objects/0/colour: unknown key"},
        {R"({"objects": [{"id": "x"}]})", "/objects/0: an object needs a \"name\""},
        {R"({"objects": [{"name": "A", "layer": 40}]})", "/objects/0/layer: expected a layer"},
        // Places of values read past a quick type check: each message names its own key.
        {R"({"objects": [{"name": 7}]})", "/objects/0/name: expected a string, found"},
        {R"({"objects": [{"name": "A", "active": 1}]})",
         "/objects/0/active: expected true or false, found"},
        {R"({"objects": [{"name": "A", "id": false}]})", "/objects/0/id: expected a string"},
        {R"({"objects": [{"name": "A", "position": [0, "up", 0]}]})",
         "/objects/0/position/1: expected a number, found the string \"up\""},
        {R"({"objects": [{"name": "A", "scale": [1, 1, 1e300]}]})",
         "/objects/0/scale/2: expected a number within float range"},
        {R"({"objects": [{"name": "A", "rotation": [0, 90]}]})",
         "/objects/0/rotation: expected a list of 3 to 4 numbers"},
        {R"({"objects": [{"name": "A", "components": [{"type": 3}]}]})",
         "/objects/0/components/0/type: expected a string"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Sample", "enabled": "no"}]}]})",
         "/objects/0/components/0/enabled: expected true or false"},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [
            {"type": "Sample", "fields": {"count": 1.5}}]}]}]})",
         "/objects/0/children/0/components/0/fields/count: expected a whole number"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Sample",
            "fields": {"peer": {"ref": "b"}}}]}, {"name": "B", "id": "b"}]})",
         "fields/peer: object \"B\" has no Sample"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Sample",
            "fields": {"onPoke": [{"target": {"ref": "s"}, "operation": "Jump"}]}},
            {"type": "Sample", "id": "s"}]}]})",
         "onPoke/0/operation: Sample has no operation \"Jump\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Sample", "id": "s",
            "fields": {"onPoke": [{"target": {"ref": "s"}, "operation": "Say", "argument": 3}]}}]}]})",
         "onPoke/0/argument: operation \"Say\" takes a string, given a whole number"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Sample",
            "fields": {"tint": "red"}}]}]})",
         "fields/tint: expected a colour"},
        {R"({"objects": [{"name": "A", "template": "templates/missing.json"}]})",
         "templates/missing.json: cannot be opened"},
        {R"({"objects": [{"name": "A", "template": "../../etc/passwd"}]})",
         "leaves the content folder"},
        {R"({"objects": [ {"name": "A"}, ]})", "scenes/bad.json: not valid JSON"},
        {R"([1, 2])", "scenes/bad.json: /: expected a JSON object"},
    };
    for (const Case& test : cases) {
        // Every case overwrites the same file, which is why the file name can be checked with one
        // fixed string below.
        write("scenes/bad.json", test.scene);
        // A second load of the same text says the same: nothing of a failed walk is kept.
        for (int attempt = 0; attempt < 2; ++attempt) {
            ::testing::internal::CaptureStderr();
            // The error goes to stderr as well as to lastError, and each attempt has its own
            // capture, so the second load must print its message too.
            EXPECT_FALSE(loadScene("scenes/bad.json")) << test.scene;
            // The capture has to be closed before the next attempt opens one, since googletest
            // allows a single stderr capture at a time.
            const std::string printed = ::testing::internal::GetCapturedStderr();
            EXPECT_NE(lastError().find(test.expected), std::string::npos)
                << "expected \"" << test.expected << "\" in \"" << lastError() << "\"";
            EXPECT_NE(lastError().find("scenes/bad.json"), std::string::npos) << lastError();
            // This wording is looked for in the printed text alone, not in lastError.
            EXPECT_NE(printed.find("does not start"), std::string::npos);
        }
    }
}

// The second text reuses the path of the scene that is already running, and its name is a number,
// which the loader refuses. Finding "Keep" afterwards shows that the old scene was not torn down
// before the new one proved good.
TEST_F(LoaderTest, FailedLoadKeepsThePreviousScene) {
    write("scenes/good.json", R"({"objects": [{"name": "Keep"}]})");
    ASSERT_TRUE(loadScene("scenes/good.json"));
    write("scenes/good.json", R"({"objects": [{"name": 5}]})");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(loadScene("scenes/good.json"));
    ::testing::internal::GetCapturedStderr();
    EXPECT_NE(find("Keep"), nullptr);
}

// Keys become steps of a message's JSON path, "~" and "/" escaped so the path reads back.
TEST(PointerStep, EscapesTildeAndSlash) {
    // "~/x~1" shows why the tilde needs its own escape: "~" becomes "~0", "/" becomes "~1", "x"
    // stays, and the literal "~1" becomes "~01", giving "/~0~1x~01". Without that, a key holding
    // "~1" would read back as a slash. An empty key still makes a step, a lone "/".
    const struct {
        const char* key;
        const char* step;
    } cases[] = {
        {"", "/"},    {"count", "/count"},    {"FrontSeat/Cushion", "/FrontSeat~1Cushion"},
        {"~", "/~0"}, {"~/x~1", "/~0~1x~01"}, {"//", "/~1~1"},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(pointerStep(test.key), test.step) << test.key;
    }
}

// Later loads of an unchanged file skip what the first one checked; an edit is checked afresh.
TEST_F(LoaderTest, EditedSceneFileIsCheckedAgain) {
    const std::string good = R"({"objects": [{"name": "A", "components": [{"type": "Sample"}]}]})";
    const struct {
        const char* scene;
        const char* expected;
    } cases[] = {
        {R"({"objects": [{"name": "A", "colour": 1}]})", "/objects/0/colour: unknown key"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Sample", "size": 2}]}]})",
         "/objects/0/components/0/size: unknown key of a component"},
    };
    for (const auto& test : cases) {
        // Writing the good text again at the start of each pass also checks that a file refused in
        // the pass before loads once it is put right.
        write("scenes/edited.json", good);
        ASSERT_TRUE(loadScene("scenes/edited.json")) << lastError();
        // The second load is the one that meets an unchanged file. Without it the edit below would
        // follow a first load only, and a check wrongly skipped later on could go unnoticed.
        ASSERT_TRUE(loadScene("scenes/edited.json")) << lastError();
        write("scenes/edited.json", test.scene);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(loadScene("scenes/edited.json")) << test.scene;
        ::testing::internal::GetCapturedStderr();
        EXPECT_NE(lastError().find(test.expected), std::string::npos) << lastError();
    }
}

TEST_F(LoaderTest, BindingsCallOperationsWithTheirArguments) {
    write("scenes/test.json", R"({"objects": [{"name": "A", "components": [
        {"type": "Sample", "id": "s", "fields": {"onPoke": [
            {"target": {"ref": "s"}, "operation": "Poke"},
            {"target": {"ref": "s"}, "operation": "Say", "argument": "hi"},
            {"target": {"ref": "b"}, "operation": "Add", "argument": 10}]}}]},
        {"name": "B", "id": "b", "components": [{"type": "Sample"}]}]})");
    ASSERT_TRUE(loadScene("scenes/test.json")) << lastError();
    auto* a = find("A")->getComponent<Sample>();
    auto* b = find("B")->getComponent<Sample>();
    // Each operation leaves its own trace: Poke adds one to pokes, Say stores its word, Add adds
    // its argument to pokes. The first two target a, so it ends with 1 and "hi"; the third targets
    // b, which goes from 0 to 10.
    invokeAll(a->onPoke, engine.registry);
    EXPECT_EQ(a->pokes, 1);
    EXPECT_EQ(a->lastWord, "hi");
    EXPECT_EQ(b->pokes, 10) << "an object reference binds to its component with the operation";
}

TEST_F(LoaderTest, EnableBindingRunsEachTimeItsObjectIsEnabled) {
    write("scenes/test.json", R"({"objects": [
        {"name": "Counter", "components": [{"type": "Sample", "id": "counter"}]},
        {"name": "Panel", "active": false, "components": [{"type": "EnableBinding",
            "fields": {"onEnabled": [{"target": {"ref": "counter"}, "operation": "Poke"}]}}]}]})");
    ASSERT_TRUE(loadScene("scenes/test.json")) << lastError();
    auto* counter = find("Counter")->getComponent<Sample>();
    // Panel starts inactive, so loading the scene alone must not run its binding.
    EXPECT_EQ(counter->pokes, 0);
    find("Panel")->setActive(true);
    find("Panel")->setActive(false);
    find("Panel")->setActive(true);
    // Of the three calls two enable the panel and one disables it, so a count of 3 would mean that
    // disabling runs the binding too.
    EXPECT_EQ(counter->pokes, 2);
}

TEST_F(LoaderTest, AsynchronousLoadReportsProgressThenSwitches) {
    std::string objects;
    // The size follows the loader's own step constant, so the load still needs several steps if
    // that constant is changed.
    for (int index = 0; index < 4 * ContentLoader::objectsPerStep; ++index) {
        // The comma goes before each object but the first, because JSON allows none after the
        // last.
        objects += std::string(index ? "," : "") + R"({"name": "O)" + std::to_string(index) +
                   R"(", "components": [{"type": "Sample"}]})";
    }
    write("scenes/big.json", "{\"objects\": [" + objects + "]}");
    write("scenes/first.json", R"({"objects": [{"name": "First"}]})");
    engine.runtime.scenes().setBuildList(
        {SceneEntry{"First", "scenes/first.json"}, SceneEntry{"Big", "scenes/big.json"}});
    // Loads by position in the build list: 0 is "First". The asynchronous load below goes by name
    // instead.
    ASSERT_TRUE(engine.runtime.scenes().loadNow(0));
    auto operation = engine.runtime.scenes().loadSceneAsync("Big");
    std::vector<float> progress;
    // The limit of 20 frames turns a load that never finishes into a failed assertion rather than
    // a test that hangs.
    for (int frame = 0; frame < 20 && !operation->isDone(); ++frame) {
        engine.runtime.runFrame(1.0f / 30.0f);
        // Progress is read after the frame has run, so the last entry comes from the frame in
        // which the load finished.
        progress.push_back(operation->progress());
    }
    ASSERT_TRUE(operation->isDone());
    EXPECT_GT(progress.size(), 3u) << "the work spreads over several frames";
    // Stops one entry short, both to have a next value to compare with and to leave the last one
    // out of the 0.9 limit. Until the switch progress may rise or stand still but not pass 0.9;
    // the final entry then reads 1.
    for (std::size_t index = 0; index + 1 < progress.size(); ++index) {
        EXPECT_LE(progress[index], 0.9f);
        EXPECT_LE(progress[index], progress[index + 1]);
    }
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    EXPECT_EQ(engine.runtime.scenes().activeScene()->name(), "Big");
    // The history lists scenes in the order they became active, whichever way they were loaded.
    EXPECT_EQ(engine.runtime.scenes().loadHistory(), (std::vector<std::string>{"First", "Big"}));
}

TEST_F(LoaderTest, BuildListNamesScenes) {
    write("build.json", R"({"scenes": [{"name": "Game", "file": "scenes/game.json"}]})");
    engine.useBuildList();
    EXPECT_EQ(engine.runtime.scenes().buildIndexOf("Game"), 0);
    // An entry without a file is refused by an exception straight from useBuildList, where
    // loadScene reports bad content by returning false.
    write("build.json", R"({"scenes": [{"name": "Game"}]})");
    EXPECT_THROW(engine.useBuildList(), ContentError);
}

}  // namespace
}  // namespace wakeline::testing
