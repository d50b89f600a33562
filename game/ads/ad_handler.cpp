#include "game/ads/ad_handler.h"

#include "game/ads/ad_manager.h"

namespace wakeline {

void ADHandler::reflect(TypeBuilder<ADHandler>& type) {
    type.field("ADHandlers", &ADHandler::ADHandlers)
        .field("ADLoading", &ADHandler::ADLoading)
        .operation("ShowInterstitial", &ADHandler::ShowInterstitial)
        .operation("ShowRewarded", &ADHandler::ShowRewarded)
        .operation("COINS250", &ADHandler::COINS250)
        .operation("DOUBLE3X", &ADHandler::DOUBLE3X)
        .operation("ShowBanner", &ADHandler::ShowBanner)
        .operation("DestroyBanner", &ADHandler::DestroyBanner);
}

void ADHandler::start() {
    // The registered manager is the live one. A search of the scenes could instead find the
    // duplicate that came with this scene: it removes itself only at the end of the frame.
    if (ADManager::Instance) {
        ADHandlers = ADManager::Instance;
        ADHandlers->ADLoading = ADLoading;
    }
    ShowBanner();
}

void ADHandler::forward(void (ADManager::*action)()) {
    if (ADManager* manager = ADHandlers.get()) {
        (manager->*action)();
    }
}

void ADHandler::ShowInterstitial() {
    forward(&ADManager::ShowInterstitial);
}

void ADHandler::ShowRewarded() {
    forward(&ADManager::AddRewarded);
}

void ADHandler::COINS250() {
    forward(&ADManager::COINS250);
}

void ADHandler::DOUBLE3X() {
    forward(&ADManager::DoubleCoins);
}

void ADHandler::ShowBanner() {
    forward(&ADManager::ShowBanner);
}

void ADHandler::DestroyBanner() {
    forward(&ADManager::DestroyBannerAd);
}

}  // namespace wakeline
