/*
 * Empties SDL's event queue at each collection and turns the events into calls on InputState.
 * Between events the translator keeps the window size, whether the left button is down and a table
 * of the fingers that are down; the last two pair every touch's begin with its moves and its end.
 * The window size must be set before events are translated, since flipping y and scaling finger
 * positions depend on it.
 */
#include "platform/input/SdlInput.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/core/Input.h"
#include "platform/render/SdlWindow.h"

namespace fen {
namespace {

// Gives None for a key without a mapping, which Translate then drops. The range cases below need
// the KeyCode digits, letters and function keys to be consecutive and in SDL's order.
KeyCode MapKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        default:
            break;
    }
    // SDLK_3 lies 3 past SDLK_0 and so becomes Alpha0 + 3.
    if (key >= SDLK_0 && key <= SDLK_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    }
    // SDL names a letter key by its lower-case character, with or without Shift, so one range
    // covers both cases.
    if (key >= SDLK_a && key <= SDLK_z) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    }
    return KeyCode::None;
}

class SdlInputBackend : public InputBackend {
  public:
    // Only a reference to the window is kept, so the window must outlive the back end.
    explicit SdlInputBackend(const SdlWindow& window) : m_window(window) {}
    void Collect(InputState& input) override {
        // Reading the size anew each time lets a resize take effect; all events of this collection
        // are then converted with the same size.
        m_translator.SetWindowSize(m_window.Width(), m_window.Height());
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            m_translator.Translate(event, input);
        }
    }

  private:
    const SdlWindow& m_window;
    SdlEventTranslator m_translator;
};

}  // namespace

void SdlEventTranslator::SetWindowSize(int width, int height) {
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
}

glm::vec2 SdlEventTranslator::FromWindow(float x, float y) const {
    // Rows count from 0, hence the - 1: in a window 600 high, y = 0 becomes 599 and y = 599
    // becomes 0.
    return {x, static_cast<float>(m_height - 1) - y};
}

glm::vec2 SdlEventTranslator::FromFinger(float x, float y) const {
    // 0..1 across the window: 0 and 1 are the first and the last pixel, as for the mouse.
    const auto w = static_cast<float>(std::max(m_width - 1, 0));
    // The max keeps a window of size 0 from giving a scale of -1.
    const auto h = static_cast<float>(std::max(m_height - 1, 0));
    // In an 800 x 600 window a finger at (0.5, 0.25) lands at (399.5, 449.25): 0.5 x 799 and 0.75
    // x 599.
    return {x * w, (1.0f - y) * h};
}

// Both ids must match, since a finger id need not be unique across touch devices. The result
// points into m_fingers and is valid only until that vector changes.
const SdlEventTranslator::Finger* SdlEventTranslator::FindFinger(std::int64_t device, std::int64_t finger) const {
    auto it = std::find_if(m_fingers.begin(), m_fingers.end(),
                           [&](const Finger& f) { return f.device == device && f.finger == finger; });
    return it == m_fingers.end() ? nullptr : &*it;
}

void SdlEventTranslator::Translate(const SDL_Event& event, InputState& input) {
    switch (event.type) {
        case SDL_QUIT:
            input.QueueWindowEvent(WindowEvent::Quit);
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    input.QueueWindowEvent(WindowEvent::FocusGained);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    input.QueueWindowEvent(WindowEvent::FocusLost);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    input.QueueWindowEvent(WindowEvent::Paused);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    input.QueueWindowEvent(WindowEvent::Resumed);
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
            // SDL repeats key-down events while a key is held; dropping the repeats leaves one
            // press per physical press.
            if (event.key.repeat == 0 && MapKey(event.key.keysym.sym) != KeyCode::None) {
                input.PressKey(MapKey(event.key.keysym.sym));
            }
            break;
        case SDL_KEYUP:
            if (MapKey(event.key.keysym.sym) != KeyCode::None) {
                input.ReleaseKey(MapKey(event.key.keysym.sym));
            }
            break;
        case SDL_MOUSEMOTION: {
            if (event.motion.which == SDL_TOUCH_MOUSEID) {
                break;
            }
            const glm::vec2 position =
                FromWindow(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
            input.MoveMouse(position);
            // Touch 0 exists only between a left press and its release, so plain hovering moves
            // the pointer alone.
            if (m_leftDown) {
                input.MoveTouch(0, position);
            }
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL numbers mouse buttons from 1 and InputState is given them from 0, so button 0
            // would turn into -1 below.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button < 1) {
                break;
            }
            const glm::vec2 position =
                FromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            // The pointer moves first, so the press or release is queued after the position it
            // happened at.
            input.MoveMouse(position);
            if (down) {
                input.PressMouseButton(event.button.button - 1);
            } else {
                input.ReleaseMouseButton(event.button.button - 1);
            }
            // m_leftDown keeps begin and end in pairs: a second press without a release begins no
            // new touch, and a release without a press ends none.
            if (event.button.button == SDL_BUTTON_LEFT && down && !m_leftDown) {
                m_leftDown = true;
                input.BeginTouch(0, position);
            } else if (event.button.button == SDL_BUTTON_LEFT && !down && m_leftDown) {
                m_leftDown = false;
                input.EndTouch(0, position);
            }
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) {
                break;
            }
            // A flipped wheel reports the opposite sign, so y = -1 counts as +1 step here.
            const int steps = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
            // A purely horizontal scroll has y = 0 and queues nothing.
            if (steps != 0) {
                input.ScrollWheel(
                    FromWindow(static_cast<float>(event.wheel.mouseX), static_cast<float>(event.wheel.mouseY)), steps);
            }
            break;
        }
        case SDL_FINGERDOWN: {
            // A finger already in the table must not be added twice, or it would hold two touch
            // numbers.
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID ||
                FindFinger(event.tfinger.touchId, event.tfinger.fingerId) != nullptr) {
                break;
            }
            // Starts at 1 because 0 is the mouse. With touches 1, 2 and 3 down and 2 lifted, the
            // next finger gets 2.
            int touch = 1;
            while (std::any_of(m_fingers.begin(), m_fingers.end(), [&](const Finger& f) { return f.touch == touch; })) {
                ++touch;
            }
            m_fingers.push_back({event.tfinger.touchId, event.tfinger.fingerId, touch});
            input.BeginTouch(touch, FromFinger(event.tfinger.x, event.tfinger.y));
            break;
        }
        case SDL_FINGERMOTION:
            // Fingers that were not stored at their down event, such as those made from the mouse,
            // are not found and are ignored here and on release.
            if (const Finger* finger = FindFinger(event.tfinger.touchId, event.tfinger.fingerId)) {
                input.MoveTouch(finger->touch, FromFinger(event.tfinger.x, event.tfinger.y));
            }
            break;
        case SDL_FINGERUP:
            if (const Finger* finger = FindFinger(event.tfinger.touchId, event.tfinger.fingerId)) {
                // The touch has to end before the erase, which invalidates finger.
                input.EndTouch(finger->touch, FromFinger(event.tfinger.x, event.tfinger.y));
                // Compares with the event's ids and not through finger, as the elements shift
                // while erasing.
                std::erase_if(m_fingers, [&](const Finger& f) {
                    return f.device == event.tfinger.touchId && f.finger == event.tfinger.fingerId;
                });
            }
            break;
        default:
            break;
    }
}

std::unique_ptr<InputBackend> MakeSdlInputBackend(const SdlWindow& window) {
    return std::make_unique<SdlInputBackend>(window);
}

}  // namespace fen
