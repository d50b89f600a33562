/*
 * Spells each parameter kind as graph files do; readKind matches against these words, so changing
 * one changes what files may contain.
 */
#include "engine/animation/animation_parameter.h"

namespace wakeline {

const char* parameterKindName(ParameterKind kind) {
    switch (kind) {
        case ParameterKind::floating:
            return "float";
        case ParameterKind::integer:
            return "int";
        case ParameterKind::boolean:
            return "bool";
        case ParameterKind::trigger:
            return "trigger";
    }
    return "unknown";
}

}  // namespace wakeline
