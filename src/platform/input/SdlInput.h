#pragma once
// The SDL input back end. The translator turns one SDL event into input queued for the next collection, so it is
// tested without a window: the left mouse button is touch 0, touch-screen fingers are touches 1 and up (the lowest
// free number), the mouse events SDL makes from fingers and the finger events it makes from the mouse are ignored
// (each pointer counts once), wheel steps keep their sign (positive: away from the user), Escape and the Android
// back key are KeyCode::Escape, and quit, focus and minimise become window events. Positions are screen pixels
// with the origin at the bottom left.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Backends.h"

union SDL_Event;

namespace fen {

class InputState;
class SdlWindow;

class SdlEventTranslator {
  public:
    // The window's size in pixels, for the flip to a bottom-left origin and for finger positions (given in 0..1).
    void SetWindowSize(int width, int height);
    // Queues what the event means; events that mean nothing to the game are dropped.
    void Translate(const SDL_Event& event, InputState& input);

  private:
    struct Finger {
        std::int64_t device;
        std::int64_t finger;
        int touch;
    };
    glm::vec2 FromWindow(float x, float y) const;
    glm::vec2 FromFinger(float x, float y) const;
    const Finger* FindFinger(std::int64_t device, std::int64_t finger) const;

    int m_width = 0;
    int m_height = 0;
    bool m_leftDown = false;
    std::vector<Finger> m_fingers;
};

// Reads the window's pending SDL events at each collection.
std::unique_ptr<InputBackend> MakeSdlInputBackend(const SdlWindow& window);

}  // namespace fen
