#pragma once
// A plain account of what the player sees: the main screen, the open popups in opening order with their kinds, and
// every active label below them with its path and text (the script's `ui` line).

#include <string>
#include <vector>

namespace ui {

std::vector<std::string> DescribeScreens();

}  // namespace ui
