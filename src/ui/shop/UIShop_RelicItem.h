#pragma once
// A row of the shop's relic list: relics drawn for gems, or the myth-relic pack taken as an offer.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "ui/scrollgrid/GridRow.h"

namespace fen {
class GameObject;
class Label;
class Sprite;
}  // namespace fen
class TableShopData;

namespace ui {

class UIShop_RelicItem : public fen::Component, public ScrollGrid::IGridRow {
  public:
    void SetGridData(const ScrollGrid::GridArgs* args) override;
    void Refresh();
    void OnClickBuyByGem();
    void OnClickBuyByDollar();
    // The OKs of the two boxes.
    static void OnBuyRelic(const TableShopData& row);
    static void OnBuyRelicDollar(const TableShopData& row);
    std::string TypeName() const override { return "UIShop_RelicItem"; }

    const TableShopData* m_TableShopData = nullptr;
    fen::Ref<fen::Sprite> m_spSell;
    fen::Ref<fen::Label> m_lbTitle;
    fen::Ref<fen::Label> m_lbComment;
    fen::Ref<fen::GameObject> m_btnBuy_Gem;
    fen::Ref<fen::Label> m_lbBuyValue_Gem;
    fen::Ref<fen::GameObject> m_btnBuy_Dollar;
    fen::Ref<fen::Label> m_lbBuyValue_Dollar;

  protected:
    void Awake() override;
};

}  // namespace ui
