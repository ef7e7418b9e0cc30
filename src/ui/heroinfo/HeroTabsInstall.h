#pragma once
// The information popup's relic and king-buff tabs with their lines, and the soldier catalogue with its lines.

namespace ui {

// Registers each under its own name.
void RegisterHeroTabComponents();

}  // namespace ui
