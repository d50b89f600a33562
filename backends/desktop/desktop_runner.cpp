#include "backends/desktop/desktop_runner.h"

#include <SDL.h>

#include <chrono>
#include <exception>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

#include "backends/common/audio_output.h"
#include "backends/common/frame_steps.h"
#include "backends/common/gl_graphics.h"
#include "backends/common/input_translator.h"
#include "backends/common/ui_drawer.h"
#include "backends/desktop/desktop_window.h"
#include "backends/desktop/frame_capture.h"
#include "backends/desktop/frame_pacer.h"
#include "backends/desktop/screenshot.h"
#include "backends/desktop/sound_start.h"
#include "engine/actions/keyboard_player.h"
#include "engine/audio/audio_source.h"  // AudioSystem keeps a list of them
#include "engine/audio/audio_system.h"
#include "engine/content/engine_context.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"

namespace wakeline::desktop {

namespace {

using backend::AudioOutput;
using backend::GlGraphics;
using backend::InputTranslator;
using backend::RenderDevice;
using backend::ShaderDialect;
using backend::UiDrawer;

using Clock = std::chrono::steady_clock;

double secondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// Keeps the runtime's services pointing at live objects only: the graphics device goes when
// the window does, and sound goes back to the frame's own clock.
class SessionGuard {
  public:
    SessionGuard(Runtime& runtime, GraphicsDevice* graphics) : runtime_(runtime) {
        runtime_.setService<GraphicsDevice>(graphics);
    }
    ~SessionGuard() {
        runtime_.setService<GraphicsDevice>(nullptr);
        runtime_.scenes().setLoadBudget(0);
        if (auto* audio = runtime_.system<AudioSystem>()) {
            audio->setPaused(false);
            audio->setRenderedByDevice(false);
        }
    }
    SessionGuard(const SessionGuard&) = delete;
    SessionGuard& operator=(const SessionGuard&) = delete;

  private:
    Runtime& runtime_;
};

// The graphics device times its own work inside the runtime's frame.
class TimedGraphics final : public GraphicsDevice {
  public:
    explicit TimedGraphics(GlGraphics& graphics) : graphics_(graphics) {}
    void uploadMesh(const Mesh& mesh) override { graphics_.uploadMesh(mesh); }
    void drawCamera(const Camera& camera, RenderTexture& target) override {
        auto started = Clock::now();
        graphics_.drawCamera(camera, target);
        seconds_ += secondsBetween(started, Clock::now());
    }
    void runFullScreenPass(const FullScreenPass& pass) override {
        auto started = Clock::now();
        graphics_.runFullScreenPass(pass);
        seconds_ += secondsBetween(started, Clock::now());
    }
    void present(const RenderTexture& image) override {
        auto started = Clock::now();
        graphics_.present(image);
        seconds_ += secondsBetween(started, Clock::now());
    }
    double takeSeconds() {
        double seconds = seconds_;
        seconds_ = 0;
        return seconds;
    }

  private:
    GlGraphics& graphics_;
    double seconds_ = 0;
};

// One run of the window: everything it opens lives here and goes when the run ends.
class DesktopLoop {
  public:
    DesktopLoop(EngineContext& context, const DesktopOptions& options, DesktopWindow& window,
                std::unique_ptr<SoundStart> sound)
        : runtime_(context.runtime),
          options_(options),
          window_(window),
          screenshotRun_(!options.screenshotFile.empty()),
          device_(std::make_shared<RenderDevice>(ShaderDialect::desktopCore33)),
          graphics_(runtime_, device_,
                    options.shaderFolder.empty() ? context.assets.root() / "shaders"
                                                 : options.shaderFolder),
          interface_(graphics_.resources(), graphics_.shaders(),
                     options.fontFile.empty() ? context.assets.root() / "fonts" / "DejaVuSans.ttf"
                                              : options.fontFile),
          timedGraphics_(graphics_),
          guard_(runtime_, &timedGraphics_),
          input_(runtime_.system<Input>()),
          audioSystem_(runtime_.system<AudioSystem>()),
          keyboard_(runtime_, context.registry, options.keyboard),
          soundStart_(std::move(sound)) {
        // A scene load takes a few frames of this much work each instead of one step a frame,
        // leaving the rest of the frame for drawing.
        runtime_.scenes().setLoadBudget(backend::sceneLoadBudgetSeconds);
        followSound();
    }

