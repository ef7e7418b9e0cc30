/*
 * Runs click handlers and fades a target widget between the colours of the button's states. The
 * touch callbacks record over and pressed, then pass a state through SetState to UpdateColor,
 * which sets up the fade that Update advances by each frame's ticks. Both flags are recorded even
 * while the button is not enabled, so enabling it again shows what the touch is doing then.
 */
#include "platform/widgets/Button.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/JsonFields.h"
#include "platform/widgets/Widget.h"
#include "platform/widgets/WidgetFields.h"

namespace fen {
namespace {

Button* g_current = nullptr;

// Rounds to the nearest tick; under half a tick gives 0, which UpdateColor takes as at once.
std::int64_t SecondsToTicks(float seconds) {
    return static_cast<std::int64_t>(std::llround(static_cast<double>(seconds) * static_cast<double>(kTicksPerSecond)));
}

}  // namespace

ClickList::HandlerId ClickList::Set(std::function<void()> handler) {
    // The id counter is not reset, so an id from before cannot remove the new handler.
    m_entries.clear();
    return Add(std::move(handler));
}

ClickList::HandlerId ClickList::Add(std::function<void()> handler) {
    if (!handler) {
        return 0;
    }
    return Add([fn = std::move(handler)](const std::vector<std::any>&) { fn(); }, {});
}

ClickList::HandlerId ClickList::Add(Handler handler, std::vector<std::any> arguments) {
    if (!handler) {
        return 0;
    }
    m_entries.push_back({m_nextId, std::move(handler), std::move(arguments)});
    return m_nextId++;
}

void ClickList::Remove(HandlerId id) {
    std::erase_if(m_entries, [id](const Entry& e) { return e.id == id; });
}

void ClickList::Invoke() const {
    // A handler may change the list while it runs, so the loop walks a copy.
    const std::vector<Entry> entries = m_entries;
    for (const Entry& entry : entries) {
        // Skips what an earlier handler removed: if A of A, B, C removes B, then A and C run.
        if (std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.id == entry.id; })) {
            entry.handler(entry.arguments);
        }
    }
}

Button* Button::Current() {
    return g_current;
}

void Button::Awake() {
    if (!m_target) {
        Widget* widget = GetComponent<Widget>();
        SetTweenTarget(widget != nullptr ? widget : GetComponentInChildren<Widget>());
    }
    // ReadFields only stores isEnabled, so the disabled colour is shown here, after the target's
    // own colour was taken as the normal one.
    if (!m_isEnabled) {
        SetState(State::Disabled, true);
    }
}

void Button::SetTweenTarget(Widget* widget) {
    m_target = Ref<Widget>(widget);
    // Update goes idle without a target; an unfinished fade resumes on the new one.
    if (widget != nullptr && m_elapsed < m_length) {
        SetUpdateIdle(false);
    }
    if (widget != nullptr && !m_normalSet) {
        m_colors[0] = widget->Color();
    }
}

void Button::SetNormalColor(glm::vec4 color) {
    m_colors[0] = color;
    m_normalSet = true;
}

void Button::SetIsEnabled(bool enabled) {
    if (m_isEnabled == enabled) {
        return;
    }
    m_isEnabled = enabled;
    // Pressed wins over hover.
    SetState(enabled ? (m_pressed ? State::Pressed : (m_over ? State::Hover : State::Normal)) : State::Disabled, false);
}

void Button::SetState(State state, bool immediate) {
    m_state = state;
    UpdateColor(immediate);
}

void Button::UpdateColor(bool immediate) {
    Widget* target = m_target.Get();
    if (target == nullptr) {
        return;
    }
    m_to = m_colors[static_cast<int>(m_state)];
    // Starting from the colour shown now lets a fade cut short turn without a jump.
    m_from = target->Color();
    m_elapsed = 0;
    m_length = immediate ? 0 : SecondsToTicks(m_duration);
    if (m_length <= 0) {
        target->SetColor(m_to);
    } else {
        SetUpdateIdle(false);
    }
}

void Button::Update() {
    Widget* target = m_target.Get();
    if (target == nullptr || m_elapsed >= m_length) {
        // Nothing to fade until the state or the target changes: most buttons rest most of the time.
        SetUpdateIdle(true);
        return;
    }
    // Capped, so a long frame lands on the end. Halfway from 1.0 to 0.5 gives 0.75. A length of 0
    // returned above, so the division below is never by zero.
    m_elapsed = std::min(m_length, m_elapsed + GetEngine().GetTimeState().deltaTicks);
    const float t = static_cast<float>(m_elapsed) / static_cast<float>(m_length);
    target->SetColor(m_elapsed >= m_length ? m_to : m_from + (m_to - m_from) * t);
}

void Button::OnDisable() {
    // Cleared so that a later enable does not bring back an old touch.
    m_over = false;
    m_pressed = false;
    if (m_isEnabled) {
        SetState(State::Normal, true);
    }
}

void Button::OnUIPress(bool pressed, const UITouch& touch) {
    (void)touch;
    m_pressed = pressed;
    if (m_isEnabled) {
        SetState(pressed ? State::Pressed : (m_over ? State::Hover : State::Normal), false);
    }
}

void Button::OnUIHover(bool over) {
    m_over = over;
    // While pressed, hover is only recorded; the release then picks Hover or Normal from it.
    if (m_isEnabled && !m_pressed) {
        SetState(over ? State::Hover : State::Normal, false);
    }
}

void Button::OnUIClick(const UITouch& touch) {
    (void)touch;
    if (!m_isEnabled) {
        return;
    }
    // Kept so that a click run from inside another button's handler gives Current back to the
    // outer button, also when a handler throws.
    Button* previous = g_current;
    g_current = this;
    try {
        m_onClick.Invoke();
    } catch (...) {
        g_current = previous;
        throw;
    }
    g_current = previous;
}

void Button::ReadFields(const nlohmann::json& fields) {
    FieldReader reader(fields, *this);
    reader.Read("isEnabled", [this](const auto& v) { m_isEnabled = renderjson::Bool(v, "isEnabled"); });
    reader.Read("hover", [this](const auto& v) { m_colors[1] = renderjson::Vec4(v, "hover", true); });
    reader.Read("pressed", [this](const auto& v) { m_colors[2] = renderjson::Vec4(v, "pressed", true); });
    reader.Read("disabled", [this](const auto& v) { m_colors[3] = renderjson::Vec4(v, "disabled", true); });
    // SetDuration turns a negative value into 0.
    reader.Read("duration", [this](const auto& v) { SetDuration(renderjson::Float(v, "duration")); });
    reader.Finish();
}

}  // namespace fen
