/*
 * Loads scenes that place copies of template files and checks what comes out: the objects and
 * their fields, the wording of errors, and the number of frames an asynchronous load takes.
 * Templates and scenes are written as text into the fixture's scratch folder, loaded through the
 * scene manager and looked up by path in the active scene. The override tests share the boat and
 * seat templates, while the pacing and reload tests write their own files. Those reload a scene
 * within one engine, so the order of writes and loads matters.
 */
#include <gtest/gtest.h>

#include "engine/content/content_loader.h"
#include "tests/engine/content/content_fixture.h"

namespace wakeline::testing {
namespace {

using InstanceTest = ContentFixture;

// The components of one type on an object, in their order.
std::vector<Sample*> samplesOf(GameObject& object) {
    std::vector<Sample*> found;
    for (const auto& component : object.components()) {
        // The cast also matches any class derived from Sample. Order is kept, so found[1] on a
        // boat is the component an override calls Sample[1].
        if (auto* sample = dynamic_cast<Sample*>(component.get())) {
            found.push_back(sample);
        }
    }
    return found;
}

// A boat template holding a nested seat instance; the scene overrides both levels.
class InstanceOverrides : public InstanceTest {
  protected:
    InstanceOverrides() {
        // The cushion's Sample has no id of its own, so overrides reach it by object path and type
        // name.
        write("templates/seat.json", R"({"object": {"name": "Seat", "id": "seat",
            "components": [{"type": "Sample", "id": "seatSample", "fields": {"count": 1}}],
            "children": [{"name": "Cushion", "id": "cushion", "components": [
                {"type": "Sample", "fields": {"label": "soft"}}]}]}})");
        // Two Samples on the root and two children named Oar make a bare name ambiguous, so
        // overrides have to say Sample[1] or Oar[1]. The hull refers to the mast by the template's
        // own id, which each copy has to turn into a reference to its own mast.
        write("templates/boat.json", R"({"object": {"name": "Boat", "id": "boat",
            "components": [
                {"type": "Sample", "id": "hull", "fields": {"count": 10, "target": {"ref": "mast"}}},
                {"type": "Sample", "fields": {"count": 20}}],
            "children": [
                {"name": "Mast", "id": "mast", "layer": 2, "position": [0, 5, 0]},
                {"name": "Oar", "components": [{"type": "Sample", "fields": {"count": 1}}]},
                {"name": "Oar", "components": [{"type": "Sample", "fields": {"count": 2}}]},
                {"template": "templates/seat.json", "id": "front", "name": "FrontSeat",
                 "overrides": {"Cushion": {"components": {"Sample": {"fields": {
                     "label": "firm"}}}}}}]}})");
    }
};

