#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"

namespace wakeline {

// The rewards of the level-completed screen (RewardHandler in game/progress) as the level play
// and the ad manager call them. Both sit below the rewards in the module graph and reach them
// through this base.
//
// `Current` is the one created last (empty once its scene is gone), the same object as
// RewardHandler::Instance.
class RewardScreen : public Behaviour {
  public:
    static inline Handle<RewardScreen> Current;

    // Takes stock of the skins not owned yet, the pool of the free skin reward.
    virtual void GetLockedData() = 0;
    // A rewarded advertisement watched for the gift box has paid out.
    virtual void GiveRewards() = 0;
};

}  // namespace wakeline
