/*
 * Works out the scroll direction by comparing the panel's local position with the one stored by
 * the previous call, so the result covers the time between two calls.
 */
#include "ui/scrollgrid/DirChecker.h"

#include "platform/core/Log.h"
#include "platform/widgets/Panel.h"

namespace ScrollGrid {

DirChecker::DirChecker(const SerializeInfo& scrollInfo, fen::Panel* panel) : _scrollInfo(&scrollInfo), _panel(panel) {}

SCROLL_DIR DirChecker::Check() {
    _prevScrollDir = _currentScrollDir;
    if (!_panel) {
        fen::Log::Error("mPanel Is Null");
        _currentScrollDir = SCROLL_DIR::NOT;
        return _currentScrollDir;
    }
    const glm::vec3 p = _panel->GetTransform().LocalPosition();
    const glm::vec3 q = _prevPanelPos;
    const glm::vec3 moved = p - q;
    // This is a squared length: moves shorter than about 0.00001 units count as standing still.
    if (glm::dot(moved, moved) < 1e-10f) {
        _currentScrollDir = SCROLL_DIR::NOT;
    } else if (_scrollInfo->IsVertical()) {
        _currentScrollDir = p.y > q.y ? SCROLL_DIR::UP : SCROLL_DIR::DOWN;
    } else {
        _currentScrollDir = p.x < q.x ? SCROLL_DIR::LEFT : SCROLL_DIR::RIGHT;
    }
    _prevPanelPos = p;
    return _currentScrollDir;
}

}  // namespace ScrollGrid
