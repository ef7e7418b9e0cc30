#pragma once
// The soldier catalogue: a read-only list of the soldier kinds with their stats and the bonuses the buffs of the
// information popup's commander would add to them. Opened above the hero information popup.

#include <string>

#include "shell/Services/UIBase.h"

namespace ui {

class UISolIllustration : public UIBase {
  public:
    // Called by the information popup right after it opened the catalogue.
    void Init();

    std::string TypeName() const override { return "UISolIllustration"; }
};

}  // namespace ui
