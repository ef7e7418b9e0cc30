#pragma once
// The shop's hero tab: every hero kind with its stats and the bonuses buffs add, employed for honor, put into a hero
// slot of the HUD's hero column and taken out again. When the tab goes (with the shop), the slots are compacted and
// the field follows the new line-up.

#include <array>
#include <cstdint>
#include <string>

#include "gamedata/Define/Enums.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "shell/Services/UIBase.h"
#include "ui/scrollgrid/GridRow.h"

namespace fen {
class GameObject;
class Label;
class Sprite;
}  // namespace fen
namespace ScrollGrid {
class CustomGrid;
}
class TableHeroData;

namespace ui {

class UIShop_Hero : public fen::Component {
  public:
    // The hero slot an empty hero card asks a hero for; -1 for none, at program start too, and again whenever the
    // tab goes.
    static std::int32_t SELECTED_HERO_UI_POS_IDX();
    static void SetSELECTED_HERO_UI_POS_IDX(std::int32_t value);

    // The tab that woke last, while it exists.
    static UIShop_Hero* GetInstance();

    void InitHeroDataList();
    // Redraws the hero part of every row.
    void RefreshHeroList();

    std::string TypeName() const override { return "UIShop_Hero"; }

    fen::Ref<ScrollGrid::CustomGrid> m_HeroGrid;

  protected:
    void Awake() override;
    void OnDestroy() override;
};

class UIShop_HeroItem : public fen::Component, public ScrollGrid::IGridRow {
  public:
    enum BUTTON : std::uint8_t { EMPLOY = 0, PUT_ON = 1, PUT_OFF = 2, LIMIT = 3, COUNT = 4 };

    void SetGridData(const ScrollGrid::GridArgs* args) override;
    void RefreshHeroInfo();
    void RefreshBuffInfo();
    // Shows at most one of the four buttons.
    void UpdateHeroBtnInfo();

    void OnClickHero_Employ();
    // The OK of the employ box.
    void OnEmployHero();
    void OnClickHero_PutOn();
    void OnClickHero_PutOff();
    void OnHeroPutOff();
    void OnClickLevelUP();
    void OnPressHeroExplain(bool pressed);
    void OnPressLimitComment(bool pressed);

    // The row at the saved level when the kind is held, else the list's row; null without a hero.
    const TableHeroData* ShownHeroData() const;

    std::string TypeName() const override { return "UIShop_HeroItem"; }

    const TableHeroData* m_TableHeroData = nullptr;
    fen::Ref<fen::Sprite> m_spPortrait;
    fen::Ref<fen::Label> m_lbHeroName;
    fen::Ref<fen::Label> m_lbLevel;
    fen::Ref<fen::Label> m_lbUpgradeNeedGem;
    fen::Ref<fen::Label> m_lbHP, m_lbBlock, m_lbAttack, m_lbAttackSpeed, m_lbAttackRange, m_lbMoveSpeed, m_lbKnockBack,
        m_lbSolCount;
    fen::Ref<fen::Label> m_lbHP_Buff, m_lbBlock_Buff, m_lbAttack_Buff, m_lbAttackSpeed_Buff, m_lbAttackRange_Buff,
        m_lbMoveSpeed_Buff, m_lbKnockBack_Buff, m_lbSolCount_Buff;
    fen::Ref<fen::GameObject> m_btnLevelUp;
    fen::Ref<fen::GameObject> m_btnExplain;
    std::array<fen::Ref<fen::GameObject>, COUNT> m_btnHeroItem;
    // The hero the buttons last showed employed (its saved row then existed); null for none.
    const TableHeroData* m_ShownEmployed = nullptr;

  protected:
    void Awake() override;
    // The tutorial arrow follows the second hero's employ button until its step is played.
    void LateUpdate() override;

  private:
    // The honor price of employing: the row at the saved level when the kind is held, else the list's row.
    std::int64_t EmployPrice() const;
    // Opens a press popup at this row; null when it cannot be had.
    UIBase* OpenAtRow(UI_POPUP kind);
};

// Why a hero cannot be employed yet: shown while its locked button is held.
class UILimitHeroExplain : public UIBase {
  public:
    // Fills the popup from the hero's limit text (sprite+explanation text+condition text); nothing for null or a
    // malformed text.
    void Init(const TableHeroData* heroData);

    std::string TypeName() const override { return "UILimitHeroExplain"; }
};

}  // namespace ui
