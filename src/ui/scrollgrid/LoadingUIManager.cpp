/*
 * Places a loading object one cell ahead of the grid's own origin, on the side away from the data.
 */
#include "ui/scrollgrid/LoadingUIManager.h"

#include "ui/scrollgrid/CustomGrid.h"

namespace ScrollGrid {

fen::GameObject* LoadingUIManager::AddStartLoadingUI(const std::shared_ptr<const fen::Template>& layout) {
    if (!_owner) {
        return nullptr;
    }
    CustomGrid& grid = *_owner;
    fen::GameObject* object = AddChild(grid, layout);
    if (object == nullptr) {
        return nullptr;
    }
    if (!_startLoadingUIName.empty()) {
        object->SetName(_startLoadingUIName);
    }
    const SerializeInfo& info = grid.Info();
    // Rows run down or to the right, so ahead means up or left: a cell height of 200 gives (0,
    // 200, 0).
    object->GetTransform().SetLocalPosition(info.IsVertical() ? glm::vec3(0.0f, info.cellHeight, 0.0f)
                                                              : glm::vec3(-info.cellWidth, 0.0f, 0.0f));
    _startLoadingUI = object;
    return object;
}

}  // namespace ScrollGrid
