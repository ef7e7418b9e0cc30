/*
 * Turns queued input events into the state one frame sees. The queueing methods only append;
 * Collect then applies events from the front until the queue is empty or one must wait, and the
 * getters read the sets, touches and pointer it leaves. Order is kept across keys, mouse and
 * touches, so one waiting event holds back everything behind it. Window events go through a
 * separate queue that Collect does not touch. The static Input calls read the same state through
 * the current engine.
 */
#include "platform/core/Input.h"

#include <algorithm>
#include <climits>

#include "platform/core/Engine.h"

namespace fen {

void InputState::PressKey(KeyCode key) {
    m_queue.push_back({EventKind::KeyDown, static_cast<int>(key), {}});
}

void InputState::ReleaseKey(KeyCode key) {
    m_queue.push_back({EventKind::KeyUp, static_cast<int>(key), {}});
}

// Both events are queued at once; Collect applies the press in one frame and, finding the key in
// m_down, leaves the release for the next. Two taps in a row take four frames: down, up, down, up.
void InputState::TapKey(KeyCode key) {
    PressKey(key);
    ReleaseKey(key);
}

void InputState::MoveMouse(glm::vec2 position) {
    m_queue.push_back({EventKind::MouseMove, 0, position});
}

void InputState::PressMouseButton(int button) {
    m_queue.push_back({EventKind::ButtonDown, button, {}});
}

void InputState::ReleaseMouseButton(int button) {
    m_queue.push_back({EventKind::ButtonUp, button, {}});
}

void InputState::BeginTouch(int fingerId, glm::vec2 position) {
    m_queue.push_back({EventKind::TouchBegin, fingerId, position});
}

void InputState::MoveTouch(int fingerId, glm::vec2 position) {
    m_queue.push_back({EventKind::TouchMove, fingerId, position});
}

void InputState::EndTouch(int fingerId, glm::vec2 position) {
    m_queue.push_back({EventKind::TouchEnd, fingerId, position});
}

void InputState::CancelTouch(int fingerId) {
    m_queue.push_back({EventKind::TouchCancel, fingerId, {}});
}

void InputState::ScrollWheel(glm::vec2 position, int steps) {
    m_queue.push_back({EventKind::Wheel, steps, position});
}

void InputState::QueueWindowEvent(WindowEvent event) {
    m_windowEvents.push_back(event);
}

// The swap empties the member before the caller handles the list, so an event queued during
// handling stays for the next call.
std::vector<WindowEvent> InputState::TakeWindowEvents() {
    std::vector<WindowEvent> events;
    events.swap(m_windowEvents);
    return events;
}

// The pointer goes into m_touches and is good only until a touch is added or erased.
Touch* InputState::FindTouch(int fingerId) {
    auto it = std::find_if(m_touches.begin(), m_touches.end(), [&](const Touch& t) { return t.fingerId == fingerId; });
    return it == m_touches.end() ? nullptr : &*it;
}

void InputState::Collect() {
    // What lasts one frame is cleared here; held keys, held buttons and the pointer position carry
    // over until an event changes them.
    m_down.clear();
    m_up.clear();
    m_mouseDown.clear();
    m_mouseUp.clear();
    m_wheelSteps = 0;
    // Touches that ended last frame are gone; the others stand still until moved.
    std::erase_if(m_touches,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : m_touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = glm::vec2(0.0f);
    }
    std::set<int> touchesBegun;
    while (!m_queue.empty()) {
        const Event event = m_queue.front();
        auto key = static_cast<KeyCode>(event.code);
        bool wait = false;
        switch (event.kind) {
            case EventKind::KeyDown:
                // A press after a release in the same frame waits, or the key would be in m_up and
                // m_down together. A repeated press of a held key is dropped, so m_down marks only
                // the first.
                if (m_up.contains(key)) {
                    wait = true;
                } else if (!m_held.contains(key)) {
                    m_down.insert(key);
                    m_held.insert(key);
                }
                break;
            case EventKind::KeyUp:
                if (m_down.contains(key)) {
                    wait = true;
                } else if (m_held.erase(key) > 0) {
                    // A release counts only if the key was held; a stray one changes nothing.
                    m_up.insert(key);
                }
                break;
            case EventKind::MouseMove:
                m_mouse = event.position;
                break;
            case EventKind::Wheel: {
                m_mouse = event.position;
                // A script may ask for any count; the sum saturates rather than wraps.
                const long long sum = static_cast<long long>(m_wheelSteps) + event.code;
                // The clamp comes at each addition, so INT_MAX plus 5 stays INT_MAX and a later -3
                // lowers it from there.
                m_wheelSteps = static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
                break;
            }
            case EventKind::ButtonDown:
                if (m_mouseUp.contains(event.code)) {
                    wait = true;
                } else if (!m_mouseHeld.contains(event.code)) {
                    m_mouseDown.insert(event.code);
                    m_mouseHeld.insert(event.code);
                }
                break;
            case EventKind::ButtonUp:
                if (m_mouseDown.contains(event.code)) {
                    wait = true;
                } else if (m_mouseHeld.erase(event.code) > 0) {
                    m_mouseUp.insert(event.code);
                }
                break;
            case EventKind::TouchBegin: {
                // A begin for a finger that is still down is dropped and leaves the touch as it
                // was.
                Touch* existing = FindTouch(event.code);
                if (existing != nullptr) {
                    // Only a finished touch may start again, and only next frame.
                    wait = existing->phase == TouchPhase::Ended || existing->phase == TouchPhase::Canceled;
                    break;
                }
                m_touches.push_back({event.code, event.position, glm::vec2(0.0f), TouchPhase::Began});
                touchesBegun.insert(event.code);
                break;
            }
            case EventKind::TouchMove: {
                Touch* t = FindTouch(event.code);
                if (t == nullptr || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) {
                    break;
                }
                // Moves within one frame add up: from x 10 to 14 and then to 20 gives a delta of
                // 10, while position holds the last place.
                t->deltaPosition += event.position - t->position;
                t->position = event.position;
                // A touch that began this frame stays Began even when moved, or readers would miss
                // its start.
                if (t->phase != TouchPhase::Began) {
                    t->phase = TouchPhase::Moved;
                }
                break;
            }
            case EventKind::TouchEnd:
            case EventKind::TouchCancel: {
                Touch* t = FindTouch(event.code);
                if (t == nullptr) {
                    break;
                }
                // The end of a touch begun in this collection waits, so readers get one frame with
                // it in Began.
                if (touchesBegun.contains(event.code)) {
                    wait = true;
                    break;
                }
                if (event.kind == EventKind::TouchEnd) {
                    t->deltaPosition += event.position - t->position;
                    t->position = event.position;
                    t->phase = TouchPhase::Ended;
                } else {
                    // A cancel is queued without a position, so the touch keeps its last one.
                    t->phase = TouchPhase::Canceled;
                }
                break;
            }
        }
        if (wait) {
            break;  // this and every later event wait for the next frame, in order
        }
        m_queue.pop_front();
    }
}

bool Input::GetKeyDown(KeyCode key) {
    return Engine::Get().GetInput().GetKeyDown(key);
}
bool Input::GetKey(KeyCode key) {
    return Engine::Get().GetInput().GetKey(key);
}
bool Input::GetKeyUp(KeyCode key) {
    return Engine::Get().GetInput().GetKeyUp(key);
}
bool Input::GetMouseButtonDown(int button) {
    return Engine::Get().GetInput().GetMouseButtonDown(button);
}
bool Input::GetMouseButton(int button) {
    return Engine::Get().GetInput().GetMouseButton(button);
}
bool Input::GetMouseButtonUp(int button) {
    return Engine::Get().GetInput().GetMouseButtonUp(button);
}
glm::vec2 Input::MousePosition() {
    return Engine::Get().GetInput().MousePosition();
}
int Input::WheelSteps() {
    return Engine::Get().GetInput().WheelSteps();
}
// Touches that ended or were canceled this frame still count, as the next Collect is what removes
// them.
int Input::TouchCount() {
    return static_cast<int>(Engine::Get().GetInput().Touches().size());
}

// The touch is copied out, so a later Collect does not change it. The default one has finger 0 and
// phase Began, as a real touch may, so compare the index with TouchCount to tell them apart.
Touch Input::GetTouch(int index) {
    const auto& touches = Engine::Get().GetInput().Touches();
    if (index < 0 || static_cast<std::size_t>(index) >= touches.size()) {
        return {};
    }
    return touches[static_cast<std::size_t>(index)];
}

}  // namespace fen
