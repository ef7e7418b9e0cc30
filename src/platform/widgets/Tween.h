#pragma once
// Tweens: a value eased from "from" to "to" over a duration after a delay, advanced in the animation phase (after
// the clips) on the engine's integer ticks, like the clips: a tween switched on or played in a frame advances in that
// frame's animation phase, and its position counts ticks against its length in ticks (seconds converted once), so
// it lands exactly on its end. The enabled flag is the running flag: a tween that is switched on runs. Once: it
// stops at the end it runs toward, switches itself off and tells its finished listeners; Loop starts again at the
// other end; PingPong turns round at each end.
//  - TweenPosition (local position), TweenScale (local scale);
//  - TweenAlpha: the widget on its object, else its panel, else its renderer's own material copy (the shared
//    material is left alone);
//  - TweenColor: the widget on its object, else its renderer's own material copy.
// Template fields: "from", "to" (a number, [x, y, z] or a colour), "duration", "delay" (seconds), "style"
// ("Once"|"Loop"|"PingPong").

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/input/TouchEvent.h"

namespace fen {

class Tweener : public Component {
  public:
    enum class Style : std::uint8_t { Once, Loop, PingPong };

    float Duration() const { return m_duration; }
    void SetDuration(float seconds);
    float Delay() const { return m_delay; }
    void SetDelay(float seconds);
    Style GetStyle() const { return m_style; }
    void SetStyle(Style style) { m_style = style; }
    bool IsForward() const { return m_direction > 0; }
    // 0 at "from", 1 at "to".
    float Factor() const;

    // Runs toward "to" (or toward "from") from where it stands.
    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    void Play(bool forward);
    // Back to the start of its current direction, with its delay again, and shows that value.
    void ResetToBeginning();

    TouchEvent<> onFinished;

    // The module's pass: the frame's ticks.
    void Advance(std::int64_t ticks);

    void ReadFields(const nlohmann::json& fields) override;

  protected:
    void Awake() override;
    void OnDestroy() override;
    // Shows the value at factor (0..1).
    virtual void Sample(float factor) = 0;
    // Reads "from" and "to" (subclasses).
    virtual void ReadEnds(class FieldReader& reader) = 0;

  private:
    std::int64_t LengthTicks() const;

    float m_duration = 1.0f;
    float m_delay = 0.0f;
    Style m_style = Style::Once;
    int m_direction = 1;
    std::int64_t m_position = 0;  // ticks from "from"
    std::int64_t m_delayLeft = 0;
};

class TweenPosition : public Tweener {
  public:
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};

  protected:
    void Sample(float factor) override;
    void ReadEnds(FieldReader& reader) override;
};

class TweenScale : public Tweener {
  public:
    glm::vec3 from{1.0f};
    glm::vec3 to{1.0f};

  protected:
    void Sample(float factor) override;
    void ReadEnds(FieldReader& reader) override;
};

class TweenAlpha : public Tweener {
  public:
    float from = 1.0f;
    float to = 1.0f;

  protected:
    void Sample(float factor) override;
    void ReadEnds(FieldReader& reader) override;
};

class TweenColor : public Tweener {
  public:
    glm::vec4 from{1.0f};
    glm::vec4 to{1.0f};

  protected:
    void Sample(float factor) override;
    void ReadEnds(FieldReader& reader) override;
};

}  // namespace fen
