#pragma once
// Input: this frame's keys, mouse buttons, pointer and touches. Events are queued between frames (by the window
// back end, a script or a test) and become this frame's state when the frame collects input. An event that would
// undo something that already happened in the same collection (a release after a press) waits for the next frame,
// so every press is seen for at least one frame. Positions are in screen pixels, origin bottom left. Window events
// (quit, focus, pause) wait in a queue of their own, which the engine applies right after the input is collected.

#include <cstdint>
#include <deque>
#include <set>
#include <vector>

#include <glm/glm.hpp>

namespace fen {

enum class KeyCode : std::uint16_t {
    None,
    Escape,  // the back key on Android
    Return,
    Space,
    Backspace,
    Tab,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,  // NOLINT
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,  // NOLINT
};

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

// What the window reports besides input; the engine acts on it in the input phase, so it falls at the same point of
// every frame.
enum class WindowEvent : std::uint8_t { Quit, FocusGained, FocusLost, Paused, Resumed };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

// The engine's input state and event queue.
class InputState {
  public:
    // Queue events for the next collection.
    void PressKey(KeyCode key);
    void ReleaseKey(KeyCode key);
    // Press now, release one frame later.
    void TapKey(KeyCode key);
    void MoveMouse(glm::vec2 position);
    void PressMouseButton(int button);
    void ReleaseMouseButton(int button);
    void BeginTouch(int fingerId, glm::vec2 position);
    void MoveTouch(int fingerId, glm::vec2 position);
    void EndTouch(int fingerId, glm::vec2 position);
    void CancelTouch(int fingerId);
    // Wheel steps at a pointer position (which becomes the mouse position); positive is away from the user.
    void ScrollWheel(glm::vec2 position, int steps);
    void QueueWindowEvent(WindowEvent event);

    // This frame's state.
    bool GetKeyDown(KeyCode key) const { return m_down.contains(key); }
    bool GetKey(KeyCode key) const { return m_held.contains(key); }
    bool GetKeyUp(KeyCode key) const { return m_up.contains(key); }
    bool GetMouseButtonDown(int button) const { return m_mouseDown.contains(button); }
    bool GetMouseButton(int button) const { return m_mouseHeld.contains(button); }
    bool GetMouseButtonUp(int button) const { return m_mouseUp.contains(button); }
    glm::vec2 MousePosition() const { return m_mouse; }
    const std::vector<Touch>& Touches() const { return m_touches; }
    // The wheel steps of this frame, summed (0 when the wheel did not turn).
    int WheelSteps() const { return m_wheelSteps; }

    // The engine: turns the queued events into this frame's state.
    void Collect();
    // The engine: the window events queued so far, oldest first; the queue is left empty.
    std::vector<WindowEvent> TakeWindowEvents();

  private:
    enum class EventKind : std::uint8_t {
        KeyDown,
        KeyUp,
        MouseMove,
        ButtonDown,
        ButtonUp,
        TouchBegin,
        TouchMove,
        TouchEnd,
        TouchCancel,
        Wheel
    };
    struct Event {
        EventKind kind;
        int code = 0;
        glm::vec2 position{0.0f};
    };
    Touch* FindTouch(int fingerId);

    std::deque<Event> m_queue;
    std::set<KeyCode> m_down, m_held, m_up;
    std::set<int> m_mouseDown, m_mouseHeld, m_mouseUp;
    glm::vec2 m_mouse{0.0f};
    std::vector<Touch> m_touches;
    int m_wheelSteps = 0;
    std::vector<WindowEvent> m_windowEvents;
};

// The current engine's input, for game code.
class Input {
  public:
    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static glm::vec2 MousePosition();
    static int WheelSteps();
    static int TouchCount();
    // The index-th touch of this frame; a default touch when out of range.
    static Touch GetTouch(int index);
};

}  // namespace fen
