/*
 * Answers a screen's question whether the end of the list is in view, by finding the pool row
 * bound to the last index and measuring it against the panel.
 */
#include "ui/scrollgrid/Interface.h"

#include "platform/core/Log.h"
#include "platform/widgets/Panel.h"
#include "ui/scrollgrid/CustomGrid.h"
#include "ui/scrollgrid/RollingObjManager.h"

namespace ScrollGrid {

bool Interface::Create(CustomGrid* owner) {
    if (owner == nullptr) {
        fen::Log::Error("ERROR, ScrollGrid.Interface, Create(), owner is Null");
        return false;
    }
    _owner = owner;
    return true;
}

bool Interface::LastDataIsShown() const {
    if (!_owner || _owner->Rows() == nullptr) {
        return false;
    }
    // With a filled list, null here means the last item has no row in the pool at present, so it
    // cannot be in view.
    const RollingObject* row = _owner->Rows()->Find(_owner->DataCount() - 1);
    const fen::Panel* panel = _owner->GetPanel();
    if (row == nullptr || panel == nullptr) {
        return false;
    }
    glm::vec2 min(0.0f);
    glm::vec2 max(0.0f);
    if (!panel->RelativeBounds(row->_obj->GetTransform(), min, max)) {
        // A row without widgets counts as the point it stands on.
        const glm::mat4 toPanel = glm::inverse(panel->GetTransform().LocalToWorldMatrix());
        min = max = glm::vec2(toPanel * glm::vec4(row->_obj->GetTransform().Position(), 1.0f));
    }
    const glm::vec3 offset = panel->CalculateConstrainOffset(min, max);
    // The offset is the shift needed to bring the box inside the panel. The test is on the squared
    // length, so a shift under 0.001 units counts as none.
    return glm::dot(offset, offset) < 1e-6f;
}

}  // namespace ScrollGrid
