/*
 * Reveals a label's text by setting how many of its characters are visible. Restart zeroes the
 * tick count and hides the text, Update turns the ticks gathered so far into a count, and Finish
 * lifts the limit once that count reaches the label's own.
 */
#include "platform/widgets/Typewriter.h"

#include <algorithm>

#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/WidgetFields.h"

namespace fen {

Label* Typewriter::TargetLabel() const {
    return GetComponent<Label>();
}

void Typewriter::SetCharsPerSecond(int rate) {
    m_charsPerSecond = std::max(rate, 1);
}

void Typewriter::Restart() {
    m_ticks = 0;
    m_typing = true;
    if (Label* label = TargetLabel()) {
        label->SetVisibleCharacters(0);
        if (label->ShownCharacterCount() == 0) {
            Finish();
        }
    }
}

void Typewriter::Finish() {
    m_typing = false;
    if (Label* label = TargetLabel()) {
        label->SetVisibleCharacters(-1);
    }
}

void Typewriter::Update() {
    if (!m_typing) {
        return;
    }
    Label* label = TargetLabel();
    if (label == nullptr) {
        m_typing = false;
        return;
    }
    m_ticks += GetEngine().GetTimeState().deltaTicks;
    // Worked out from the total ticks, so no fraction is lost between frames: half a second at 20
    // a second shows 10.
    const std::int64_t shown = m_ticks * m_charsPerSecond / kTicksPerSecond;
    if (shown >= label->ShownCharacterCount()) {
        Finish();
        return;
    }
    label->SetVisibleCharacters(static_cast<int>(shown));
}

void Typewriter::ReadFields(const nlohmann::json& fields) {
    FieldReader reader(fields, *this);
    reader.Read("charsPerSecond", [this](const auto& v) {
        const int rate = widgetjson::Int(v, "charsPerSecond");
        // Template values are refused where SetCharsPerSecond would raise them to 1.
        if (rate < 1) {
            throw std::runtime_error("\"charsPerSecond\" is not above 0");
        }
        m_charsPerSecond = rate;
    });
    reader.Finish();
}

}  // namespace fen
