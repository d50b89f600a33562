#pragma once

#include <string>

#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/slider.h"
#include "game/flow/game_handler.h"
#include "game/flow/ski_controller.h"
#include "game/rider/animation_handler.h"
#include "game/rider/floater.h"
#include "tests/game/rider/rider_fixture.h"

namespace wakeline::testing {

// A level in small: the level play controller with its rain, the ride rig with the jet ski and
// the rider on it (the real animation graph, jump sounds and ragdoll template; a kinematic body
// with a head and a torso hit zone), the interface canvas with the coin counter and the steering
// slider, the main camera with both follow cameras and a splash template.
// extraObjects are appended to the scene's roots (each with a leading comma); pivotComponents
// go on the steering pivot above the jet ski (beside the camera anchor "Rig/Anchor").
std::string riderScene(const std::string& riderExtraFields = "",
                       const std::string& riderExtraChildren = "",
                       const std::string& extraObjects = "",
                       const std::string& pivotComponents = "");

class RiderSceneTest : public RiderFixture {
  protected:
    void loadRider(const std::string& riderExtraFields = "",
                   const std::string& riderExtraChildren = "", const std::string& extraObjects = "",
                   const std::string& pivotComponents = "") {
        loadScene(riderScene(riderExtraFields, riderExtraChildren, extraObjects, pivotComponents));
    }
    GameHandler& game() { return component<GameHandler>("Game"); }
    SkiController& ski() { return component<SkiController>("Rig"); }
    AnimationHandler& rider() { return component<AnimationHandler>("Rig/Pivot/JetSki/Rider"); }
    Animator& animator() { return component<Animator>("Rig/Pivot/JetSki/Rider"); }
    Floater& jetSki() { return component<Floater>("Rig/Pivot/JetSki"); }
    Slider& slider() { return component<Slider>("Canvas/Steering"); }
    AudioSource& jumpSource() { return component<AudioSource>("Rig/Pivot/JetSki/Rider"); }
    bool sprayShown() { return find("Rig/Pivot/JetSki/Rider/Spray").activeSelf(); }
    bool whiteSprayShown() { return find("Rig/Pivot/JetSki/Rider/WhiteSpray").activeSelf(); }
    // Runs frames until the clip layer 0 plays is (or, with equal false, is no longer) name; at
    // most 150 frames.
    void runUntilClip(const std::string& name, bool equal = true) {
        for (int frame = 0; frame < 150 && (rider().ClipInfo == name) != equal; ++frame) {
            runFrames(1);
        }
    }
    // Starts the ride and lets the rider take its first frame.
    void startRide() {
        game().StartGame = true;
        runFrames(1);
    }
};

}  // namespace wakeline::testing
