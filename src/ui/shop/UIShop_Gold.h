#pragma once
// One of the shop's lists (gold for gems): it builds its rows once, when it wakes with the
// popup.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ScrollGrid {
class CustomGrid;
}

namespace ui {

class UIShop_Gold : public fen::Component {
  public:
    static UIShop_Gold* GetInstance();
    void InitDataList();
    std::string TypeName() const override { return "UIShop_Gold"; }
    fen::Ref<ScrollGrid::CustomGrid> m_Grid;

  protected:
    void Awake() override;
};

}  // namespace ui
