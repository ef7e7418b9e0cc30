/*
 * Turns successive sets of touches into drags, taps, long taps, pinches and wheel steps. Update
 * matches its tracks to the touches, picks the pinching pair, reports on single fingers, then adds
 * pinch and wheel and drops finished tracks. Tracks and the last pinch distance carry over between
 * calls, so the order of calls matters. The returned list is a member that the next Update or
 * Reset clears.
 */
#include "platform/input/Gestures.h"

#include <algorithm>

#include "platform/core/Time.h"

namespace fen {
namespace {

bool Over(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}

}  // namespace

// The pointer leads into m_tracks and holds only until tracks are added or erased; Update does its
// adding before the first call.
GestureClassifier::Track* GestureClassifier::Find(int fingerId) {
    auto it = std::find_if(m_tracks.begin(), m_tracks.end(), [&](const Track& t) { return t.fingerId == fingerId; });
    return it == m_tracks.end() ? nullptr : &*it;
}

bool GestureClassifier::IsDragging() const {
    return std::any_of(m_tracks.begin(), m_tracks.end(), [](const Track& t) { return t.dragging; });
}

void GestureClassifier::Reset() {
    // A drag under way ends without a DragEnd. Clearing the pair makes the next pinch count as
    // new.
    m_tracks.clear();
    m_gestures.clear();
    m_pinchA = m_pinchB = -1;
    m_pinching = false;
}

const std::vector<Gesture>& GestureClassifier::Update(std::span<const Touch> touches, std::int64_t nowTicks,
                                                      int wheelSteps, glm::vec2 pointer) {
    m_gestures.clear();
    m_pinching = false;
    // A touch no longer routed here is forgotten without a report.
    std::erase_if(m_tracks, [&](const Track& track) {
        return std::none_of(touches.begin(), touches.end(),
                            [&](const Touch& t) { return t.fingerId == track.fingerId; });
    });
    for (const Touch& touch : touches) {
        if (touch.phase == TouchPhase::Began) {
            // A finger id that begins again replaces its old track and goes to the back, which
            // keeps the list oldest first.
            std::erase_if(m_tracks, [&](const Track& t) { return t.fingerId == touch.fingerId; });
            m_tracks.push_back({touch.fingerId, touch.position, touch.position, nowTicks});
        }
    }

    // The two oldest touches still down pinch; a new pair starts afresh.
    std::vector<Track*> down;
    for (const Touch& touch : touches) {
        if (!Over(touch.phase)) {
            if (Track* track = Find(touch.fingerId)) {
                down.push_back(track);
            }
        }
    }
    std::sort(down.begin(), down.end());  // tracks are stored oldest first, so address order is age order
    glm::vec2 pinchA(0.0f), pinchB(0.0f);
    // Further fingers do not join the pinch; they can still tap or drag on their own.
    const bool pinchNow = down.size() >= 2;
    if (pinchNow) {
        for (const Touch& touch : touches) {
            if (touch.fingerId == down[0]->fingerId) {
                pinchA = touch.position;
            } else if (touch.fingerId == down[1]->fingerId) {
                pinchB = touch.position;
            }
        }
    }
    const bool newPair = pinchNow && (down[0]->fingerId != m_pinchA || down[1]->fingerId != m_pinchB);
    if (pinchNow) {
        for (Track* track : {down[0], down[1]}) {
            // Stays set for the life of the track, so a finger left down after a pinch gives no
            // tap or drag.
            track->pinched = true;
        }
    }

    for (const Touch& touch : touches) {
        Track* track = Find(touch.fingerId);
        if (track == nullptr) {
            continue;
        }
        const float held = Time::TicksToSeconds(nowTicks - track->startTicks);
        Gesture g;
        g.fingerId = touch.fingerId;
        g.position = touch.position;
        g.startPosition = track->start;
        auto emit = [&](GestureKind kind) {
            Gesture out = g;
            out.kind = kind;
            if (kind == GestureKind::DragBegin || kind == GestureKind::DragMove || kind == GestureKind::DragEnd) {
                // Measured from the last reported point, so deltas add up to the whole travel:
                // from x = 100, reports at 112, 120 and 125 give 12, 8 and 5.
                out.delta = touch.position - track->reported;
                track->reported = touch.position;
            }
            if (kind == GestureKind::Tap || kind == GestureKind::LongTap) {
                out.heldSeconds = held;
            }
            m_gestures.push_back(out);
        };
        if (track->pinched) {
            // A drag already running when the second finger lands is closed once here.
            if (track->dragging) {
                track->dragging = false;
                emit(GestureKind::DragEnd);
            }
            continue;
        }
        // A touch that crosses the threshold as it ends gives DragBegin here and DragEnd below,
        // the latter with zero delta.
        if (!track->dragging && glm::distance(touch.position, track->start) > kDragThresholdPixels) {
            track->dragging = true;
            emit(GestureKind::DragBegin);
        } else if (track->dragging && touch.position != track->reported && !Over(touch.phase)) {
            emit(GestureKind::DragMove);
        }
        // Can fire while the finger is still down, once per track. On a late release it fires
        // first and so suppresses the Tap.
        if (!track->dragging && !track->longTapped && nowTicks - track->startTicks >= kLongTapTicks &&
            touch.phase != TouchPhase::Canceled) {
            track->longTapped = true;
            emit(GestureKind::LongTap);
        }
        if (Over(touch.phase)) {
            if (track->dragging) {
                track->dragging = false;
                // Also carries any movement of the final update, since DragMove is skipped for a
                // touch that is over.
                emit(GestureKind::DragEnd);
            } else if (!track->longTapped && touch.phase == TouchPhase::Ended) {
                emit(GestureKind::Tap);
            }
        }
    }

    if (pinchNow) {
        const float distance = glm::distance(pinchA, pinchB);
        Gesture g;
        g.kind = GestureKind::Pinch;
        g.position = (pinchA + pinchB) * 0.5f;
        g.distance = distance;
        // Relative to the previous update: 100 to 120 pixels gives 1.2. A new pair or a zero
        // distance gives 1, which also avoids dividing by zero.
        g.ratio = (newPair || m_pinchDistance <= 0.0f || distance <= 0.0f) ? 1.0f : distance / m_pinchDistance;
        m_gestures.push_back(g);
        m_pinchA = down[0]->fingerId;
        m_pinchB = down[1]->fingerId;
        m_pinchDistance = distance;
        m_pinching = true;
    } else {
        m_pinchA = m_pinchB = -1;
        m_pinchDistance = 0.0f;
    }
    if (wheelSteps != 0) {
        Gesture g;
        g.kind = GestureKind::Wheel;
        g.position = pointer;
        g.steps = wheelSteps;
        m_gestures.push_back(g);
        m_pinching = true;
    }
    // Left until now because the loop above needs these tracks to report taps and drag ends.
    std::erase_if(m_tracks, [&](const Track& track) {
        return std::any_of(touches.begin(), touches.end(),
                           [&](const Touch& t) { return t.fingerId == track.fingerId && Over(t.phase); });
    });
    return m_gestures;
}

}  // namespace fen
