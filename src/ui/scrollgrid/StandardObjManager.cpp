/*
 * Keeps two marker objects under the grid, one at the start of the content and one at the line of
 * the last item. The start marker's local position is the origin from which the last one is
 * placed. ResetPosition reads the data count when called, so it has to run again after the count
 * changes.
 */
#include "ui/scrollgrid/StandardObjManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/resources/Resources.h"
#include "platform/widgets/Widget.h"
#include "ui/scrollgrid/CustomGrid.h"

namespace ScrollGrid {
namespace {

// A cell size as a whole number of units, kept within int.
int WholeUnits(float size) {
    constexpr float kMax = 1.0e9f;
    // Converting a NaN or out-of-range float to int is undefined, hence the check and the clamp.
    // Fractions are dropped: 99.9 gives 99, and an infinite size gives 0.
    return std::isfinite(size) ? static_cast<int>(std::clamp(size, 0.0f, kMax)) : 0;
}

}  // namespace

fen::Ref<fen::GameObject> StandardObjManager::MakeMarker(const std::string& name) {
    CustomGrid& grid = *_owner;
    fen::GameObject* object = AddChild(grid, fen::Resources::Load<fen::Template>("Empty"));
    if (object == nullptr) {
        return {};
    }
    object->SetName(name);
    object->GetTransform().SetLocalPosition(glm::vec3(0.0f));
    // The widget gives the otherwise empty marker the size of one cell.
    fen::Widget& widget = object->AddComponent<fen::Widget>();
    widget.SetDimensions(WholeUnits(grid.Info().cellWidth), WholeUnits(grid.Info().cellHeight));
    return object;
}

void StandardObjManager::Create() {
    if (!_owner) {
        return;
    }
    // A marker that still exists is kept where it stands, so calling Create again only replaces
    // missing ones.
    if (!_startObj) {
        _startObj = MakeMarker(_startObjName);
    }
    if (!_lastObj) {
        _lastObj = MakeMarker(_lastObjName);
    }
    ResetPosition();
}

void StandardObjManager::ResetPosition() {
    if (!_owner || !_lastObj) {
        return;
    }
    const SerializeInfo& info = _owner->Info();
    const std::int32_t line = std::max(0, _owner->DataCount() - 1) / info.PerLine();
    const glm::vec3 start = StartPosition();
    _lastObj->GetTransform().SetLocalPosition(info.IsVertical()
                                                  ? glm::vec3(0.0f, start.y - info.cellHeight * line, 0.0f)
                                                  : glm::vec3(start.x + info.cellWidth * line, 0.0f, 0.0f));
}

glm::vec3 StandardObjManager::StartPosition() const {
    // Without a marker this gives the same zero position a new marker is created at.
    return _startObj ? _startObj->GetTransform().LocalPosition() : glm::vec3(0.0f);
}

}  // namespace ScrollGrid
