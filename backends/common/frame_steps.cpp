/*
 * Holds the steps a windowed backend takes around a frame: asking for a GL context, starting
 * sound, passing on the window size and input, and drawing the interface over the picture. They
 * keep no state and work on the objects handed in. Most accept a null audio system or input and
 * then leave that part out.
 */
#include "backends/common/frame_steps.h"

#include <SDL.h>

#include <iostream>

#include "backends/common/audio_output.h"
#include "backends/common/gl_graphics.h"
#include "backends/common/input_translator.h"
#include "backends/common/ui_drawer.h"
#include "engine/actions/keyboard_player.h"
#include "engine/audio/audio_source.h"  // AudioSystem keeps a list of them
#include "engine/audio/audio_system.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"

namespace wakeline::backend {

// Asks for OpenGL ES 3.0 when embedded and for core 3.3 otherwise. SDL reads these attributes when
// it creates the window and context, so this has to run before that.
void requestGlContext(ShaderDialect dialect) {
    const bool embedded = dialect == ShaderDialect::embedded30;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        embedded ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, embedded ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

void openSound(AudioOutput& output, AudioSystem* audio, const char* who) {
    if (audio == nullptr) {
        return;
    }
    std::string error;
    // A failed start skips openDevice, so error still holds the first cause when it is reported.
    const bool opened = output.start(error) && output.openDevice(error);
    if (!opened) {
        // A failed openDevice has already stopped the sound; close() also shuts down SDL itself if
        // nothing else uses it.
        output.close();
    }
    playSound(opened ? &output : nullptr, error, audio, who);
}

void playSound(AudioOutput* output, const std::string& error, AudioSystem* audio, const char* who) {
    if (audio == nullptr) {
        return;
    }
    if (output != nullptr) {
        output->play(audio->mixer());
        // The flag records who drives the mixer: the device's callback here, or the game's side
        // when there is no device.
        audio->setRenderedByDevice(true);
    } else {
        audio->setRenderedByDevice(false);
        std::cerr << who << ": no sound device (" << error << "); the game runs silent\n";
    }
}

void followScreen(Runtime& runtime, InputTranslator& translator, int windowWidth, int windowHeight,
                  int pixelWidth, int pixelHeight) {
    translator.setWindowSize(windowWidth, windowHeight, pixelWidth, pixelHeight);
    // The runtime works in pixels, which can differ from window units: a 1280 x 720 window at
    // double density is 2560 x 1440. It is told only when that size changes.
    if (pixelWidth != runtime.screenWidth() || pixelHeight != runtime.screenHeight()) {
        runtime.setScreenSize(pixelWidth, pixelHeight);
    }
}

void queueFrameInput(Input* input, KeyboardPlayer& keyboard, std::vector<InputEvent>& events,
                     float frameSeconds) {
    if (input != nullptr) {
        for (const InputEvent& event : events) {
            // Each event is queued before the keyboard player sees it, and beforeFrame runs once
            // after the whole batch, so it works from up-to-date keys.
            input->queue(event);
            keyboard.keyEvent(*input, event);
        }
        keyboard.beforeFrame(*input, frameSeconds);
    }
    // Cleared even without an input, or events would pile up and arrive late.
    events.clear();
}

void liftKeyboard(Input* input, KeyboardPlayer& keyboard) {
    if (input != nullptr) {
        keyboard.releaseAll(*input);
    }
}

void pauseSound(AudioSystem* audio, bool paused) {
    if (audio != nullptr) {
        audio->setPaused(paused);
    }
}

void drawOverFrame(Runtime& runtime, GlGraphics& graphics, UiDrawer& interface, int pixelWidth,
                   int pixelHeight) {
    // When nothing was presented this frame, the window is cleared so that the interface is not
    // drawn over leftover pixels.
    if (!graphics.presentedThisFrame()) {
        graphics.clearWindow();
    }
    if (auto* eventSystem = runtime.system<EventSystem>()) {
        interface.draw(eventSystem->drawList(), pixelWidth, pixelHeight);
    }
}

}  // namespace wakeline::backend
