#pragma once

#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace wakeline::testing {

// The game scene in miniature around the real reward screen templates
// (content/templates/progress/), placed and wired as the game scene places them: the
// RewardHandler object at the root, the progress block inside the level-completed panel, the
// unlock particles under the main camera and the free-reward popup as the canvas's last child,
// next to the ad manager and ad actions and a GameHandler with eight empty levels. The popup's
// gift button calls the ad actions named by provided["adHandler"]; without that name it is left
// unbound.
class RewardScene {
  public:
    RewardScene();

    // The RewardHandler's fields, to change before the scene is built.
    nlohmann::json& rewardHandlerFields();
    std::map<std::string, std::string> provided;

    nlohmann::json objects() const;

  private:
    nlohmann::json rewardHandlerFields_;
};

}  // namespace wakeline::testing
