#pragma once
// The stage list, page reward, result and reincarnation screens as layout component types.

namespace ui {

// Registers each under its own name.
void RegisterStagePopUpComponents();

}  // namespace ui
