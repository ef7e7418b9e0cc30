/*
 * Keeps the view's own movement and the toolkit's in step. SetMovement stores the asked value and
 * passes the toolkit its nearest equivalent, so GetMovement can still answer Custom while the
 * toolkit sees Unrestricted. ReadFields ends in SetMovement on both of its paths.
 */
#include "ui/scrollgrid/UIScrollViewEx.h"

#include <nlohmann/json.hpp>

namespace ScrollGrid {

void UIScrollViewEx::SetMovement(Movement movement) {
    m_movement = movement;
    switch (movement) {
        case Movement::Horizontal:
            fen::ScrollView::SetMovement(fen::ScrollView::Movement::Horizontal);
            break;
        case Movement::Vertical:
            fen::ScrollView::SetMovement(fen::ScrollView::Movement::Vertical);
            break;
        case Movement::Unrestricted:
        case Movement::Custom:
            fen::ScrollView::SetMovement(fen::ScrollView::Movement::Unrestricted);
            break;
    }
}

void UIScrollViewEx::ReadFields(const nlohmann::json& fields) {
    // The toolkit's reader knows no "Custom"; read the rest through it.
    const auto movement = fields.find("movement");
    if (movement != fields.end() && movement->is_string() && movement->get<std::string>() == "Custom") {
        nlohmann::json rest = fields;
        rest.erase("movement");
        fen::ScrollView::ReadFields(rest);
        SetMovement(Movement::Custom);
        return;
    }
    fen::ScrollView::ReadFields(fields);
    // The toolkit's reader cannot fill m_movement, so it is taken back from there; the cast needs
    // both enums to number their shared values alike.
    SetMovement(static_cast<Movement>(fen::ScrollView::GetMovement()));
}

}  // namespace ScrollGrid