TEST_F(InstanceOverrides, FieldsPlacementReferencesAndAdditionsAtEveryDepth) {
    // An id inside a template is reached through the ids of the instances around it:
    // red.front.cushion goes from the boat to its seat instance to the cushion. Ids written in the
    // scene itself, such as flag and rightOar, need no prefix even though they sit inside the
    // boat. The empty path stands for the instance's root, and Sample[1] counts from 0, so it is
    // the component with count 20.
    write("scenes/test.json", R"({"objects": [
        {"name": "Dock", "id": "dock"},
        {"template": "templates/boat.json", "id": "red", "name": "RedBoat",
         "position": [3, 0, 0],
         "overrides": {
            "": {"components": {"Sample[1]": {"fields": {"count": 21}}}},
            "Mast": {"name": "TallMast", "active": false, "layer": 4, "position": [0, 9, 0],
                     "addChildren": [{"name": "Flag", "id": "flag", "components": [
                         {"type": "Sample", "fields": {"target": {"ref": "red.front.cushion"}}}]}]},
            "Oar[1]": {"components": {"Sample": {"id": "rightOar", "enabled": false,
                                                 "fields": {"count": 7}}}},
            "FrontSeat/Cushion": {"components": {"Sample": {"fields": {
                "target": {"ref": "dock"}, "peer": {"ref": "red.hull"},
                "items": [{"ref": "flag"}, {"ref": "red.mast"}]}}},
                "addComponents": [{"type": "DerivedSample", "fields": {"extra": 3}}]}},
         "addComponents": [{"type": "Sample", "fields": {"peer": {"ref": "rightOar"}}}],
         "addChildren": [{"template": "templates/seat.json", "name": "BackSeat"}]},
        {"template": "templates/boat.json"}]})");
    ASSERT_TRUE(loadScene("scenes/test.json")) << lastError();

    GameObject* boat = find("RedBoat");
    ASSERT_NE(boat, nullptr);
    EXPECT_TRUE(boat->activeInHierarchy());
    EXPECT_EQ(boat->transform().localPosition(), (Vector3{3, 0, 0}));
    std::vector<Sample*> hull = samplesOf(*boat);
    // The added component comes after the template's own, which makes hull[2] the one that refers
    // to rightOar below.
    ASSERT_EQ(hull.size(), 3u) << "two from the template, one added";
    EXPECT_EQ(hull[0]->count, 10) << "not overridden";
    EXPECT_EQ(hull[1]->count, 21);

    GameObject* mast = find("RedBoat/TallMast");
    ASSERT_NE(mast, nullptr) << "the override renamed the mast";
    EXPECT_FALSE(mast->activeSelf());
    EXPECT_EQ(mast->layer(), 4);
    EXPECT_EQ(mast->transform().localPosition(), (Vector3{0, 9, 0}));
    EXPECT_EQ(hull[0]->target.get(), mast) << "the template's own reference, re-pointed";

    // Both oars have the path RedBoat/Oar, so the second is taken by position: the mast is child 0
    // and the oars are 1 and 2.
    GameObject* rightOar =
        boat->transform().child(2) ? &boat->transform().child(2)->gameObject() : nullptr;
    ASSERT_NE(rightOar, nullptr);
    Sample* oarSample = rightOar->getComponent<Sample>();
    EXPECT_EQ(oarSample->count, 7);
    EXPECT_FALSE(oarSample->enabled());
    EXPECT_EQ(boat->transform().child(1)->gameObject().getComponent<Sample>()->count, 1);
    EXPECT_EQ(hull[2]->peer.get(), oarSample) << "an id given by an override";

    GameObject* cushion = find("RedBoat/FrontSeat/Cushion");
    ASSERT_NE(cushion, nullptr);
    Sample* cushionSample = samplesOf(*cushion)[0];
    // The boat template turned soft into firm; the scene's override of the same component names
    // other fields and must leave label alone.
    EXPECT_EQ(cushionSample->label, "firm") << "the nested template's own override stays";
    EXPECT_EQ(cushionSample->target.get(), find("Dock")) << "a reference out of the instance";
    EXPECT_EQ(cushionSample->peer.get(), hull[0]) << "a reference into the instance";
    ASSERT_EQ(cushionSample->items.size(), 2u);
    // Flag and cushion refer to each other, so neither order of building them has both targets
    // ready: the references can be resolved only once both objects exist.
    EXPECT_EQ(cushionSample->items[0].get(), find("RedBoat/TallMast/Flag"));
    EXPECT_EQ(cushionSample->items[1].get(), mast);
    ASSERT_NE(cushion->getComponent<DerivedSample>(), nullptr);
    EXPECT_FLOAT_EQ(cushion->getComponent<DerivedSample>()->extra, 3.0f);

    GameObject* flag = find("RedBoat/TallMast/Flag");
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->getComponent<Sample>()->target.get(), cushion) << "a nested instance's id";
    // The flag has no active setting of its own; activeInHierarchy also takes its parents into
    // account.
    EXPECT_FALSE(flag->activeInHierarchy()) << "under the mast the override switched off";
    ASSERT_NE(find("RedBoat/BackSeat/Cushion"), nullptr);
    // The back seat is copied straight from the seat template, so the boat's firm override does
    // not apply to it.
    EXPECT_EQ(samplesOf(*find("RedBoat/BackSeat/Cushion"))[0]->label, "soft");

    // The plain copy shows the template as written: overrides touch only their instance.
    GameObject* plain = find("Boat");
    // Its scene entry gives no name, so it goes by the template's name, Boat.
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(samplesOf(*plain).size(), 2u);
    EXPECT_EQ(samplesOf(*plain)[1]->count, 20);
    ASSERT_NE(find("Boat/Mast"), nullptr);
    EXPECT_TRUE(find("Boat/Mast")->activeInHierarchy());
    // The reference to dock was given to the red boat's cushion only, so here target stays null.
    EXPECT_EQ(samplesOf(*find("Boat/FrontSeat/Cushion"))[0]->target.get(), nullptr);
}

