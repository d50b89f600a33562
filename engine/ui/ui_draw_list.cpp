/*
 * Flattens laid-out placements into draw items. Their order is kept, and the graphics of one
 * object follow its component order, so whatever comes later is painted on top.
 */
#include "engine/ui/ui_draw_list.h"

#include "engine/core/type_cast.h"
#include "engine/ui/image.h"

namespace wakeline {

void buildDrawList(const std::vector<WidgetPlacement>& placements, std::vector<UiDrawItem>& items) {
    items.clear();
    for (const WidgetPlacement& placement : placements) {
        for (const auto& component : placement.object->components()) {
            const auto* graphic = typeCast<const Graphic>(component.get());
            if (graphic == nullptr || !graphic->enabled()) {
                continue;
            }
            UiDrawItem item;
            item.object = placement.object;
            item.rect = placement.screenRect;
            item.clip = placement.clip;
            item.color = graphic->drawnColor();
            if (item.color.a <= 0) {
                continue;
            }
            // A graphic that is neither an Image nor a Text keeps the default kind, image, with no
            // sprite, and so counts as a plain colour quad.
            if (const auto* image = typeCast<const Image>(graphic)) {
                item.kind = UiDrawItem::Kind::image;
                item.sprite = image->sprite;
                item.material = image->material;
            } else if (const auto* text = typeCast<const Text>(graphic)) {
                item.kind = UiDrawItem::Kind::text;
                item.text = text->text;
                // Only the vertical scale counts: a fontSize of 14 at a pixelScale.y of 2 gives 28
                // pixels.
                item.fontSizePixels = static_cast<float>(text->fontSize) * placement.pixelScale.y;
                item.alignment = text->alignment;
            }
            items.push_back(std::move(item));
        }
    }
}

}  // namespace wakeline
