#pragma once
// The lobby popups the HUD opens: the map selection with its rows and the treasure storage.

namespace ui {

// Registers each under its own name.
void RegisterLobbyComponents();

}  // namespace ui
