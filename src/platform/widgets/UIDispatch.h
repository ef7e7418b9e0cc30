#pragma once
// UIDispatch: the UI toolkit's share of the touches, the input module's first claimant. A touch that begins over a
// UI collider is the UI's until it ends, so the camera controller and picking never see it. The hit test takes the
// UI cameras topmost first (camera depth, then the one enabled last); under one camera the collider under the point
// with the highest panel order wins, then the highest widget depth, then the one woken last; a point outside the
// collider's panel clip takes nothing there. The pressed object hears the press and the release; a touch that stays
// within kClickDistance pixels of where it began clicks on release, one that goes further drags (start, drag, end).
// The mouse pointer's hover follows the same hit test.

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Ref.h"
#include "platform/input/InputSystem.h"
#include "platform/widgets/UIEventTarget.h"

namespace fen {

class BoxCollider2D;
class Engine;
class GameObject;
class WidgetSystem;

class UIDispatch : public TouchClaimant {
  public:
    static constexpr float kClickDistance = 10.0f;

    struct Hit {
        BoxCollider2D* collider = nullptr;
        UICamera* camera = nullptr;
        glm::vec3 world{0.0f};
    };

    explicit UIDispatch(WidgetSystem& system) : m_system(system) {}

    // What a touch at the screen point would press; empty when it is not the UI's.
    std::optional<Hit> HitTest(glm::vec2 screen) const;
    // The screen point of the collider's centre through its UI camera; empty without one.
    std::optional<glm::vec2> ScreenCenter(const BoxCollider2D& collider) const;
    // The object the mouse is over; null when none.
    GameObject* Hovered() const { return m_hovered.Get(); }
    // The colliders awake and not removed, in waking order.
    std::vector<BoxCollider2D*> Colliders() const;
    // Whether some touch is pressing the object now.
    bool IsPressing(const GameObject& object) const;

    bool ClaimTouch(const Touch& touch) override;
    void RouteTouches(const RoutedTouches& input) override;

  private:
    friend class BoxCollider2D;

    struct Press {
        int fingerId;
        Ref<GameObject> target;
        Ref<UICamera> camera;
        glm::vec2 start;
        glm::vec2 last;
        bool dragging = false;
        bool begun = false;  // the press was reported
    };
    void Send(GameObject* target, const auto& call) const;
    void SetHovered(GameObject* object);
    // A collider woke (joins the waking order), or is on (between its OnEnable and OnDisable) or no longer.
    void Join(BoxCollider2D& collider);
    void SetOn(BoxCollider2D& collider, bool on);
    // The enabled UI cameras, topmost first.
    const std::vector<Ref<UICamera>>& CamerasTopmostFirst() const;

    WidgetSystem& m_system;
    std::vector<Ref<BoxCollider2D>> m_colliders;
    std::uint64_t m_wakes = 0;
    // The colliders that are on, in waking order with their places in it: the hit test, which hover asks every
    // frame, walks these rather than the many on inactive screens and popups. Every collider enabled on an
    // active object is among them.
    mutable std::vector<Ref<BoxCollider2D>> m_on;
    mutable std::vector<std::uint64_t> m_onSerials;
    // The cameras as last sorted with the depth and enabling order they were sorted by: hover asks every frame, and
    // they are sorted again only once one is enabled, disabled or removed or its depth changes.
    struct SortedCamera {
        float depth;
        std::uint64_t enableOrder;
    };
    mutable std::vector<Ref<UICamera>> m_sorted;
    mutable std::vector<SortedCamera> m_sortedBy;
    mutable std::vector<UICamera*> m_sorting;
    // The hit test's colliders that are active now, kept to spare an allocation each frame.
    mutable std::vector<BoxCollider2D*> m_testing;
    std::vector<Press> m_presses;
    Ref<GameObject> m_hovered;
    glm::vec2 m_pointer{0.0f};
    bool m_pointerSeen = false;
};

}  // namespace fen
