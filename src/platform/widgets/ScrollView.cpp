/*
 * Scrolls a clipped panel under a finger and lays children out on a grid. DragForwarder passes
 * presses and drags to a ScrollView, which moves the panel at once and turns the drag speed into
 * momentum. After the release, Update spends that momentum frame by frame. When the content leaves
 * its bounds, the view drops the momentum and starts a SpringPanel on the same object, and a new
 * press switches that spring off, so finger, momentum and spring take turns. GridLayout stands
 * apart and only sets child positions.
 */
#include "platform/widgets/ScrollView.h"

#include <cmath>

#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/JsonFields.h"
#include "platform/resources/Template.h"
#include "platform/widgets/Panel.h"
#include "platform/widgets/UICamera.h"
#include "platform/widgets/WidgetFields.h"

namespace fen {
namespace {

// The division is done in double, so a tick count keeps its precision until the result is
// narrowed. The result can be 0 when no ticks passed, so callers must check it before dividing by
// it.
float FrameSeconds(const Component& c) {
    return static_cast<float>(static_cast<double>(c.GetEngine().GetTimeState().deltaTicks) /
                              static_cast<double>(kTicksPerSecond));
}

}  // namespace

void MovePanelRelative(GameObject& object, glm::vec3 offset) {
    Transform& t = object.GetTransform();
    t.SetLocalPosition(t.LocalPosition() + offset);
    if (Panel* panel = object.GetComponent<Panel>()) {
        // Position plus clip offset stays constant in x and y: moving by (10, 0) from (0, 0) gives
        // position (10, 0) and clip offset (-10, 0). The z part moves the transform alone.
        panel->SetClipOffset(panel->ClipOffset() - glm::vec2(offset));
    }
}

// SpringPanel

SpringPanel& SpringPanel::Begin(GameObject& object, glm::vec3 target, float strength) {
    // An existing spring is reused, so a second call replaces the target instead of leaving two
    // springs pulling at one panel.
    SpringPanel* spring = object.GetComponent<SpringPanel>();
    if (spring == nullptr) {
        spring = &object.AddComponent<SpringPanel>();
    }
    spring->m_target = target;
    spring->m_strength = strength;
    // A reused spring may be off, since it disables itself on arrival and a press on the scroll
    // view disables it too.
    spring->SetEnabled(true);
    return *spring;
}

void SpringPanel::Update() {
    const float dt = FrameSeconds(*this);
    const glm::vec3 at = GetTransform().LocalPosition();
    // The exponential makes the motion independent of frame rate: two frames of 0.05 s cover as
    // much as one of 0.1 s. With strength 13, 0.1 s covers 1 - e^-1.3, about 73% of the way.
    const float covered = 1.0f - std::exp(-m_strength * dt);
    glm::vec3 next = at + (m_target - at) * covered;
    // The test uses the position after this step. Landing exactly on the target ends a motion that
    // would otherwise only keep getting closer.
    const bool arrived = glm::length(m_target - next) < kArrival;
    if (arrived) {
        next = m_target;
    }
    MovePanelRelative(GetGameObject(), next - at);
    if (arrived) {
        // Switched off before the listeners run, so a listener that calls Begin again leaves the
        // spring running.
        SetEnabled(false);
        onFinished.Invoke();
    }
}

void SpringPanel::ReadFields(const nlohmann::json& fields) {
    FieldReader reader(fields, *this);
    reader.Read("target", [this](const auto& v) { m_target = renderjson::Vec3(v, "target"); });
    reader.Read("strength", [this](const auto& v) { m_strength = renderjson::Float(v, "strength"); });
    reader.Finish();
}

// ScrollView

Panel* ScrollView::GetPanel() const {
    return GetComponent<Panel>();
}

bool ScrollView::Bounds(glm::vec2& min, glm::vec2& max) const {
    const Panel* panel = GetPanel();
    return panel != nullptr && panel->RelativeBounds(GetTransform(), min, max);
}

// The z part is 0 for each movement, so masked offsets never change the panel's depth.
glm::vec3 ScrollView::AxisMask() const {
    switch (m_movement) {
        case Movement::Horizontal:
            return {1.0f, 0.0f, 0.0f};
        case Movement::Vertical:
            return {0.0f, 1.0f, 0.0f};
        case Movement::Unrestricted:
            break;
    }
    return {1.0f, 1.0f, 0.0f};
}

bool ScrollView::CanMoveHorizontally() const {
    glm::vec2 min(0.0f);
    glm::vec2 max(0.0f);
    const Panel* panel = GetPanel();
    // Content exactly as wide as the clip region does not count as movable: 300 against 200 does,
    // 200 against 200 does not.
    return m_movement != Movement::Vertical && panel != nullptr && Bounds(min, max) &&
           max.x - min.x > panel->FinalClipRegion().z;
}

bool ScrollView::CanMoveVertically() const {
    glm::vec2 min(0.0f);
    glm::vec2 max(0.0f);
    const Panel* panel = GetPanel();
    return m_movement != Movement::Horizontal && panel != nullptr && Bounds(min, max) &&
           max.y - min.y > panel->FinalClipRegion().w;
}

void ScrollView::MoveRelative(glm::vec3 offset) {
    MovePanelRelative(GetGameObject(), offset);
}

bool ScrollView::RestrictWithinBounds(bool instant) {
    const Panel* panel = GetPanel();
    glm::vec2 min(0.0f);
    glm::vec2 max(0.0f);
    if (panel == nullptr || !Bounds(min, max)) {
        return false;
    }
    // The mask drops any correction along an axis this view may not move on. What remains below
    // 0.001 counts as inside, so tiny leftovers do not restart the spring.
    const glm::vec3 offset = panel->CalculateConstrainOffset(min, max) * AxisMask();
    if (glm::length(offset) < 0.001f) {
        return false;
    }
    // Leftover momentum would work against the correction, so it goes first.
    m_momentum = glm::vec3(0.0f);
    if (instant) {
        MoveRelative(offset);
    } else {
        SpringPanel::Begin(GetGameObject(), GetTransform().LocalPosition() + offset, kSpringStrength);
    }
    return true;
}

void ScrollView::Press(bool pressed) {
    if (pressed) {
        m_pressed = true;
        m_dragged = false;
        m_momentum = glm::vec3(0.0f);
        if (SpringPanel* spring = GetComponent<SpringPanel>()) {
            spring->SetEnabled(false);
        }
        return;
    }
    // A release without a live press, such as one after OnDisable cleared it, is ignored.
    if (!m_pressed) {
        return;
    }
    m_pressed = false;
    // The flag is copied and cleared before the listeners run, so they see a view that is already
    // released.
    const bool dragged = m_dragged;
    m_dragged = false;
    // Content released inside its bounds keeps its momentum for Update; outside them, this call
    // trades it for a spring.
    if (m_restrict) {
        RestrictWithinBounds(false);
    }
    if (dragged) {
        onDragFinished.Invoke();
    }
}

void ScrollView::Drag(const UITouch& touch) {
    if (!m_pressed || touch.camera == nullptr) {
        return;
    }
    // The screen movement as a movement of the content in its parent's space.
    const glm::vec3 from = touch.camera->ScreenToWorldPoint(glm::vec3(touch.position - touch.delta, 0.0f));
    const glm::vec3 to = touch.camera->ScreenToWorldPoint(glm::vec3(touch.position, 0.0f));
    const Transform* parent = GetTransform().Parent();
    const glm::mat4 toLocal = parent != nullptr ? glm::inverse(parent->LocalToWorldMatrix()) : glm::mat4(1.0f);
    // The w of 0 makes this a direction, so the parent's translation drops out and only its
    // rotation and scale count. Under a parent scaled by 2, a world movement of 10 becomes 5 here.
    const glm::vec3 offset = glm::vec3(toLocal * glm::vec4(to - from, 0.0f)) * AxisMask();
    // Movement wholly across the allowed axis ends up as zero and does not count as a drag, so no
    // drag-finished call follows from it.
    if (offset == glm::vec3(0.0f)) {
        return;
    }
    m_dragged = true;
    m_movedThisFrame = true;
    MoveRelative(offset);
    const float dt = FrameSeconds(*this);
    if (dt > 0.0f) {
        // Smoothed drag speed; the momentum amount scales how far a flick carries.
        const glm::vec3 speed = offset / dt * (m_momentumAmount / 35.0f);
        // Each drag closes 67% of the gap to the latest speed, which evens out jerky input. With
        // the amount at 35, 5 units in 0.02 s is a speed of 250: momentum goes from 0 to 167.5,
        // then to about 222.8 if the speed holds.
        m_momentum = m_momentum + (speed - m_momentum) * 0.67f;
    }
}

// Forgetting the press here means a later release does nothing, and no old flick resumes when the
// view is enabled again.
void ScrollView::OnDisable() {
    m_pressed = false;
    m_dragged = false;
    m_momentum = glm::vec3(0.0f);
}

void ScrollView::Update() {
    const float dt = FrameSeconds(*this);
    if (m_pressed) {
        // A finger held still stops the content.
        if (!m_movedThisFrame) {
            // Halved once per frame without a drag: 200 falls to 25 in three frames, so a pause
            // before the release removes most of the flick.
            m_momentum *= 0.5f;
        }
        m_movedThisFrame = false;
        return;
    }
    m_movedThisFrame = false;
    // The decay below never reaches zero by itself, so anything under one unit a second counts as
    // stopped.
    if (glm::length(m_momentum) < 1.0f || dt <= 0.0f) {
        m_momentum = glm::vec3(0.0f);
        return;
    }
    MoveRelative(m_momentum * dt);
    // At 60 frames a second each frame keeps about 86% of the momentum. A flick at 900 units a
    // second travels roughly 100 units in all.
    m_momentum *= std::exp(-9.0f * dt);
    if (m_restrict) {
        RestrictWithinBounds(false);
    }
}

void ScrollView::ReadFields(const nlohmann::json& fields) {
    FieldReader reader(fields, *this);
    // The names must stay in the order of the enum, because the choice is cast straight to it.
    reader.Read("movement", [this](const auto& v) {
        m_movement =
            static_cast<Movement>(widgetjson::Choice(v, "movement", {"Horizontal", "Vertical", "Unrestricted"}));
    });
    reader.Read("momentumAmount", [this](const auto& v) { m_momentumAmount = renderjson::Float(v, "momentumAmount"); });
    reader.Read("restrictWithinPanel",
                [this](const auto& v) { m_restrict = renderjson::Bool(v, "restrictWithinPanel"); });
    reader.Finish();
}

// DragForwarder

ScrollView* DragForwarder::Find() {
    // Looked up on first use and then kept; the search upward runs again only while the reference
    // is empty.
    if (!m_scrollView) {
        m_scrollView = Ref<ScrollView>(GetComponentInParent<ScrollView>());
    }
    return m_scrollView.Get();
}

void DragForwarder::ReadFields(const nlohmann::json& fields) {
    Component::ReadFields(fields);
    const auto path = fields.find("scrollView");
    if (path == fields.end() || !path->is_string()) {
        return;
    }
    // The callback holds a Ref and tests it before use, since the forwarder may be gone when the
    // object is resolved. A target without a ScrollView sets null, which leaves Find to search the
    // parents.
    Ref<DragForwarder> self(this);
    RequestObjectReference(path->get<std::string>(), [self](GameObject* target) {
        if (self && target != nullptr) {
            self->SetScrollView(target->GetComponent<ScrollView>());
        }
    });
}

void DragForwarder::OnUIPress(bool pressed, const UITouch& touch) {
    (void)touch;
    // A view that is inactive or disabled gets no press; its own OnDisable has already dropped any
    // earlier one.
    if (ScrollView* view = Find(); view != nullptr && view->IsActiveAndEnabled()) {
        view->Press(pressed);
    }
}

void DragForwarder::OnUIDrag(const UITouch& touch) {
    if (ScrollView* view = Find(); view != nullptr && view->IsActiveAndEnabled()) {
        view->Drag(touch);
    }
}

// GridLayout

void GridLayout::Start() {
    Reposition();
}

void GridLayout::Reposition() {
    Transform& t = GetTransform();
    // A negative limit is treated like 0, which puts everything on one line and avoids a division
    // by zero below.
    const int perLine = m_maxPerLine > 0 ? m_maxPerLine : 0;
    // Counts placed children only, so skipped ones leave no gap in the grid.
    int index = 0;
    for (std::size_t i = 0; i < t.ChildCount(); ++i) {
        Transform* child = t.GetChild(i);
        if (m_hideInactive && !child->GetGameObject().ActiveSelf()) {
            continue;
        }
        // With 3 per line, index 5 gives along 2 and across 1. In cells of 200 that is (400, -200)
        // for Horizontal and (200, -400) for Vertical; y is negated so that lines run downward.
        // Each child keeps its z.
        const int along = perLine > 0 ? index % perLine : index;
        const int across = perLine > 0 ? index / perLine : 0;
        const float z = child->LocalPosition().z;
        if (m_arrangement == Arrangement::Horizontal) {
            child->SetLocalPosition(
                {m_cellWidth * static_cast<float>(along), -m_cellHeight * static_cast<float>(across), z});
        } else {
            child->SetLocalPosition(
                {m_cellWidth * static_cast<float>(across), -m_cellHeight * static_cast<float>(along), z});
        }
        ++index;
    }
}

void GridLayout::ReadFields(const nlohmann::json& fields) {
    FieldReader reader(fields, *this);
    reader.Read("arrangement", [this](const auto& v) {
        m_arrangement = static_cast<Arrangement>(widgetjson::Choice(v, "arrangement", {"Horizontal", "Vertical"}));
    });
    reader.Read("cellWidth", [this](const auto& v) { m_cellWidth = renderjson::Float(v, "cellWidth"); });
    reader.Read("cellHeight", [this](const auto& v) { m_cellHeight = renderjson::Float(v, "cellHeight"); });
    reader.Read("maxPerLine", [this](const auto& v) { m_maxPerLine = widgetjson::Int(v, "maxPerLine"); });
    reader.Read("hideInactive", [this](const auto& v) { m_hideInactive = renderjson::Bool(v, "hideInactive"); });
    reader.Finish();
}

}  // namespace fen
