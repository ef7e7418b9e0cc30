#pragma once

namespace ScrollGrid {

// Registers "CustomGrid" and "UIScrollViewEx" for layouts.
void RegisterComponents();

}  // namespace ScrollGrid
