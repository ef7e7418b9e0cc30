/*
 * Works out where the panel may stand and springs it to a given data index. Target turns an index
 * into a panel position, Limit holds that position between the front and rear ends, and ScrollTo
 * hands the result to the spring. Positions are compared relative to Origin, which stays constant
 * while panel and clip offset move by opposite amounts.
 */
#include "ui/scrollgrid/MovePanelSetter.h"

#include <algorithm>

#include "platform/widgets/Panel.h"
#include "platform/widgets/ScrollView.h"
#include "ui/scrollgrid/CustomGrid.h"

namespace ScrollGrid {

glm::vec3 MovePanelSetter::Origin(const CustomGrid& grid) {
    const fen::Panel* panel = grid.GetPanel();
    if (panel == nullptr) {
        return glm::vec3(0.0f);
    }
    return panel->GetTransform().LocalPosition() + glm::vec3(panel->ClipOffset(), 0.0f);
}

// Limits only the scroll axis. For a vertical grid with start and origin at 0, 25 items at 10 per
// line make 3 lines; with cells 200 high and a view of 400, t.y is held between 0 and 3 * 200 -
// 400 = 200. The horizontal case has the signs turned round, because the panel moves left to show
// later items.
glm::vec3 MovePanelSetter::Limit(const CustomGrid& grid, glm::vec3 t) {
    const fen::Panel* panel = grid.GetPanel();
    if (panel == nullptr) {
        return t;
    }
    const SerializeInfo& info = grid.Info();
    const glm::vec3 v = grid.StartPosition() - Origin(grid);
    const std::int32_t perLine = info.PerLine();
    // Rounds up, so a partly filled last line counts as a whole one.
    const float lines = static_cast<float>((grid.DataCount() + perLine - 1) / perLine);
    const glm::vec2 view = panel->ViewSize();
    if (info.IsVertical()) {
        const float rear = info.cellHeight * lines - v.y - view.y;
        if (t.y <= -v.y) {
            t.y = -v.y;
        } else if (t.y > rear) {
            t.y = rear;
        }
    } else {
        const float rear = -(v.x + info.cellWidth * lines - view.x);
        if (t.x >= -v.x) {
            t.x = -v.x;
        } else if (t.x < rear) {
            t.x = rear;
        }
    }
    return t;
}

bool MovePanelSetter::IsOutOfLimit(const CustomGrid& grid) {
    const fen::Panel* panel = grid.GetPanel();
    if (panel == nullptr) {
        return false;
    }
    const glm::vec3 p = panel->GetTransform().LocalPosition();
    const glm::vec3 limited = Limit(grid, p);
    // Squared length again: a difference up to 0.0001 units passes as rounding.
    return glm::dot(limited - p, limited - p) > 1e-8f;
}

glm::vec3 MovePanelSetter::Target(const CustomGrid& grid, std::int32_t idx, bool centred) {
    const fen::Panel* panel = grid.GetPanel();
    const SerializeInfo& info = grid.Info();
    const glm::vec2 view = panel != nullptr ? panel->ViewSize() : glm::vec2(0.0f);
    const glm::vec3 start = grid.StartPosition();
    const float line = static_cast<float>(idx / info.PerLine());
    glm::vec3 target(0.0f);
    if (info.IsVertical()) {
        target.y = (centred ? info.cellHeight / 2.0f - view.y / 2.0f : 0.0f) + info.cellHeight * line - start.y;
    } else {
        target.x = (centred ? view.x / 2.0f - info.cellWidth / 2.0f : 0.0f) - info.cellWidth * line - start.x;
    }
    return Limit(grid, target + Origin(grid));
}

void MovePanelSetter::ScrollTo(CustomGrid& grid, std::int32_t idx, bool centred) {
    fen::Panel* panel = grid.GetPanel();
    if (panel == nullptr) {
        return;
    }
    // The spring moves the panel and its clip offset the opposite way, as a drag does, so the rows rebind on the way.
    fen::SpringPanel::Begin(panel->GetGameObject(), Target(grid, idx, centred), kSpringStrength);
}

}  // namespace ScrollGrid
