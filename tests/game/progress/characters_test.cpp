/*
 * Checks the shop that sells rider skins and shows jet ski liveries, using the shipped template
 * with a store the tests can write to. Calls such as CheckProps(), Purchase() and the tab switches
 * change the shop's state and sometimes the store at once, while highlights, grids and locks
 * follow in the per-frame refresh; that is why many checks come after runFrames(1). Ownership is
 * one key per item, "CharacterSkin" or "CharacterGun" plus the index, and the selection is saved
 * under a separate key. The highlighted item, GunID or SkinID, can therefore differ from the
 * selected one.
 */
#include <string>

#include "engine/animation/animator.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture2d.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/scrollbar.h"
#include "game/progress/characters.h"
#include "tests/game/progress/shop_fixture.h"

namespace wakeline::testing {
namespace {

// The tabbed shop of the shipped template, in a level menu.
class CharactersTest : public ShopFixture {
  protected:
    static constexpr const char* panel = "Canvas/Shop/PropPanel";

    void SetUp() override { loadShop("templates/shop/shop.json"); }

    Characters& shop() { return component<Characters>("Canvas/Shop"); }
    std::string at(const std::string& path) const { return std::string(panel) + "/" + path; }
    std::string gunItem(int index) const {
        return at("ScrollView/GunContent/Item" + std::to_string(index));
    }
    std::string skinItem(int index) const {
        return at("ScrollView/SkinContent/Item" + std::to_string(index));
    }
    // Sprites are compared by pointer, so a check passes only when the item shows the very asset
    // the shop holds, not one that looks like it.
    const Sprite* face(const std::string& item) { return component<Image>(item).sprite.get(); }
    const Sprite* lockPicture(const std::string& item) {
        return component<Image>(item + "/Lock").sprite.get();
    }
    // This reads the button's own flag and not its visibility in the hierarchy, so hiding the
    // panel around it does not affect the answer.
    bool buyShown() { return find(at("BuyButton")).activeSelf(); }
    // Opens the shop on a tab and lets it refresh once.
    void open(UIState tab) {
        // The first frame lets the shop start up and take in the saved values before a tab is
        // opened; whatever a test puts in the store beforehand is picked up here.
        runFrames(1);
        tab == UIState::SkinState ? shop().OpenSkinSelection() : shop().OpenGunSelection();
        runFrames(1);
    }
};

TEST_F(CharactersTest, FirstStartOwnsTheFirstLiveryAndSkinAndHighlightsThem) {
    runFrames(1);
    EXPECT_EQ(store.getInt("CharacterGun0"), 1);
    EXPECT_EQ(store.getInt("CharacterSkin0"), 1);
    // A locked item has no key at all, rather than a key holding 0.
    EXPECT_FALSE(store.hasKey("CharacterGun1"));
    EXPECT_EQ(shop().GunID, 0);
    EXPECT_EQ(shop().SkinID, 0);
    EXPECT_EQ(face(gunItem(0)), shop().SelectedSprite.get());
    EXPECT_EQ(face(gunItem(1)), shop().DefaultSprite.get());
    EXPECT_EQ(face(skinItem(0)), shop().SelectedSprite.get());
    // Items 0 and 5 are enough to show that the highlight follows SkinID and is not applied to the
    // grid as a whole.
    EXPECT_EQ(face(skinItem(5)), shop().DefaultSprite.get());
    // Restyled although the skin grid and its overlays are hidden.
    EXPECT_EQ(lockPicture(skinItem(0)), shop().SelectedLockSprite.get());
    EXPECT_EQ(lockPicture(skinItem(1)), shop().DefaultLockSprite.get());
    EXPECT_FALSE(find(gunItem(0) + "/Lock").activeSelf());
    EXPECT_TRUE(find(gunItem(1) + "/Lock").activeSelf());
}

TEST_F(CharactersTest, OpeningClosesTheMenuAndTheBannerStaysAwayUntilBack) {
    // The banner needs a few frames to load, and without one on display its disappearance below
    // would prove nothing.
    runFrames(10);
    ASSERT_EQ(visibleBanners(), 1) << "the scene's ad actions put the banner up";
    shop().OpenSkinSelection();
    EXPECT_TRUE(shown(panel));
    EXPECT_TRUE(shop().SelectionON);
    EXPECT_EQ(shop().SetState, UIState::SkinState);
    EXPECT_EQ(component<Animator>("Canvas/MainPanel").currentStateName(), "Close");
    runFrames(1);
    EXPECT_EQ(visibleBanners(), 0);

    shop().BackButton();
    EXPECT_TRUE(shown("Canvas/MainPanel"));
    EXPECT_FALSE(shop().SelectionON);
    // The panel is still playing its closing animation at this point, so its hiding is checked 15
    // frames later.
    EXPECT_EQ(component<Animator>(panel).currentStateName(), "Close");
    runFrames(15);
    EXPECT_FALSE(shown(panel)) << "the panel hides itself when its closing animation ends";
    EXPECT_EQ(visibleBanners(), 1) << "the banner is requested again and shows once loaded";
}

TEST_F(CharactersTest, TheTemplatesButtonsReachTheShopThroughTheInterface) {
    // The balance is exactly the price, the smallest amount with which the tapped purchase goes
    // through.
    store.setInt("TotalCoins", skinPrice);
    open(UIState::GunState);
    tap(at("SkinTab"));
    EXPECT_EQ(shop().SetState, UIState::SkinState);
    tap(skinItem(1));
    EXPECT_EQ(shop().SkinID, 1) << "the lock overlay lets the tap through to its item";
    tap(at("BuyButton"));
    EXPECT_EQ(store.getInt("CharacterSkin1"), 1);
    // Until this panel is confirmed the shop counts as purchasing, so the tap stands for Cancel()
    // before the tabs are used again.
    tap(at("CongratulationPanel/OkButton"));
    EXPECT_FALSE(shop().IsPurchasing);
    tap(at("GunTab"));
    EXPECT_EQ(shop().SetState, UIState::GunState);
    tap(at("BackButton"));
    EXPECT_FALSE(shop().SelectionON);
}

TEST_F(CharactersTest, TappingASkinHighlightsItAndSelectsItOnlyWhenOwned) {
    store.setInt("SelectedSkinIndex", 0);
    open(UIState::SkinState);
    EXPECT_FALSE(buyShown());

    // Skin 2 is locked: it becomes the highlighted SkinID and brings up the buy button, but the
    // saved selection stays at 0.
    shop().CheckProps(2);
    runFrames(1);
    EXPECT_EQ(shop().SkinID, 2);
    EXPECT_EQ(store.getInt("SelectedSkinIndex"), 0);
    EXPECT_TRUE(buyShown());
    EXPECT_EQ(face(skinItem(2)), shop().SelectedSprite.get());
    EXPECT_EQ(face(skinItem(0)), shop().DefaultSprite.get());
    EXPECT_EQ(lockPicture(skinItem(2)), shop().SelectedLockSprite.get());

    // Ownership is written straight to the store, so CheckProps() has to look it up at the time of
    // the tap to treat skin 4 as owned.
    store.setInt("CharacterSkin4", 1);
    shop().CheckProps(4);
    EXPECT_FALSE(buyShown()) << "hidden at once, not only at the next refresh";
    EXPECT_EQ(store.getInt("SelectedSkinIndex"), 4);
    runFrames(1);
    EXPECT_FALSE(buyShown());
    EXPECT_FALSE(find(skinItem(4) + "/Lock").activeSelf());
}

TEST_F(CharactersTest, TheLockPictureFindsAnOverlayChangedWhileTheShopIsOpen) {
    open(UIState::SkinState);
    GameObject& item = find(skinItem(1));
    GameObject& overlay = item.scene().createObject("NewLock", &item.transform());
    // The shop's list is pointed at the new object, so a picture remembered from the old overlay
    // would no longer be the right one.
    shop().SkinLocked[1] = Handle<GameObject>(&overlay);
    // The refresh must get through an overlay that has no Image, and it must look again next time,
    // or the picture added below would never be styled.
    runFrames(1);  // an overlay without a picture yet
    Image& picture = overlay.addComponent<Image>();
    runFrames(1);
    // Skin 0 is still the highlighted one, so the overlay of skin 1 gets the default picture until
    // CheckProps(1).
    EXPECT_EQ(picture.sprite.get(), shop().DefaultLockSprite.get());
    shop().CheckProps(1);
    runFrames(1);
    EXPECT_EQ(picture.sprite.get(), shop().SelectedLockSprite.get());
}

TEST_F(CharactersTest, TappingALockedLiveryOnlyHighlightsItAndTheLiveryTabHasNoBuyButton) {
    open(UIState::GunState);
    shop().CheckProps(3);
    runFrames(1);
    EXPECT_EQ(shop().GunID, 3);
    // A tap on a locked livery leaves no selection key behind, so the next level load finds
    // nothing new to apply.
    EXPECT_FALSE(store.hasKey("SelectedGunIndex"));
    EXPECT_FALSE(buyShown());
    EXPECT_EQ(face(gunItem(3)), shop().SelectedSprite.get());

    store.setInt("CharacterGun2", 1);
    shop().CheckProps(2);
    EXPECT_EQ(store.getInt("SelectedGunIndex"), 2);
    // The saved index is already 2 while the material still shows livery 0: selecting saves the
    // choice and leaves the model in the scene alone.
    EXPECT_EQ(component<MeshRenderer>("Rig/Rider/SkiL").material()->mainTexture(),
              engine.assets.load<Texture2D>("textures/liveries/livery_0.png"))
        << "the jet ski takes the livery from the next level load on";
}

class CharactersPurchaseTest : public CharactersTest,
                               public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(CharactersPurchaseTest, BuyingTheHighlightedSkin) {
    const PurchaseCase& row = GetParam();
    store.setInt("TotalCoins", row.coins);
    open(UIState::SkinState);
    shop().CheckProps(3);
    // The result panels are checked before a frame runs because Purchase() opens them itself; the
    // grid is hidden by the refresh, hence the frame further down.
    shop().Purchase();
    EXPECT_TRUE(shop().IsPurchasing);
    EXPECT_EQ(shown(at("CongratulationPanel")), row.bought);
    EXPECT_EQ(shown(at("SorryPanel")), !row.bought);
    runFrames(1);
    EXPECT_FALSE(shown(at("ScrollView/SkinContent"))) << "the grid is hidden until Cancel";
    if (row.bought) {
        EXPECT_EQ(store.getInt("TotalCoins"), row.coins - skinPrice);
        EXPECT_EQ(shop().TotalCoins, row.coins - skinPrice);
        EXPECT_EQ(store.getInt("CharacterSkin3"), 1);
        // A bought skin is also selected, so the player need not tap it again.
        EXPECT_EQ(store.getInt("SelectedSkinIndex"), 3);
        EXPECT_FALSE(find(skinItem(3) + "/Lock").activeSelf());
        EXPECT_FALSE(buyShown());
    } else {
        EXPECT_EQ(store.getInt("TotalCoins"), row.coins);
        EXPECT_FALSE(store.hasKey("CharacterSkin3"));
        EXPECT_FALSE(store.hasKey("SelectedSkinIndex"));
        // After a refusal the skin is still highlighted and locked, so the offer stays up for
        // another try.
        EXPECT_TRUE(buyShown());
    }

    shop().Cancel();
    runFrames(1);
    EXPECT_FALSE(shop().IsPurchasing);
    EXPECT_FALSE(shown(at("CongratulationPanel")));
    EXPECT_FALSE(shown(at("SorryPanel")));
    EXPECT_TRUE(shown(at("ScrollView/SkinContent")));
}

// The cases sit on both sides of the limit: a balance equal to the price buys and leaves 0, one
// coin less is refused and stays untouched, and 25 more leaves 25. The last argument names each
// case by its row instead of its number.
INSTANTIATE_TEST_SUITE_P(Balances, CharactersPurchaseTest,
                         ::testing::Values(PurchaseCase{"exactlyThePrice", skinPrice, true},
                                           PurchaseCase{"oneCoinShort", skinPrice - 1, false},
                                           PurchaseCase{"more", skinPrice + 25, true}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(CharactersTest, APurchaseCountsCoinsCreditedWhileTheShopWasOpenAndKeepsTheRest) {
    store.setInt("TotalCoins", 100);
    open(UIState::SkinState);
    ASSERT_EQ(shop().TotalCoins, 100);
    // The store now holds 350 while the shop's own TotalCoins was read as 100. The purchase has to
    // start from the stored balance: 100 minus the price would wipe out the 250 credited in
    // between.
    store.setInt("TotalCoins", 100 + 250);  // a rewarded ad paid out on the menu
    shop().CheckProps(1);
    shop().Purchase();
    EXPECT_TRUE(shown(at("CongratulationPanel")));
    EXPECT_EQ(store.getInt("TotalCoins"), 350 - skinPrice);
}

TEST_F(CharactersTest, ASavedSelectionOutsideTheItemsIsClampedIntoThem) {
    // With liveries 0 to 4, a saved 9 is brought down to 4, and the skin's -3 is brought up to 0.
    // Unclamped, either would index outside the item lists.
    store.setInt("SelectedGunIndex", 9);
    store.setInt("SelectedSkinIndex", -3);
    open(UIState::SkinState);
    EXPECT_EQ(shop().GunID, 4);
    EXPECT_EQ(shop().SkinID, 0);
    EXPECT_EQ(face(gunItem(4)), shop().SelectedSprite.get());
    EXPECT_FALSE(buyShown()) << "skin 0 is owned: nothing is offered for a skin that is not there";
    EXPECT_EQ(store.getInt("SelectedGunIndex"), 9) << "the saved value itself stays";
}

TEST_F(CharactersTest, PurchaseOnTheLiveryTabOnlyHidesTheGrid) {
    // The balance is ample, so a missing purchase cannot be put down to a lack of coins.
    store.setInt("TotalCoins", 1000);
    open(UIState::GunState);
    shop().CheckProps(2);
    shop().Purchase();
    runFrames(1);
    EXPECT_TRUE(shop().IsPurchasing);
    EXPECT_FALSE(shown(at("ScrollView/GunContent")));
    EXPECT_FALSE(shown(at("CongratulationPanel")));
    EXPECT_FALSE(shown(at("SorryPanel")));
    EXPECT_EQ(store.getInt("TotalCoins"), 1000);
    // Livery and skin share the index 2, so this makes sure the call did not buy the skin of the
    // same number.
    EXPECT_FALSE(store.hasKey("CharacterSkin2"));
}

TEST_F(CharactersTest, SwitchingTabsScrollsToTheTopAtOnceAndSwapsTheRestAtTheNextFrame) {
    open(UIState::GunState);
    auto& scrollbar = component<Scrollbar>(at("ScrollView/Scrollbar"));
    // The list is moved away from the top first, since value 1 is the top and a scrollbar already
    // there would hide a missing reset.
    scrollbar.setValue(0.25f);
    auto& gunTab = component<Button>(at("GunTab"));
    auto& skinTab = component<Button>(at("SkinTab"));
    // The open tab's button is the one that cannot be pressed, so interactable also tells which
    // tab is displayed.
    ASSERT_FALSE(gunTab.interactable);
    ASSERT_TRUE(skinTab.interactable);

    shop().SwitchToSkin();
    EXPECT_FLOAT_EQ(scrollbar.value(), 1);
    EXPECT_FALSE(gunTab.interactable) << "nothing else changes before the refresh";
    EXPECT_TRUE(shown(at("ScrollView/GunContent")));

    runFrames(1);
    EXPECT_TRUE(gunTab.interactable);
    EXPECT_FALSE(skinTab.interactable);
    EXPECT_FALSE(shown(at("ScrollView/GunContent")));
    EXPECT_TRUE(shown(at("ScrollView/SkinContent")));
    EXPECT_EQ(gunTab.image()->sprite, shop().NormalTabSprite);
    EXPECT_EQ(skinTab.image()->sprite, shop().SelectedTabSprite);
    // The scroll view must be handed the other grid as its content, or dragging would move the
    // hidden one.
    EXPECT_EQ(component<ScrollRect>(at("ScrollView")).content.get(),
              &component<RectTransform>(at("ScrollView/SkinContent")));
}

TEST_F(CharactersTest, WithNoOverlaysForTheOpenTabTheBuyButtonIsLeftAsItWas) {
    open(UIState::SkinState);
    shop().CheckProps(2);
    runFrames(1);
    ASSERT_TRUE(buyShown());
    shop().SkinLocked.clear();
    // Skin 2 is now owned, which would normally hide the button at the refresh. With the overlay
    // list empty that step is passed over and the button keeps its last state.
    store.setInt("CharacterSkin2", 1);
    runFrames(1);
    EXPECT_TRUE(buyShown());

    shop().GunLocked.clear();
    // The livery tab normally hides the button, so seeing it still there shows that the empty list
    // is what decides.
    shop().SwitchToGun();
    runFrames(1);
    EXPECT_TRUE(buyShown());
}

TEST_F(CharactersTest, AStateOutsideTheTwoTabsChangesNothingOnDisplay) {
    open(UIState::GunState);
    auto& gunTab = component<Button>(at("GunTab"));
    // SetValues() is called directly and no frame runs afterwards, so the checks see the effect of
    // the value 7 alone and not a later refresh of the livery tab.
    shop().SetValues(static_cast<UIState>(7));
    EXPECT_FALSE(gunTab.interactable);
    EXPECT_TRUE(shown(at("ScrollView/GunContent")));
}

}  // namespace
}  // namespace wakeline::testing
