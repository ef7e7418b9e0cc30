#pragma once
// One of the shop's lists (gem packs): it builds its rows once, when it wakes with the
// popup.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ScrollGrid {
class CustomGrid;
}

namespace ui {

class UIShop_Gem : public fen::Component {
  public:
    static UIShop_Gem* GetInstance();
    void InitDataList();
    std::string TypeName() const override { return "UIShop_Gem"; }
    fen::Ref<ScrollGrid::CustomGrid> m_Grid;

  protected:
    void Awake() override;
};

}  // namespace ui
