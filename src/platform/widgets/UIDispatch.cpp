/*
 * Finds which collider lies under a screen point and turns touches and the pointer into press,
 * drag, click and hover calls. Join numbers each collider and SetOn keeps the switched-on ones in
 * that order; HitTest goes through the cameras topmost first and picks the foremost of those
 * colliders. ClaimTouch records a press on what HitTest finds, RouteTouches drives that press
 * until its finger lifts or is cancelled, and SetHovered follows the pointer. Receivers run in the
 * middle of this and can change the press list, so a press is looked up again after they are
 * called.
 */
#include "platform/widgets/UIDispatch.h"

#include <algorithm>
#include <limits>
#include <tuple>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/widgets/BoxCollider2D.h"
#include "platform/widgets/Panel.h"
#include "platform/widgets/UICamera.h"
#include "platform/widgets/Widget.h"
#include "platform/widgets/WidgetSystem.h"

namespace fen {
namespace {

// A collider's depth among the widgets of its panel: the widget on its object, else the deepest one below it.
int ColliderDepth(const BoxCollider2D& collider) {
    // The lowest int is left when no enabled widget is found, so such a collider ranks below one
    // with a widget in the same panel.
    int depth = std::numeric_limits<int>::min();
    const std::vector<Widget*> own = collider.GetGameObject().GetComponents<Widget>();
    // Children are searched only when the object has no widget at all; a disabled one still keeps
    // them out.
    const std::vector<Widget*> widgets = own.empty() ? collider.GetComponentsInChildren<Widget>() : own;
    for (const Widget* widget : widgets) {
        if (widget->IsActiveAndEnabled()) {
            depth = std::max(depth, widget->Depth());
        }
    }
    return depth;
}

bool Inside(glm::vec4 rect, glm::vec2 point) {
    // The rect is x, y, width and height, and all four edges count as inside.
    return point.x >= rect.x && point.x <= rect.x + rect.z && point.y >= rect.y && point.y <= rect.y + rect.w;
}

}  // namespace

std::vector<BoxCollider2D*> UIDispatch::Colliders() const {
    std::vector<BoxCollider2D*> out;
    for (const Ref<BoxCollider2D>& ref : m_colliders) {
        if (BoxCollider2D* collider = ref.Get()) {
            out.push_back(collider);
        }
    }
    return out;
}

void UIDispatch::Join(BoxCollider2D& collider) {
    m_colliders.emplace_back(&collider);
    // The serial fixes the collider's place in m_on, whatever the order in which colliders are
    // switched on later.
    collider.m_wakeSerial = ++m_wakes;
}

void UIDispatch::SetOn(BoxCollider2D& collider, bool on) {
    const std::uint64_t serial = collider.m_wakeSerial;
    // m_on and m_onSerials run in parallel, sorted by serial, so one binary search places both.
    // With serials 2, 5 and 9 listed, 7 goes in at place 2 of each. Asking for the state a
    // collider already has changes nothing.
    const auto at = std::lower_bound(m_onSerials.begin(), m_onSerials.end(), serial);
    const bool listed = at != m_onSerials.end() && *at == serial;
    const auto place = m_on.begin() + (at - m_onSerials.begin());
    if (on && !listed) {
        m_on.emplace(place, &collider);
        m_onSerials.insert(at, serial);
    } else if (!on && listed) {
        m_on.erase(place);
        m_onSerials.erase(at);
    }
}

const std::vector<Ref<UICamera>>& UIDispatch::CamerasTopmostFirst() const {
    std::size_t enabled = 0;
    for (const Ref<UICamera>& ref : m_system.m_cameras) {
        const UICamera* camera = ref.Get();
        enabled += camera != nullptr && camera->IsActiveAndEnabled() ? 1 : 0;
    }
    // The same cameras (all the sorted ones still enabled, and as many) with the same keys sort as before.
    bool same = enabled == m_sorted.size();
    for (std::size_t i = 0; same && i < m_sorted.size(); ++i) {
        const UICamera* camera = m_sorted[i].Get();
        same = camera != nullptr && camera->IsActiveAndEnabled() &&
               camera->GetCamera().Depth() == m_sortedBy[i].depth && camera->EnableOrder() == m_sortedBy[i].enableOrder;
    }
    if (same) {
        return m_sorted;
    }
    m_sorting.clear();
    for (const Ref<UICamera>& ref : m_system.m_cameras) {
        UICamera* camera = ref.Get();
        if (camera != nullptr && camera->IsActiveAndEnabled()) {
            m_sorting.push_back(camera);
        }
    }
    // Greater depth comes first, and among equals the camera enabled last; both keys are stored
    // beside the result for the next call's comparison.
    std::stable_sort(m_sorting.begin(), m_sorting.end(), [](const UICamera* a, const UICamera* b) {
        if (a->GetCamera().Depth() != b->GetCamera().Depth()) {
            return a->GetCamera().Depth() > b->GetCamera().Depth();
        }
        return a->EnableOrder() > b->EnableOrder();
    });
    m_sorted.clear();
    m_sortedBy.clear();
    for (UICamera* camera : m_sorting) {
        m_sorted.emplace_back(camera);
        m_sortedBy.push_back({camera->GetCamera().Depth(), camera->EnableOrder()});
    }
    return m_sorted;
}

std::optional<UIDispatch::Hit> UIDispatch::HitTest(glm::vec2 screen) const {
    std::vector<BoxCollider2D*>& colliders = m_testing;
    colliders.clear();
    bool gone = false;
    for (const Ref<BoxCollider2D>& ref : m_on) {
        BoxCollider2D* collider = ref.Get();
        if (collider == nullptr) {
            gone = true;
        } else if (collider->IsActiveAndEnabled()) {
            colliders.push_back(collider);
        }
    }
    if (gone) {
        // Removed without being switched off first.
        std::size_t kept = 0;
        // Closes the gaps in both lists together and keeps their order, so that each collider
        // still matches its serial.
        for (std::size_t i = 0; i < m_on.size(); ++i) {
            if (m_on[i]) {
                m_on[kept] = m_on[i];
                m_onSerials[kept] = m_onSerials[i];
                ++kept;
            }
        }
        m_on.resize(kept);
        m_onSerials.resize(kept);
    }
    if (colliders.empty()) {
        return std::nullopt;
    }
    for (const Ref<UICamera>& ref : CamerasTopmostFirst()) {
        UICamera* camera = ref.Get();
        if (!Inside(camera->GetCamera().PixelRect(), screen)) {
            continue;
        }
        const glm::vec3 world = camera->ScreenToWorldPoint(glm::vec3(screen, 0.0f));
        // Panel order as drawn: a panel that does not draw takes nothing. Drawn panels are ordered by their key,
        // then by creation, so the panels of the colliders under the point are compared by those alone, without
        // walking the camera's tree for the whole drawing order: hover asks every frame.
        BoxCollider2D* best = nullptr;
        // Compared left to right: having a panel, the panel's order key, its creation order, then
        // widget depth. A widget of depth 100 thus stays under one of depth 1 in a panel with a
        // higher key.
        std::tuple<bool, int, std::uint64_t, int> bestKey{};
        for (BoxCollider2D* collider : colliders) {
            // The point first: finding the collider's camera walks up its tree, and few colliders lie under it.
            if (!collider->OverlapPoint(glm::vec2(world)) || collider->GetComponentInParent<UICamera>() != camera) {
                continue;
            }
            const Panel* panel = collider->GetComponentInParent<Panel>();
            // A collider outside any panel keeps false and ranks below those in panels.
            std::tuple<bool, int, std::uint64_t> panelOrder{false, 0, 0};
            if (panel != nullptr) {
                if (!m_system.Draws(*camera, *panel) || !panel->IsVisible(world)) {
                    continue;
                }
                panelOrder = {true, panel->OrderKey(), panel->CreationOrder()};
            }
            // Later colliders win ties: they were made over the earlier ones.
            const auto key = std::tuple_cat(panelOrder, std::make_tuple(ColliderDepth(*collider)));
            if (best == nullptr || key >= bestKey) {
                best = collider;
                bestKey = key;
            }
        }
        // The topmost camera with a hit decides; one without lets the next camera try, even though
        // its view covers the point.
        if (best != nullptr) {
            return Hit{best, camera, world};
        }
    }
    return std::nullopt;
}

std::optional<glm::vec2> UIDispatch::ScreenCenter(const BoxCollider2D& collider) const {
    const UICamera* camera = collider.GetComponentInParent<UICamera>();
    if (camera == nullptr) {
        return std::nullopt;
    }
    return glm::vec2(camera->WorldToScreenPoint(collider.WorldCenter()));
}

bool UIDispatch::IsPressing(const GameObject& object) const {
    // A claimed press counts only once RouteTouches has begun it.
    return std::any_of(m_presses.begin(), m_presses.end(),
                       [&](const Press& p) { return p.begun && p.target.Get() == &object; });
}

void UIDispatch::Send(GameObject* target, const auto& call) const {
    if (target == nullptr) {
        return;
    }
    const Ref<GameObject> alive(target);
    // Gathered up front, so a receiver added during the round is not called in it.
    std::vector<Ref<UIEventTarget>> receivers;
    for (UIEventTarget* receiver : target->GetComponents<UIEventTarget>()) {
        receivers.emplace_back(receiver);
    }
    // A receiver may destroy or disable the others while it runs.
    for (const Ref<UIEventTarget>& ref : receivers) {
        UIEventTarget* receiver = ref.Get();
        if (alive && receiver != nullptr && receiver->Enabled()) {
            call(*receiver);
        }
    }
}

bool UIDispatch::ClaimTouch(const Touch& touch) {
    const std::optional<Hit> hit = HitTest(touch.position);
    if (!hit) {
        return false;
    }
    // One finger holds one press, so a leftover with the same id makes way.
    std::erase_if(m_presses, [&](const Press& p) { return p.fingerId == touch.fingerId; });
    // Start and last both begin at the touch position, and begun stays false: the receivers hear
    // of the press from RouteTouches, not here.
    m_presses.push_back({touch.fingerId, Ref<GameObject>(&hit->collider->GetGameObject()), Ref<UICamera>(hit->camera),
                         touch.position, touch.position, false, false});
    return true;
}

void UIDispatch::RouteTouches(const RoutedTouches& input) {
    for (const Touch& touch : input.touches) {
        auto it = std::find_if(m_presses.begin(), m_presses.end(),
                               [&](const Press& p) { return p.fingerId == touch.fingerId; });
        // A touch without a claimed press is not the UI's and passes by.
        if (it == m_presses.end()) {
            continue;
        }
        // A copy, because a receiver can change m_presses and leave the iterator invalid.
        Press press = *it;
        UITouch info{touch.fingerId, touch.position, press.start, touch.position - press.last, press.camera.Get()};
        GameObject* target = press.target.Get();
        if (!press.begun) {
            press.begun = true;
            // Marked in the list before the call, so IsPressing already holds inside OnUIPress.
            it->begun = true;
            Send(target, [&](UIEventTarget& r) { r.OnUIPress(true, info); });
        }
        const bool ending = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        if (touch.phase != TouchPhase::Began) {
            // Distance is measured from the start, not from the last position, so a slow drag
            // counts too; once dragging, coming back does not undo it.
            if (!press.dragging && glm::length(touch.position - press.start) > kClickDistance) {
                press.dragging = true;
                Send(target, [&](UIEventTarget& r) { r.OnUIDragStart(info); });
            }
            // The touch that starts the drag also reports its movement here, right after
            // OnUIDragStart.
            if (press.dragging && info.delta != glm::vec2(0.0f)) {
                Send(target, [&](UIEventTarget& r) { r.OnUIDrag(info); });
            }
        }
        // A receiver may have ended other presses meanwhile; find ours again.
        it = std::find_if(m_presses.begin(), m_presses.end(),
                          [&](const Press& p) { return p.fingerId == touch.fingerId; });
        if (ending) {
            // Erased before the closing calls, so IsPressing no longer counts this finger while
            // they run.
            if (it != m_presses.end()) {
                m_presses.erase(it);
            }
            if (press.dragging) {
                Send(target, [&](UIEventTarget& r) { r.OnUIDragEnd(info); });
            }
            Send(target, [&](UIEventTarget& r) { r.OnUIPress(false, info); });
            // Only a lift without a drag clicks; a cancelled touch is released without one.
            if (!press.dragging && touch.phase == TouchPhase::Ended) {
                Send(target, [&](UIEventTarget& r) { r.OnUIClick(info); });
            }
        } else if (it != m_presses.end()) {
            it->dragging = press.dragging;
            it->last = touch.position;
        }
    }

    // Hover follows the pointer once it has been seen to move, and whenever what lies under it may have changed.
    if (input.pointer != m_pointer) {
        m_pointer = input.pointer;
        m_pointerSeen = true;
    }
    if (m_pointerSeen) {
        const std::optional<Hit> hit = HitTest(m_pointer);
        SetHovered(hit ? &hit->collider->GetGameObject() : nullptr);
    }
}

void UIDispatch::SetHovered(GameObject* object) {
    GameObject* previous = m_hovered.Get();
    if (previous == object) {
        return;
    }
    m_hovered = Ref<GameObject>(object);
    // An object that is no longer active is not told that it lost the hover; otherwise the old one
    // hears of it before the new one does.
    if (previous != nullptr && previous->ActiveInHierarchy()) {
        Send(previous, [](UIEventTarget& r) { r.OnUIHover(false); });
    }
    Send(object, [](UIEventTarget& r) { r.OnUIHover(true); });
}

}  // namespace fen
