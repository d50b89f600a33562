#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/actions/input_actions.h"

namespace wakeline {
struct EngineContext;
class Runtime;
}  // namespace wakeline

namespace wakeline::desktop {

class DesktopWindow;
class SoundStart;

// Times of one frame, for the timing report: the whole runtime frame less the drawing, and the
// drawing (scene, image effects, interface) up to the swap.
struct FrameTiming {
    long frame = 0;
    // The frame's length as the runtime was given it: from the last frame's start to this one's.
    double intervalSeconds = 0;
    // A scene was being built during the frame.
    bool loading = false;
    double simulationSeconds = 0;
    double renderSeconds = 0;
};

struct DesktopOptions {
    int windowWidth = 540;  // portrait
    int windowHeight = 960;
    bool fullscreen = false;
    // Non-empty: run screenshotFrames frames at the fixed frame time 1 / target frame rate with
    // no pacing, write the last one as a PNG and return.
    std::filesystem::path screenshotFile;
    int screenshotFrames = 1;
    // Non-empty with captureEvery > 0: while playing at the usual pace, every captureEvery-th
    // frame is also written to this folder as frame_NNNNNN.png (NNNNNN the frame number).
    std::filesystem::path captureFolder;
    int captureEvery = 0;
    // Before every frame, ahead of the window's own input (input scripts, recording, autoplay).
    std::function<void(Runtime&)> beforeFrame;
    // After every frame.
    std::function<void(const FrameTiming&)> afterFrame;
    // Asked after every frame: true ends the run as closing the window would.
    std::function<bool()> finished;
    // Keyboard play: the keys of the input actions (content/input/actions.json); a table with
    // no keys turns it off.
    InputActions keyboard;
    // When the window is minimised: the game pauses (saved progress is flushed here).
    std::function<void()> paused;
    // Shader files; empty: <content root>/shaders, the content root taken from the asset database.
    std::filesystem::path shaderFolder;
    std::filesystem::path fontFile;  // empty: <content root>/fonts/DejaVuSans.ttf
};

// What start-up opened: the window, and the sound device opening beside it (the sound goes
// first, as SDL's video must outlive it).
struct DesktopStart {
    DesktopStart();
    ~DesktopStart();
    DesktopStart(DesktopStart&&) noexcept;
    DesktopStart& operator=(DesktopStart&&) noexcept;

    std::unique_ptr<DesktopWindow> window;
    std::unique_ptr<SoundStart> sound;
    std::string error;  // why the window did not open
};

// Opens the window and plays the context's runtime until the window is closed (or, with a
// screenshot file, for the asked number of frames). Returns the process exit code: 0 when done,
// 1 when the window, the OpenGL context, the screenshot or a captured frame failed (said on
// stderr). A shader file that does not build is said once and what it draws is left out. Without a
// sound device the game runs silent and says so once. Needs the render module (its render system
// drives the drawing); the input, interface and audio modules are used when registered.
//
// The sound device opens beside the window and the first frames; until it is open the frames
// move the voices on as they do without one, so the sound keeps time with the picture (a device
// is mostly open before the first frame; one that is slow to give up plays nothing anyway), and
// a run without a sound device plays frame for frame as it always did.
int runDesktop(EngineContext& context, const DesktopOptions& options);
// The same in a window opened beforehand (by openWindowWhile); one that did not open fails the
// run with its cause. The run takes the start's sound.
int runDesktop(EngineContext& context, const DesktopOptions& options, DesktopStart& start);

// Opens the window for these options on the calling thread while work (the first scene's load)
// runs on another, so that the window system and the graphics driver start while the game loads,
// and starts opening the sound device; the window and the work are done on return. The work must
// not touch SDL or the window. An exception it throws is thrown again here, once the window is
// closed again. A window that could not open comes back closed (isOpen() false) with the cause in
// the start's error.
DesktopStart openWindowWhile(const DesktopOptions& options, const std::function<void()>& work);

}  // namespace wakeline::desktop
