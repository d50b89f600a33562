#include "backends/desktop/desktop_runner.h"

#include <SDL.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <vector>

#include "backends/desktop/audio_output.h"
#include "backends/desktop/desktop_graphics.h"
#include "backends/desktop/desktop_window.h"
#include "backends/desktop/frame_pacer.h"
#include "backends/desktop/input_translator.h"
#include "backends/desktop/keyboard_player.h"
#include "backends/desktop/screenshot.h"
#include "backends/desktop/ui_drawer.h"
#include "engine/audio/audio_source.h"  // AudioSystem keeps a list of them
#include "engine/audio/audio_system.h"
#include "engine/content/engine_context.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"

namespace wakeline::desktop {

namespace {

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
    explicit TimedGraphics(DesktopGraphics& graphics) : graphics_(graphics) {}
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
    DesktopGraphics& graphics_;
    double seconds_ = 0;
};

}  // namespace

int runDesktop(EngineContext& context, const DesktopOptions& options) {
    Runtime& runtime = context.runtime;
    const bool screenshotRun = !options.screenshotFile.empty();

    DesktopWindow window;
    std::string error;
    WindowSettings settings;
    settings.width = options.windowWidth;
    settings.height = options.windowHeight;
    settings.fullscreen = options.fullscreen;
    // A screenshot is taken at exactly the asked size.
    settings.resizable = !screenshotRun;
    if (!window.open(settings, error)) {
        std::cerr << "desktop: " << error << '\n';
        return 1;
    }

    auto device = std::make_shared<RenderDevice>(ShaderDialect::desktopCore33);
    const std::filesystem::path contentRoot = context.assets.root();
    DesktopGraphics graphics(
        runtime, device,
        options.shaderFolder.empty() ? contentRoot / "shaders" : options.shaderFolder);
    UiDrawer interface(
        graphics.resources(), graphics.shaders(),
        options.fontFile.empty() ? contentRoot / "fonts" / "DejaVuSans.ttf" : options.fontFile);
    TimedGraphics timedGraphics(graphics);
    SessionGuard guard(runtime, &timedGraphics);

    AudioOutput audio;
    AudioSystem* audioSystem = runtime.system<AudioSystem>();
    if (audioSystem != nullptr) {
        if (audio.open(audioSystem->mixer(), error)) {
            audioSystem->setRenderedByDevice(true);
        } else {
            std::cerr << "desktop: no sound device (" << error << "); the game runs silent\n";
        }
    }

    Input* input = runtime.system<Input>();
    KeyboardPlayer keyboard(runtime, context.registry, options.keyboard);
    InputTranslator translator;
    FramePacer pacer;
    std::vector<InputEvent> events;
    bool minimised = false;
    bool running = true;
    long frame = 0;
    const int screenshotFrames = options.screenshotFrames > 0 ? options.screenshotFrames : 1;

    while (running) {
        SDL_Event event;
        events.clear();
        while (SDL_PollEvent(&event) != 0) {
            if (event.type == SDL_QUIT) {
                running = false;
            } else if (event.type == SDL_WINDOWEVENT) {
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED:
                        minimised = true;
                        if (input != nullptr) {
                            keyboard.releaseAll(*input);
                        }
                        if (audioSystem != nullptr) {
                            audioSystem->setPaused(true);
                        }
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_EXPOSED:
                        if (minimised) {
                            minimised = false;
                            pacer.reset();
                            if (audioSystem != nullptr) {
                                audioSystem->setPaused(false);
                            }
                        }
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        if (input != nullptr) {
                            keyboard.releaseAll(*input);
                        }
                        break;
                    default:
                        break;
                }
            } else if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11 &&
                       event.key.repeat == 0) {
                window.toggleFullscreen();
            } else {
                translator.translate(event, events);
            }
        }
        if (!running) {
            break;
        }
        if (minimised && !screenshotRun) {
            // Time and sound stand still until the window comes back.
            SDL_WaitEventTimeout(nullptr, 100);
            continue;
        }

        int windowWidth = 0;
        int windowHeight = 0;
        SDL_GetWindowSize(SDL_GetWindowFromID(window.windowId()), &windowWidth, &windowHeight);
        const int pixelWidth = window.drawableWidth();
        const int pixelHeight = window.drawableHeight();
        translator.setWindowSize(windowWidth, windowHeight, pixelWidth, pixelHeight);
        if (pixelWidth != runtime.screenWidth() || pixelHeight != runtime.screenHeight()) {
            runtime.setScreenSize(pixelWidth, pixelHeight);
        }

        const double frameSeconds =
            screenshotRun || runtime.targetFrameRate() <= 0
                ? 1.0 / (runtime.targetFrameRate() > 0 ? runtime.targetFrameRate() : 60)
                : pacer.waitForNextFrame(runtime.targetFrameRate());

        if (runtime.screenSleepAllowed() != (SDL_IsScreenSaverEnabled() == SDL_TRUE)) {
            if (runtime.screenSleepAllowed()) {
                SDL_EnableScreenSaver();
            } else {
                SDL_DisableScreenSaver();
            }
        }
        if (options.beforeFrame) {
            options.beforeFrame(runtime);
        }
        for (const InputEvent& translated : events) {
            if (input != nullptr) {
                input->queue(translated);
                keyboard.keyEvent(*input, translated);
            }
        }
        if (input != nullptr) {
            keyboard.beforeFrame(*input, static_cast<float>(frameSeconds));
        }

        graphics.beginFrame(pixelWidth, pixelHeight);
        const auto frameStarted = Clock::now();
        runtime.runFrame(static_cast<float>(frameSeconds));
        const auto frameEnded = Clock::now();
        const double renderInFrame = timedGraphics.takeSeconds();
        const auto interfaceStarted = Clock::now();
        if (!graphics.presentedThisFrame()) {
            graphics.clearWindow();
        }
        if (auto* eventSystem = runtime.system<EventSystem>()) {
            interface.draw(eventSystem->drawList(), pixelWidth, pixelHeight);
        }
        ++frame;
        if (options.afterFrame) {
            // Wait for the picture, so the time is the drawing's and not only its submission.
            device->finish();
            FrameTiming timing;
            timing.frame = frame;
            timing.renderSeconds = renderInFrame + secondsBetween(interfaceStarted, Clock::now());
            timing.simulationSeconds = secondsBetween(frameStarted, frameEnded) - renderInFrame;
            options.afterFrame(timing);
        }
        if (screenshotRun && frame >= screenshotFrames) {
            std::vector<std::uint8_t> pixels = device->readPixels({0, 0, pixelWidth, pixelHeight});
            if (!writePng(options.screenshotFile, pixelWidth, pixelHeight, pixels, error)) {
                std::cerr << "desktop: " << error << '\n';
                return 1;
            }
            return 0;
        }
        window.swapBuffers();
    }
    return 0;
}

}  // namespace wakeline::desktop
