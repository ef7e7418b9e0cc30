#pragma once
// The shop's behaviours by the names its layouts give them.

namespace ui {

void RegisterShopComponents();

}  // namespace ui
