#pragma once
// The soldier catalogue: a read-only list of the soldier kinds with their stats and the bonuses the buffs of the
// information popup's commander would add to them. Opened above the hero information popup.

#include <array>
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "shell/Services/UIBase.h"
#include "ui/scrollgrid/GridRow.h"

namespace fen {
class GameObject;
class Label;
class Transform;
}  // namespace fen
namespace ScrollGrid {
class CustomGrid;
class UIScrollViewEx;
}  // namespace ScrollGrid
class TableSoldierData;

namespace ui {

enum class UI_SOL_ILLUSTARTION_STAT_SORT : std::int32_t {
    NONE = 0,
    HP = 1,
    BLOCK = 2,
    KNOCKBACK = 3,
    ATTACK = 4,
    ATTACK_SPEED = 5,
    ATTACK_RANGE = 6,
};

class UISolIllustration : public UIBase {
  public:
    // The catalogue's lines: two soldier kinds each, 0 for an empty place.
    using Line = std::array<std::int32_t, 2>;
    static constexpr std::size_t kLineCount = 27;
    static const std::array<Line, kLineCount>& Lines();

    // Called by the information popup right after it opened the catalogue: the root panel and the list's panel draw
    // in the root panel's depth order.
    void Init();
    void OnClickClose();
    // Hands the lines to the grid.
    void InitDataList();

    std::string TypeName() const override { return "UISolIllustration"; }

    fen::Ref<fen::GameObject> m_btnClose;
    fen::Ref<ScrollGrid::UIScrollViewEx> m_ScrollView;
    fen::Ref<ScrollGrid::CustomGrid> m_Grid;
    fen::Ref<fen::Label> m_lbTitle;

  protected:
    void Awake() override;
};

// One line of the catalogue: two soldier places.
class UISolIllustrationItem : public fen::Component, public ScrollGrid::IGridRow {
  public:
    void SetGridData(const ScrollGrid::GridArgs* args) override;
    // Draws one place; a kind of 0 or less hides it.
    void Refresh(std::int32_t iSolIdx, fen::GameObject* tSolInfoRoot);
    // Draws one stat entry: its title, and the table value in white followed by the buff bonus in red.
    static void SetStat(fen::Transform* tSTAT_ROOT, UI_SOL_ILLUSTARTION_STAT_SORT eTARGET_SORT,
                        const TableSoldierData& solData);

    std::int32_t m_iFirstSolIdx = 0;
    std::int32_t m_iSecondSolIdx = 0;
    fen::Ref<fen::GameObject> m_tFirstSolRoot;
    fen::Ref<fen::GameObject> m_tSecondSolRoot;

  protected:
    void Awake() override;
};

}  // namespace ui
