#pragma once
// What the shop's tabs and rows share: the balances, the message box and the tutorial arrow.

#include <cstdint>

#include "shell/Services/UIManager.h"
#include "shell/Services/UIScreens.h"

namespace ui::shop {

std::int64_t UserGem();
std::int64_t UserHonor();
// The shared message box, opened; null when it cannot be had.
::UIMessageBox_Custom* OpenMessageBox();
// Closes the tutorial arrow with its sound; nothing when it is not open.
void CloseArrow();
// The open tutorial arrow; null when none.
::UIArrow* ShownArrow();

}  // namespace ui::shop
