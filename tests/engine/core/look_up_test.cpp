/*
 * Checks that look-ups which keep an answer still give what the question asked afresh would give.
 * Casts are compared with dynamic_cast, child and component look-ups with a new
 * getComponentInChildren or getComponent, and path look-ups with a new find on the transform. The
 * two look-up tests share one course: build a small hierarchy in its own Runtime, ask once, make
 * the change of one table entry, then ask again. The first question has to come before the change,
 * or there would be no kept answer to go stale.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/child_lookup.h"
#include "engine/core/runtime.h"

namespace wakeline {
namespace {

class Marker : public Behaviour {};
class SpecialMarker final : public Marker {};
// An interface beside the component tree, as widgets that take the pointer have.
class Pressable {
  public:
    virtual ~Pressable() = default;
    int presses = 0;
};
// Both bases are polymorphic and Pressable is the second, so its part lies at an offset inside the
// object and a cast from Component must shift the address.
class PressableMarker final : public Marker, public Pressable {};

// The casts start from Component references, so the answer depends on the object's real type.
// Casting down to SpecialMarker or across to Pressable gives null when the object has no such
// part.
TEST(TypeCastTest, AnswersAsDynamicCastDoes) {
    Runtime runtime;
    GameObject& object = runtime.scenes().loadEmpty("Test").createObject("Object");
    Component& plain = object.addComponent<Marker>();
    Component& special = object.addComponent<SpecialMarker>();
    Component& pressable = object.addComponent<PressableMarker>();
    // Twice each, so that the second answer comes from what the first one kept.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(typeCast<Marker>(&plain), dynamic_cast<Marker*>(&plain));
        EXPECT_EQ(typeCast<SpecialMarker>(&plain), nullptr);
        EXPECT_EQ(typeCast<Marker>(&special), dynamic_cast<Marker*>(&special));
        EXPECT_EQ(typeCast<SpecialMarker>(&special), dynamic_cast<SpecialMarker*>(&special));
        EXPECT_EQ(typeCast<Pressable>(&special), nullptr);
        // The interface sits at another address than the component: the kept offset says where.
        Pressable* viaCast = typeCast<Pressable>(&pressable);
        ASSERT_EQ(viaCast, dynamic_cast<Pressable*>(&pressable));
        ASSERT_NE(static_cast<void*>(viaCast), static_cast<void*>(&pressable));
        // Writing through the cast pointer shows that it reaches the object itself: two rounds add
        // one each, which gives the 2 read after the loop.
        viaCast->presses += 1;
        const Component& asConst = pressable;
        EXPECT_EQ(typeCast<const Pressable>(&asConst), viaCast);
        EXPECT_EQ(typeCast<Component>(&pressable), &pressable);
        EXPECT_EQ(typeCast<Marker>(static_cast<Component*>(nullptr)), nullptr);
    }
    EXPECT_EQ(dynamic_cast<Pressable&>(pressable).presses, 2);
    EXPECT_EQ(object.getComponents<Marker>().size(), 3u);
    EXPECT_EQ(object.getComponent<SpecialMarker>(), &special);
}

// More most-derived types than the kept table first has room for: it grows, and every answer,
// kept before the growth or after, stays that of dynamic_cast.
template <int Number>
class NumberedMarker final : public Marker {};
template <int Number>
class NumberedPlain final : public Component {};

// One object gets 80 components of 80 distinct types. Indices 0 to 39 are Markers and must cast,
// 40 to 79 are plain and must give null, so growth may lose neither a found answer nor a null one.
TEST(TypeCastTest, KeepsItsAnswersForManyTypes) {
    Runtime runtime;
    GameObject& object = runtime.scenes().loadEmpty("Test").createObject("Object");
    std::vector<Component*> components;
    [&]<int... Numbers>(std::integer_sequence<int, Numbers...>) {
        (components.push_back(&object.addComponent<NumberedMarker<Numbers>>()), ...);
        (components.push_back(&object.addComponent<NumberedPlain<Numbers>>()), ...);
    }
    (std::make_integer_sequence<int, 40>{});
    for (int round = 0; round < 2; ++round) {
        for (std::size_t index = 0; index < components.size(); ++index) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", component " << index);
            EXPECT_EQ(typeCast<Marker>(components[index]),
                      dynamic_cast<Marker*>(components[index]));
        }
    }
    EXPECT_EQ(object.getComponents<Marker>().size(), 40u);
}

// A kept look-up must give what a fresh getComponentInChildren (or getComponent) gives after
// every change that can alter it, with inactive objects skipped or included as asked.
TEST(ChildLookupTest, FollowsEveryChangeOfTheHierarchy) {
    struct Objects {
        GameObject& root;
        GameObject& left;
        GameObject& right;
        // Right and its marker are gone after the case that destroys them, so the checks after a
        // change use root and left, which no case destroys.
        Marker& onRight;
    };
    struct Case {
        const char* name;
        std::function<void(Runtime&, Objects&)> change;
    };
    const Case cases[] = {
        {"a marker added earlier in the walk",
         [](Runtime&, Objects& o) { o.left.addComponent<Marker>(); }},
        {"its object deactivated", [](Runtime&, Objects& o) { o.right.setActive(false); }},
        {"its object destroyed", [](Runtime& r, Objects& o) { r.destroyImmediate(o.right); }},
        {"its object moved out",
         [](Runtime&, Objects& o) { o.right.transform().setParent(nullptr); }},
        {"a marked object created earlier in the walk",
         [](Runtime&, Objects& o) {
             GameObject& first = o.root.scene().createObject("First", &o.root.transform());
             first.transform().setSiblingIndex(0);
             first.addComponent<Marker>();
         }},
        {"siblings reordered",
         [](Runtime&, Objects& o) {
             // Left ends up first, active and with a marker, so the answer for root passes from
             // right's marker to left's. In between, right goes ahead while left is inactive, so
             // several kinds of change pile up on one kept answer.
             o.left.addComponent<Marker>();
             o.left.setActive(false);
             o.right.transform().setSiblingIndex(0);
             o.left.setActive(true);
             o.left.transform().setSiblingIndex(0);
         }},
        {"nothing of its own", [](Runtime&, Objects&) {}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        Runtime runtime;
        Scene& scene = runtime.scenes().loadEmpty("Test");
        GameObject& root = scene.createObject("Root");
        GameObject& left = scene.createObject("Left", &root.transform());
        GameObject& right = scene.createObject("Right", &root.transform());
        Objects objects{root, left, right, right.addComponent<Marker>()};
        ChildLookup<Marker> lookup;
        ChildLookup<Marker> includingInactive;
        ComponentLookup<Marker> onLeft;
        // Fills each look-up before the change. What onLeft keeps is that there is no marker, and
        // that too must give way once left gets one.
        ASSERT_EQ(lookup.find(root), &objects.onRight);
        ASSERT_EQ(includingInactive.find(root, true), &objects.onRight);
        ASSERT_EQ(onLeft.find(left), nullptr);
        each.change(runtime, objects);
        EXPECT_EQ(lookup.find(root), root.getComponentInChildren<Marker>());
        // This look-up last answered for root, and that answer must not be given for left.
        EXPECT_EQ(lookup.find(left), left.getComponentInChildren<Marker>()) << "another object";
        EXPECT_EQ(includingInactive.find(root, true), root.getComponentInChildren<Marker>(true));
        EXPECT_EQ(onLeft.find(left), left.getComponent<Marker>());
        // getComponent looks at the object alone, active or not, while the walk through children
        // skips left from here on unless asked to include it.
        left.setActive(false);
        EXPECT_EQ(onLeft.find(left), left.getComponent<Marker>()) << "inactive: still its own";
        EXPECT_EQ(lookup.find(root, true), root.getComponentInChildren<Marker>(true))
            << "the same look-up asked to include inactive objects";
    }
}

// A find by path compares names, so a rename is a change a kept answer must follow.
TEST(PathLookupTest, FollowsRenamesAndMoves) {
    struct Case {
        const char* name;
        std::function<void(Runtime&, GameObject& body, GameObject& head, GameObject& other)> change;
    };
    const Case cases[] = {
        {"the target renamed away",
         [](Runtime&, GameObject&, GameObject& head, GameObject&) { head.setName("Hat"); }},
        {"its parent renamed",
         [](Runtime&, GameObject& body, GameObject&, GameObject&) { body.setName("Torso"); }},
        {"another object renamed into the path, earlier among siblings",
         [](Runtime&, GameObject&, GameObject&, GameObject& other) { other.setName("Head"); }},
        {"the target destroyed",
         [](Runtime& r, GameObject&, GameObject& head, GameObject&) { r.destroyImmediate(head); }},
        {"renamed to the name it has",
         [](Runtime&, GameObject&, GameObject& head, GameObject&) { head.setName("Head"); }},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        Runtime runtime;
        Scene& scene = runtime.scenes().loadEmpty("Test");
        GameObject& rider = scene.createObject("Rider");
        GameObject& body = scene.createObject("Body", &rider.transform());
        // Made before Head, so once renamed it is the first child of Body that matches the path.
        GameObject& other = scene.createObject("Other", &body.transform());
        GameObject& head = scene.createObject("Head", &body.transform());
        PathLookup lookup;
        ASSERT_EQ(lookup.find(rider.transform(), "Body/Head"), &head.transform());
        each.change(runtime, body, head, other);
        // A fresh find also supplies the expected answer where the path leads nowhere any more, as
        // after the target or its parent is renamed. Head itself is not used here, since one case
        // destroys it.
        EXPECT_EQ(lookup.find(rider.transform(), "Body/Head"), rider.transform().find("Body/Head"));
    }
}

}  // namespace
}  // namespace wakeline
