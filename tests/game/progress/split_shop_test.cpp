/*
 * Checks the livery and skin panels of one shop object, mostly by calling the panels' methods and
 * once through real taps. A test stores what is owned, runs a first frame, opens a panel and picks
 * an item, then looks at the saved keys, the jet ski's texture or the rider model. Where no frame
 * runs between a call and its check, the effect has to be immediate; where one does, the panel's
 * refresh is part of what is tested.
 */
#include <string>

#include "engine/animation/animator.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture2d.h"
#include "game/progress/character_ski.h"
#include "game/progress/character_skin.h"
#include "tests/game/progress/shop_fixture.h"

namespace wakeline::testing {
namespace {

// The livery and skin panels of the shipped split-shop template, in a level menu with a ride rig.
class SplitShopTest : public ShopFixture {
  protected:
    static constexpr const char* skiPanel = "Canvas/SplitShop/SkiPanel";
    static constexpr const char* skinPanel = "Canvas/SplitShop/SkinPanel";

    // Loading runs no frame, so a test can still store coins and owned items before the first
    // frame.
    void SetUp() override { loadShop("templates/shop/split_shop.json"); }

    // Both panels' components sit on the same object, so each getter picks its own by type.
    CharacterSKI& liveries() { return component<CharacterSKI>("Canvas/SplitShop"); }
    CharacterSKIN& skins() { return component<CharacterSKIN>("Canvas/SplitShop"); }
    std::string skin(const std::string& path) const { return std::string(skinPanel) + "/" + path; }
    std::string liveryLock(int index) const {
        return std::string(skiPanel) + "/ScrollView/LiveryGrid/Item" + std::to_string(index) +
               "/Lock";
    }
    std::string skinLock(int index) const {
        return skin("ScrollView/SkinGrid/Item" + std::to_string(index) + "/Lock");
    }
    // Textures are compared by pointer with what the asset store returns for the livery's path, so
    // equal means the same loaded texture.
    std::shared_ptr<Texture> jetSkiPaint(const std::string& mesh) {
        return component<MeshRenderer>("Rig/Rider/" + mesh).material()->mainTexture();
    }
    std::shared_ptr<Texture2D> livery(int index) {
        return engine.assets.load<Texture2D>("textures/liveries/livery_" + std::to_string(index) +
                                             ".png");
    }
    // The rider models shown, by skin index.
    std::string modelsShown() {
        // Joins the numbers of the active models, so "4" means that skin 4 is shown alone. If the
        // old model were left on, the result would be "04" and the test would fail.
        std::string shownModels;
        for (int index = 0; index < 6; ++index) {
            if (find("Rig/Model" + std::to_string(index)).activeSelf()) {
                shownModels += std::to_string(index);
            }
        }
        return shownModels;
    }
    const std::string_view panelState(const char* path) {
        return component<Animator>(path).currentStateName();
    }
};

// Nothing is saved beforehand, so both ownership keys must come from the start itself. Livery 1 is
// checked as well to show that the lock is removed for the owned livery and kept for another.
TEST_F(SplitShopTest, FirstStartOwnsLivery0AndSkin0) {
    runFrames(1);
    EXPECT_EQ(store.getInt("CharacterGun0"), 1);
    EXPECT_EQ(store.getInt("CharacterSkin0"), 1);
    EXPECT_FALSE(find(liveryLock(0)).activeSelf());
    EXPECT_TRUE(find(liveryLock(1)).activeSelf());
    EXPECT_EQ(modelsShown(), "0");
}

TEST_F(SplitShopTest, TappingAnUnlockedLiveryPaintsTheJetSkiInTheSameFrame) {
    store.setInt("CharacterGun2", 1);
    runFrames(1);
    liveries().OpenSKISelection();
    // Livery 0 is on the jet ski before the choice, so the checks after it prove a change and not
    // a starting value.
    ASSERT_EQ(jetSkiPaint("SkiL"), livery(0));

    liveries().CheckProps(2);
    EXPECT_EQ(store.getInt("SelectedGunIndex"), 2);
    for (const char* mesh : {"SkiL", "HandleL", "SkiR", "HandleR"}) {
        EXPECT_EQ(jetSkiPaint(mesh), livery(2)) << mesh;
    }

    // Picking a locked livery moves GunID to 3 but leaves the saved choice and the paint at 2, so
    // GunID alone does not tell which livery is in use.
    liveries().CheckProps(3);
    EXPECT_EQ(liveries().GunID, 3);
    EXPECT_EQ(store.getInt("SelectedGunIndex"), 2) << "a locked livery changes nothing saved";
    EXPECT_EQ(jetSkiPaint("SkiL"), livery(2));
}

TEST_F(SplitShopTest, TappingAnOwnedSkinSwitchesTheRiderAndHidesTheBuyButtonAtOnce) {
    store.setInt("CharacterSkin4", 1);
    runFrames(1);
    skins().OpenSKINSelection();
    // Skin 2 is locked: it becomes the current pick, but nothing is saved and the rider stays the
    // same. The buy button is checked a frame later because the refresh shows it.
    skins().CheckProps(2);
    EXPECT_EQ(skins().SkinID, 2);
    EXPECT_FALSE(store.hasKey("SelectedSkinIndex"));
    EXPECT_EQ(modelsShown(), "0");
    runFrames(1);
    EXPECT_TRUE(shown(skin("BuyButton"))) << "the refresh offers the locked skin";

    // No frame runs after this pick, so the button has to be hidden by the call itself and not by
    // the next refresh.
    skins().CheckProps(4);
    EXPECT_FALSE(shown(skin("BuyButton")));
    EXPECT_EQ(store.getInt("SelectedSkinIndex"), 4);
    EXPECT_EQ(modelsShown(), "4");
}

class SplitShopPurchaseTest : public SplitShopTest,
                              public ::testing::WithParamInterface<PurchaseCase> {};

// With 300 coins the purchase leaves 0, and saves, selects and shows skin 5. With 299 the coins
// stay at 299 and skin 0 stays on. The checks right after Purchase run no frame, so payment,
// saving and the change of model belong to the call.
TEST_P(SplitShopPurchaseTest, BuyingSwitchesTheRiderOnlyWhenTheCoinsCoverThePrice) {
    const PurchaseCase& row = GetParam();
    store.setInt("TotalCoins", row.coins);
    runFrames(1);
    skins().OpenSKINSelection();
    skins().CheckProps(5);
    skins().Purchase();
    EXPECT_EQ(shown(skin("CongratulationPanel")), row.bought);
    EXPECT_EQ(shown(skin("SorryPanel")), !row.bought);
    EXPECT_EQ(store.getInt("TotalCoins"), row.bought ? row.coins - skinPrice : row.coins);
    EXPECT_EQ(store.getInt("CharacterSkin5"), row.bought ? 1 : 0);
    EXPECT_EQ(store.getInt("SelectedSkinIndex"), row.bought ? 5 : 0);
    EXPECT_EQ(modelsShown(), row.bought ? "5" : "0");
    EXPECT_EQ(find(skinLock(5)).activeSelf(), !row.bought);
    // The grid gives way to the result panel at the next refresh, and Cancel brings it back for
    // either outcome.
    runFrames(1);
    EXPECT_FALSE(shown(skin("ScrollView/SkinGrid")));
    skins().Cancel();
    runFrames(1);
    EXPECT_TRUE(shown(skin("ScrollView/SkinGrid")));
    EXPECT_FALSE(shown(skin("CongratulationPanel")));
    EXPECT_FALSE(shown(skin("SorryPanel")));
}

// The two balances lie on either side of the price, so a comparison that is off by one fails one
// of them. The names become part of the test names and must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Balances, SplitShopPurchaseTest,
                         ::testing::Values(PurchaseCase{"exactlyThePrice", skinPrice, true},
                                           PurchaseCase{"oneCoinShort", skinPrice - 1, false}),
                         [](const auto& test) { return std::string(test.param.name); });

// The other tests call the methods directly, so this one proves that the template's buttons are
// bound to them. Coins for one skin and ownership of livery 1 are stored first, because the taps
// below need both to succeed.
TEST_F(SplitShopTest, TheTemplatesButtonsReachThePanelsThroughTheInterface) {
    store.setInt("TotalCoins", skinPrice);
    store.setInt("CharacterGun1", 1);
    runFrames(1);
    liveries().OpenSKISelection();
    // Twelve frames are 0.4 s, which lets the opening animation finish before the widget's
    // position is taken for the tap.
    runFrames(12);
    tap(std::string(skiPanel) + "/ScrollView/LiveryGrid/Item1");
    EXPECT_EQ(store.getInt("SelectedGunIndex"), 1);
    tap(std::string(skiPanel) + "/BackButton");
    EXPECT_FALSE(liveries().SKISelection);

    skins().OpenSKINSelection();
    runFrames(12);
    tap(skin("ScrollView/SkinGrid/Item2"));
    EXPECT_EQ(skins().SkinID, 2);
    // The tap on the item ran two frames, so the refresh has already shown the buy button.
    tap(skin("BuyButton"));
    EXPECT_EQ(modelsShown(), "2");
    tap(skin("CongratulationPanel/OkButton"));
    EXPECT_FALSE(skins().IsPurchasing);
    tap(skin("BackButton"));
    EXPECT_FALSE(skins().SelectionON);
}

// Closing has two stages: the animator enters its Close state during the call, and the object is
// hidden once the animation has played. That is why the state is checked at once and the
// visibility twelve frames later. Both directions are tried, since each panel has to close the
// other.
TEST_F(SplitShopTest, OpeningOnePanelClosesTheOtherAndTheMenu) {
    runFrames(1);
    skins().OpenSKINSelection();
    EXPECT_EQ(panelState("Canvas/MainPanel"), "Close");
    runFrames(12);  // the skin panel has opened, the menu has closed itself
    ASSERT_FALSE(shown("Canvas/MainPanel"));
    ASSERT_EQ(panelState(skinPanel), "Open");

    liveries().OpenSKISelection();
    EXPECT_TRUE(shown(skiPanel));
    EXPECT_EQ(panelState(skinPanel), "Close");
    runFrames(12);
    EXPECT_FALSE(shown(skinPanel));

    skins().OpenSKINSelection();
    EXPECT_EQ(panelState(skiPanel), "Close");
    runFrames(12);
    EXPECT_FALSE(shown(skiPanel));
    EXPECT_TRUE(shown(skinPanel));
}

// Locks are brought up to date when the panel opens and not while it stays open. Livery 3 is
// stored as owned but keeps its lock for five frames, and loses it when the panel is opened again.
TEST_F(SplitShopTest, AnOpenLiveryPanelKeepsTheOverlaysItShowedWhenItOpened) {
    runFrames(1);
    liveries().OpenSKISelection();
    store.setInt("CharacterGun3", 1);  // unlocked by the reward screen meanwhile
    runFrames(5);
    EXPECT_TRUE(find(liveryLock(3)).activeSelf());
    liveries().BackButton();
    liveries().OpenSKISelection();
    EXPECT_FALSE(find(liveryLock(3)).activeSelf());
}

TEST_F(SplitShopTest, OpenPanelsKeepTheBannerAwayAndLeavingBringsItBack) {
    // Ten frames are a third of a second, well over the 0.1 s loading delay set by the fixture, so
    // the banner is up before a panel opens.
    runFrames(10);
    ASSERT_EQ(visibleBanners(), 1);
    liveries().OpenSKISelection();
    runFrames(1);
    EXPECT_EQ(visibleBanners(), 0);
    liveries().BackButton();
    EXPECT_FALSE(liveries().SKISelection);
    runFrames(10);
    EXPECT_EQ(visibleBanners(), 1);

    skins().OpenSKINSelection();
    runFrames(1);
    EXPECT_EQ(visibleBanners(), 0);
    // The menu has to be back during the call itself, while the banner is given ten frames to
    // return.
    skins().BackButton();
    EXPECT_TRUE(shown("Canvas/MainPanel"));
    runFrames(10);
    EXPECT_EQ(visibleBanners(), 1);
}

}  // namespace
}  // namespace wakeline::testing
