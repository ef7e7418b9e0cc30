/*
 * Ties layout names to the two component types; the strings must match the spelling used in
 * layouts.
 */
#include "ui/scrollgrid/Register.h"

#include "platform/resources/ComponentRegistry.h"
#include "ui/scrollgrid/CustomGrid.h"
#include "ui/scrollgrid/UIScrollViewEx.h"

namespace ScrollGrid {

void RegisterComponents() {
    fen::ComponentRegistry::Register<CustomGrid>("CustomGrid");
    fen::ComponentRegistry::Register<UIScrollViewEx>("UIScrollViewEx");
}

}  // namespace ScrollGrid