TEST_F(InstanceOverrides, BadOverridesNameFileJsonPathAndCause) {
    struct Case {
        const char* instance;
        const char* expected;
    };
    // The expected paths are JSON pointers. The empty child path leaves an empty part, hence the
    // double slash in overrides//components, and a slash within a key is written ~1, so
    // FrontSeat/Pillow becomes FrontSeat~1Pillow. boat.sail names nothing, while boat.mast is
    // found but refused, because peer takes a Sample and the mast has none. In the last case the
    // instance and the override of its root claim the same id.
    const Case cases[] = {
        {R"("overrides": {"": {"components": {"Sample": {"fields": {"count": 1}}}}})",
         "/objects/0/overrides//components/Sample: \"Boat\" has 2 components \"Sample\"; say which "
         "with Sample[0] "
         "to Sample[1]"},
        {R"("overrides": {"": {"components": {"Sample[2]": {"fields": {"count": 1}}}}})",
         "/objects/0/overrides//components/Sample[2]: \"Boat\" has only 2 components"},
        {R"("overrides": {"Mast": {"components": {"Sample": {"fields": {}}}}})",
         "/objects/0/overrides/Mast/components/Sample: \"Mast\" has no component \"Sample\""},
        {R"("overrides": {"Oar[0]": {"components": {"Sample": {"fields": {"sped": 1}}}}})",
         "/objects/0/overrides/Oar[0]/components/Sample/fields/sped: Sample has no field "
         "\"sped\""},
        {R"("overrides": {"Oar[0]": {"components": {"Sample": {"fields": {"count": "x"}}}}})",
         "/objects/0/overrides/Oar[0]/components/Sample/fields/count: expected a whole number"},
        {R"("overrides": {"Sail": {"active": false}})",
         "/objects/0/overrides/Sail: the instance has no child \"Sail\""},
        {R"("overrides": {"FrontSeat/Pillow": {"active": false}})",
         "/objects/0/overrides/FrontSeat~1Pillow: \"FrontSeat\" has no child \"Pillow\""},
        {R"("overrides": {"Oar": {"active": false}})",
         "/objects/0/overrides/Oar: the instance has 2 children \"Oar\"; say which with Oar[0]"},
        {R"("overrides": {"Oar[x]": {"active": false}})",
         "/objects/0/overrides/Oar[x]: \"Oar[x]\" is not a child name or Name[index]"},
        {R"("overrides": {"Mast": {"colour": 1}})",
         "/objects/0/overrides/Mast/colour: unknown key of an override"},
        {R"("overrides": {"Mast": {"components": {"Nope": {}}}})",
         "/objects/0/overrides/Mast/components/Nope: \"Mast\" has no component \"Nope\""},
        {R"("overrides": {"Oar[0]": {"components": {"Sample": {"type": "Sample"}}}})",
         "/objects/0/overrides/Oar[0]/components/Sample/type: unknown key of a component "
         "override"},
        {R"("overrides": {"Mast": true})", "/objects/0/overrides/Mast: expected an override"},
        {R"("overrides": [])", "/objects/0/overrides: expected an object of child paths"},
        {R"("overrides": {"Mast": {"addChildren": {}}})",
         "/objects/0/overrides/Mast/addChildren: expected a list of objects"},
        {R"("id": "boat", "overrides": {"Oar[1]": {"components": {"Sample": {"fields": {
            "target": {"ref": "boat.sail"}}}}}})",
         "/objects/0/overrides/Oar[1]/components/Sample/fields/target: no object or component "
         "has the id \"boat.sail\""},
        {R"("id": "boat",
            "addComponents": [{"type": "Sample", "fields": {"peer": {"ref": "boat.mast"}}}])",
         "/objects/0/addComponents/0/fields/peer: object \"Mast\" has no Sample"},
        {R"("components": [])",
         "/objects/0/components: a template instance takes its components from the template; "
         "add more with \"addComponents\""},
        {R"("children": [])", "/objects/0/children: a template instance takes its children"},
        {R"("id": "front", "overrides": {"": {"id": "front"}})",
         "/objects/0/overrides//id: the id \"front\" is used twice"},
    };
    for (const Case& test : cases) {
        // Each case reuses one file name, so the test depends on a load noticing that the file has
        // changed since the last one. The case text becomes the remaining keys of the scene's only
        // object, which is why the paths start with /objects/0.
        write("scenes/bad.json",
              std::string(R"({"objects": [{"template": "templates/boat.json", )") + test.instance +
                  "}]}");
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(loadScene("scenes/bad.json")) << test.instance;
        ::testing::internal::GetCapturedStderr();
        EXPECT_NE(lastError().find(std::string("scenes/bad.json: ") + test.expected),
                  std::string::npos)
            << "expected \"" << test.expected << "\" in \"" << lastError() << "\"";
    }

    // Keys only an instance takes are refused on a plain object.
    write("scenes/bad.json", R"({"objects": [{"name": "A", "overrides": {}}]})");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(loadScene("scenes/bad.json"));
    ::testing::internal::GetCapturedStderr();
    EXPECT_NE(lastError().find("/objects/0/overrides: only a template instance takes"),
              std::string::npos)
        << lastError();
}

