/*
 * Moves values over time on whole ticks. A tweener puts itself on the widget system's list when it
 * wakes and leaves it when it is destroyed. Advance spends the ticks it is given on the delay
 * first and on the position after, then hands the resulting factor to the subclass's Sample, which
 * writes the value to the transform, widget, panel or material. Play and ResetToBeginning set the
 * direction, position and delay that the next Advance goes on from.
 */
#include "platform/widgets/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Clock.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/JsonFields.h"
#include "platform/render/Renderer.h"
#include "platform/widgets/Panel.h"
#include "platform/widgets/Widget.h"
#include "platform/widgets/WidgetFields.h"
#include "platform/widgets/WidgetSystem.h"

namespace fen {
namespace {

std::int64_t ToTicks(float seconds) {
    // Written as a negated test so that NaN gives 0 as well.
    if (!(seconds > 0.0f)) {
        return 0;
    }
    return static_cast<std::int64_t>(std::llround(static_cast<double>(seconds) * static_cast<double>(kTicksPerSecond)));
}

std::shared_ptr<Material> OwnMaterial(GameObject& object) {
    Renderer* renderer = object.GetComponent<Renderer>();
    return renderer != nullptr ? renderer->GetMaterial() : nullptr;
}

}  // namespace

void Tweener::SetDuration(float seconds) {
    m_duration = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
}

void Tweener::SetDelay(float seconds) {
    m_delay = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
    // Restarts the countdown, also for a tween whose delay has already run out.
    m_delayLeft = ToTicks(m_delay);
}

std::int64_t Tweener::LengthTicks() const {
    return ToTicks(m_duration);
}

float Tweener::Factor() const {
    const std::int64_t length = LengthTicks();
    // A tween without length has no position to divide by, so it stands at the end it runs toward.
    if (length <= 0) {
        return m_direction > 0 ? 1.0f : 0.0f;
    }
    return static_cast<float>(static_cast<double>(m_position) / static_cast<double>(length));
}

void Tweener::Play(bool forward) {
    // Position and remaining delay stay as they are, so turning round midway runs back from the
    // value shown.
    m_direction = forward ? 1 : -1;
    SetEnabled(true);
}

void Tweener::ResetToBeginning() {
    // Depends on the current direction: a reversed tween goes back to "to", not to "from".
    m_position = m_direction > 0 ? 0 : LengthTicks();
    m_delayLeft = ToTicks(m_delay);
    Sample(Factor());
}

void Tweener::Advance(std::int64_t ticks) {
    if (m_delayLeft > 0) {
        // Ticks beyond the delay go on into the motion: with 30 left and 50 given, 20 move the
        // tween.
        const std::int64_t used = std::min(m_delayLeft, ticks);
        m_delayLeft -= used;
        ticks -= used;
        if (m_delayLeft > 0) {
            return;
        }
    }
    const std::int64_t length = LengthTicks();
    bool finished = false;
    if (length <= 0) {
        m_position = 0;
        // Loop and PingPong have nothing to run through here and stay enabled, showing the same
        // end each time.
        finished = m_style == Style::Once;
        Sample(m_direction > 0 ? 1.0f : 0.0f);
    } else {
        m_position += m_direction * ticks;
        switch (m_style) {
            case Style::Once:
                if (m_position >= length || m_position <= 0) {
                    m_position = std::clamp<std::int64_t>(m_position, 0, length);
                    // Only the end it runs toward finishes it: a forward tween still at 0 after a
                    // frame of no ticks keeps running.
                    finished = (m_direction > 0) == (m_position == length);
                }
                break;
            case Style::Loop:
                // The second modulo brings a reversed tween back into range: with a length of 100,
                // -30 gives 70, and 130 gives 30. Landing exactly on the length gives 0.
                m_position = ((m_position % length) + length) % length;
                break;
            case Style::PingPong:
                // A frame longer than the tween turns round as often as it needs to.
                while (m_position > length || m_position < 0) {
                    // With a length of 100, 250 reflects to -50 and then to 50; two turns leave
                    // the direction as it was.
                    m_position = m_position > length ? 2 * length - m_position : -m_position;
                    m_direction = -m_direction;
                }
                break;
        }
        Sample(Factor());
    }
    if (finished) {
        // Switched off before the listeners run, so one that plays the tween again does not have
        // it stopped afterwards.
        SetEnabled(false);
        onFinished.Invoke();
    }
}

void Tweener::Awake() {
    m_delayLeft = ToTicks(m_delay);
    if (WidgetSystem* system = WidgetSystem::Find(GetEngine())) {
        system->m_tweens.emplace_back(this);
    }
}

void Tweener::OnDestroy() {
    if (WidgetSystem* system = WidgetSystem::Find(GetEngine())) {
        std::erase_if(system->m_tweens, [this](const Ref<Tweener>& t) { return !t || t.Get() == this; });
    }
}

void Tweener::ReadFields(const nlohmann::json& fields) {
    FieldReader reader(fields, *this);
    reader.Read("duration", [this](const auto& v) { SetDuration(renderjson::Float(v, "duration")); });
    reader.Read("delay", [this](const auto& v) { SetDelay(renderjson::Float(v, "delay")); });
    reader.Read("style", [this](const auto& v) {
        // The names must stay in the order of Style, since the choice is cast straight to it.
        m_style = static_cast<Style>(widgetjson::Choice(v, "style", {"Once", "Loop", "PingPong"}));
    });
    // The ends go through the same reader, so they have to be read before it is finished.
    ReadEnds(reader);
    reader.Finish();
}

void TweenPosition::Sample(float factor) {
    GetTransform().SetLocalPosition(from + (to - from) * factor);
}

void TweenPosition::ReadEnds(FieldReader& reader) {
    reader.Read("from", [this](const auto& v) { from = renderjson::Vec3(v, "from"); });
    reader.Read("to", [this](const auto& v) { to = renderjson::Vec3(v, "to"); });
}

void TweenScale::Sample(float factor) {
    GetTransform().SetLocalScale(from + (to - from) * factor);
}

void TweenScale::ReadEnds(FieldReader& reader) {
    reader.Read("from", [this](const auto& v) { from = renderjson::Vec3(v, "from"); });
    reader.Read("to", [this](const auto& v) { to = renderjson::Vec3(v, "to"); });
}

void TweenAlpha::Sample(float factor) {
    const float alpha = from + (to - from) * factor;
    // The first target found takes the alpha alone; with none of them, nothing happens.
    if (Widget* widget = GetComponent<Widget>()) {
        widget->SetAlpha(alpha);
    } else if (Panel* panel = GetComponent<Panel>()) {
        panel->SetAlpha(alpha);
    } else if (const std::shared_ptr<Material> material = OwnMaterial(GetGameObject())) {
        // The material's other channels are read back and kept.
        glm::vec4 color = material->Color();
        color.a = alpha;
        material->SetColor(color);
    }
}

void TweenAlpha::ReadEnds(FieldReader& reader) {
    reader.Read("from", [this](const auto& v) { from = renderjson::Float(v, "from"); });
    reader.Read("to", [this](const auto& v) { to = renderjson::Float(v, "to"); });
}

void TweenColor::Sample(float factor) {
    const glm::vec4 color = from + (to - from) * factor;
    if (Widget* widget = GetComponent<Widget>()) {
        widget->SetColor(color);
    } else if (const std::shared_ptr<Material> material = OwnMaterial(GetGameObject())) {
        material->SetColor(color);
    }
}

void TweenColor::ReadEnds(FieldReader& reader) {
    reader.Read("from", [this](const auto& v) { from = renderjson::Vec4(v, "from", true); });
    reader.Read("to", [this](const auto& v) { to = renderjson::Vec4(v, "to", true); });
}

}  // namespace fen
