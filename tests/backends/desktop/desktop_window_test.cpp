// The window end to end: a small scene drawn by the real renderer under whatever display there
// is (Xvfb with Mesa's software renderer in CI), written as a screenshot and read back.

#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL2/SDL_events.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "backends/common/render_device.h"
#include "backends/common/shader_library.h"
#include "backends/desktop/desktop_runner.h"
#include "backends/desktop/desktop_window.h"
#include "backends/desktop/sound_start.h"
#include "engine/audio/audio_module.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/content/engine_context.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/input/input_module.h"
#include "engine/particles/particle_system.h"
#include "engine/particles/particles_module.h"
#include "engine/reflect/type_builder.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitive_mesh.h"
#include "engine/render/render_module.h"
#include "engine/render/render_system.h"
#include "engine/render/texture2d.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_module.h"

// The system's GL driver and session-bus client leak a little at exit, from libraries already
// unloaded when the leak check runs, so their stacks cannot be told from ours; this program
// leaves leak checking to the backend's other tests.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}

namespace wakeline::desktop {
namespace {

using backend::RenderDevice;
using backend::ShaderDialect;
using backend::ShaderLibrary;

std::filesystem::path contentRoot() {
    const char* content = std::getenv("WAKELINE_CONTENT");
    return content != nullptr ? std::filesystem::path(content)
                              : std::filesystem::path(WAKELINE_SOURCE_DIR) / "content";
}

// A screenshot read back as the engine reads PNG files: row 0 at the bottom.
struct Picture {
    int width = 0;
    int height = 0;
    std::shared_ptr<Texture2D> image;

