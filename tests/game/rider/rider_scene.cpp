#include "tests/game/rider/rider_scene.h"

namespace wakeline::testing {

std::string riderScene(const std::string& riderExtraFields, const std::string& riderExtraChildren,
                       const std::string& extraObjects) {
    return R"([
  {"name": "Game", "components": [{"type": "GameHandler",
     "fields": {"RainParticle": {"ref": "rain"}}}],
   "children": [{"name": "Rain", "id": "rain", "active": false}]},
  {"name": "Camera", "position": [0, 5, -20], "components": [
     {"type": "Camera", "fields": {"isMain": true}},
     {"type": "ChaseCamera"},
     {"type": "SmoothFollow", "enabled": false}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
     {"name": "Steering", "components": [{"type": "Slider", "id": "slider",
        "fields": {"minValue": 150, "maxValue": 210, "value": 180}}]}]},
  {"name": "Rig", "components": [{"type": "SkiController"}], "children": [
    {"name": "Pivot", "children": [
      {"name": "JetSki", "components": [{"type": "Floater", "id": "float",
         "fields": {"amplitude": 0.05}}], "children": [
        {"name": "Rider", "position": [0, -0.025, 0], "components": [
          {"type": "Animator", "id": "animator",
           "fields": {"controller": "animation/rider/rider.json"}},
          {"type": "AudioSource", "id": "jumpSource", "fields": {"playOnAwake": false}},
          {"type": "AnimationHandler", "fields": {
             "m_Animator": {"ref": "animator"}, "m_Slider": {"ref": "slider"},
             "JumpSource": {"ref": "jumpSource"},
             "JumpClip": ["sounds/jump_1.wav", "sounds/jump_2.wav", "sounds/jump_3.wav"],
             "LoopParticle": [{"ref": "spray"}], "SmokeWhiteParticle": [{"ref": "white"}],
             "JumpParticle": [{"ref": "splash"}], "Float": {"ref": "float"},
             "EndPoint": {"ref": "endPoint"})" +
           riderExtraFields + R"(}}],
         "children": [
           {"name": "Body", "children": [{"name": "ArmL"}, {"name": "ArmR"}]},
           {"name": "EndPoint", "id": "endPoint", "position": [0, 1, 0.4]},
           {"name": "Spray", "id": "spray"},
           {"name": "WhiteSpray", "id": "white"})" +
           riderExtraChildren + R"(]}]}]}]},
  {"name": "Splash", "id": "splash", "active": false})" +
           extraObjects + "]";
}

}  // namespace wakeline::testing
