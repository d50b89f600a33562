#include "tests/game/progress/reward_scene.h"

#include <fstream>
#include <stdexcept>

namespace wakeline::testing {

namespace {

using nlohmann::json;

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

bool isUnprovidedBinding(const json& node, const std::map<std::string, std::string>& provided) {
    if (!node.is_object() || !node.contains("target") || !node["target"].is_object()) {
        return false;
    }
    const json& target = node["target"];
    if (!target.contains("ref") || !target["ref"].is_string()) {
        return false;
    }
    const std::string name = target["ref"];
    return name.starts_with("@") && !provided.contains(name.substr(1));
}

void resolve(json& node, const std::map<std::string, std::string>& provided) {
    if (node.is_array()) {
        for (auto at = node.begin(); at != node.end();) {
            if (isUnprovidedBinding(*at, provided)) {
                at = node.erase(at);
            } else {
                resolve(*at, provided);
                ++at;
            }
        }
    } else if (node.is_object()) {
        if (node.size() == 1 && node.contains("ref") && node["ref"].is_string()) {
            const std::string name = node["ref"];
            if (name.starts_with("@")) {
                node["ref"] = provided.at(name.substr(1));
            }
            return;
        }
        for (auto& [key, value] : node.items()) {
            resolve(value, provided);
        }
    }
}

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
    provided["adHandler"] = "adHandler";
    const std::string path = WAKELINE_SOURCE_DIR "/content/templates/progress/reward_screen.json";
    std::ifstream file(path);
    if (!file) {
        throw std::runtime_error("cannot read " + path);
    }
    const json pieces = json::parse(file);
    for (const json& piece : pieces.at("objects")) {
        const std::string name = piece.at("name");
        if (name == "RewardHandler") {
            rewardHandler_ = piece;
        } else if (name == "UIRewardOBJ") {
            progress_ = piece;
        } else if (name == "NewParticle") {
            particles_ = piece;
        } else if (name == "FreeRewards") {
            popup_ = piece;
        } else {
            throw std::runtime_error(path + ": an unexpected piece " + name);
        }
    }
}

json& RewardScene::rewardHandlerFields() {
    for (json& component : rewardHandler_.at("components")) {
        if (component.at("type") == "RewardHandler") {
            return component.at("fields");
        }
    }
    throw std::runtime_error("the RewardHandler piece has no RewardHandler");
}

json RewardScene::objects() const {
    json result =
        json::array({{{"name", "ADManager"}, {"template", "templates/ads/ad_manager.json"}},
                     {{"name", "ADHandler"},
                      {"id", "adHandler"},
                      {"template", "templates/ads/ad_handler.json"}}});
    for (json& object : gameHandler()) {
        result.push_back(std::move(object));
    }
    result.push_back(rewardHandler_);
    result.push_back({{"name", "Main Camera"}, {"children", json::array({particles_})}});
    json canvas = {
        {"name", "Canvas"},
        {"components", json::array({{{"type", "Canvas"}}})},
        {"children",
         json::array({panel("MainPanel", "mainPanel", true),
                      panel("LevelCompletedPanel", "levelCompletedPanel", false,
                            json::array({panel("LevelPass", "levelPass", false),
                                         panel("LevelFail", "levelFail", false), progress_})),
                      popup_})}};
    result.push_back(std::move(canvas));
    resolve(result, provided);
    return result;
}

}  // namespace wakeline::testing
