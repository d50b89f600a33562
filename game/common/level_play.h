#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"

namespace wakeline {

class AnimationHandler;
class GameObject;

// The level being played, as the rider and the hazards see it: the phase of play they read and
// the two things they report back. GameHandler (game/flow) is the one kind; it sits above the
// rider in the module graph, so the rider reaches it through this base and `Current` instead of
// including it.
//
// `Current` is the game handler created last (empty once its scene is gone), the same object as
// GameHandler::Instance.
class LevelPlay : public Behaviour {
  public:
    static inline Handle<LevelPlay> Current;

    // The game's shared record of the phase of play.
    bool StartGame = false;
    bool LevelCompleted = false;
    bool GameOver = false;

    // The rider fell: the level is lost.
    virtual void LevelFailed() = 0;
    // The rider landed a jump: the spray comes down.
    virtual void StartRain() = 0;
    // The object of the ride rig the level plays with; null before it is known.
    virtual GameObject* playerRig() const = 0;
    // The rider on the rig: its first active AnimationHandler, on it or below; null without a
    // rig. One look-up kept for every ramp, which all ask each frame.
    virtual AnimationHandler* rigRider() = 0;
};

}  // namespace wakeline
