#pragma once

#include "engine/animation/animator_parameter.h"
#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/math/vector3.h"
#include "engine/reflect/type_builder.h"

namespace wakeline {
class Animator;
}  // namespace wakeline

namespace wakeline::effects {

// A sprite walker: swings its object left and right along world x around where it started,
// x = start + sin(game time) x m_MoveDistance, and sets the integer "Dir" of its animation
// controller to 2 while x grows and 1 while it shrinks (left alone when x stays put). The first
// frame compares with 0, not with the start.
class Girl2D : public Behaviour {
  public:
    float m_MoveDistance = 1;  // half the width of the walk, world units

    static constexpr int movingRight = 2;
    static constexpr int movingLeft = 1;

    static void reflect(TypeBuilder<Girl2D>& type);

    void reportState(nlohmann::json& out) const override;

  protected:
    void start() override;
    void update() override;

  private:
    Handle<Animator> m_Animator;
    Handle<Transform> m_Trans;
    Vector3 m_InitPos;  // world position at start: the centre of the walk
    float m_PrevFramePosX = 0;
    AnimatorParameter m_DirParameter{"Dir"};  // set every frame, so looked up once
};

}  // namespace wakeline::effects
