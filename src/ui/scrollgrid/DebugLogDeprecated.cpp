/*
 * Writes the range of data indices that a grid's pool currently shows to the log, as two lines.
 */
#include "ui/scrollgrid/DebugLogDeprecated.h"

#include <cstdint>
#include <string>

#include "platform/core/Log.h"
#include "ui/scrollgrid/CustomGrid.h"
#include "ui/scrollgrid/RollingObjManager.h"

namespace ScrollGrid {

void DebugLogDeprecated::Log(const CustomGrid& grid) {
    const RollingObjManager* rows = grid.Rows();
    const std::int32_t first = rows != nullptr ? rows->FirstIndex() : 0;
    // Without a pool the log reads 0 and -1, the pair a pool with no active row also gives.
    const std::int32_t last = rows != nullptr ? rows->LastIndex() : -1;
    fen::Log::Information("Data Start Idx : " + std::to_string(first));
    fen::Log::Information("Data Last Idx : " + std::to_string(last));
}

}  // namespace ScrollGrid
