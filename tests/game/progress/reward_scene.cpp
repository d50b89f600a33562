/*
 * Assembles a list of scene objects as JSON around the real reward templates. The constructor
 * copies the RewardHandler's values out of its template, a test may then change them or the
 * provided names, and objects() lays the references to the other pieces over a copy and returns
 * the whole list. Because objects() works on copies, a RewardScene can build many scenes, and an
 * edit takes effect at the next call.
 */
#include "tests/game/progress/reward_scene.h"

#include <fstream>
#include <stdexcept>

namespace wakeline::testing {

namespace {

using nlohmann::json;

// Anchors on the parent's opposite corners with no extra size make the rectangle fill its parent.
json stretched() {
    return {{"type", "RectTransform"},
            {"fields", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}}};
}

json panel(const std::string& name, const std::string& id, bool active,
           json children = json::array()) {
    return {{"name", name},
            {"id", id},
            {"active", active},
            {"components", json::array({stretched()})},
            {"children", std::move(children)}};
}

// Builds a click list with one entry. json::array is spelled out because nlohmann would otherwise
// decide from the braces whether to make an array or an object.
json binding(const std::string& target, const std::string& operation) {
    return json::array({{{"target", {{"ref", target}}}, {"operation", operation}}});
}

// Overrides are keyed by component type, so this replaces the Button's onClick and leaves its
// other fields to the template.
json buttonOverride(json onClick) {
    return {{"components", {{"Button", {{"fields", {{"onClick", std::move(onClick)}}}}}}}};
}

// Returns two root objects: the handler, and a parent holding the eight levels it refers to by id.
// The panel ids used here must match those given to the panels in objects(), and the tests' level
// arithmetic counts on eight levels.
json gameHandler() {
    json levels = json::array();
    json levelObjects = json::array();
    for (int index = 0; index < 8; ++index) {
        const std::string id = "level" + std::to_string(index);
        levels.push_back({{"ref", id}});
        levelObjects.push_back({{"name", "Level" + std::to_string(index)}, {"id", id}});
    }
    return json::array(
        {{{"name", "GameHandler"},
          {"components", json::array({{{"type", "GameHandler"},
                                       {"fields",
                                        {{"Levels", levels},
                                         {"LevelCompletedPanel", {{"ref", "levelCompletedPanel"}}},
                                         {"LevelPass", {{"ref", "levelPass"}}},
                                         {"LevelFail", {{"ref", "levelFail"}}}}}}})}},
         {{"name", "Levels"}, {"children", levelObjects}}});
}

}  // namespace

RewardScene::RewardScene() {
    // The value is the id that objects() gives the ad actions object.
    provided["adHandler"] = "adHandler";
    const std::string path = WAKELINE_SOURCE_DIR "/content/templates/progress/reward_handler.json";
    std::ifstream file(path);
    if (!file) {
        throw std::runtime_error("cannot read " + path);
    }
    const json handler = json::parse(file);
    // Starting from the template's own values keeps the tests on the shipped settings. The search
    // covers the components of the template's root object, and one without fields yields an empty
    // object.
    for (const json& component : handler.at("object").at("components")) {
        if (component.at("type") == "RewardHandler") {
            rewardHandlerFields_ = component.value("fields", json::object());
            return;
        }
    }
    // Without this throw, a template that lost its handler would go on with no values and fail
    // later in a less obvious place.
    throw std::runtime_error(path + ": no RewardHandler");
}

json& RewardScene::rewardHandlerFields() {
    return rewardHandlerFields_;
}

json RewardScene::objects() const {
    json result =
        json::array({{{"name", "ADManager"}, {"template", "templates/ads/ad_manager.json"}},
                     {{"name", "ADHandler"},
                      {"id", "adHandler"},
                      {"template", "templates/ads/ad_handler.json"}}});
    // The loop keeps the temporary array alive until it ends, so its elements can be moved out.
    for (json& object : gameHandler()) {
        result.push_back(std::move(object));
    }
    // The handler's own values (as the test may have changed them) and its wiring to the pieces.
    json fields = rewardHandlerFields_;
    // Pairs a RewardHandler field with the id of its target. The part before the dot is the id
    // given to a template placed below and the rest is an id inside it, so renaming
    // "rewardProgress" there means changing seven entries less one here.
    const std::pair<const char*, const char*> wiring[] = {
        {"UISlider", "rewardProgress.uiSlider"},
        {"UIRewardOBJ", "rewardProgress.uiRewardObj"},
        {"Background", "rewardProgress.backgroundImage"},
        {"Fill", "rewardProgress.fillImage"},
        {"NewUnlock", "rewardProgress.newUnlock"},
        {"unlocktext", "rewardProgress.unlockText"},
        {"NewParticle", "unlockParticles.newParticle"},
        {"FreeRewards", "freeRewards"},
        {"RewardImage", "freeRewards.rewardImage"},
        {"Giftbox", "freeRewards.giftbox"},
        {"RewardUnlock", "freeRewards.rewardUnlock"},
        {"CloseButton", "freeRewards.closeButton"}};
    // Wiring is written last and so wins over a value that the template or a test gave the same
    // field.
    for (const auto& [field, target] : wiring) {
        fields[field] = {{"ref", target}};
    }
    result.push_back(
        {{"template", "templates/progress/reward_handler.json"},
         {"id", "rewards"},
         {"overrides", {{"", {{"components", {{"RewardHandler", {{"fields", fields}}}}}}}}}});
    result.push_back(
        {{"name", "Main Camera"},
         {"children", json::array({{{"template", "templates/progress/unlock_particles.json"},
                                    {"id", "unlockParticles"}}})}});
    json popupOverrides = {
        {"CloseButton", buttonOverride(binding("rewards.rewardHandler", "Close"))}};
    if (auto ads = provided.find("adHandler"); ads != provided.end()) {
        popupOverrides["Giftbox/ClaimButton"] =
            buttonOverride(binding(ads->second, "ShowRewarded"));
    }
    const json progress = {{"template", "templates/progress/reward_progress.json"},
                           {"id", "rewardProgress"}};
    const json popup = {{"template", "templates/progress/free_rewards.json"},
                        {"id", "freeRewards"},
                        {"overrides", popupOverrides}};
    // The progress block is active itself but sits in a panel that starts inactive, so it stays
    // out of sight until the level's end shows that panel.
    json canvas = {
        {"name", "Canvas"},
        {"components", json::array({{{"type", "Canvas"}}})},
        {"children",
         json::array({panel("MainPanel", "mainPanel", true),
                      panel("LevelCompletedPanel", "levelCompletedPanel", false,
                            json::array({panel("LevelPass", "levelPass", false),
                                         panel("LevelFail", "levelFail", false), progress})),
                      popup})}};
    result.push_back(std::move(canvas));
    return result;
}

}  // namespace wakeline::testing
