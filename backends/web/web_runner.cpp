#include "backends/web/web_runner.h"

#include <SDL.h>
#include <emscripten/emscripten.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "backends/common/audio_output.h"
#include "backends/common/frame_steps.h"
#include "backends/common/gl_graphics.h"
#include "backends/common/input_translator.h"
#include "backends/common/ui_drawer.h"
#include "backends/web/web_canvas.h"
#include "backends/web/web_page.h"
#include "engine/actions/keyboard_player.h"
#include "engine/audio/audio_source.h"  // AudioSystem keeps a list of them
#include "engine/audio/audio_system.h"
#include "engine/content/engine_context.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"

namespace wakeline::web {

namespace {

using backend::AudioOutput;
using backend::GlGraphics;
using backend::InputTranslator;
using backend::RenderDevice;
using backend::ShaderDialect;
using backend::UiDrawer;

// The browser calls back at the display's rate (60 or 120 a second); a game frame runs on the
// first callback at least this share of the target period after the last one, so 30 frames a
// second come out of every second callback at 60 Hz and every fourth at 120 Hz.
constexpr double periodShareToRun = 0.8;

// Everything the page's game needs, alive as long as the page.
class WebLoop {
  public:
    WebLoop(EngineContext& context, const WebOptions& options, std::unique_ptr<WebCanvas> canvas)
        : runtime_(context.runtime),
          options_(options),
          canvas_(std::move(canvas)),
          device_(std::make_shared<RenderDevice>(ShaderDialect::embedded30)),
          graphics_(runtime_, device_,
                    options.shaderFolder.empty() ? context.assets.root() / "shaders"
                                                 : options.shaderFolder),
          interface_(graphics_.resources(), graphics_.shaders(),
                     options.fontFile.empty() ? context.assets.root() / "fonts" / "DejaVuSans.ttf"
                                              : options.fontFile),
          input_(runtime_.system<Input>()),
          audioSystem_(runtime_.system<AudioSystem>()),
          keyboard_(runtime_, context.registry, options.keyboard) {
        runtime_.setService<GraphicsDevice>(&graphics_);
        // A scene load takes a few frames of this much work each, leaving time for drawing.
        runtime_.scenes().setLoadBudget(backend::sceneLoadBudgetSeconds);
        // The browser holds the sound back until the first touch or key, then it plays.
        backend::openSound(audio_, audioSystem_, "web");
    }

    static void tick(void* loop) { static_cast<WebLoop*>(loop)->tick(); }

  private:
    void tick() {
        pollEvents();
        if (hidden_) {
            return;
        }
        const double now = emscripten_get_now() / 1000.0;
        const int rate = runtime_.targetFrameRate();
        const double period = 1.0 / (rate > 0 ? rate : 60);
        double frameSeconds = period;
        if (lastFrame_ > 0) {
            frameSeconds = now - lastFrame_;
            if (rate > 0 && frameSeconds < period * periodShareToRun) {
                return;
            }
        }
        lastFrame_ = now;
        runOneFrame(static_cast<float>(frameSeconds));
    }

    // Events wait for the next game frame: a callback that runs none keeps them.
    void pollEvents() {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            if (event.type == SDL_WINDOWEVENT) {
                windowEvent(event.window.event);
            } else {
                translator_.translate(event, events_);
            }
        }
    }

    void windowEvent(Uint8 kind) {
        if (kind == SDL_WINDOWEVENT_FOCUS_LOST) {
            backend::liftKeyboard(input_, keyboard_);
        } else if (kind == SDL_WINDOWEVENT_HIDDEN && !hidden_) {
            hidden_ = true;
            backend::liftKeyboard(input_, keyboard_);
            backend::pauseSound(audioSystem_, true);
        } else if (kind == SDL_WINDOWEVENT_SHOWN && hidden_) {
            hidden_ = false;
            // The hidden time is no frame of the game's.
            lastFrame_ = 0;
            backend::pauseSound(audioSystem_, false);
        }
    }

    void followCanvas() {
        int cssWidth = 1;
        int cssHeight = 1;
        canvas_->cssSize(cssWidth, cssHeight);
        canvas_->pixelSize(pixelWidth_, pixelHeight_);
        backend::followScreen(runtime_, translator_, cssWidth, cssHeight, pixelWidth_,
                              pixelHeight_);
    }

    void runOneFrame(float frameSeconds) {
        followCanvas();
        if (options_.beforeFrame) {
            options_.beforeFrame(runtime_);
        }
        backend::queueFrameInput(input_, keyboard_, events_, frameSeconds);
        graphics_.beginFrame(pixelWidth_, pixelHeight_);
        runtime_.runFrame(frameSeconds);
        backend::drawOverFrame(runtime_, graphics_, interface_, pixelWidth_, pixelHeight_);
        ++frame_;
        wakelinePageFrameShown(static_cast<int>(frame_));
        if (options_.afterFrame) {
            options_.afterFrame();
        }
    }

    Runtime& runtime_;
    const WebOptions& options_;
    std::unique_ptr<WebCanvas> canvas_;
    std::shared_ptr<RenderDevice> device_;
    GlGraphics graphics_;
    UiDrawer interface_;
    Input* input_;
    AudioSystem* audioSystem_;
    AudioOutput audio_;
    KeyboardPlayer keyboard_;
    InputTranslator translator_;
    std::vector<InputEvent> events_;
    bool hidden_ = false;
    double lastFrame_ = 0;
    long frame_ = 0;
    int pixelWidth_ = 1;
    int pixelHeight_ = 1;
};

}  // namespace

bool startWeb(EngineContext& context, const WebOptions& options) {
    auto canvas = std::make_unique<WebCanvas>();
    std::string error;
    if (!canvas->open(error)) {
        std::cerr << "web: " << error << '\n';
        wakelinePageFailed(error.c_str());
        return false;
    }
    // The page's loop: it lives as long as the page, so it is never freed.
    auto* loop = new WebLoop(context, options, std::move(canvas));
    // 0 frames a second: the browser's own frame callback (requestAnimationFrame); the main
    // function returns instead of looping.
    emscripten_set_main_loop_arg(&WebLoop::tick, loop, 0, 0);
    return true;
}

}  // namespace wakeline::web