    // RGBA bytes of the pixel at (x, y), y from the bottom as the engine counts.
    const unsigned char* at(int x, int y) const {
        return &image->image()
                    .bytes()[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                              static_cast<std::size_t>(x)) *
                             4];
    }
};

Picture readPng(const std::filesystem::path& file) {
    Picture picture;
    if (std::filesystem::exists(file)) {
        picture.image = Texture2D::loadPng(file, file.string());
        picture.width = picture.image->width();
        picture.height = picture.image->height();
    }
    return picture;
}

// Turns the picture red: a full-screen pass whose shader reads a colour property.
class TintEffect final : public Behaviour {
  public:
    Material material{"test_tint"};
    void onRenderImage(RenderTexture& source, RenderTexture& destination) override {
        material.setColor("_Tint", Color{1, 0.2f, 0.2f, 1});
        Graphics::blit(source, destination, material);
    }
};

// Counts the clicks its button binds to it.
class ClickCounter final : public Behaviour {
  public:
    int clicks = 0;
    void Count() { ++clicks; }
    static void reflect(TypeBuilder<ClickCounter>& type) {
        type.operation("Count", &ClickCounter::Count);
    }
};

class DesktopWindowTest : public ::testing::Test {
  protected:
    std::filesystem::path scratch =
        std::filesystem::temp_directory_path() /
        ("wakeline-desktop-" + std::to_string(::getpid()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    EngineContext engine{contentRoot()};
    Camera* camera = nullptr;
    ParticleSystem* puff = nullptr;
    ClickCounter* counter = nullptr;
    GameObject* panel = nullptr;
    GameObject* label = nullptr;

    void SetUp() override {
        if (!DesktopWindow::isDisplayAvailable()) {
            GTEST_SKIP() << "no display to open a window on";
        }
        std::filesystem::create_directories(scratch);
        registerInputModule(engine);
        registerUiModule(engine);
        registerParticlesModule(engine);
        registerAudioModule(engine);
        registerRenderModule(engine);
        engine.registry.add<ClickCounter>("ClickCounter");
        buildScene();
    }
    void TearDown() override { std::filesystem::remove_all(scratch); }

    void buildScene() {
        Scene& scene = engine.runtime.scenes().loadEmpty("Smoke");
        GameObject& eye = scene.createObject("Main Camera");
        eye.transform().setPosition({0, 2, -6});
        eye.transform().setLocalEulerAngles({10, 0, 0});
        camera = &eye.addComponent<Camera>();
        camera->isMain = true;

        GameObject& cube = scene.createObject("Cube");
        cube.transform().setPosition({0, 1.5f, 0});
        cube.addComponent<MeshFilter>().sharedMesh = primitiveMesh(PrimitiveType::cube);
        auto red = std::make_shared<Material>();
        red->setColor(Color{0.9f, 0.1f, 0.1f, 1});
        cube.addComponent<MeshRenderer>().materials = {red};

        GameObject& rope = scene.createObject("Rope");
        auto& line = rope.addComponent<LineRenderer>();
        line.setPositions(std::vector<Vector3>{{-3, 0.5f, 1}, {3, 0.5f, 1}});
        line.startWidth = line.endWidth = 0.3f;
        line.startColor = line.endColor = Color{1, 1, 0, 1};

        // A puff of magenta particles, still, left of the cube.
        GameObject& puffObject = scene.createObject("Puff");
        puffObject.transform().setPosition({-2.5f, 2, 0});
        auto& particles = puffObject.addComponent<ParticleSystem>();
        puff = &particles;
        particles.main.playOnAwake = false;
        particles.main.startSpeed = 0;
        particles.main.startSize = 1.2f;
        particles.main.startLifetimeSeconds = 100;
        particles.main.startColor = Color{1, 0, 1, 1};
        particles.emission.rateOverTime = 0;
        particles.emit(5);

        GameObject& canvas = scene.createObject("Canvas");
        canvas.addComponent<Canvas>();
        canvas.addComponent<RectTransform>();
        panel = &scene.createObject("Panel", &canvas.transform());
        auto& panelRect = panel->addComponent<RectTransform>();
        panelRect.anchorMin = {0.1f, 0.75f};
        panelRect.anchorMax = {0.9f, 0.9f};
        panelRect.sizeDelta = {0, 0};
        panel->addComponent<Image>().color = Color{0.1f, 0.2f, 0.9f, 1};
        label = &scene.createObject("Label", &panel->transform());
        auto& labelRect = label->addComponent<RectTransform>();
        labelRect.anchorMin = {0, 0};
        labelRect.anchorMax = {1, 1};
        labelRect.sizeDelta = {0, 0};
        // A button in the lower right, for the pointer.
        counter = &scene.createObject("Counter").addComponent<ClickCounter>();
        GameObject& button = stretched(scene, canvas, "Button", {0.6f, 0.05f}, {0.9f, 0.15f});
        button.addComponent<Image>().color = Color{0.9f, 0.5f, 0.1f, 1};
        button.addComponent<Button>().onClick = {
            OperationBinding{Handle<Component>(counter), "Count", {}}};
        // A viewport in the lower left cutting a taller green content to its own rect.
        GameObject& viewport = stretched(scene, canvas, "Viewport", {0.1f, 0.1f}, {0.4f, 0.2f});
        viewport.addComponent<RectMask>();
        GameObject& content = stretched(scene, viewport, "Content", {0, -1}, {1, 2});
        content.addComponent<Image>().color = Color{0, 1, 0, 1};

        auto& text = label->addComponent<Text>();
        text.text = "LEVEL 07";
        text.fontSize = 90;
        text.alignment = TextAlignment::middleCenter;
        text.color = Color{1, 1, 1, 1};
    }

    GameObject& stretched(Scene& scene, GameObject& parent, const std::string& name,
                          Vector2 anchorMin, Vector2 anchorMax) {
        GameObject& object = scene.createObject(name, &parent.transform());
        auto& rect = object.addComponent<RectTransform>();
        rect.anchorMin = anchorMin;
        rect.anchorMax = anchorMax;
        rect.sizeDelta = {0, 0};
        return object;
    }

    Picture screenshot(int frames, DesktopOptions options = {}) {
        options.screenshotFile = scratch / "shot.png";
        options.screenshotFrames = frames;
        EXPECT_EQ(runDesktop(engine, options), 0);
        return readPng(options.screenshotFile);
    }
};

TEST_F(DesktopWindowTest, ScreenshotShowsSceneAndInterface) {
    Picture picture = screenshot(3);
    ASSERT_EQ(picture.width, 540);
    ASSERT_EQ(picture.height, 960);
    EXPECT_EQ(engine.runtime.screenWidth(), 540);

    // The cube: red where the camera sees its centre.
    Vector3 cubePoint = camera->worldToScreenPoint({0, 1.5f, 0});
    const unsigned char* cube =
        picture.at(static_cast<int>(cubePoint.x), static_cast<int>(cubePoint.y));
    EXPECT_GT(cube[0], 100);
    EXPECT_LT(cube[1], 80);

    // The rope: yellow where its middle is.
    Vector3 ropePoint = camera->worldToScreenPoint({0, 0.5f, 1});
    const unsigned char* rope =
        picture.at(static_cast<int>(ropePoint.x), static_cast<int>(ropePoint.y));
    EXPECT_GT(rope[0], 150);
    EXPECT_GT(rope[1], 150);
    EXPECT_LT(rope[2], 100);

    // The particles: magenta at the centre of each spot (where the shape put them).
    ASSERT_EQ(puff->particleCount(), 5);
    int spotsOnScreen = 0;
    for (const Particle& particle : puff->particles()) {
        Vector3 world = puff->simulationToWorld().multiplyPoint3x4(particle.position);
        Vector3 point = camera->worldToScreenPoint(world);
        if (point.x < 0 || point.x >= 540 || point.y < 0 || point.y >= 960) {
            continue;
        }
        const unsigned char* pixel =
            picture.at(static_cast<int>(point.x), static_cast<int>(point.y));
        EXPECT_GT(pixel[0], 150);
        EXPECT_LT(pixel[1], 100);
        EXPECT_GT(pixel[2], 150);
        ++spotsOnScreen;
    }
    EXPECT_GE(spotsOnScreen, 1);

    // Sky above the horizon and sea below it differ.
    const unsigned char* sky = picture.at(270, 620);
    const unsigned char* sea = picture.at(270, 60);
    EXPECT_GT(sky[0] + sky[1] + sky[2], sea[0] + sea[1] + sea[2]);

    // The panel: its blue at the corner, away from the label's letters.
    const unsigned char* panelCorner = picture.at(60, 960 * 3 / 4 + 4);
    EXPECT_LT(panelCorner[0], 60);
    EXPECT_GT(panelCorner[2], 200);

    // The label: white letters over the panel's middle band.
    int letterPixels = 0;
    for (int y = 960 * 3 / 4; y < 960 * 9 / 10; ++y) {
        for (int x = 54; x < 486; ++x) {
            const unsigned char* pixel = picture.at(x, y);
            letterPixels += pixel[0] > 200 && pixel[1] > 200 && pixel[2] > 200 ? 1 : 0;
        }
    }
    EXPECT_GT(letterPixels, 500);

    // The viewport shows its content inside and nothing of it outside.
    auto isGreen = [&](int x, int y) {
        const unsigned char* pixel = picture.at(x, y);
        return pixel[1] > 200 && pixel[0] < 60 && pixel[2] < 60;
    };
    EXPECT_TRUE(isGreen(120, 144));
    EXPECT_FALSE(isGreen(120, 200));
    EXPECT_FALSE(isGreen(120, 90));
}

// A text's letters are drawn on its size's atlas the first time they show; letters new to it
// (the atlas growing for them) read the same as from an atlas that had them from the start.
TEST_F(DesktopWindowTest, LettersNewToTheAtlasShowAsIfDrawnFromTheStart) {
    Text& text = *label->getComponent<Text>();
    const std::string later = "QUIZ WAKE BOX";
    text.text = later;
    Picture fromTheStart = screenshot(3);
    text.text = "LEVEL 07";
    DesktopOptions options;
    int frame = 0;
    options.beforeFrame = [&](Runtime&) {
        if (++frame == 2) {
            text.text = later;
        }
    };
    Picture changed = screenshot(3, options);
    ASSERT_EQ(changed.width, fromTheStart.width);
    int letterPixels = 0;
    int largestDifference = 0;
    for (int y = 960 * 3 / 4; y < 960 * 9 / 10; ++y) {
        for (int x = 54; x < 486; ++x) {
            const unsigned char* first = fromTheStart.at(x, y);
            const unsigned char* second = changed.at(x, y);
            letterPixels += first[0] > 200 && first[1] > 200 && first[2] > 200 ? 1 : 0;
            for (int channel = 0; channel < 3; ++channel) {
                largestDifference =
                    std::max(largestDifference, std::abs(first[channel] - second[channel]));
            }
        }
    }
    EXPECT_GT(letterPixels, 500);
    // Glyphs in other places on the atlas may round a sample the other way.
    EXPECT_LE(largestDifference, 2);
}

TEST_F(DesktopWindowTest, MouseAndFingerPressButtons) {
    DesktopOptions options;
    // The button's centre: x at 0.75 of 540, y at 0.1 of 960 from the bottom (SDL counts from
    // the top).
    const int x = 405;
    const int y = 960 - 96;
    auto push = [](SDL_Event event) { SDL_PushEvent(&event); };
    options.beforeFrame = [&](Runtime& runtime) {
        SDL_Event event{};
        switch (runtime.time().frameCount) {
            case 2:
            case 3:
                event.type =
                    runtime.time().frameCount == 2 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
                event.button.button = SDL_BUTTON_LEFT;
                event.button.x = x;
                event.button.y = y;
                push(event);
                break;
            case 5:
            case 6:
                event.type = runtime.time().frameCount == 5 ? SDL_FINGERDOWN : SDL_FINGERUP;
                event.tfinger.fingerId = 3;
                event.tfinger.x = 0.75f;
                event.tfinger.y = 0.9f;
                push(event);
                break;
            case 9:
                event.type = SDL_QUIT;
                push(event);
                break;
            default:
                if (runtime.time().frameCount > 600) {  // a stuck run still ends
                    event.type = SDL_QUIT;
                    push(event);
                }
                break;
        }
    };
    EXPECT_EQ(runDesktop(engine, options), 0);
    EXPECT_EQ(counter->clicks, 2);
}

TEST_F(DesktopWindowTest, ImageEffectPassTintsThePicture) {
    // A shader folder with the shipped files and the test's own tint shader.
    std::filesystem::path shaders = scratch / "shaders";
    std::filesystem::copy(contentRoot() / "shaders", shaders);
    std::ofstream(shaders / "test_tint.frag") << R"(
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform vec4 _Tint;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(texture(_MainTex, v_uv).rgb * _Tint.rgb, 1.0); }
)";
    camera->gameObject().addComponent<TintEffect>();
    DesktopOptions options;
    options.shaderFolder = shaders;
    Picture picture = screenshot(2, options);
    ASSERT_EQ(picture.width, 540);
    auto* system = engine.runtime.system<RenderSystem>();
    ASSERT_EQ(system->passesLastFrame().size(), 1u);
    // The sky is blue-white untinted; through the pass green and blue drop to a fifth.
    const unsigned char* sky = picture.at(270, 620);
    EXPECT_GT(sky[0], 100);
    EXPECT_LT(sky[1], 70);
    EXPECT_LT(sky[2], 70);
    // The interface is drawn after the effect, untinted.
    const unsigned char* panelCorner = picture.at(60, 960 * 3 / 4 + 4);
    EXPECT_GT(panelCorner[2], 200);
}

TEST_F(DesktopWindowTest, WindowSizeReachesTheRuntime) {
    DesktopOptions options;
    options.windowWidth = 300;
    options.windowHeight = 400;
    long frames = 0;
    options.afterFrame = [&frames](const FrameTiming& timing) {
        frames = timing.frame;
        EXPECT_GE(timing.renderSeconds, 0);
    };
    Picture picture = screenshot(2, options);
    EXPECT_EQ(picture.width, 300);
    EXPECT_EQ(picture.height, 400);
    EXPECT_EQ(engine.runtime.screenWidth(), 300);
    EXPECT_EQ(frames, 2);
}

TEST_F(DesktopWindowTest, MinimisedWindowHoldsTimeAndSound) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);  // a sound device that plays into nothing
    AudioSystem* audio = engine.runtime.system<AudioSystem>();
    DesktopOptions options;
    std::atomic<bool> pausedWhileMinimised{false};
    std::thread restorer;
    double timeBeforePause = 0;
    double frameAfterPause = -1;
    bool renderedByDevice = false;
    int pauses = 0;  // where the game flushes its saved progress
    options.paused = [&pauses] { ++pauses; };
    options.beforeFrame = [&](Runtime& runtime) {
        const int frame = runtime.time().frameCount;
        renderedByDevice = renderedByDevice || audio->isRenderedByDevice();
        if (frame == 3) {
            timeBeforePause = runtime.time().unscaledTime;
            SDL_Event minimised{};
            minimised.type = SDL_WINDOWEVENT;
            minimised.window.event = SDL_WINDOWEVENT_MINIMIZED;
            SDL_PushEvent(&minimised);
            restorer = std::thread([&pausedWhileMinimised, audio] {
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
                pausedWhileMinimised = audio->isPaused();
                SDL_Event restored{};
                restored.type = SDL_WINDOWEVENT;
                restored.window.event = SDL_WINDOWEVENT_RESTORED;
                SDL_PushEvent(&restored);
            });
        } else if (frame == 4) {
            frameAfterPause = runtime.time().unscaledTime - timeBeforePause;
        } else if (frame == 6 || frame > 600) {  // 600: a stuck run still ends
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    };
    EXPECT_EQ(runDesktop(engine, options), 0);
    restorer.join();
    ::unsetenv("SDL_AUDIODRIVER");
    EXPECT_TRUE(renderedByDevice);
    EXPECT_TRUE(pausedWhileMinimised);
    EXPECT_EQ(pauses, 1);
    // Frame 3 began at timeBeforePause and lasted one frame; the pause did not count.
    EXPECT_GE(frameAfterPause, 0);
    EXPECT_LT(frameAfterPause, 0.2);
    EXPECT_FALSE(audio->isPaused());
    EXPECT_FALSE(audio->isRenderedByDevice());
}

