#pragma once
// The press-and-hold explanation of a hero: what its military and its buff do. The shop's hero rows and the hero
// information popup's stat panel show it while pressed.

#include <string>

#include "shell/Services/UIBase.h"

class TableHeroData;

namespace ui {

class UIHeroExplain : public UIBase {
  public:
    // Fills the popup for a hero; nothing for null.
    void Init(const TableHeroData* heroData);

    std::string TypeName() const override { return "UIHeroExplain"; }
};

}  // namespace ui
