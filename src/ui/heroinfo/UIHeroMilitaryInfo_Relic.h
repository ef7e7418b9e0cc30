#pragma once
// The RELIC tab of the information popup: every relic in its UI order, six to a line, with its grade colour, its
// owned stars and its new mark. Holding a relic shows its three star comments over the stat panel, the owned star
// level lit.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "ui/scrollgrid/GridRow.h"

namespace fen {
class GameObject;
class Label;
class Sprite;
}  // namespace fen
namespace ScrollGrid {
class CustomGrid;
}
class TableRelicData;

namespace ui {

class UIHeroMilitaryInfo_Relic : public fen::Component {
  public:
    // The RELIC tab that woke last; null once that one is gone.
    static UIHeroMilitaryInfo_Relic* GetInstance();

    // Hands the relics, cut into lines of six in UI order, to the grid.
    void InitRelicDataList();
    // Shows or hides the comment panel; with a row, writes its three star comments and lights the owned star count.
    // gRoot is the pressed button's object; it is not needed.
    void SetRelicComment(bool bActive, const TableRelicData* relicData, fen::GameObject* gRoot);

    fen::Ref<fen::GameObject> m_gRelicInfoRoot;
    fen::Ref<ScrollGrid::CustomGrid> m_RelicGrid;
    fen::Ref<fen::GameObject> m_gRelicCommentRoot;
    std::array<fen::Ref<fen::Label>, 3> m_lbRelicComment;
    std::array<fen::Ref<fen::Sprite>, 3> m_spRelicLight;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    static fen::Ref<UIHeroMilitaryInfo_Relic>& m_sInstance();
};

// One grid line of up to six relics.
class UIRelicItem : public fen::Component, public ScrollGrid::IGridRow {
  public:
    static constexpr std::int32_t RELIC_ITEM_COUNT_PER_LINE = 6;
    using Line = std::vector<const TableRelicData*>;

    void SetGridData(const ScrollGrid::GridArgs* args) override;
    void Refresh();
    // The press listener of every item's "BtnBackground": true on press, false on release.
    static void OnPressItem(fen::GameObject& sender, bool state);

    std::array<fen::Ref<fen::GameObject>, RELIC_ITEM_COUNT_PER_LINE> m_arrItem;
    Line m_TableRelicDataList;

  protected:
    void Awake() override;

  private:
    void DrawItem(fen::GameObject& item, const TableRelicData& row);
};

}  // namespace ui
