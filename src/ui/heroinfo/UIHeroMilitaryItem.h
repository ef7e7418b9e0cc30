#pragma once
// The stat panel of the hero information popup: the commander's portrait, name and level, its stats at the saved
// level with what the buffs add to each, a gem-priced level-up and a press-and-hold explanation.

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fen {
class GameObject;
class Label;
class Sprite;
}  // namespace fen
class TableHeroData;

namespace ui {

class UIHeroMilitaryItem : public fen::Component {
  public:
    // Takes the kind's level-1 row and draws the panel, its bonus column included.
    void Init(std::int64_t i64HeroKind);
    // Portrait, name, level, the next level's price ("MAX" at the top) and the stat values.
    void RefreshHeroInfo();
    // The bonus column; only Init writes it, so a level-up leaves it as it was.
    void RefreshBuffInfo();
    // One level up for gems; a box for a hero not hired, a toast when short, nothing at the top level.
    void OnClickLevelUP();
    // Shows the hero's explanation while pressed; go is not used.
    void OnPressHeroExplain(fen::GameObject* go, bool bPress);

    // The number forms of the stat lines: a 32-bit float in general form, and a bonus with its plus sign.
    static std::string FormatDecimal(float fValue);
    static std::string FormatBonus(std::int64_t i64Bonus);
    static std::string FormatBonusN1(float fBonus);
    static std::string FormatBonusDecimal(float fBonus);

    std::string TypeName() const override { return "UIHeroMilitaryItem"; }

    const TableHeroData* m_TableHeroData = nullptr;
    fen::Ref<fen::Sprite> m_spPortrait;
    fen::Ref<fen::Label> m_lbHeroName;
    fen::Ref<fen::Label> m_lbLevel;
    fen::Ref<fen::GameObject> m_btnLevelUp;
    fen::Ref<fen::Label> m_lbUpgradeNeedGem;
    fen::Ref<fen::GameObject> m_btnExplain;
    fen::Ref<fen::Label> m_lbTitleHeroCount;
    fen::Ref<fen::Label> m_lbHP, m_lbHP_Buff;
    fen::Ref<fen::Label> m_lbBlock, m_lbBlock_Buff;
    fen::Ref<fen::Label> m_lbAttack, m_lbAttack_Buff;
    fen::Ref<fen::Label> m_lbAttackSpeed, m_lbAttackSpeed_Buff;
    fen::Ref<fen::Label> m_lbAttackRange, m_lbAttackRange_Buff;
    fen::Ref<fen::Label> m_lbMoveSpeed, m_lbMoveSpeed_Buff;
    fen::Ref<fen::Label> m_lbKnockBack, m_lbKnockBack_Buff;
    fen::Ref<fen::Label> m_lbSolCount, m_lbSolCount_Buff;
    fen::Ref<fen::Label> m_lbHeroCount, m_lbHeroCount_Buff;

  protected:
    void Awake() override;

  private:
    // The row the panel shows: the saved level's, or level 1 for a commander not hired.
    const TableHeroData* CurrentRow() const;
    // The popup is answered or closing: the panel's buttons act no more.
    bool PopUpClosing() const;
};

}  // namespace ui
