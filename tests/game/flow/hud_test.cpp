/*
 * Plays the coin HUD and the tutorial trigger in a small rider scene, advancing frame by frame and
 * reading the results off the canvas, the store and the time scale. A touched stack becomes a coin
 * image under the Canvas; that image credits a coin when it starts, flies to the counter and is
 * removed there. The tutorial trigger freezes the time scale until it is dismissed, and the coin's
 * path has to keep running through such a freeze. SetUp loads a fresh scene, so counts start from
 * zero in each test.
 */
#include "engine/reflect/instantiate.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/flow/stack_handler.h"
#include "game/flow/tutorial.h"
#include "game/flow/ui_position.h"
#include "tests/game/rider/rider_scene.h"

namespace wakeline::testing {
namespace {

constexpr const char* stackAndCoin = R"(,
  {"name": "CoinTemplate", "id": "coinImage", "active": false, "components": [
     {"type": "RectTransform", "fields": {"sizeDelta": [72, 72]}}, {"type": "Image"},
     {"type": "UIPosition"}]},
  {"name": "Stack", "position": [3, 1, 30], "components": [
     {"type": "StackHandler",
      "fields": {"UIImage": {"template": "templates/world/coin_image.json"}}}]},
  {"name": "Panel", "id": "panel", "active": false},
  {"name": "Trigger", "position": [0, 0, 60], "components": [
     {"type": "BoxCollider", "fields": {"isTrigger": true, "center": [0, 2, 0],
        "size": [20, 6, 1.5]}},
     {"type": "Tutorial", "fields": {"UI": {"ref": "panel"}}}]})";

class HudTest : public RiderSceneTest {
  protected:
    void SetUp() override { loadRider("", "", stackAndCoin); }
    // Looks only at direct children of the Canvas, so CoinTemplate, which lies outside it, is
    // never counted.
    std::vector<GameObject*> coins() {
        std::vector<GameObject*> found;
        for (Transform* child : find("Canvas").transform().children()) {
            if (child->gameObject().getComponent<UIPosition>() != nullptr) {
                found.push_back(&child->gameObject());
            }
        }
        return found;
    }
    std::string counter() { return component<Text>("Canvas/Coins/Count").text; }
    // Asks by path for a pointer that may be null, since the tests expect the stack to disappear.
    bool hasStack() { return runtime().scenes().activeScene()->findByPath("Stack") != nullptr; }
};

TEST_F(HudTest, AStackTurnsIntoOneCoinImageWhereItWasSeen) {
    runFrames(1);
    // Taken before the spawn, because the stack is gone by the time the coin image can be compared
    // with it.
    const Vector3 screen = Camera::main()->worldToScreenPoint(find("Stack").transform().position());
    StackHandler& stack = component<StackHandler>("Stack");
    stack.StartSpawn();
    // The second call stands for a second touch during the delay; it must not produce a second
    // coin.
    stack.StartSpawn();
    runFrames(1);  // 0.033 s of the 0.05 s
    EXPECT_TRUE(coins().empty());
    EXPECT_TRUE(hasStack());
    // Two frames make 0.067 s, which is past the delay.
    runFrames(1);
    ASSERT_EQ(coins().size(), 1u);
    EXPECT_TRUE(coins()[0]->activeInHierarchy());
    const Vector3 placed = coins()[0]->transform().position();
    EXPECT_NEAR(placed.x, screen.x, 1e-3);
    EXPECT_NEAR(placed.y, screen.y, 1e-3);
    EXPECT_FALSE(hasStack());
    // At most one, not exactly one: the coin may already have arrived and been removed, but a late
    // second one would still show.
    runFrames(5);
    EXPECT_LE(coins().size(), 1u);
}

TEST_F(HudTest, EachCoinImageCreditsOneCoinWhenItStarts) {
    GameObject& templateObject = find("CoinTemplate");
    // The copy is inactive like its template, so it has to be switched on before it can start.
    instantiate(templateObject, &find("Canvas").transform()).setActive(true);
    runFrames(1);
    EXPECT_EQ(game().TotalCount, 1);
    EXPECT_EQ(store.getInt("TotalCoins"), 1);
    EXPECT_EQ(game().LiveCount, 0) << "not counted into the ride on the menu";
    EXPECT_EQ(counter(), "01");

    // With the ride on, the next coin goes into both counts: the total reaches 2 while the live
    // count has only this one.
    game().StartGame = true;
    instantiate(templateObject, &find("Canvas").transform()).setActive(true);
    runFrames(1);
    EXPECT_EQ(store.getInt("TotalCoins"), 2);
    EXPECT_EQ(game().LiveCount, 1);
    EXPECT_EQ(component<Text>("Canvas/LiveCount").text, "01");
    EXPECT_EQ(counter(), "02");
}

TEST_F(HudTest, CoinImagesFlyToTheCounterOnRealTime) {
    runtime().setTimeScale(0);  // frozen by a tutorial: the coin flies all the same
    GameObject& coin = instantiate(find("CoinTemplate"), &find("Canvas").transform());
    coin.setActive(true);
    coin.transform().setPosition({100, 200, 0});
    runFrames(1);
    const Vector3 target = find("Canvas/Coins").transform().position();
    // The template sets no target, so the component has to find the counter's image by itself.
    EXPECT_EQ(coin.getComponent<UIPosition>()->TargetImage.get(),
              find("Canvas/Coins").getComponent<Image>());
    // The handle turns false when the object is destroyed, whereas the plain reference must not be
    // touched after that.
    Handle<GameObject> flying(&coin);
    int frames = 1;
    while (flying && frames < 300) {
        const Vector3 before = flying->transform().position();
        runFrames(1);
        ++frames;
        if (flying) {
            // Each frame closes 5/30, a sixth, of the remaining gap: 60 units become 50, then
            // about 41.7.
            const Vector3 expected = Vector3::lerp(before, target, 5.0f / 30);
            EXPECT_NEAR(Vector3::distance(flying->transform().position(), expected), 0, 1e-2);
        }
    }
    EXPECT_FALSE(flying) << "removed once within 0.25 of the counter";
    // Thirty such steps shrink a gap about 237 times, so a start more than some 60 units away
    // needs longer than that to come within 0.25.
    EXPECT_GT(frames, 30);
    EXPECT_LT(frames, 300);
}

TEST_F(HudTest, TutorialTriggerFreezesOnceUntilDismissed) {
    startRide();
    find("Rig").transform().setPosition({0, 0, 60});
    runFrames(1);
    const Tutorial& tutorial = component<Tutorial>("Trigger");
    EXPECT_TRUE(tutorial.StopTutorial);
    EXPECT_FLOAT_EQ(runtime().timeScale(), 0);
    EXPECT_TRUE(find("Panel").activeSelf());

    component<Tutorial>("Trigger").ReStart();
    EXPECT_FLOAT_EQ(runtime().timeScale(), 1);
    EXPECT_FALSE(find("Panel").activeSelf());

    // Leaves the box and enters it again, with frames in between so that both the exit and the new
    // entry are noticed.
    find("Rig").transform().setPosition({0, 0, 0});
    runFrames(2);
    find("Rig").transform().setPosition({0, 0, 60});
    runFrames(2);
    EXPECT_FLOAT_EQ(runtime().timeScale(), 1) << "a trigger fires once per scene";
}

TEST_F(HudTest, OnlyHitZonesTriggerATutorial) {
    find("Rig").transform().setPosition({0, 0, -40});
    // The crate sits in the middle of the trigger's box and has a body and a collider, yet it must
    // not set off the lesson.
    loadRider("", "", std::string(stackAndCoin) + R"(,
      {"name": "Crate", "position": [0, 2, 60], "components": [
         {"type": "Rigidbody", "fields": {"isKinematic": true}}, {"type": "BoxCollider"}]})");
    runFrames(3);
    EXPECT_FALSE(component<Tutorial>("Trigger").StopTutorial);
    EXPECT_FLOAT_EQ(runtime().timeScale(), 1);
}

TEST_F(HudTest, AStackTouchedJustBeforeAFreezeStillPaysAndFlies) {
    startRide();
    component<StackHandler>("Stack").StartSpawn();
    // Stops the game before the stack's 0.05 s are over, so the delay must run on real time for
    // the coin to appear two frames later.
    component<Tutorial>("Trigger").Stop();
    runFrames(2);
    ASSERT_EQ(coins().size(), 1u);
    EXPECT_FALSE(hasStack());
    const Vector3 start = coins()[0]->transform().position();
    runFrames(2);
    EXPECT_EQ(game().LiveCount, 1);
    ASSERT_EQ(coins().size(), 1u);
    EXPECT_NE(coins()[0]->transform().position(), start) << "flying while the game stands";
}

}  // namespace
}  // namespace wakeline::testing
