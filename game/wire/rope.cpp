/*
 * Keeps a two-point line stretched between two transforms, placing the ends at start and again on
 * every update.
 */
#include "game/wire/rope.h"

#include "engine/render/line_renderer.h"

namespace wakeline {

void Rope::reflect(TypeBuilder<Rope>& type) {
    type.field("m_Rope", &Rope::m_Rope)
        .field("Starting", &Rope::Starting)
        .field("Ending", &Rope::Ending);
}

// Each end is handled separately, so a missing transform leaves that line position unchanged while
// the other still follows.
void Rope::placeEnds(LineRenderer& rope) const {
    if (Starting) {
        rope.setPosition(0, Starting->position());
    }
    if (Ending) {
        rope.setPosition(1, Ending->position());
    }
}

void Rope::start() {
    if (LineRenderer* rope = m_Rope.get()) {
        placeEnds(*rope);
    }
}

void Rope::update() {
    if (LineRenderer* rope = m_Rope.get()) {
        rope->useWorldSpace = true;
        placeEnds(*rope);
    }
}

}  // namespace wakeline
