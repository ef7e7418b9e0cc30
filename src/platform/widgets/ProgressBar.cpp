/*
 * Shows a value between 0 and 1 by filling or resizing a foreground widget and placing an optional
 * thumb at the matching point. SetValue is the main path: it normalizes the value, stops if
 * nothing changed, then updates the widgets and tells the listeners. The foreground's full size,
 * remembered when it is assigned, is the scale both for drawing and for reading touches. Slider
 * runs the thumb's calculation backwards through ValueAt and hands the result to SetValue.
 * ReadFields only stores widget paths, which Awake looks up later.
 */
#include "platform/widgets/ProgressBar.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/JsonFields.h"
#include "platform/widgets/Sprite.h"
#include "platform/widgets/UICamera.h"
#include "platform/widgets/Widget.h"
#include "platform/widgets/WidgetFields.h"

namespace fen {
namespace {

// A filled sprite shows the value by its fill amount; any other widget by its size.
bool IsFilled(const Widget& widget) {
    const auto* sprite = dynamic_cast<const Sprite*>(&widget);
    return sprite != nullptr && sprite->GetType() == Sprite::Type::Filled;
}

}  // namespace

float ProgressBar::Normalize(float value, int steps) {
    // NaN needs its own test, as it fails both range comparisons and would pass through unchanged.
    if (std::isnan(value) || value < 0.0f) {
        value = 0.0f;
    } else if (value > 1.0f) {
        value = 1.0f;
    }
    // Steps count the stops including both ends. With 5 steps, 0.6 becomes 2.4, rounds to 2 and
    // gives 0.5. Below 2 the value stays continuous, and a single step would divide by zero.
    if (steps >= 2) {
        const float last = static_cast<float>(steps - 1);
        value = std::round(value * last) / last;
    }
    return value;
}

void ProgressBar::SetValue(float value) {
    // Compared after snapping, so dragging within one step neither redraws nor notifies: with 5
    // steps, 0.55 and 0.6 are both 0.5.
    const float next = Normalize(value, m_steps);
    if (next == m_value) {
        return;
    }
    m_value = next;
    Show();
    // Comes last, so listeners find the new value already stored and shown.
    onChange.Invoke();
}

void ProgressBar::SetNumberOfSteps(int steps) {
    m_steps = steps > 0 ? steps : 0;
    // Snaps the current value to the new steps. Listeners hear of it only if that moves the value,
    // as when 0.6 becomes 0.5 with 3 steps.
    SetValue(m_value);
}

void ProgressBar::SetFillDirection(FillDirection direction) {
    m_direction = direction;
    Show();
}

void ProgressBar::SetForeground(Widget* widget) {
    // Give the old foreground back its full size before taking the new one's.
    if (Widget* old = m_foreground.Get(); old != nullptr && old != widget && !IsFilled(*old)) {
        old->SetDimensions(static_cast<int>(m_fullSize.x), static_cast<int>(m_fullSize.y));
    }
    m_foreground = Ref<Widget>(widget);
    // Must be read before Show, which shrinks an unfilled widget: at 0.25, a width of 200 becomes
    // 50.
    m_fullSize = widget != nullptr ? glm::vec2(widget->Width(), widget->Height()) : glm::vec2(0.0f);
    Show();
}

void ProgressBar::SetThumb(Widget* widget) {
    m_thumb = Ref<Widget>(widget);
    Show();
}

bool ProgressBar::Horizontal() const {
    return m_direction == FillDirection::LeftToRight || m_direction == FillDirection::RightToLeft;
}

bool ProgressBar::Reversed() const {
    return m_direction == FillDirection::RightToLeft || m_direction == FillDirection::TopToBottom;
}

// The lower corner of the full-size bar in the foreground's space: a pivot of 0.5, 0.5 and a size
// of 200 by 20 give -100, -10. Callers must have checked that the foreground exists.
glm::vec2 ProgressBar::FullMin() const {
    return -m_foreground->Pivot() * m_fullSize;
}

void ProgressBar::Show() {
    Widget* fg = m_foreground.Get();
    // The thumb is placed relative to the foreground, so without one it isn't moved either.
    if (fg == nullptr) {
        return;
    }
    if (IsFilled(*fg)) {
        static_cast<Sprite*>(fg)->SetFillAmount(m_value);
    } else if (Horizontal()) {
        fg->SetDimensions(static_cast<int>(std::lround(m_fullSize.x * m_value)), static_cast<int>(m_fullSize.y));
    } else {
        fg->SetDimensions(static_cast<int>(m_fullSize.x), static_cast<int>(std::lround(m_fullSize.y * m_value)));
    }
    Widget* thumb = m_thumb.Get();
    if (thumb == nullptr) {
        return;
    }
    // Local x grows to the right and y upwards, so the other two directions measure from the far
    // end: 0.25 with TopToBottom lies at 0.75 of the height.
    const float t = Reversed() ? 1.0f - m_value : m_value;
    const glm::vec2 min = FullMin();
    const glm::vec2 at = Horizontal() ? glm::vec2(min.x + m_fullSize.x * t, min.y + m_fullSize.y * 0.5f)
                                      : glm::vec2(min.x + m_fullSize.x * 0.5f, min.y + m_fullSize.y * t);
    // The point goes from the foreground's space through world space into that of the thumb's
    // parent, so the two widgets needn't share a parent. The thumb keeps its own z.
    const glm::vec3 world = glm::vec3(fg->GetTransform().LocalToWorldMatrix() * glm::vec4(at, 0.0f, 1.0f));
    Transform& tt = thumb->GetTransform();
    const Transform* parent = tt.Parent();
    const glm::mat4 toLocal = parent != nullptr ? glm::inverse(parent->LocalToWorldMatrix()) : glm::mat4(1.0f);
    const glm::vec3 local = glm::vec3(toLocal * glm::vec4(world, 1.0f));
    tt.SetLocalPosition({local.x, local.y, tt.LocalPosition().z});
}

bool ProgressBar::ValueAt(const UITouch& touch, float& value) const {
    const Widget* fg = m_foreground.Get();
    if (fg == nullptr || touch.camera == nullptr) {
        return false;
    }
    const float length = Horizontal() ? m_fullSize.x : m_fullSize.y;
    // Guards the division below. Whenever false is returned, value is left untouched.
    if (length <= 0.0f) {
        return false;
    }
    const glm::vec3 world = touch.camera->ScreenToWorldPoint(glm::vec3(touch.position, 0.0f));
    const glm::vec3 local = glm::vec3(glm::inverse(fg->GetTransform().LocalToWorldMatrix()) * glm::vec4(world, 1.0f));
    const glm::vec2 min = FullMin();
    // With a full width of 200 and a centred pivot, a touch at local x 50 gives 0.75, or 0.25 when
    // reversed. A touch beyond the ends gives a result outside 0..1, which SetValue clamps.
    const float t = Horizontal() ? (local.x - min.x) / length : (local.y - min.y) / length;
    value = Reversed() ? 1.0f - t : t;
    return true;
}

void ProgressBar::Awake() {
    for (auto [path, slot] : {std::pair{&m_foregroundPath, &m_foreground}, std::pair{&m_thumbPath, &m_thumb}}) {
        // An empty path leaves the slot alone, so a widget already assigned from code stays.
        if (path->empty()) {
            continue;
        }
        const Transform* found = GetTransform().Find(*path);
        Widget* widget = found != nullptr ? found->GetGameObject().GetComponent<Widget>() : nullptr;
        if (widget == nullptr) {
            Log::Platform(LogLevel::Error,
                          ObjectPath(*this) + ": no widget at \"" + *path + "\"; the bar goes without it");
            continue;
        }
        if (slot == &m_foreground) {
            SetForeground(widget);
        } else {
            SetThumb(widget);
        }
    }
    // Needed even when no path was given, since the value from the template hasn't been shown yet.
    Show();
}

void ProgressBar::ReadFields(const nlohmann::json& fields) {
    FieldReader reader(fields, *this);
    reader.Read("numberOfSteps", [this](const auto& v) {
        const int steps = widgetjson::Int(v, "numberOfSteps");
        // Set directly, because SetNumberOfSteps would go through SetValue and could notify
        // listeners during loading.
        m_steps = steps > 0 ? steps : 0;
    });
    reader.Read("value", [this](const auto& v) { m_value = renderjson::Float(v, "value"); });
    reader.Read("fillDirection", [this](const auto& v) {
        m_direction = static_cast<FillDirection>(
            widgetjson::Choice(v, "fillDirection", {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"}));
    });
    reader.Read("foreground", [this](const auto& v) { m_foregroundPath = renderjson::String(v, "foreground"); });
    reader.Read("thumb", [this](const auto& v) { m_thumbPath = renderjson::String(v, "thumb"); });
    // Done after both fields are read, so the value is snapped with the final number of steps.
    m_value = Normalize(m_value, m_steps);
    reader.Finish();
}

// Slider

void Slider::OnUIPress(bool pressed, const UITouch& touch) {
    // A release is ignored, so the value stays where the last press or drag put it.
    if (pressed) {
        TakeTouch(touch);
    }
}

void Slider::OnUIDrag(const UITouch& touch) {
    TakeTouch(touch);
}

void Slider::TakeTouch(const UITouch& touch) {
    float value = 0.0f;
    if (ValueAt(touch, value)) {
        SetValue(value);
    }
}

}  // namespace fen
