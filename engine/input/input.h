#pragma once

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/input/input_event.h"
#include "engine/input/key.h"
#include "engine/input/touch.h"

namespace wakeline {

class Runtime;

// Keys, the primary pointer and touches, as one frame sees them. Backends and input scripts queue
// events at any time; they take effect together at the start of the next frame (beginFrame), so
// every behaviour of a frame reads the same state.
//
// A frame holds at most one edge per control: an event that would undo an edge this frame already
// has (a key released in the frame it went down, a second press of the pointer, a finger lifting
// in the frame it touched) waits, with everything queued after it, for the next frame. So a quick
// tap is still seen as a press in one frame and a release in the next. Likewise a pointer move
// after a release waits, so the release's frame sees the pointer where it was let go.
//
// The primary pointer is the mouse, or the first finger down while the mouse is not held; it
// follows that finger until it lifts, so gestures read the same from mouse and touch.
class Input final : public EngineSystem {
  public:
    std::string_view name() const override { return "Input"; }
    FrameStage stage() const override { return FrameStage::input; }
    // Called for every event as it takes effect, with the frame number it takes effect in.
    // Feeding the same events before the same frames replays a session exactly.
    using Observer = std::function<void(int frame, const InputEvent& event)>;

    explicit Input(const Runtime& runtime);

    void queue(const InputEvent& event);
    void pointerDown(Vector2 position) {
        queue({InputEventKind::pointerDown, Key::none, position});
    }
    void pointerMove(Vector2 position) {
        queue({InputEventKind::pointerMove, Key::none, position});
    }
    void pointerUp(Vector2 position) { queue({InputEventKind::pointerUp, Key::none, position}); }
    void keyDown(Key key) { queue({InputEventKind::keyDown, key}); }
    void keyUp(Key key) { queue({InputEventKind::keyUp, key}); }
    void touchBegin(int fingerId, Vector2 position) {
        queue({InputEventKind::touchBegin, Key::none, position, fingerId});
    }
    void touchMove(int fingerId, Vector2 position) {
        queue({InputEventKind::touchMove, Key::none, position, fingerId});
    }
    void touchEnd(int fingerId, Vector2 position) {
        queue({InputEventKind::touchEnd, Key::none, position, fingerId});
    }
    // Events queued and not yet applied.
    std::size_t pendingCount() const { return pending_.size(); }

    void setObserver(Observer observer) { observer_ = std::move(observer); }

    bool getKey(Key key) const { return keys_[index(key)].held; }
    bool getKeyDown(Key key) const { return keys_[index(key)].down; }
    bool getKeyUp(Key key) const { return keys_[index(key)].up; }

    // Screen pixels, origin bottom left; the last known position, also while not held.
    Vector2 pointerPosition() const { return pointer_.position; }
    // Where the current (or last) press began.
    Vector2 pointerPressPosition() const { return pointer_.pressPosition; }
    bool pointerHeld() const { return pointer_.held.held; }
    bool pointerPressedThisFrame() const { return pointer_.held.down; }
    bool pointerReleasedThisFrame() const { return pointer_.held.up; }
    // Whether the current (or last) press of the primary pointer came from a finger rather than
    // the mouse; then that finger is also among the touches.
    bool pointerPressedByFinger() const { return pointer_.pressedByFinger; }

    // Fingers on the screen in the order they came down; a lifted finger stays for the frame it
    // lifted in (phase ended).
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& touch(int index) const;

    void beginFrame() override;
    std::string reportName() const override { return "input"; }
    void report(nlohmann::json& section) const override;

  private:
    struct ButtonState {
        bool held = false;
        bool down = false;  // went down this frame
        bool up = false;    // went up this frame
        bool hasEdge() const { return down || up; }
    };
    struct PointerState {
        ButtonState held;
        Vector2 position{};
        Vector2 pressPosition{};
        std::optional<int> finger;  // the finger driving it, none for the mouse
        bool pressedByFinger = false;
    };

    static std::size_t index(Key key) { return static_cast<std::size_t>(key); }
    // False when the event must wait for the next frame (see the class comment).
    bool fitsThisFrame(const InputEvent& event) const;
    void apply(const InputEvent& event);
    void press(Vector2 position, std::optional<int> finger);
    void release(Vector2 position);
    Touch* findTouch(int fingerId);
    const Touch* findTouch(int fingerId) const;

    const Runtime& runtime_;
    std::deque<InputEvent> pending_;
    Observer observer_;
    std::array<ButtonState, keyCount> keys_{};
    // Whether a key went down or up since the frame began: most frames none did, and clearing
    // the edges of every key is then left out.
    bool keyEdges_ = false;
    PointerState pointer_;
    std::vector<Touch> touches_;
};

}  // namespace wakeline