// SDL's sound is started with the environment's driver and its device file, if any.
struct SoundSetting {
    const char* driver;
    const char* deviceFile;  // null: none
};

void useSound(const SoundSetting& setting) {
    ::setenv("SDL_AUDIODRIVER", setting.driver, 1);
    if (setting.deviceFile != nullptr) {
        ::setenv("SDL_DISKAUDIOFILE", setting.deviceFile, 1);
    }
}

void forgetSound() {
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILE");
}

// Ways of having no sound device: no such sound system (it fails to start), and a device that
// fails on the thread that opens it (a file device into a folder that does not exist). Runs of
// one frame end before the device is known to be missing and must say so all the same.
TEST_F(DesktopWindowTest, NoSoundDeviceRunsSilentAndSaysSoOnce) {
    const SoundSetting settings[] = {{"no-such-driver", nullptr},
                                     {"disk", "/no-such-folder/sound.raw"}};
    for (const SoundSetting& setting : settings) {
        for (int frames : {1, 3}) {
            SCOPED_TRACE(std::string(setting.driver) + ", frames " + std::to_string(frames));
            useSound(setting);
            DesktopOptions options;
            options.screenshotFile = scratch / "shot.png";
            options.screenshotFrames = frames;
            ::testing::internal::CaptureStderr();
            EXPECT_EQ(runDesktop(engine, options), 0);
            std::string said = ::testing::internal::GetCapturedStderr();
            forgetSound();
            const std::string notice = "no sound device";
            ASSERT_NE(said.find(notice), std::string::npos) << said;
            EXPECT_EQ(said.find(notice, said.find(notice) + 1), std::string::npos) << said;
            EXPECT_FALSE(engine.runtime.system<AudioSystem>()->isRenderedByDevice());
        }
    }
}

