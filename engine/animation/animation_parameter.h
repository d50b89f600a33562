#pragma once

#include <string>

namespace wakeline {

// The kinds of graph parameter, "float", "int", "bool" and "trigger" in graph files. A trigger
// is a bool that the transition it fires clears again.
enum class ParameterKind { floating, integer, boolean, trigger };

// The value of a parameter, in the member its kind uses: number for floating, integer for
// integer, flag for boolean and trigger.
struct ParameterValue {
    float number = 0;
    int integer = 0;
    bool flag = false;
};

struct AnimationParameter {
    std::string name;
    ParameterKind kind = ParameterKind::floating;
    ParameterValue defaultValue;
};

// "float", "int", "bool" or "trigger", as graph files and messages write the kind.
const char* parameterKindName(ParameterKind kind);

}  // namespace wakeline
