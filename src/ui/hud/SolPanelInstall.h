#pragma once
// The soldier slot panel's part of the screens' start-up: its component types and the battle's view of the HUD.

namespace ui {

// Registers UIMilitarySolRoot, UIDivideSolClass and UISolUpgradeClass for the layouts.
void RegisterSolPanelComponents();
// Installs the HUD the battle talks to (BattleHud), answered by the soldier slot panel, its class popups and the
// hero column.
void InstallBattleHud();

}  // namespace ui
