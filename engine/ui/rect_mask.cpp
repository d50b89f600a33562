/*
 * Has no fields to reflect; waking only makes sure of a RectTransform.
 */
#include "engine/ui/rect_mask.h"

#include "engine/ui/rect_transform.h"

namespace wakeline {

void RectMask::reflect(TypeBuilder<RectMask>&) {}

void RectMask::awake() {
    ensureRectTransform(gameObject());
}

}  // namespace wakeline
