#pragma once
// TouchPicking: reports taps, long taps, deselections and drags on pickable objects, seen through the camera on its
// object. A touch casts a ray through its point against the box colliders whose object or a parent carries an
// enabled Pickable marker (other colliders are ignored; triggers count); events name the object with the marker.
// The game makes the six events and hands them over; the component only invokes them:
//  - selected: every tap on a pickable, repeats included;
//  - selected long tap: a long tap on a pickable, with its point and held time;
//  - deselected: a tap that hits nothing pickable, or another pickable, first reports the previous selection (the
//    last object reported tapped), with whether the tap hit nothing pickable; after such an empty tap nothing is
//    selected;
//  - move start, move update, move ended: a drag that begins on a pickable (the end also has its start point).
// Template fields: "layerMask" (layer names or a bit mask; default every layer but "Ignore Raycast").

#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/input/Gestures.h"
#include "platform/input/InputSystem.h"
#include "platform/input/TouchEvent.h"

namespace fen {

class Camera;
class Transform;

// Marks an object (and the colliders below it) as one the player can pick.
class Pickable : public Component {};

struct PickLongTap {
    glm::vec2 screenPosition{0.0f};
    // Where the ray met the collider.
    glm::vec3 worldPoint{0.0f};
    float heldSeconds = 0.0f;
};

struct PickDrag {
    glm::vec2 screenPosition{0.0f};
    glm::vec2 startPosition{0.0f};
    // The movement since the drag's last report.
    glm::vec2 delta{0.0f};
};

using PickSelectedEvent = TouchEvent<Transform&>;
using PickSelectedLongTapEvent = TouchEvent<Transform&, const PickLongTap&>;
// The deselected object, and whether the tap that caused it hit nothing pickable.
using PickDeselectedEvent = TouchEvent<Transform&, bool>;
using PickMoveEvent = TouchEvent<Transform&, const PickDrag&>;

struct PickingEvents {
    std::shared_ptr<PickSelectedEvent> selected;
    std::shared_ptr<PickSelectedLongTapEvent> selectedLongTap;
    std::shared_ptr<PickDeselectedEvent> deselected;
    std::shared_ptr<PickMoveEvent> moveStart;
    std::shared_ptr<PickMoveEvent> moveUpdate;
    std::shared_ptr<PickMoveEvent> moveEnded;
};

class TouchPicking : public Component, public TouchClaimant {
  public:
    // Replaces the events it reports to; a null one is not reported.
    void SetEvents(PickingEvents events) { m_events = std::move(events); }
    const PickingEvents& Events() const { return m_events; }
    std::uint32_t LayerMask() const { return m_layerMask; }
    void SetLayerMask(std::uint32_t mask) { m_layerMask = mask; }

    // The object of the last tap reported, while no later tap deselected it; null otherwise.
    Transform* Selected() const;

    struct Hit {
        Ref<Transform> pickable;
        glm::vec3 point{0.0f};
    };
    // The nearest pickable under the screen point, through the camera on this object.
    std::optional<Hit> Pick(glm::vec2 screen) const;

    void RouteTouches(const RoutedTouches& input) override;
    void ReadFields(const nlohmann::json& fields) override;

  protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void OnTap(const Gesture& g);
    void OnLongTap(const Gesture& g);
    void OnDrag(const Gesture& g);

    struct Drag {
        int fingerId;
        Ref<Transform> pickable;
    };

    InputSystem* m_input = nullptr;
    GestureClassifier m_gestures;
    PickingEvents m_events;
    Ref<Transform> m_selected;
    std::vector<Drag> m_drags;
    std::uint32_t m_layerMask = ~(1u << 2);
};

}  // namespace fen
