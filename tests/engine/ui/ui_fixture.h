/*
 * Gives the interface tests a running engine, a canvas and short ways to build widgets and play
 * pointer input. Construction order matters: the members are initialised as declared, each using
 * the ones before it. Tests queue input and then call frame, which lets the engine act on it, so a
 * press, a move and a release normally take a frame each. Bindings made with bindTo call into the
 * shared recorder, whose list of calls shows what ran and in what order.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/content/engine_context.h"
#include "engine/input/input.h"
#include "engine/input/input_module.h"
#include "engine/reflect/type_builder.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_binding.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_module.h"
#include "engine/ui/ui_queries.h"

namespace wakeline::testing {

// A behaviour whose operations record that they ran, for bindings to call.
class Recorder : public Behaviour {
  public:
    // Grows in call order over the whole test; nothing here empties it.
    std::vector<std::string> calls;

    void Poke() { calls.push_back("Poke"); }
    // std::to_string prints six decimals, so 0.5 is recorded as "Level 0.500000".
    void Level(float value) { calls.push_back("Level " + std::to_string(value)); }
    void Say(std::string word) { calls.push_back("Say " + word); }

    // Bindings name their operation by string, so a method has to be listed here to be reachable
    // from one.
    static void reflect(TypeBuilder<Recorder>& type) {
        type.operation("Poke", &Recorder::Poke)
            .operation("Level", &Recorder::Level)
            .operation("Say", &Recorder::Say);
    }
};

// Leave the argument out for an operation without parameters, such as Poke.
inline OperationBinding bindTo(Recorder& target, std::string operation,
                               OperationArgument argument = {}) {
    return OperationBinding{&target, std::move(operation), std::move(argument)};
}

// An engine with input and interface, an empty scene and a canvas on a 1080 x 1920 screen (one
// canvas unit per pixel unless a test changes the screen).
class UiFixture : public ::testing::Test {
  protected:
    static constexpr float frameSeconds = 1.0f / 30.0f;

    EngineContext engine{std::filesystem::temp_directory_path()};
    // These references are bound in declaration order; moving scene below canvas, for instance,
    // would make makeCanvas use an unbound reference.
    Runtime& runtime = engine.runtime;
    Input& input;
    Scene& scene;
    GameObject& canvas;
    Recorder& recorder;

    // The comma expressions register a module before the value that depends on it is fetched: the
    // Input service is dereferenced straight away, and the interface module is in place before the
    // scene gets its first object.
    UiFixture()
        : input((registerInputModule(engine), *engine.runtime.service<Input>())),
          scene((registerUiModule(engine), engine.runtime.scenes().loadEmpty("Test"))),
          canvas(makeCanvas()),
          recorder(scene.createObject("Recorder").addComponent<Recorder>()) {
        engine.registry.add<Recorder>("Recorder");
    }

    GameObject& makeCanvas() {
        GameObject& object = scene.createObject("Canvas");
        object.addComponent<Canvas>();
        return object;
    }

    // A widget with an image, its rect given by anchors, size delta, anchored position and pivot.
    GameObject& widget(const std::string& name, GameObject* parent = nullptr,
                       Vector2 anchorMin = {0.5f, 0.5f}, Vector2 anchorMax = {0.5f, 0.5f},
                       Vector2 sizeDelta = {100, 100}, Vector2 position = {},
                       Vector2 pivot = {0.5f, 0.5f}) {
        // A null parent means the fixture's canvas, so a plain widget is always inside a canvas.
        GameObject& object = scene.createObject(name, &(parent ? *parent : canvas).transform());
        RectTransform& rect = object.addComponent<RectTransform>();
        rect.anchorMin = anchorMin;
        rect.anchorMax = anchorMax;
        rect.sizeDelta = sizeDelta;
        rect.anchoredPosition = position;
        rect.pivot = pivot;
        object.addComponent<Image>();
        return object;
    }

    Button& button(const std::string& name, GameObject* parent, Vector2 position,
                   Vector2 size = {200, 100}) {
        GameObject& object = widget(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, size, position);
        Button& added = object.addComponent<Button>();
        // A click is recorded as "Say " plus the button's name, which tells several buttons apart.
        added.onClick.push_back(bindTo(recorder, "Say", name));
        return added;
    }

    void frame() { runtime.runFrame(frameSeconds); }
    // The object must have a screen rect, that is, lie inside a canvas, since the optional is
    // dereferenced unchecked.
    Vector2 centreOf(const GameObject& object) { return screenRectOf(object)->center(); }
    // Press and release at a point, one frame each.
    void tap(Vector2 point) {
        input.pointerDown(point);
        frame();
        input.pointerUp(point);
        frame();
    }
    // Takes steps + 2 frames. The moves are evenly spaced and the last has t = 1, so the pointer
    // reaches the end point before it is released there.
    void drag(Vector2 from, Vector2 to, int steps = 4) {
        input.pointerDown(from);
        frame();
        for (int step = 1; step <= steps; ++step) {
            const float t = static_cast<float>(step) / static_cast<float>(steps);
            input.pointerMove(from + (to - from) * t);
            frame();
        }
        input.pointerUp(to);
        frame();
    }
};

}  // namespace wakeline::testing