// The device opens on a thread of its own; what comes back is a device or the cause.
TEST(SoundStartTest, OpensTheDeviceOrSaysWhy) {
    struct Case {
        SoundSetting setting;
        bool opens;
    };
    const std::filesystem::path soundFile =
        std::filesystem::temp_directory_path() /
        ("wakeline-sound-start-" + std::to_string(::getpid()) + ".raw");
    const Case cases[] = {{{"dummy", nullptr}, true},
                          {{"disk", soundFile.c_str()}, true},
                          {{"no-such-driver", nullptr}, false},
                          {{"disk", "/no-such-folder/sound.raw"}, false}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.setting.driver);
        useSound(test.setting);
        std::unique_ptr<backend::AudioOutput> output;
        std::string error;
        {
            SoundStart start;
            output = start.take(error);
            EXPECT_TRUE(start.isDone());
        }
        forgetSound();
        EXPECT_EQ(output != nullptr, test.opens) << error;
        EXPECT_EQ(output != nullptr && output->isOpen(), test.opens);
        EXPECT_EQ(error.empty(), test.opens) << error;
    }
    std::filesystem::remove(soundFile);
}

TEST_F(DesktopWindowTest, UnwritableScreenshotFails) {
    DesktopOptions options;
    options.screenshotFile = scratch / "missing-folder" / "shot.png";
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(runDesktop(engine, options), 1);
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("shot.png"), std::string::npos) << said;
}

