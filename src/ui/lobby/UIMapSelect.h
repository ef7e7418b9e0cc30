#pragma once
// The map selection: every map of the map table in its UI order, each row with a buy button (for gems), a put-on
// button or the mark of the map in use. When the popup goes away after the map in use changed, the game restarts
// into the lobby, which loads the new map and its buffs.

#include <cstdint>

#include "platform/core/Ref.h"
#include "shell/Services/UIBase.h"
#include "ui/hud/HudPopUps.h"
#include "ui/scrollgrid/GridRow.h"

namespace fen {
class Label;
class Sprite;
}  // namespace fen
namespace ScrollGrid {
class CustomGrid;
}
class TableMapData;

namespace ui {

class UIMapSelect : public UIBase, public MapSelectInit {
  public:
    // Called by the HUD right after opening; the list already filled itself at wake.
    void Init() override {}
    // Hands the map rows, in UI order, to the grid.
    void InitDataList();
    // Redraws every row below the grid.
    void RefreshGridList();
    void OnClose();

    fen::Ref<fen::GameObject> m_btnClose;
    fen::Ref<ScrollGrid::CustomGrid> m_Grid;
    // The player's map when the popup woke; -1 before.
    std::int32_t m_iStartUserMapIdx = -1;

  protected:
    void Awake() override;
    void OnDestroy() override;
};

// One pooled row of the map list.
class UIMapSelectItem : public fen::Component, public ScrollGrid::IGridRow {
  public:
    enum BUTTON : std::uint8_t { BUY = 0, PUT_ON = 1, PUT_ON_ING = 2, COUNT = 3 };

    void SetGridData(const ScrollGrid::GridArgs* args) override;
    void Refresh();
    // Shows exactly one button: the mark of the map in use, put-on for another owned map, buy with the price.
    void RefreshBtn();
    void OnClick_MapBuy();
    // The buy box's OK: takes the price and owns the map; it is not put on.
    void OnBuyMap();
    void OnClick_MapPutOn();
    void OnClick_MapPutOnIng();

    const TableMapData* m_CurrentData = nullptr;
    fen::Ref<fen::Sprite> m_spMap;
    fen::Ref<fen::Label> m_lbMapName;
    fen::Ref<fen::Label> m_lbBuffTitle;
    fen::Ref<fen::Label> m_lbBuffContent;
    fen::Ref<fen::GameObject> m_btnItem[COUNT];

  protected:
    void Awake() override;

  private:
    fen::Ref<fen::Label> m_lbPrice;
};

}  // namespace ui
