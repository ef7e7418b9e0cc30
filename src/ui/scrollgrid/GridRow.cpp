/*
 * Passes a (data index, item) pair from the grid to the behaviours on a row object and gives those
 * behaviours a shared first step. The pair travels by pointer and is not copied here, so what
 * BeginGridRow returns is valid only as long as the caller's pair.
 */
#include "ui/scrollgrid/GridRow.h"

#include "platform/core/Log.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/Widget.h"

namespace ScrollGrid {

const GridItem* BeginGridRow(fen::Component& row, const GridArgs* args) {
    for (fen::Widget* widget : row.GetComponentsInChildren<fen::Widget>()) {
        widget->MarkAsChanged();
    }
    // The widgets are marked before this check, so a refused row is still redrawn.
    if (args == nullptr || args->size() != 2) {
        fen::Log::Error("ERROR, UISearchPopUpListItem Stage Param is null");
        return nullptr;
    }
    // Rows are made below the grid after the forwarders could look; each hands its drags to this view.
    fen::ScrollView* view = row.GetComponentInParent<fen::ScrollView>();
    for (fen::DragForwarder* forwarder : row.GetComponentsInChildren<fen::DragForwarder>()) {
        forwarder->SetScrollView(view);
    }
    return &(*args)[1];
}

void DeliverGridData(fen::GameObject& row, const GridArgs& args) {
    for (const auto& component : row.Components()) {
        if (!component->IsAlive()) {
            continue;
        }
        if (auto* target = dynamic_cast<IGridRow*>(component.get())) {
            target->SetGridData(&args);
        }
    }
}

}  // namespace ScrollGrid