// A bad override inside a template names the template file, and the scene using it says where.
TEST_F(InstanceOverrides, BadOverrideInsideATemplateNamesTheTemplate) {
    write("templates/raft.json", R"({"object": {"name": "Raft", "children": [
        {"template": "templates/seat.json", "overrides": {"Cushion": {"components": {
            "Sample": {"fields": {"colour": 1}}}}}}]}})");
    write("scenes/test.json", R"({"objects": [{"template": "templates/raft.json"}]})");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(loadScene("scenes/test.json"));
    ::testing::internal::GetCapturedStderr();
    // Two locations follow one another: the template key in the scene, then the place in the
    // template file, whose pointer begins with /object because a template holds one object and not
    // a list.
    EXPECT_NE(lastError().find("scenes/test.json: /objects/0/template: templates/raft.json: "
                               "/object/children/0/overrides/Cushion/components/Sample/fields/"
                               "colour: Sample has no field \"colour\""),
              std::string::npos)
        << lastError();
}

// Child paths name the template as written, whatever order the overrides are applied in.
TEST_F(InstanceOverrides, PathsNameTheTemplateBeforeRenames) {
    // The rename of FrontSeat comes first both as written and in key order, so the second path
    // would find nothing if it were looked up after the first had been applied.
    write("scenes/test.json", R"({"objects": [{"template": "templates/boat.json", "overrides": {
        "FrontSeat": {"name": "Bench"},
        "FrontSeat/Cushion": {"name": "Pad"}}}]})");
    ASSERT_TRUE(loadScene("scenes/test.json")) << lastError();
    EXPECT_NE(find("Boat/Bench/Pad"), nullptr);
}

// A load lasts as many frames as it has objects, whether they are written out or copied from a
// template, so moving content into templates does not change how a run unfolds.
TEST_F(InstanceTest, AsynchronousLoadPacesCopiesLikeWrittenObjects) {
    std::string children;
    // Three steps' worth of buoys, with Fleet and Last on top, so the load cannot finish in one
    // step.
    for (int index = 0; index < 3 * ContentLoader::objectsPerStep; ++index) {
        children +=
            std::string(index ? "," : "") + R"({"name": "Buoy)" + std::to_string(index) + R"("})";
    }
    // The same text serves as the template's object and as a written scene object, so the two
    // scenes differ only in where the objects come from.
    const std::string fleet = R"({"name": "Fleet", "children": [)" + children + "]}";
    write("templates/fleet.json", R"({"object": )" + fleet + "}");
    write("scenes/copied.json",
          R"({"objects": [{"template": "templates/fleet.json"}, {"name": "Last"}]})");
    write("scenes/written.json", R"({"objects": [)" + fleet + R"(, {"name": "Last"}]})");
    write("scenes/first.json", R"({"objects": [{"name": "First"}]})");
    engine.runtime.scenes().setBuildList({SceneEntry{"First", "scenes/first.json"},
                                          SceneEntry{"Copied", "scenes/copied.json"},
                                          SceneEntry{"Written", "scenes/written.json"}});
    ASSERT_TRUE(engine.runtime.scenes().loadNow(0));
    auto framesToLoad = [&](const std::string& name) {
        auto operation = engine.runtime.scenes().loadSceneAsync(name);
        std::vector<float> progress;
        // The limit of 100 frames ends the loop if a load never finishes. The length of the vector
        // is the number of frames taken.
        while (!operation->isDone() && progress.size() < 100) {
            engine.runtime.runFrame(1.0f / 30.0f);
            progress.push_back(operation->progress());
        }
        return progress;
    };
    const std::vector<float> written = framesToLoad("Written");
    const std::vector<float> copied = framesToLoad("Copied");
    EXPECT_GT(written.size(), 4u) << "the work spreads over several frames";
    EXPECT_EQ(copied, written) << "the same frames, the same progress";
    ASSERT_NE(find("Fleet/Buoy0"), nullptr);
    EXPECT_NE(find("Last"), nullptr);
}

