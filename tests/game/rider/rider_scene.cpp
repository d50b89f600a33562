/*
 * Assembles the JSON array of scene objects for the rider's small level by splicing the caller's
 * four strings between raw literals. The text is not checked here; a mistake in a spliced string
 * shows up only when the scene is loaded. Objects are tied together in two ways: components point
 * at each other through "id" and "ref", while the tests look objects up by their path of names, so
 * a rename has to be followed in both places.
 */
#include "tests/game/rider/rider_scene.h"

namespace wakeline::testing {

// The field, child and root strings are each spliced in after an existing entry, so they must
// start with a comma when not empty, as in , {"name": "Hazard"}. pivotComponents fills an array
// that is otherwise empty, so it must not start with one.
std::string riderScene(const std::string& riderExtraFields, const std::string& riderExtraChildren,
                       const std::string& extraObjects, const std::string& pivotComponents) {
    // A "ref" may come before the object that carries its id: Game names "coins" ahead of the
    // Canvas. SmoothFollow starts disabled, which leaves ChaseCamera as the one enabled follow
    // camera. The slider starts at 180, the middle of 150 to 210. In the rider's own space the
    // torso zone spans heights 0.85 to 1.45 (centre 1.15, size 0.6) and the head zone 1.525 to
    // 1.775 (centre 1.65, radius 0.125), so the two do not overlap. Moving either changes which
    // zone an obstacle meets.
    return R"([
  {"name": "Game", "components": [{"type": "GameHandler",
     "fields": {"RainParticle": {"ref": "rain"}, "DiamondPlace": {"ref": "coins"},
                "LiveCountText": {"ref": "liveCount"}}}],
   "children": [{"name": "Rain", "id": "rain", "active": false}]},
  {"name": "Camera", "position": [0, 5, -20], "components": [
     {"type": "Camera", "fields": {"isMain": true}},
     {"type": "ChaseCamera"},
     {"type": "SmoothFollow", "enabled": false}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
     {"name": "Coins", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1],
           "anchoredPosition": [-120, -100]}},
        {"type": "Image", "id": "coins"}],
      "children": [{"name": "Count", "components": [{"type": "Text"}]}]},
     {"name": "LiveCount", "components": [{"type": "Text", "id": "liveCount"}]},
     {"name": "Steering", "components": [{"type": "Slider", "id": "slider",
        "fields": {"minValue": 150, "maxValue": 210, "value": 180}}]}]},
  {"name": "Rig", "components": [{"type": "SkiController"}], "children": [
    {"name": "Anchor", "id": "anchor"},
    {"name": "Pivot", "components": [)" +
           pivotComponents + R"(], "children": [
      {"name": "JetSki", "components": [{"type": "Floater", "id": "float",
         "fields": {"amplitude": 0.05}}], "children": [
        {"name": "Rider", "position": [0, -0.025, 0], "components": [
          {"type": "Animator", "id": "animator",
           "fields": {"controller": "animation/rider/rider.json"}},
          {"type": "AudioSource", "id": "jumpSource", "fields": {"playOnAwake": false}},
          {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
          {"type": "BoxCollider", "fields": {"center": [0, 0.9, 0], "size": [0.5, 1.2, 0.4]}},
          {"type": "AnimationHandler", "fields": {
             "m_Animator": {"ref": "animator"}, "m_Slider": {"ref": "slider"},
             "JumpSource": {"ref": "jumpSource"},
             "JumpClip": ["sounds/jump_1.wav", "sounds/jump_2.wav", "sounds/jump_3.wav"],
             "LoopParticle": [{"ref": "spray"}], "SmokeWhiteParticle": [{"ref": "white"}],
             "JumpParticle": [{"ref": "splash"}], "Float": {"ref": "float"},
             "EndPoint": {"ref": "endPoint"},
             "Ragdoll": {"template": "templates/ragdoll.json"})" +
           riderExtraFields + R"(}}],
         "children": [
           {"name": "Body", "position": [0, 0.85, 0], "components": [
              {"type": "SkinnedMeshRenderer", "fields": {"sharedMesh": "meshes/primitives/capsule",
                 "materials": ["materials/rider/suit_3.json"]}}],
            "children": [{"name": "ArmL"}, {"name": "ArmR"}]},
           {"name": "HeadZone", "position": [0, 1.65, 0], "components": [
              {"type": "SphereCollider", "fields": {"radius": 0.125}},
              {"type": "HitDetection", "fields": {"Head": true}}]},
           {"name": "TorsoZone", "position": [0, 1.15, 0], "components": [
              {"type": "BoxCollider", "fields": {"size": [0.45, 0.6, 0.35]}},
              {"type": "HitDetection"}]},
           {"name": "EndPoint", "id": "endPoint", "position": [0, 1, 0.4]},
           {"name": "Spray", "id": "spray"},
           {"name": "WhiteSpray", "id": "white"})" +
           riderExtraChildren + R"(]}]}]}]},
  {"name": "Splash", "id": "splash", "active": false})" +
           extraObjects + "]";
}

}  // namespace wakeline::testing
