#pragma once
// One of the shop's lists (relics for gems and the myth-relic pack): it builds its rows once, when it wakes with the
// popup.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ScrollGrid {
class CustomGrid;
}

namespace ui {

class UIShop_Relic : public fen::Component {
  public:
    static UIShop_Relic* GetInstance();
    // The myth-relic rows first, then the relic rows.
    void InitDataList();
    std::string TypeName() const override { return "UIShop_Relic"; }
    fen::Ref<ScrollGrid::CustomGrid> m_Grid;

  protected:
    void Awake() override;
};

}  // namespace ui
