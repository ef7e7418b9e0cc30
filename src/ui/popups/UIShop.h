#pragma once
// The shop as the screens that open it see it: they open UI_SHOP by kind and pick its tab when what opened is one.

#include "gamedata/Define/Enums.h"
#include "shell/Services/UIBase.h"
#include "ui/hud/HudPopUps.h"

namespace ui {

// Show (from ShopTabShow) shows one tab's list, the other tabs' lists hidden.
class UIShop : public UIBase, public ShopTabShow {};

}  // namespace ui
