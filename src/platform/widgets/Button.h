#pragma once
// Button: clicks run its click list; its target widget (the one on its object, else the first below it) takes the
// normal, hover, pressed or disabled colour of its state, easing there over kTransitionSeconds or at once. A button
// that is not enabled shows the disabled colour and clicks nothing, yet its collider still takes the touch, so
// nothing below it acts.
// Template fields: "isEnabled", "hover", "pressed", "disabled" ([r, g, b] or [r, g, b, a]; the normal colour is
// the target's own colour when the button wakes), "duration" (seconds of the transition).

#include <any>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Ref.h"
#include "platform/widgets/UIEventTarget.h"

namespace fen {

class Widget;

// Handlers run in the order they were added; one added or removed while the list runs takes effect from the next
// run. A handler may carry bound arguments, handed to it on every run.
class ClickList {
  public:
    using Handler = std::function<void(const std::vector<std::any>& arguments)>;
    using HandlerId = std::uint64_t;

    // Replaces every handler with this one. An empty function leaves the list empty (id 0).
    HandlerId Set(std::function<void()> handler);
    HandlerId Add(std::function<void()> handler);
    // A handler with its bound arguments.
    HandlerId Add(Handler handler, std::vector<std::any> arguments);
    void Remove(HandlerId id);
    void Clear() { m_entries.clear(); }
    bool Empty() const { return m_entries.empty(); }
    std::size_t Size() const { return m_entries.size(); }
    void Invoke() const;

  private:
    struct Entry {
        HandlerId id;
        Handler handler;
        std::vector<std::any> arguments;
    };
    std::vector<Entry> m_entries;
    HandlerId m_nextId = 1;
};

class Button : public UIEventTarget {
  public:
    enum class State : std::uint8_t { Normal, Hover, Pressed, Disabled };
    static constexpr float kTransitionSeconds = 0.2f;

    ClickList& OnClick() { return m_onClick; }
    // The button whose click list is running; null outside of it.
    static Button* Current();

    bool IsEnabled() const { return m_isEnabled; }
    void SetIsEnabled(bool enabled);
    State GetState() const { return m_state; }
    // immediate: the target takes the state's colour now instead of easing to it.
    void SetState(State state, bool immediate);

    glm::vec4 NormalColor() const { return m_colors[0]; }
    glm::vec4 HoverColor() const { return m_colors[1]; }
    glm::vec4 PressedColor() const { return m_colors[2]; }
    glm::vec4 DisabledColor() const { return m_colors[3]; }
    void SetNormalColor(glm::vec4 color);
    void SetHoverColor(glm::vec4 color) { m_colors[1] = color; }
    void SetPressedColor(glm::vec4 color) { m_colors[2] = color; }
    void SetDisabledColor(glm::vec4 color) { m_colors[3] = color; }
    // Shows the current state's colour again, easing or at once (after the colours were changed).
    void UpdateColor(bool immediate);
    float Duration() const { return m_duration; }
    void SetDuration(float seconds) { m_duration = seconds > 0.0f ? seconds : 0.0f; }
    Widget* TweenTarget() const { return m_target.Get(); }
    void SetTweenTarget(Widget* widget);

    void OnUIPress(bool pressed, const UITouch& touch) override;
    void OnUIClick(const UITouch& touch) override;
    void OnUIHover(bool over) override;
    void ReadFields(const nlohmann::json& fields) override;

  protected:
    void Awake() override;
    void OnDisable() override;
    void Update() override;

  private:
    ClickList m_onClick;
    bool m_isEnabled = true;
    State m_state = State::Normal;
    bool m_over = false;
    bool m_pressed = false;
    glm::vec4 m_colors[4] = {glm::vec4(1.0f), glm::vec4(225.0f / 255.0f, 200.0f / 255.0f, 150.0f / 255.0f, 1.0f),
                             glm::vec4(183.0f / 255.0f, 163.0f / 255.0f, 123.0f / 255.0f, 1.0f),
                             glm::vec4(0.5f, 0.5f, 0.5f, 1.0f)};
    bool m_normalSet = false;
    float m_duration = kTransitionSeconds;
    Ref<Widget> m_target;
    // The colour transition, counted in ticks.
    glm::vec4 m_from{1.0f};
    glm::vec4 m_to{1.0f};
    std::int64_t m_elapsed = 0;
    std::int64_t m_length = 0;
};

}  // namespace fen
