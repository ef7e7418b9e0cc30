/*
 * Keeps the last two directions, so a stop shows for one Track call.
 */
#include "ui/scrollgrid/MemoryCleaner.h"

namespace ScrollGrid {

void MemoryCleaner::Track(SCROLL_DIR current) {
    _prevScrollDir = _currentScrollDir;
    _currentScrollDir = current;
}

}  // namespace ScrollGrid