// A scene file is parsed once per run, yet an edit made while the program runs shows on the next
// load.
TEST_F(InstanceTest, EditedSceneFileShowsOnTheNextLoad) {
    write("scenes/test.json", R"({"objects": [{"name": "Before"}]})");
    ASSERT_TRUE(loadScene("scenes/test.json")) << lastError();
    // The second load finds the file unchanged, so a kept parse can be in use before the edit.
    ASSERT_TRUE(loadScene("scenes/test.json")) << lastError();
    EXPECT_NE(find("Before"), nullptr);
    write("scenes/test.json", R"({"objects": [{"name": "After"}]})");
    ASSERT_TRUE(loadScene("scenes/test.json")) << lastError();
    EXPECT_NE(find("After"), nullptr);
    EXPECT_EQ(find("Before"), nullptr);
}

// A scene file is walked into its objects once, and every later load builds from that walk:
// the same frames and progress each time. Once the template store is emptied and a template
// edited, the next load copies the new template and is paced by its new size.
TEST_F(InstanceTest, KeptWalkOfASceneFollowsItsTemplates) {
    // Rewrites the template with the given number of buoys, numbered from 0; the scene file that
    // uses it is written once and stays as it is.
    auto fleet = [&](int buoys) {
        std::string children;
        for (int index = 0; index < buoys; ++index) {
            children += std::string(index ? "," : "") + R"({"name": "Buoy)" +
                        std::to_string(index) + R"("})";
        }
        write("templates/fleet.json",
              R"({"object": {"name": "Fleet", "children": [)" + children + "]}}");
    };
    fleet(3 * ContentLoader::objectsPerStep);
    write("scenes/copied.json",
          R"({"objects": [{"template": "templates/fleet.json"}, {"name": "Last"}]})");
    write("scenes/first.json", R"({"objects": [{"name": "First"}]})");
    SceneManager& scenes = engine.runtime.scenes();
    scenes.setBuildList(
        {SceneEntry{"First", "scenes/first.json"}, SceneEntry{"Copied", "scenes/copied.json"}});
    auto framesToLoad = [&] {
        auto operation = scenes.loadSceneAsync("Copied");
        std::vector<float> progress;
        while (!operation->isDone() && progress.size() < 100) {
            engine.runtime.runFrame(1.0f / 30.0f);
            progress.push_back(operation->progress());
        }
        return progress;
    };
    ASSERT_TRUE(scenes.loadNow(0));
    const std::vector<float> first = framesToLoad();
    EXPECT_GT(first.size(), 4u);
    EXPECT_EQ(framesToLoad(), first) << "a load from the kept walk unfolds the same";
    // Buoy100 exists only if objectsPerStep is at least 34, since 3 * 34 gives buoys 0 to 101.
    EXPECT_NE(find("Fleet/Buoy100"), nullptr);

    // Emptying the template store is what lets the next load take up the edited template. The
    // scene file does not change, so its kept walk has to follow the new size.
    scenes.unloadAll();
    fleet(2);
    ASSERT_TRUE(scenes.loadNow(0));
    const std::vector<float> smaller = framesToLoad();
    EXPECT_LT(smaller.size(), first.size()) << "paced by the template as it is now";
    EXPECT_NE(find("Fleet/Buoy1"), nullptr);
    // Two buoys are numbered 0 and 1, so a Buoy2 could only come from the larger template.
    EXPECT_EQ(find("Fleet/Buoy2"), nullptr);
    EXPECT_NE(find("Last"), nullptr);
}

}  // namespace
}  // namespace wakeline::testing
