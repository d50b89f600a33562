/*
 * Swings an object sideways on a sine of game time and tells its animator which way it moves.
 * start captures the centre; update computes x from the clock instead of adding steps, so no drift
 * builds up.
 */
#include "game/effects/girl_2d.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"

namespace wakeline::effects {

void Girl2D::reflect(TypeBuilder<Girl2D>& type) {
    type.field("m_MoveDistance", &Girl2D::m_MoveDistance);
}

void Girl2D::start() {
    m_Animator = gameObject().getComponent<Animator>();
    m_Trans = &transform();
    m_InitPos = transform().position();
}

void Girl2D::update() {
    if (!m_Trans) {
        return;
    }
    const double gameSeconds = runtime().time().time;
    // With a start of 4 and a distance of 1, x runs between 3 and 5.
    const float x = m_InitPos.x + static_cast<float>(std::sin(gameSeconds)) * m_MoveDistance;
    m_Trans->setPosition({x, m_InitPos.y, m_InitPos.z});
    const float moved = x - m_PrevFramePosX;
    if (m_Animator && moved > 0) {
        m_Animator->setInteger(m_DirParameter, movingRight);
    } else if (m_Animator && moved < 0) {
        m_Animator->setInteger(m_DirParameter, movingLeft);
    }
    // Read back after the set, so the next frame compares with the position the transform reports.
    m_PrevFramePosX = m_Trans->position().x;
}

void Girl2D::reportState(nlohmann::json& out) const {
    out["m_InitPos"] = {m_InitPos.x, m_InitPos.y, m_InitPos.z};
    out["m_PrevFramePosX"] = m_PrevFramePosX;
}

}  // namespace wakeline::effects