// Every shader file builds, in both dialects: the desktop's OpenGL 3.3 core and the OpenGL ES 3.0
// that phones (and, as WebGL 2, browsers) have.
TEST(ShaderFilesTest, EveryShaderBuildsForDesktopAndPhone) {
    if (!DesktopWindow::isDisplayAvailable()) {
        GTEST_SKIP() << "no display to open a window on";
    }
    for (ShaderDialect dialect : {ShaderDialect::desktopCore33, ShaderDialect::embedded30}) {
        WindowSettings settings;
        settings.width = 64;
        settings.height = 64;
        settings.context = dialect;
        DesktopWindow window;
        std::string error;
        if (!window.open(settings, error)) {
            ADD_FAILURE() << error;
            continue;
        }
        RenderDevice device(dialect);
        ShaderLibrary shaders(device, contentRoot() / "shaders");
        // Each fragment file with the vertex file the renderer pairs it with.
        const std::map<std::string, std::string> pairs{
            {"lit", "lit"},         {"unlit", "unlit"},
            {"particle", "unlit"},  {"water", "water"},
            {"sky", "sky"},         {"ui", "ui"},
            {"blit", "fullscreen"}, {"screen_water_distortion", "fullscreen"}};
        ::testing::internal::CaptureStderr();
        for (const auto& entry : std::filesystem::directory_iterator(contentRoot() / "shaders")) {
            if (entry.path().extension() == ".frag") {
                EXPECT_TRUE(pairs.contains(entry.path().stem().string()))
                    << entry.path() << ": add it to this table";
            }
        }
        for (const auto& [fragment, vertex] : pairs) {
            EXPECT_FALSE(shaders.program(fragment, vertex).isEmpty())
                << fragment << " in " << device.description();
        }
        std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, "") << device.description();
    }
}

}  // namespace
}  // namespace wakeline::desktop

