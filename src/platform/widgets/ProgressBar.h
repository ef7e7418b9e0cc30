#pragma once
// ProgressBar: a value from 0 to 1 shown by its foreground widget. A filled sprite takes the value as its fill amount;
// any other widget takes it as its width (or height, for the vertical directions) against the size it had when it
// became the foreground, so give it its pivot on the side the bar grows from. The thumb, when set, sits at the value
// along the foreground's full rectangle. Values are clamped to 0..1 and NaN reads as 0; with two steps or more the
// value snaps to the nearest step. A change, from code or a drag, tells the change listeners once, after the
// foreground and thumb follow; setting the value the bar already holds tells nobody.
// Slider: a progress bar the player drags through the touch dispatch (its object needs a collider): the press and
// each drag take the value under the touch.
// Template fields: "value", "numberOfSteps", "fillDirection" ("LeftToRight"|"RightToLeft"|"BottomToTop"|
// "TopToBottom"), "foreground" and "thumb" (paths of objects below the bar's own, resolved when it wakes).

#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/Ref.h"
#include "platform/input/TouchEvent.h"
#include "platform/widgets/UIEventTarget.h"

namespace fen {

class Widget;

class ProgressBar : public UIEventTarget {
  public:
    enum class FillDirection : std::uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float Value() const { return m_value; }
    void SetValue(float value);
    // 0 or 1: continuous.
    int NumberOfSteps() const { return m_steps; }
    void SetNumberOfSteps(int steps);
    FillDirection GetFillDirection() const { return m_direction; }
    void SetFillDirection(FillDirection direction);

    Widget* Foreground() const { return m_foreground.Get(); }
    // Takes the widget's current size as the full one.
    void SetForeground(Widget* widget);
    Widget* Thumb() const { return m_thumb.Get(); }
    void SetThumb(Widget* widget);

    // value clamped to 0..1, NaN as 0, snapped to steps (when two or more).
    static float Normalize(float value, int steps);

    TouchEvent<> onChange;

    void ReadFields(const nlohmann::json& fields) override;

  protected:
    void Awake() override;
    // The value under the touch along the foreground; false without a foreground of some size or a camera.
    bool ValueAt(const UITouch& touch, float& value) const;

  private:
    bool Horizontal() const;
    bool Reversed() const;
    // The foreground's full rectangle in its own space.
    glm::vec2 FullMin() const;
    void Show();

    float m_value = 1.0f;
    int m_steps = 0;
    FillDirection m_direction = FillDirection::LeftToRight;
    Ref<Widget> m_foreground;
    Ref<Widget> m_thumb;
    glm::vec2 m_fullSize{0.0f};
    std::string m_foregroundPath;
    std::string m_thumbPath;
};

class Slider : public ProgressBar {
  public:
    void OnUIPress(bool pressed, const UITouch& touch) override;
    void OnUIDrag(const UITouch& touch) override;

  private:
    void TakeTouch(const UITouch& touch);
};

}  // namespace fen
