/*
 * Builds the ad panels from UI widgets and passes their button presses back to AdNetwork. Each
 * panel has a canvas root carrying an AdScreen, which is given its ad before the widgets are made.
 * A press travels by name: the button holds an OperationBinding to the AdScreen, whose operation
 * finds the AdNetwork system and calls it. In the other direction, the network writes the
 * countdown through the Text that the full-screen builder stored.
 */
#include "platform/ad_network_screen.h"

#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/reflect/operation_binding.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "platform/ad_network.h"

namespace wakeline {

namespace {

// Takes the canvas's reference width as 360 dp, so a banner 320 dp wide covers 320/360, about 89%,
// of it.
constexpr float canvasUnitsPerDp = Canvas::referenceResolution.x / 360;
constexpr Color backdropColor{0.06f, 0.07f, 0.1f, 1};
constexpr Color panelColor{0.93f, 0.95f, 0.98f, 1};
constexpr Color accentColor{0.1f, 0.45f, 0.9f, 1};
constexpr Color inkColor{0.1f, 0.1f, 0.12f, 1};
constexpr Color testBadgeColor{0.85f, 0.45f, 0.05f, 1};

// Anchors are fractions of the parent. Equal anchors pin the widget to one point and size is its
// full size; stretched spans the parent from 0 to 1 and adds nothing.
struct Placement {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 size{};
    Vector2 position{};
};

constexpr Placement stretched{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};

GameObject& widget(Scene& scene, Transform& parent, std::string name, const Placement& placement) {
    GameObject& object = scene.createObject(std::move(name), &parent);
    RectTransform& rect = ensureRectTransform(object);
    rect.anchorMin = placement.anchorMin;
    rect.anchorMax = placement.anchorMax;
    rect.pivot = placement.pivot;
    rect.sizeDelta = placement.size;
    rect.anchoredPosition = placement.position;
    return object;
}

Image& image(GameObject& object, Color color, bool catchesPointer) {
    Image& result = object.addComponent<Image>();
    result.color = color;
    result.raycastTarget = catchesPointer;
    return result;
}

Text& text(Scene& scene, Transform& parent, std::string name, const Placement& placement,
           std::string value, int fontSize, Color color) {
    GameObject& object = widget(scene, parent, std::move(name), placement);
    Text& result = object.addComponent<Text>();
    result.text = std::move(value);
    result.fontSize = fontSize;
    result.color = color;
    result.alignment = TextAlignment::middleCenter;
    // Captions lie stretched over their buttons, so one that caught the pointer would take the
    // press meant for the button.
    result.raycastTarget = false;
    return result;
}

// A button that calls one operation of the panel's AdScreen.
void bindButton(GameObject& object, AdScreen& screen, std::string operation) {
    Button& button = object.addComponent<Button>();
    // The operation is looked up by its text, so it has to match a name given in
    // AdScreen::reflect, "Close" or "Tap".
    button.onClick.push_back(
        OperationBinding{Handle<Component>(&screen), std::move(operation), {}});
}

GameObject& panelRoot(Scene& scene, std::string name) {
    GameObject& root = scene.createObject(std::move(name));
    root.addComponent<Canvas>();
    return root;
}

}  // namespace

void AdScreen::reflect(TypeBuilder<AdScreen>& type) {
    type.operation("Close", &AdScreen::close).operation("Tap", &AdScreen::tap);
}

Text* AdScreen::countdown() const {
    return countdown_.get();
}

// closeShowingAd() takes no ad and ends whichever is up, so the panel first makes sure that it is
// its own. The local shared_ptr keeps the ad alive while its showing is taken down.
void AdScreen::close() {
    const std::shared_ptr<Ad> shown = ad();
    AdNetwork* network = runtime().system<AdNetwork>();
    if (shown && network != nullptr && network->showingAd() == shown.get()) {
        network->closeShowingAd();
    }
}

// Passes the tap on unchecked; tapAd itself decides whether the ad is in a state to take it.
void AdScreen::tap() {
    if (const std::shared_ptr<Ad> shown = ad()) {
        if (AdNetwork* network = runtime().system<AdNetwork>()) {
            network->tapAd(*shown);
        }
    }
}

GameObject& buildFullScreenAdPanel(Scene& scene, const std::shared_ptr<Ad>& ad) {
    const bool rewarded = ad->format() == AdFormat::rewarded;
    GameObject& root = panelRoot(scene, rewarded ? "RewardedAdScreen" : "InterstitialAdScreen");
    AdScreen& screen = root.addComponent<AdScreen>();
    screen.ad_ = ad;
    Transform& top = root.transform();

    GameObject& backdrop = widget(scene, top, "Backdrop", stretched);
    // The backdrop is a raycast target over the whole screen, so presses beside the card land on
    // the ad and not on what lies below.
    image(backdrop, backdropColor, true);

    GameObject& card = widget(scene, backdrop.transform(), "Card",
                              {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {900, 1100}, {0, 40}});
    image(card, panelColor, true);
    Transform& inside = card.transform();
    // A test ad says so, as the networks' own test ads do; identifiers never reach the screen.
    GameObject& badge =
        widget(scene, inside, "TestBadge", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {360, 90}, {0, -50}});
    image(badge, testBadgeColor, false);
    text(scene, badge.transform(), "Caption", stretched, "TEST AD", 48, Color::white());
    text(scene, inside, "Title", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {860, 140}, {0, -170}},
         rewarded ? "REWARDED AD" : "ADVERTISEMENT", 72, inkColor);
    text(scene, inside, "Body", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {860, 80}, {0, -300}},
         rewarded ? "Watch to the end for your reward" : "This is a test advertisement", 40,
         inkColor);
    // Starts empty: showFullScreen calls updateCountdown right after building the panel, and that
    // fills it in through this pointer.
    screen.countdown_ =
        &text(scene, inside, "Countdown",
              {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {860, 120}, {}}, "", 56, inkColor);

    GameObject& learnMore =
        widget(scene, inside, "LearnMore", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {600, 150}, {0, 80}});
    image(learnMore, accentColor, true);
    bindButton(learnMore, screen, "Tap");
    text(scene, learnMore.transform(), "Caption", stretched, "LEARN MORE", 56, Color::white());

    // Hangs from the root and not from the card, pinned to the top right corner, 30 units in from
    // both edges.
    GameObject& closeButton =
        widget(scene, top, "CloseButton", {{1, 1}, {1, 1}, {1, 1}, {140, 140}, {-30, -30}});
    image(closeButton, Color{0.25f, 0.25f, 0.3f, 1}, true);
    bindButton(closeButton, screen, "Close");
    text(scene, closeButton.transform(), "Caption", stretched, "X", 72, Color::white());
    return root;
}

