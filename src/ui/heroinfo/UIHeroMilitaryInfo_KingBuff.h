#pragma once
// The KING_BUFF tab of the information popup: one line per king buff in its UI order with its comment, level and
// value, and the next level's price in gems and in gold, each a button that buys that level at once.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "ui/scrollgrid/GridRow.h"

namespace fen {
class GameObject;
class Label;
}  // namespace fen
namespace ScrollGrid {
class CustomGrid;
class UIScrollViewEx;
}  // namespace ScrollGrid
class TableBuffKingData;

namespace ui {

class UIHeroMilitaryInfo_KingBuff : public fen::Component {
  public:
    // The KING_BUFF tab that woke last; null once that one is gone.
    static UIHeroMilitaryInfo_KingBuff* GetInstance();

    // Hands the level-1 row of every king buff, in UI order, to the grid.
    void InitKingBuffDataList();

    fen::Ref<ScrollGrid::UIScrollViewEx> m_ScrollView;
    fen::Ref<ScrollGrid::CustomGrid> m_Grid;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    static fen::Ref<UIHeroMilitaryInfo_KingBuff>& m_sInstance();
};

// One grid line: a king buff given by its level-1 row.
class UIKingBuffItem : public fen::Component, public ScrollGrid::IGridRow {
  public:
    void SetGridData(const ScrollGrid::GridArgs* args) override;
    void Refresh();
    // The buff's row of the level after the saved one (level 1 when it has none); null at the top level.
    const TableBuffKingData* GetNextLevelData() const;
    void OnClickLevelUP_GEM();
    void OnClickLevelUP_GOLD();

    const TableBuffKingData* m_TableBuffKingData = nullptr;
    fen::Ref<fen::Label> m_lbBuffComment;
    fen::Ref<fen::Label> m_lbBuffLevel;
    fen::Ref<fen::Label> m_lbBuffValue;
    fen::Ref<fen::GameObject> m_BtnLevelUP_Gem;
    fen::Ref<fen::Label> m_lbLevelUp_NeedGem;
    fen::Ref<fen::GameObject> m_BtnLevelUP_Gold;
    fen::Ref<fen::Label> m_lbLevelUp_NeedGold;

  protected:
    void Awake() override;

  private:
    enum class Currency : std::uint8_t { Gem, Gold };
    void LevelUp(Currency currency);
};

}  // namespace ui
