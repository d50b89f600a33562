#pragma once

#include <cstddef>

// How much of each outside input the program accepts: content files, input scripts, saved files
// and command-line values. Anything larger or deeper is refused with a message that names the
// file and the place, before it can exhaust memory or the stack. Every limit lies far above
// what the game's own files need (the largest shipped content file is about 1.3 MB and nests 25
// deep; a saved file is well under 1 KB; scripts the recorder writes are a few hundred KB).
namespace wakeline::inputLimits {

// Content files (scenes, templates, animations, materials, settings): bytes of one file, and
// arrays and objects open at once. Deep nesting is refused before it is parsed, as code that
// walks a value recursively would run out of stack long before the parser does.
inline constexpr std::size_t contentFileBytes = 64u << 20;
inline constexpr int contentNestingDepth = 200;

// Input scripts: bytes of one script, bytes of one line.
inline constexpr std::size_t inputScriptBytes = 16u << 20;
inline constexpr std::size_t inputScriptLineBytes = 4096;
// A widget target (an object path, @Class.Field or #Class.Operation), which messages repeat.
inline constexpr std::size_t inputScriptTargetBytes = 256;

// The saved-progress file. A larger one is not one this program wrote; it is kept aside as
// damaged, like any other file it cannot read.
inline constexpr std::size_t savedFileBytes = 1u << 20;

// One command-line value (a path, a scene name, a setting list).
inline constexpr std::size_t commandLineValueBytes = 4096;
// --frames and --seconds: a run of at most about 11.5 days of game time.
inline constexpr long runFrames = 30'000'000;
inline constexpr double runSeconds = 1'000'000;

// The analytics kit's event file beside the saved progress: once it passes this size it becomes
// "<file>.1" (replacing the one before) and a new file starts, so at most about twice this stays.
inline constexpr std::size_t analyticsFileBytes = 256u << 10;

// Outside text repeated in a message: at most this many bytes of it (then "...").
inline constexpr std::size_t quotedTextBytes = 40;

}  // namespace wakeline::inputLimits