GameObject& buildBannerPanel(Scene& scene, const std::shared_ptr<BannerView>& banner) {
    GameObject& root = panelRoot(scene, "BannerAdScreen");
    AdScreen& screen = root.addComponent<AdScreen>();
    screen.ad_ = banner;
    // Used as both anchor and pivot height: 1 lays the strip's top edge on the top of the screen,
    // 0 its bottom edge on the bottom.
    const float edge = banner->position() == AdPosition::top ? 1.0f : 0.0f;
    const Vector2 size{static_cast<float>(banner->size().widthDp) * canvasUnitsPerDp,
                       static_cast<float>(banner->size().heightDp) * canvasUnitsPerDp};
    GameObject& strip = widget(scene, root.transform(), "Strip",
                               {{0.5f, edge}, {0.5f, edge}, {0.5f, edge}, size, {}});
    image(strip, panelColor, true);
    bindButton(strip, screen, "Tap");
    // The badge takes 70% of the strip's height, so a strip 150 units high gets one of 105, while
    // its width stays 240.
    GameObject& badge = widget(scene, strip.transform(), "TestBadge",
                               {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {240, size.y * 0.7f}, {20, 0}});
    image(badge, testBadgeColor, false);
    text(scene, badge.transform(), "Caption", stretched, "TEST AD", 36, Color::white());
    text(scene, strip.transform(), "Caption", stretched, "Test banner", 36, inkColor);
    return root;
}

}  // namespace wakeline
