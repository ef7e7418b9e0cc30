#pragma once
// Gesture classification for the touches a claimant is routed (the touch camera controller and picking read it).
// A touch that moves more than 10 px from where it began is a drag; one held within 10 px until it has been down
// 0.8 s (frame f + 24 headless for a touch begun in frame f) is a long tap; otherwise its release is a tap, and a
// cancelled touch is nothing. While two touches are down, the two oldest pinch: they report the ratio of their
// distance to the last frame's (1 when either is 0) and are never taps, long taps or drags from then on (a drag running
// on one ends). Wheel steps are reported as they come and count as pinching in their frame. Pure logic: fed once per
// frame.

#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Input.h"

namespace fen {

inline constexpr float kDragThresholdPixels = 10.0f;
inline constexpr std::int64_t kLongTapTicks = 480;  // 0.8 s

enum class GestureKind : std::uint8_t { Tap, LongTap, DragBegin, DragMove, DragEnd, Pinch, Wheel };

struct Gesture {
    GestureKind kind = GestureKind::Tap;
    int fingerId = -1;  // -1 for a pinch (two touches) and the wheel
    // Where the touch is now (the pinch's midpoint; the wheel's pointer).
    glm::vec2 position{0.0f};
    // Where the touch began.
    glm::vec2 startPosition{0.0f};
    // Drags: the movement since the drag's last report (for the begin, all of it since the touch began).
    glm::vec2 delta{0.0f};
    // Taps and long taps: how long the touch had been down.
    float heldSeconds = 0.0f;
    // Pinch: the two touches' distance now, and its ratio to the last frame's (1 in the pinch's first frame).
    float distance = 0.0f;
    float ratio = 1.0f;
    // Wheel: the steps of this frame, positive away from the user.
    int steps = 0;
};

class GestureClassifier {
  public:
    // Classifies this frame's touches at game time nowTicks and returns the frame's gestures: per touch in the
    // given order, then the pinch, then the wheel. Touches first seen after they began are ignored.
    const std::vector<Gesture>& Update(std::span<const Touch> touches, std::int64_t nowTicks, int wheelSteps = 0,
                                       glm::vec2 pointer = glm::vec2(0.0f));
    const std::vector<Gesture>& Gestures() const { return m_gestures; }

    // A touch is dragging now (its drag has begun and it has not ended).
    bool IsDragging() const;
    // Two touches pinched, or the wheel turned, in the last update.
    bool IsPinching() const { return m_pinching; }
    // Forgets every touch (for a controller switched off); their later frames are ignored.
    void Reset();

  private:
    struct Track {
        int fingerId;
        glm::vec2 start;
        glm::vec2 reported;  // where the drag was last reported
        std::int64_t startTicks;
        bool dragging = false;
        bool longTapped = false;
        bool pinched = false;
    };
    Track* Find(int fingerId);

    std::vector<Track> m_tracks;  // oldest first
    std::vector<Gesture> m_gestures;
    int m_pinchA = -1;
    int m_pinchB = -1;
    float m_pinchDistance = 0.0f;
    bool m_pinching = false;
};

}  // namespace fen
