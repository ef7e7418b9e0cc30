#include "ui/scrollgrid/UIScrollViewEx.h"

#include "platform/widgets/Panel.h"
#include "platform/widgets/WidgetFields.h"

namespace ScrollGrid {

fen::Panel* UIScrollViewEx::GetPanel() const {
    return GetComponent<fen::Panel>();
}

bool UIScrollViewEx::Bounds(glm::vec2& min, glm::vec2& max) const {
    const fen::Panel* panel = GetPanel();
    return panel != nullptr && panel->RelativeBounds(GetTransform(), min, max);
}

bool UIScrollViewEx::CanMoveHorizontally() const {
    if (m_movement == Movement::Vertical) {
        return false;
    }
    glm::vec2 min(0.0f);
    glm::vec2 max(0.0f);
    return Bounds(min, max) && max.x - min.x > GetPanel()->ViewSize().x;
}

bool UIScrollViewEx::CanMoveVertically() const {
    if (m_movement == Movement::Horizontal) {
        return false;
    }
    glm::vec2 min(0.0f);
    glm::vec2 max(0.0f);
    return Bounds(min, max) && max.y - min.y > GetPanel()->ViewSize().y;
}

void UIScrollViewEx::NotifyDragFinished() {
    // A listener may add another; walk a copy.
    const auto listeners = m_dragFinished;
    for (const auto& listener : listeners) {
        listener();
    }
}

void UIScrollViewEx::ReadFields(const nlohmann::json& fields) {
    fen::FieldReader reader(fields, *this);
    reader.Read("movement", [this](const auto& v) {
        m_movement = static_cast<Movement>(
            fen::widgetjson::Choice(v, "movement", {"Horizontal", "Vertical", "Unrestricted", "Custom"}));
    });
    reader.Finish();
}

}  // namespace ScrollGrid
