/*
 * Follows templates from JSON to running copies: loadTemplate, or a template named in a scene,
 * yields an inactive original, and instantiate or copyObject turns it into a live tree. Most
 * checks compare addresses rather than values, because a reference into the copied tree must land
 * on the copy's own part while one that leads outside must stay as it was. Tests that call
 * loadTemplate and then copy load an empty scene first, which gives the copies a place to live.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/reflect/instantiate.h"
#include "tests/engine/content/content_fixture.h"

namespace wakeline::testing {
namespace {

using TemplateTest = ContentFixture;

TEST_F(TemplateTest, CopiesRepointInternalReferencesAndKeepOutwardOnes) {
    write("scenes/test.json", R"({"objects": [
        {"name": "Outside", "id": "outside"},
        {"name": "Holder", "components": [{"type": "Sample", "fields": {
            "target": {"template": "templates/thing.json"}}}]}]})");
    write("templates/thing.json", R"({"object": {"name": "Thing", "id": "thing",
        "position": [0, 1, 0], "components": [{"type": "Sample", "fields": {
            "target": {"ref": "part"}, "peer": {"ref": "partSample"}, "count": 42,
            "items": [{"ref": "thing"}]}}],
        "children": [{"name": "Part", "id": "part", "components": [
            {"type": "Sample", "id": "partSample"}]}]}})");
    // Loading the scene also loads the template its field names, so both files have to be written
    // by now.
    ASSERT_TRUE(loadScene("scenes/test.json")) << lastError();
    // A field that names a template holds the original itself, not a copy of it.
    GameObject& original = *find("Holder")->getComponent<Sample>()->target;
    EXPECT_FALSE(original.activeInHierarchy()) << "templates never run";

    GameObject& copy = instantiate(original, Vector3{5, 0, 0}, Quaternion::identity());
    // The copy must come out active even though the original it was made from is not.
    EXPECT_TRUE(copy.activeInHierarchy());
    auto* sample = copy.getComponent<Sample>();
    EXPECT_EQ(sample->count, 42);
    // Compared by address with the copy's own first child: a handle still pointing at the
    // original's Part would hold an equal looking object and yet be wrong.
    EXPECT_EQ(sample->target.get(), &copy.transform().child(0)->gameObject());
    EXPECT_EQ(sample->peer.get(), copy.transform().child(0)->gameObject().getComponent<Sample>());
    EXPECT_EQ(sample->items[0].get(), &copy);
    // The position passed in replaces the template's own (0, 1, 0). Were the two added, the result
    // would be (5, 1, 0).
    EXPECT_EQ(copy.transform().position(), (Vector3{5, 0, 0}));
    EXPECT_EQ(&copy.scene(), engine.runtime.scenes().activeScene());

    // An object of the live scene used as a template: outward references stay.
    auto* holder = find("Holder")->getComponent<Sample>();
    holder->anchor = Handle<Transform>(&find("Outside")->transform());
    // Only Holder's tree is copied. Both Outside and the template lie beyond it, so the new Sample
    // shares them with the first one.
    GameObject& second = instantiate(holder->gameObject(), nullptr);
    EXPECT_EQ(second.getComponent<Sample>()->anchor.get(), &find("Outside")->transform());
    EXPECT_EQ(second.getComponent<Sample>()->target.get(), &original);
}

// A tree several levels deep, with siblings, several components on one object, a disabled
// behaviour and an inactive child: the copy mirrors each object in order, and every reference
// into the tree (to an object, a transform, the second of two components) lands on the copy's
// counterpart at the same place.
TEST_F(TemplateTest, DeepCopiesMirrorEveryObjectComponentAndReference) {
    // Two of the references are the hard ones: "second" is the later of two Samples on Leaf, and
    // that component also refers to itself.
    write("templates/tree.json", R"({"object": {"name": "Root", "id": "root", "components": [
            {"type": "Sample", "fields": {"target": {"ref": "leaf"}, "anchor": {"ref": "mid"},
                                          "peer": {"ref": "second"},
                                          "items": [{"ref": "root"}, {"ref": "quiet"}]}}],
        "children": [
            {"name": "Mid", "id": "mid", "layer": 4, "position": [0, 2, 0], "children": [
                {"name": "Leaf", "id": "leaf", "scale": [2, 2, 2], "components": [
                    {"type": "Sample", "fields": {"count": 1}},
                    {"type": "Sample", "id": "second", "enabled": false,
                     "fields": {"count": 2, "peer": {"ref": "second"}}}]}]},
            {"name": "Quiet", "id": "quiet", "active": false, "components": [
                {"type": "DerivedSample", "fields": {"extra": 7}}]}]}})");
    // The copy lands in this scene, and the paths below are looked up in it.
    Scene& scene = engine.runtime.scenes().loadEmpty("Live");
    const GameObject& original = engine.loader.loadTemplate("templates/tree.json");
    GameObject& copy = instantiate(original, nullptr);
    ASSERT_EQ(&copy.scene(), &scene);

    struct Place {
        const char* path;
        // Counts the transform as well: Mid lists no components in the JSON and still has 1, while
        // Leaf has its two Samples and so 3.
        std::size_t components;
        bool activeSelf;
        int layer;
    };
    for (const Place& place :
         {Place{"Root", 2, true, 0}, Place{"Root/Mid", 1, true, 4},
          Place{"Root/Mid/Leaf", 3, true, 0}, Place{"Root/Quiet", 2, false, 0}}) {
        SCOPED_TRACE(place.path);
        GameObject* object = scene.findByPath(place.path);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->components().size(), place.components);
        EXPECT_EQ(object->activeSelf(), place.activeSelf);
        // A layer belongs to its object alone: Mid is on 4, yet its child Leaf stays on 0.
        EXPECT_EQ(object->layer(), place.layer);
    }
    GameObject& leaf = *scene.findByPath("Root/Mid/Leaf");
    EXPECT_EQ(leaf.transform().localScale(), (Vector3{2, 2, 2}));
    // A world position: Leaf sets none of its own, so Mid's (0, 2, 0) is what remains. The line
    // above reads the local scale instead.
    EXPECT_EQ(leaf.transform().position(), (Vector3{0, 2, 0}));
    // The components come back in file order, so the counts 1 and 2 tell which is which.
    const std::vector<Sample*> leafSamples = leaf.getComponents<Sample>();
    ASSERT_EQ(leafSamples.size(), 2u);
    EXPECT_EQ(leafSamples[0]->count, 1);
    EXPECT_TRUE(leafSamples[0]->enabled());
    EXPECT_EQ(leafSamples[1]->count, 2);
    EXPECT_FALSE(leafSamples[1]->enabled());
    EXPECT_EQ(leafSamples[1]->peer.get(), leafSamples[1]) << "a reference to itself";

    const auto& root = *copy.getComponent<Sample>();
    EXPECT_EQ(root.target.get(), &leaf);
    EXPECT_EQ(root.anchor.get(), &scene.findByPath("Root/Mid")->transform());
    // A copy that matched components by type alone would find the first Sample on Leaf here
    // instead of the second.
    EXPECT_EQ(root.peer.get(), leafSamples[1]);
    ASSERT_EQ(root.items.size(), 2u);
    EXPECT_EQ(root.items[0].get(), &copy);
    EXPECT_EQ(root.items[1].get(), scene.findByPath("Root/Quiet"));
    EXPECT_EQ(scene.findByPath("Root/Quiet")->getComponent<DerivedSample>()->extra, 7);
    EXPECT_FALSE(scene.findByPath("Root/Quiet")->activeInHierarchy());
    // Disabling one behaviour on Leaf leaves the object itself active.
    EXPECT_TRUE(leaf.activeInHierarchy());
}

// Names and component types of a tree, depth first, for comparing a copy with its original.
std::string shapeOf(const GameObject& object) {
    // The brackets record the nesting: a child moved from one parent to another changes the text
    // even when names and types stay the same, as in "A(B(C()))" against "A(B()C())" with the
    // types left out.
    std::string shape = object.name() + "(";
    for (const auto& component : object.components()) {
        // typeid on a reference gives the type of the actual object, so a DerivedSample reads
        // differently from a Sample. On the pointer it would give the same type for every
        // component.
        const Component& held = *component;
        shape += readableTypeName(typeid(held)) + " ";
    }
    for (const Transform* child : object.transform().children()) {
        // Children are visited in sibling order, which is what makes a reordering show up in the
        // result.
        shape += shapeOf(child->gameObject());
    }
    return shape + ")";
}

// A plan kept between copies (as the loader keeps one per template) must notice every change
// to its original, or a copy would miss an object or give a component the wrong type.
TEST_F(TemplateTest, AKeptPlanFollowsItsOriginalThroughChanges) {
    write("templates/tree.json", R"({"object": {"name": "Root", "components": [
            {"type": "Sample", "fields": {"target": {"ref": "leaf"}}}],
        "children": [
            {"name": "Mid", "children": [{"name": "Leaf", "id": "leaf"}]},
            {"name": "Quiet", "components": [{"type": "Sample"}]}]}})");
    Scene& scene = engine.runtime.scenes().loadEmpty("Live");
    GameObject& original = engine.loader.loadTemplate("templates/tree.json");
    // Both references are taken before any change. The last change moves Quiet to the front, after
    // which looking up by child index would give the other object.
    GameObject& mid = original.transform().child(0)->gameObject();
    GameObject& quiet = original.transform().child(1)->gameObject();
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    // The changes pile up on one original: the last pass copies a tree with the extra child, the
    // added component and the new order together. "nothing" comes first so that the plan is filled
    // from the unchanged tree before anything is altered.
    const Change changes[] = {
        {"nothing", [] {}},
        {"a child added", [&] { original.scene().createObject("Extra", &mid.transform(), false); }},
        {"a component added", [&] { quiet.addComponent<DerivedSample>(); }},
        {"children reordered", [&] { quiet.transform().setSiblingIndex(0); }},
    };
    // Declared outside the loop on purpose: a new plan in each pass would be built from the
    // current tree and could never be out of date.
    CopyPlan plan;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.make();
        GameObject& copy = copyObject(original, scene, nullptr, engine.registry, plan);
        EXPECT_EQ(shapeOf(copy), shapeOf(original));
        GameObject* leaf = scene.findByPath("Root/Mid/Leaf");
        ASSERT_NE(leaf, nullptr);
        EXPECT_EQ(copy.getComponent<Sample>()->target.get(), leaf) << "repointed into the copy";
        // The copy has to be gone before the next pass. Otherwise "Root/Mid/Leaf" could find the
        // leaf of an earlier copy, and the check on the target would compare against the wrong
        // tree.
        engine.runtime.destroyImmediate(copy);
    }
}

TEST_F(TemplateTest, CopyUnderAParentKeepsLocalPlacementAndComponentCopiesMatch) {
    write("templates/thing.json", R"({"object": {"name": "Thing", "position": [0, 1, 0],
        "components": [{"type": "Sample", "fields": {"label": "copied"}}]}})");
    Scene& scene = engine.runtime.scenes().loadEmpty("Live");
    GameObject& parent = scene.createObject("Parent");
    parent.transform().setLocalPosition({10, 0, 0});
    GameObject& original = engine.loader.loadTemplate("templates/thing.json");
    // Given a component, instantiate copies the whole object that holds it and returns the
    // matching component on the copy.
    Sample& copied = instantiate(*original.getComponent<Sample>(), &parent.transform());
    EXPECT_EQ(copied.label, "copied");
    // No position is passed, so the template's (0, 1, 0) stays local to the new parent at (10, 0,
    // 0), giving (10, 1, 0) in the world.
    EXPECT_EQ(copied.transform().position(), (Vector3{10, 1, 0}));
    EXPECT_EQ(copied.transform().parent(), &parent.transform());
    EXPECT_EQ(&engine.loader.loadTemplate("templates/thing.json"), &original) << "loaded once";
}

TEST_F(TemplateTest, TemplateInstancesInScenesAndSelfContainingTemplates) {
    write("templates/ball.json", R"({"object": {"name": "Ball", "components": [
        {"type": "Sample", "fields": {"count": 9}}]}})");
    // Keys beside "template" override the template's own values for that instance only: the first
    // entry takes a new name and position, while the second keeps the name "Ball" and changes just
    // its active flag.
    write("scenes/test.json", R"({"objects": [
        {"template": "templates/ball.json", "name": "Red", "position": [1, 0, 0]},
        {"template": "templates/ball.json", "active": false}]})");
    ASSERT_TRUE(loadScene("scenes/test.json")) << lastError();
    ASSERT_NE(find("Red"), nullptr);
    EXPECT_EQ(find("Red")->getComponent<Sample>()->count, 9);
    EXPECT_TRUE(find("Red")->activeInHierarchy());
    EXPECT_FALSE(find("Ball")->activeSelf());

    // The field names the very file that is being loaded, so following it without a check would
    // never end. It has to stop with an error.
    write("templates/loop.json", R"({"object": {"name": "Loop", "components": [
        {"type": "Sample", "fields": {"target": {"template": "templates/loop.json"}}}]}})");
    EXPECT_THROW(engine.loader.loadTemplate("templates/loop.json"), ContentError);
}

// Unloading everything empties the template store; the next scene that copies a template must
// load it again rather than copy an object that is gone.
TEST_F(TemplateTest, TemplatesLoadAgainAfterEverythingIsUnloaded) {
    write("templates/ball.json", R"({"object": {"name": "Ball", "components": [
        {"type": "Sample", "fields": {"count": 9}}]}})");
    write("scenes/test.json", R"({"objects": [{"template": "templates/ball.json"}]})");
    ASSERT_TRUE(loadScene("scenes/test.json")) << lastError();
    // The scene file stays unchanged between the two loads, so whatever is remembered about it
    // must not stand in for a template that has since been unloaded.
    engine.runtime.scenes().unloadAll();
    ASSERT_TRUE(loadScene("scenes/test.json")) << lastError();
    ASSERT_NE(find("Ball"), nullptr);
    // The count comes from the template file, since the scene sets no fields, so 9 shows that the
    // template was read again.
    EXPECT_EQ(find("Ball")->getComponent<Sample>()->count, 9);
}

}  // namespace
}  // namespace wakeline::testing
