#pragma once
// Puts the user interface in place: its component types for the layouts, and the popup registry as the shell's
// UIManager.

namespace ui {

// Registers every screen type a layout may name, under its own name.
void RegisterComponents();
// Installs the popup registry; the shell's calls open real screens from then on.
void Install();

}  // namespace ui
