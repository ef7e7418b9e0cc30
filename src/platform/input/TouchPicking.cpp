/*
 * Turns the touches routed to it into gestures and reports what they do to pickable objects
 * through the events the game handed over. Awake registers the component with the input system;
 * RouteTouches then feeds the classifier and sends each gesture to the tap, long tap or drag
 * handler, which finds its object with Pick. The selection and the running drags are kept as Refs
 * and resolved right before use, since a listener may destroy objects between two events.
 */
#include "platform/input/TouchPicking.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/JsonFields.h"

namespace fen {

void TouchPicking::ReadFields(const nlohmann::json& fields) {
    if (auto it = fields.find("layerMask"); it != fields.end()) {
        m_layerMask = renderjson::LayerMask(*it, "layerMask");
    }
}

void TouchPicking::Awake() {
    m_input = InputSystem::Find(GetEngine());
    if (m_input != nullptr) {
        m_input->AddClaimant(*this, TouchRank::Picking);
    }
}

// Running drags are dropped without a moveEnded event; the selection stays.
void TouchPicking::OnDisable() {
    m_gestures.Reset();
    m_drags.clear();
}

void TouchPicking::OnDestroy() {
    if (m_input != nullptr) {
        m_input->RemoveClaimant(*this);
        m_input = nullptr;
    }
}

Transform* TouchPicking::Selected() const {
    return m_selected.Get();
}

std::optional<TouchPicking::Hit> TouchPicking::Pick(glm::vec2 screen) const {
    const Camera* camera = GetComponent<Camera>();
    const PhysicsSystem* physics = PhysicsSystem::Find(GetEngine());
    if (camera == nullptr || physics == nullptr) {
        return std::nullopt;
    }
    const Ray ray = camera->ScreenPointToRay({screen, 0.0f});
    std::optional<Hit> nearest;
    // Means something only once nearest is set.
    float nearestDistance = 0.0f;
    // The physics cast gives the nearest collider of all; picking looks past those that are not pickable.
    for (const Ref<BoxCollider>& ref : physics->Colliders()) {
        const BoxCollider* collider = ref.Get();
        if (collider == nullptr || !collider->IsActiveAndEnabled()) {
            continue;
        }
        // Bit n stands for layer n: with the default mask, layer 2 gives 0 and is skipped, layer 3
        // gives 1 and passes.
        if (((m_layerMask >> collider->GetGameObject().Layer()) & 1u) == 0) {
            continue;
        }
        const Pickable* marker = collider->GetComponentInParent<Pickable>();
        if (marker == nullptr || !marker->Enabled()) {
            continue;
        }
        const std::optional<BoxEntry> entry = IntersectRayBox(ray, collider->WorldBox());
        // On equal distances the first collider stays: with entries at 5, 3 and 3, the second is
        // the hit.
        if (!entry || (nearest && entry->distance >= nearestDistance)) {
            continue;
        }
        nearestDistance = entry->distance;
        nearest = Hit{Ref<Transform>(marker->GetTransform()), ray.GetPoint(entry->distance)};
    }
    return nearest;
}

void TouchPicking::RouteTouches(const RoutedTouches& input) {
    // The claim lasts until OnDestroy, so touches may still be routed here while the component is
    // disabled.
    if (!IsActiveAndEnabled()) {
        m_gestures.Reset();
        m_drags.clear();
        return;
    }
    // A listener may change the scene; the gestures are this frame's copy.
    const std::vector<Gesture> gestures = m_gestures.Update(input.touches, input.timeTicks);
    for (const Gesture& g : gestures) {
        switch (g.kind) {
            case GestureKind::Tap:
                OnTap(g);
                break;
            case GestureKind::LongTap:
                OnLongTap(g);
                break;
            case GestureKind::DragBegin:
            case GestureKind::DragMove:
            case GestureKind::DragEnd:
                OnDrag(g);
                break;
            case GestureKind::Pinch:
            case GestureKind::Wheel:
                break;
        }
    }
}

// With A selected, a tap on B reports deselected(A, false), then selected(B); a tap on nothing
// reports deselected(A, true); another tap on A reports only selected(A).
void TouchPicking::OnTap(const Gesture& g) {
    const std::optional<Hit> hit = Pick(g.position);
    Transform* previous = m_selected.Get();
    Transform* tapped = hit ? hit->pickable.Get() : nullptr;
    if (previous != nullptr && previous != tapped) {
        // Cleared before the event, so a listener that asks Selected() no longer gets the old
        // object.
        m_selected.Reset();
        if (m_events.deselected) {
            m_events.deselected->Invoke(*previous, tapped == nullptr);
        }
    }
    if (tapped == nullptr) {
        m_selected.Reset();
        return;
    }
    m_selected = hit->pickable;
    // The deselection's listeners may have destroyed it.
    if (Transform* t = hit->pickable.Get(); t != nullptr && m_events.selected) {
        m_events.selected->Invoke(*t);
    }
}

void TouchPicking::OnLongTap(const Gesture& g) {
    const std::optional<Hit> hit = Pick(g.position);
    if (!hit || !m_events.selectedLongTap) {
        return;
    }
    if (Transform* t = hit->pickable.Get()) {
        m_events.selectedLongTap->Invoke(*t, PickLongTap{g.position, hit->point, g.heldSeconds});
    }
}

void TouchPicking::OnDrag(const Gesture& g) {
    const PickDrag drag{g.position, g.startPosition, g.delta};
    if (g.kind == GestureKind::DragBegin) {
        // A finger has at most one drag, even if its last one never got an end.
        std::erase_if(m_drags, [&](const Drag& d) { return d.fingerId == g.fingerId; });
        // The drag is on what lay under the finger where the touch began.
        const std::optional<Hit> hit = Pick(g.startPosition);
        if (!hit) {
            return;
        }
        // Kept even without a moveStart event, so later moves and the end are still reported.
        m_drags.push_back({g.fingerId, hit->pickable});
        if (Transform* t = hit->pickable.Get(); t != nullptr && m_events.moveStart) {
            m_events.moveStart->Invoke(*t, drag);
        }
        return;
    }
    auto it = std::find_if(m_drags.begin(), m_drags.end(), [&](const Drag& d) { return d.fingerId == g.fingerId; });
    // This finger's drag began on nothing pickable, or was dropped on disabling.
    if (it == m_drags.end()) {
        return;
    }
    // A copy, because the erase below ends the entry and a listener may clear m_drags.
    const Ref<Transform> pickable = it->pickable;
    if (g.kind == GestureKind::DragEnd) {
        m_drags.erase(it);
    }
    Transform* t = pickable.Get();
    const std::shared_ptr<PickMoveEvent>& event =
        g.kind == GestureKind::DragEnd ? m_events.moveEnded : m_events.moveUpdate;
    if (t != nullptr && event) {
        event->Invoke(*t, drag);
    }
}

}  // namespace fen