    int run() {
        if (!openCapture()) {
            return 1;
        }
        const int screenshotFrames = options_.screenshotFrames > 0 ? options_.screenshotFrames : 1;
        while (pollWindow()) {
            if (minimised_ && !screenshotRun_) {
                // Time and sound stand still until the window comes back.
                SDL_WaitEventTimeout(nullptr, 100);
                continue;
            }
            runOneFrame();
            if (screenshotRun_ && frame_ >= screenshotFrames) {
                followSound(true);
                return writeScreenshot();
            }
            window_.swapBuffers();
            if (options_.finished && options_.finished()) {
                break;
            }
        }
        followSound(true);
        return closeCapture();
    }

  private:
    // Window events: false once the window is closed. Input events are kept for the frame.
    bool pollWindow() {
        events_.clear();
        SDL_Event event;
        bool open = true;
        while (SDL_PollEvent(&event) != 0) {
            if (event.type == SDL_QUIT) {
                open = false;
            } else if (event.type == SDL_WINDOWEVENT) {
                windowEvent(event.window.event);
            } else if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11 &&
                       event.key.repeat == 0) {
                window_.toggleFullscreen();
            } else {
                translator_.translate(event, events_);
            }
        }
        return open;
    }

    void windowEvent(Uint8 kind) {
        switch (kind) {
            case SDL_WINDOWEVENT_MINIMIZED:
                minimised_ = true;
                liftKeyboard();
                setSoundPaused(true);
                if (options_.paused) {
                    options_.paused();
                }
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_EXPOSED:
                if (minimised_) {
                    minimised_ = false;
                    pacer_.reset();
                    setSoundPaused(false);
                }
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                liftKeyboard();
                break;
            default:
                break;
        }
    }

    void liftKeyboard() { backend::liftKeyboard(input_, keyboard_); }

    // The sound device once it has opened (or failed to); at the run's end waiting for it, so
    // that a run too short to see the device settle still says when there is none.
    void followSound(bool wait = false) {
        if (soundStart_ == nullptr || !(wait || soundStart_->isDone())) {
            return;
        }
        std::string error;
        audio_ = soundStart_->take(error);
        soundStart_.reset();
        if (audioSystem_ == nullptr) {
            audio_.reset();  // nothing to play
            return;
        }
        backend::playSound(audio_.get(), error, audioSystem_, "desktop");
    }

    void setSoundPaused(bool paused) { backend::pauseSound(audioSystem_, paused); }

    // The window's size to the runtime and the input, the screen saver to the runtime's wish.
    void followWindow() {
        int windowWidth = 0;
        int windowHeight = 0;
        window_.windowSize(windowWidth, windowHeight);
        pixelWidth_ = window_.drawableWidth();
        pixelHeight_ = window_.drawableHeight();
        backend::followScreen(runtime_, translator_, windowWidth, windowHeight, pixelWidth_,
                              pixelHeight_);
        if (runtime_.screenSleepAllowed() != (SDL_IsScreenSaverEnabled() == SDL_TRUE)) {
            if (runtime_.screenSleepAllowed()) {
                SDL_EnableScreenSaver();
            } else {
                SDL_DisableScreenSaver();
            }
        }
    }

    // Screenshots run at the fixed frame time, as headless runs do; play is paced.
    double nextFrameSeconds() {
        const int rate = runtime_.targetFrameRate();
        if (screenshotRun_ || rate <= 0) {
            return 1.0 / (rate > 0 ? rate : 60);
        }
        return pacer_.waitForNextFrame(rate);
    }

    void runOneFrame() {
        followWindow();
        followSound();
        const double frameSeconds = nextFrameSeconds();
        if (options_.beforeFrame) {
            options_.beforeFrame(runtime_);
        }
        backend::queueFrameInput(input_, keyboard_, events_, static_cast<float>(frameSeconds));

        graphics_.beginFrame(pixelWidth_, pixelHeight_);
        const bool loading = runtime_.scenes().isLoading();
        const auto frameStarted = Clock::now();
        runtime_.runFrame(static_cast<float>(frameSeconds));
        const auto frameEnded = Clock::now();
        const double renderInFrame = timedGraphics_.takeSeconds();
        backend::drawOverFrame(runtime_, graphics_, interface_, pixelWidth_, pixelHeight_);
        ++frame_;
        captureFrame();
        if (options_.afterFrame) {
            // Wait for the picture, so the time is the drawing's and not only its submission.
            device_->finish();
            FrameTiming timing;
            timing.frame = frame_;
            timing.intervalSeconds = frameSeconds;
            timing.loading = loading || runtime_.scenes().isLoading();
            timing.renderSeconds = renderInFrame + secondsBetween(frameEnded, Clock::now());
            timing.simulationSeconds = secondsBetween(frameStarted, frameEnded) - renderInFrame;
            options_.afterFrame(timing);
        }
    }

