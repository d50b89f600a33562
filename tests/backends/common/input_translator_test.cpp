/*
 * Feeds hand-made SDL events to an InputTranslator and compares the engine events it appends to a
 * vector. Keys, the mouse and fingers have a test each, with helpers that fill in just the fields
 * that matter. The window is 540 x 960 units but 1080 x 1920 pixels, and SDL counts y from the top
 * where the engine counts from the bottom, so the expected positions show both the scaling and the
 * flip.
 */
#include <gtest/gtest.h>

#include <vector>

#include "backends/common/input_translator.h"

namespace wakeline::backend {
namespace {

// A repeat other than 0 marks a key press that the system made up while the key was held.
SDL_Event keyEvent(Uint32 type, SDL_Keycode code, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = code;
    event.key.repeat = repeat;
    return event;
}

// Positions are in window units from the top left. The default for which is an ordinary mouse;
// SDL_TOUCH_MOUSEID there marks an event made from a touch.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event event{};
    event.type = type;
    event.button.x = x;
    event.button.y = y;
    event.button.button = button;
    event.button.which = which;
    return event;
}

// SDL gives finger positions as fractions of the window, 0 to 1 from the top left.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = id;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

class InputTranslatorTest : public ::testing::Test {
  protected:
    InputTranslator translator;
    std::vector<InputEvent> events;
    // A 540 x 960 window on a screen of twice the density.
    void SetUp() override { translator.setWindowSize(540, 960, 1080, 1920); }
};

TEST_F(InputTranslatorTest, KeysMapToEngineKeysWithoutRepeats) {
    struct Case {
        SDL_Keycode code;
        Key key;
    };
    for (Case c : {Case{SDLK_UP, Key::up}, Case{SDLK_LEFT, Key::left}, Case{SDLK_RIGHT, Key::right},
                   Case{SDLK_DOWN, Key::down}, Case{SDLK_w, Key::w}, Case{SDLK_s, Key::s},
                   Case{SDLK_RETURN, Key::returnKey}, Case{SDLK_KP_ENTER, Key::keypadEnter},
                   Case{SDLK_ESCAPE, Key::escape}, Case{SDLK_SPACE, Key::space},
                   Case{SDLK_7, Key::digit7}}) {
        // translate() appends, so events of the key before would spoil the count.
        events.clear();
        translator.translate(keyEvent(SDL_KEYDOWN, c.code), events);
        translator.translate(keyEvent(SDL_KEYDOWN, c.code, 1), events);
        translator.translate(keyEvent(SDL_KEYUP, c.code), events);
        // Three events go in and two come out: the repeated press is dropped.
        ASSERT_EQ(events.size(), 2u) << c.code;
        EXPECT_EQ(events[0], (InputEvent{InputEventKind::keyDown, c.key, {}, 0}));
        EXPECT_EQ(events[1], (InputEvent{InputEventKind::keyUp, c.key, {}, 0}));
    }
    events.clear();
    // A key without an engine counterpart gives no event at all, not one with Key::none.
    translator.translate(keyEvent(SDL_KEYDOWN, SDLK_F11), events);
    EXPECT_TRUE(events.empty());
}

TEST_F(InputTranslatorTest, MouseIsThePointerInPixelsFromTheBottom) {
    translator.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 0, 0), events);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 269;
    motion.motion.y = 479;
    translator.translate(motion, events);
    translator.translate(mouseButton(SDL_MOUSEBUTTONUP, 539, 959), events);
    // Other buttons and mouse events made up from touches are not the pointer.
    translator.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT), events);
    translator.translate(
        mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), events);
    ASSERT_EQ(events.size(), 3u);
    // A mouse position stands for the middle of its unit: x = (0 + 0.5) * 2 = 1 and y = 1920 - 1 =
    // 1919. In the same way 269, 479 becomes 539, 961.
    EXPECT_EQ(events[0], (InputEvent{InputEventKind::pointerDown, Key::none, {1, 1919}, 0}));
    EXPECT_EQ(events[1], (InputEvent{InputEventKind::pointerMove, Key::none, {539, 961}, 0}));
    EXPECT_EQ(events[2], (InputEvent{InputEventKind::pointerUp, Key::none, {1079, 1}, 0}));
}

TEST_F(InputTranslatorTest, FingersAreTouchesByTheirIds) {
    translator.translate(finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f), events);
    translator.translate(finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f), events);
    translator.translate(finger(SDL_FINGERMOTION, 7, 0.3f, 0.7f), events);
    translator.translate(finger(SDL_FINGERUP, 9, 1, 0), events);
    ASSERT_EQ(events.size(), 4u);
    // Fractions scale straight to pixels, with no half unit added: 0.25 * 1080 = 270 and (1 -
    // 0.75) * 1920 = 480.
    EXPECT_EQ(events[0], (InputEvent{InputEventKind::touchBegin, Key::none, {270, 480}, 7}));
    EXPECT_EQ(events[1], (InputEvent{InputEventKind::touchBegin, Key::none, {540, 960}, 9}));
    // Kind and id only, as 0.3f and 0.7f have no exact binary value to compare a position with.
    EXPECT_EQ(events[2].kind, InputEventKind::touchMove);
    EXPECT_EQ(events[2].touchId, 7);
    EXPECT_EQ(events[3], (InputEvent{InputEventKind::touchEnd, Key::none, {1080, 1920}, 9}));
}

}  // namespace
}  // namespace wakeline::backend
