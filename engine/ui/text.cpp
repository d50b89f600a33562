/*
 * Describes a text's own fields to the type builder on top of Graphic's, and adds only the string
 * to the reported state.
 */
#include "engine/ui/text.h"

#include <nlohmann/json.hpp>

namespace wakeline {

void Text::reflect(TypeBuilder<Text>& type) {
    type.base<Graphic>()
        .field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment);
}

void Text::reportState(nlohmann::json& out) const {
    Graphic::reportState(out);
    out["text"] = text;
}

}  // namespace wakeline