    bool openCapture() {
        if (options_.captureFolder.empty() || options_.captureEvery <= 0) {
            return true;
        }
        capture_ = std::make_unique<FrameCapture>(options_.captureFolder);
        std::string error;
        if (!capture_->prepare(error)) {
            std::cerr << "desktop: " << error << '\n';
            return false;
        }
        return true;
    }

    // Waits for the last pictures; 1 when one of them could not be written.
    int closeCapture() {
        if (capture_ == nullptr) {
            return 0;
        }
        std::string error = capture_->finish();
        if (!error.empty() && captureError_.empty()) {
            std::cerr << "desktop: " << error << '\n';
        }
        return error.empty() ? 0 : 1;
    }

    void captureFrame() {
        if (capture_ == nullptr || frame_ % options_.captureEvery != 0) {
            return;
        }
        if (std::string error = capture_->firstError(); !error.empty()) {
            if (captureError_.empty()) {
                captureError_ = error;
                std::cerr << "desktop: " << error << '\n';
            }
            return;
        }
        capture_->write(frame_, pixelWidth_, pixelHeight_,
                        device_->readPixels({0, 0, pixelWidth_, pixelHeight_}));
    }

    int writeScreenshot() {
        std::vector<std::uint8_t> pixels = device_->readPixels({0, 0, pixelWidth_, pixelHeight_});
        std::string error;
        if (!writePng(options_.screenshotFile, pixelWidth_, pixelHeight_, pixels, error)) {
            std::cerr << "desktop: " << error << '\n';
            return 1;
        }
        return 0;
    }

    Runtime& runtime_;
    const DesktopOptions& options_;
    DesktopWindow& window_;
    const bool screenshotRun_;
    std::shared_ptr<RenderDevice> device_;
    GlGraphics graphics_;
    UiDrawer interface_;
    TimedGraphics timedGraphics_;
    SessionGuard guard_;
    Input* input_;
    AudioSystem* audioSystem_;
    KeyboardPlayer keyboard_;
    // Goes before the runtime's audio system is told the frames move the voices on again.
    std::unique_ptr<AudioOutput> audio_;
    std::unique_ptr<SoundStart> soundStart_;
    InputTranslator translator_;
    FramePacer pacer_;
    std::unique_ptr<FrameCapture> capture_;
    std::string captureError_;
    std::vector<InputEvent> events_;
    bool minimised_ = false;
    long frame_ = 0;
    int pixelWidth_ = 1;
    int pixelHeight_ = 1;
};

WindowSettings windowSettingsFor(const DesktopOptions& options, DesktopStart& start) {
    WindowSettings settings;
    settings.width = options.windowWidth;
    settings.height = options.windowHeight;
    settings.fullscreen = options.fullscreen;
    // A screenshot is taken at exactly the asked size.
    settings.resizable = options.screenshotFile.empty();
    settings.videoStarted = [&start] { start.sound = std::make_unique<SoundStart>(); };
    return settings;
}

// A window that did not open leaves SDL's video started for whatever videoStarted began: that
// ends first.
void closeFailedWindow(DesktopStart& start) {
    if (!start.window->isOpen()) {
        start.sound.reset();
        start.window->close();
    }
}

}  // namespace

DesktopStart::DesktopStart() = default;
DesktopStart::~DesktopStart() = default;  // the sound, declared after the window, goes first
DesktopStart::DesktopStart(DesktopStart&&) noexcept = default;

DesktopStart& DesktopStart::operator=(DesktopStart&& other) noexcept {
    // The sound this start had goes before its window.
    sound = std::move(other.sound);
    window = std::move(other.window);
    error = std::move(other.error);
    return *this;
}

int runDesktop(EngineContext& context, const DesktopOptions& options) {
    DesktopStart start;
    start.window = std::make_unique<DesktopWindow>();
    start.window->open(windowSettingsFor(options, start), start.error);
    closeFailedWindow(start);
    return runDesktop(context, options, start);
}

int runDesktop(EngineContext& context, const DesktopOptions& options, DesktopStart& start) {
    if (start.window == nullptr || !start.window->isOpen()) {
        std::cerr << "desktop: " << (start.error.empty() ? "the window is not open" : start.error)
                  << '\n';
        return 1;
    }
    DesktopLoop loop(context, options, *start.window, std::move(start.sound));
    return loop.run();
}

DesktopStart openWindowWhile(const DesktopOptions& options, const std::function<void()>& work) {
    DesktopStart start;
    start.window = std::make_unique<DesktopWindow>();
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    start.window->open(windowSettingsFor(options, start), start.error);
    // The join orders everything the work did before whatever this thread does next.
    worker.join();
    closeFailedWindow(start);
    if (failure) {
        start.sound.reset();
        start.window.reset();
        std::rethrow_exception(failure);
    }
    return start;
}

}  // namespace wakeline::desktop
