#pragma once

#include <string>
#include <vector>

#include "backends/common/render_device.h"
#include "engine/input/input_event.h"

namespace wakeline {
class AudioSystem;
class Input;
class KeyboardPlayer;
class Runtime;
}  // namespace wakeline

namespace wakeline::backend {

class AudioOutput;
class GlGraphics;
class InputTranslator;
class UiDrawer;

// The steps every front end (the desktop's window, the browser's page) takes around a frame of
// the runtime, in this order: followScreen, queueFrameInput, the runtime's frame, drawOverFrame.

// Real seconds of scene building per frame while a scene loads in a window or page, so a level
// change takes a few frames while the loading text counts up.
constexpr double sceneLoadBudgetSeconds = 0.008;

// Asks SDL for the OpenGL context of the dialect; before the window is made.
void requestGlContext(ShaderDialect dialect);

// The mixer through the sound device, or a note on stderr (prefixed `who`) that the game runs
// silent. Nothing without an audio system.
void openSound(AudioOutput& output, AudioSystem* audio, const char* who);
// The same with a device opened beforehand: null when it did not open, with the cause in error.
void playSound(AudioOutput* output, const std::string& error, AudioSystem* audio, const char* who);

// The screen's size (in the window system's units and in pixels) to the input translation and
// the runtime.
void followScreen(Runtime& runtime, InputTranslator& translator, int windowWidth, int windowHeight,
                  int pixelWidth, int pixelHeight);

// The frame's translated events to the input (keys to keyboard play too), then keyboard play's
// own fingers; the events are used up. Nothing without an input.
void queueFrameInput(Input* input, KeyboardPlayer& keyboard, std::vector<InputEvent>& events,
                     float frameSeconds);

// Lets go of every key keyboard play holds (the window or page lost the keys, whose releases it
// will never see). Nothing without an input.
void liftKeyboard(Input* input, KeyboardPlayer& keyboard);

// Sound stands still, voices keeping their places, while the game is out of sight. Nothing
// without an audio system.
void pauseSound(AudioSystem* audio, bool paused);

// After the runtime's frame: the background where no camera drew, then the interface on top.
void drawOverFrame(Runtime& runtime, GlGraphics& graphics, UiDrawer& interface, int pixelWidth,
                   int pixelHeight);

}  // namespace wakeline::backend
