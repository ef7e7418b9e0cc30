#pragma once
// The shop as the screens that open it see it: they open UI_SHOP by kind and pick its tab when what opened is one.

#include "gamedata/Define/Enums.h"
#include "shell/Services/UIBase.h"

namespace ui {

class UIShop : public UIBase {
  public:
    // Shows one tab's list, the other tabs' lists hidden.
    virtual void Show(UI_SHOP_TAP tab) = 0;
};

}  // namespace ui