namespace wakeline::desktop {
namespace {

// Sets environment variables for one test and puts them back afterwards.
class ScopedEnvironment {
  public:
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        for (auto entry = saved_.rbegin(); entry != saved_.rend(); ++entry) {
            if (entry->second) {
                ::setenv(entry->first.c_str(), entry->second->c_str(), 1);
            } else {
                ::unsetenv(entry->first.c_str());
            }
        }
    }

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Without a display SDL falls back to a driver that shows nothing; the window then refuses to
// open at once and says why, instead of the game playing on unseen with no word.
TEST(NoDisplayTest, TheWindowRefusesToOpenOnNothingAndSaysWhy) {
    ScopedEnvironment environment;
    environment.set("DISPLAY", nullptr);
    environment.set("WAYLAND_DISPLAY", nullptr);
    environment.set("SDL_VIDEODRIVER", nullptr);
    EXPECT_FALSE(DesktopWindow::isDisplayAvailable());
    DesktopWindow window;
    std::string error;
    WindowSettings settings;
    settings.width = 64;
    settings.height = 64;
    EXPECT_FALSE(window.open(settings, error));
    EXPECT_FALSE(window.isOpen());
    EXPECT_NE(error.find("no display"), std::string::npos) << error;
    EXPECT_NE(error.find("--headless"), std::string::npos) << error;
}

}  // namespace
}  // namespace wakeline::desktop
