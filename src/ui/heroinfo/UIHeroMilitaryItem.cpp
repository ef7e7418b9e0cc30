/*
 * Shows one hero's portrait, level, next level price and stats with their buff bonuses, and
 * handles the level-up button and the held explain button. Awake has to run before Init, since it
 * binds the labels and empties those that the refreshes fill only in some cases. Init keeps the
 * hero's level 1 table row, mainly as the key to its kind; the refreshes and the level-up look up
 * the saved hero again each time, so no level is stored here. A level-up changes level and gems
 * inside one save action and redraws the values only after the commit.
 */
#include "ui/heroinfo/UIHeroMilitaryItem.h"

#include <string_view>

#include "battle/buffs/BuffManager.h"
#include "gamedata/Define/DefineManager.h"
#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/SaveAction.h"
#include "gamedata/tables/SystemConstantTableManager.h"
#include "gamedata/tables/TableHeroManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/runtime/Format.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/Sprite.h"
#include "shell/Services/MessageBoxScreen.h"
#include "shell/Services/UIManager.h"
#include "ui/core/UIButtons.h"
#include "ui/core/UIHelpers.h"
#include "ui/popups/PopUpWidgets.h"
#include "ui/shop/UIHeroExplain.h"

namespace ui {

namespace {

constexpr std::string_view kScreen = "UIHeroMilitaryItem";
constexpr float kToastSeconds = 3.0f;

// One stat of the panel: the child name shared by its title, value and bonus labels, the text
// index of the title, and the members that receive the two labels. Pointers to members let one
// constant table serve every instance.
struct StatLine {
    const char* name;
    int titleText;
    fen::Ref<fen::Label> UIHeroMilitaryItem::*value;
    fen::Ref<fen::Label> UIHeroMilitaryItem::*bonus;
};

// Awake walks this table to bind and clear the labels, but the refreshes write each value by name.
// A new stat therefore needs a line here, its two members and its own writes in RefreshHeroInfo or
// RefreshBuffInfo.
constexpr StatLine kStatLines[] = {
    {"HP", 15, &UIHeroMilitaryItem::m_lbHP, &UIHeroMilitaryItem::m_lbHP_Buff},
    {"BLOCK", 91, &UIHeroMilitaryItem::m_lbBlock, &UIHeroMilitaryItem::m_lbBlock_Buff},
    {"ATTACK", 16, &UIHeroMilitaryItem::m_lbAttack, &UIHeroMilitaryItem::m_lbAttack_Buff},
    {"ATTACK_SPEED", 17, &UIHeroMilitaryItem::m_lbAttackSpeed, &UIHeroMilitaryItem::m_lbAttackSpeed_Buff},
    {"ATTACK_RANGE", 18, &UIHeroMilitaryItem::m_lbAttackRange, &UIHeroMilitaryItem::m_lbAttackRange_Buff},
    {"MOVE_SPEED", 19, &UIHeroMilitaryItem::m_lbMoveSpeed, &UIHeroMilitaryItem::m_lbMoveSpeed_Buff},
    {"KNOCK_BACK", 20, &UIHeroMilitaryItem::m_lbKnockBack, &UIHeroMilitaryItem::m_lbKnockBack_Buff},
    {"SOL_COUNT", 21, &UIHeroMilitaryItem::m_lbSolCount, &UIHeroMilitaryItem::m_lbSolCount_Buff},
    {"HERO_COUNT", 68, &UIHeroMilitaryItem::m_lbHeroCount, &UIHeroMilitaryItem::m_lbHeroCount_Buff},
};

bool IsKing(std::int64_t i64Kind) {
    return i64Kind == DefineManager::Instance().KING_SOL_KIND;
}

}  // namespace

std::string UIHeroMilitaryItem::FormatDecimal(float fValue) {
    return fen::FormatValue(fValue);
}

// The plus sign is fixed text, so this suits only positive values: 25 gives "+25", but -5 would
// give "+-5". RefreshBuffInfo calls it for bonuses above 0 only.
std::string UIHeroMilitaryItem::FormatBonus(std::int64_t i64Bonus) {
    return "+" + std::to_string(i64Bonus);
}

std::string UIHeroMilitaryItem::FormatBonusN1(float fBonus) {
    return "+" + fen::FormatValue(fBonus, "N1");
}

std::string UIHeroMilitaryItem::FormatBonusDecimal(float fBonus) {
    return "+" + FormatDecimal(fBonus);
}

void UIHeroMilitaryItem::Awake() {
    fen::Transform& root = GetTransform();
    m_spPortrait = BindWidget<fen::Sprite>(root, "POTRAIT/SPPortrait", kScreen);
    m_lbHeroName = BindWidget<fen::Label>(root, "POTRAIT/LBName", kScreen);
    m_lbLevel = BindWidget<fen::Label>(root, "LEVEL_INFO/LBLevel_Info", kScreen);
    m_btnLevelUp = BindChild(root, "LEVEL_INFO/BtnLevelUp", kScreen);
    m_lbUpgradeNeedGem = BindWidget<fen::Label>(root, "LEVEL_INFO/BtnLevelUp/ROOT/LBPrice", kScreen);
    m_btnExplain = BindChild(root, "STAT_INFO/VALUE/EXPLAIN", kScreen);
    m_lbTitleHeroCount = BindWidget<fen::Label>(root, "STAT_INFO/TITLE/HERO_COUNT", kScreen);
    // For "HP" this binds STAT_INFO/TITLE/HP, STAT_INFO/VALUE/HP and BUFF_INFO/VALUE/HP, and
    // stores the last two in m_lbHP and m_lbHP_Buff.
    for (const StatLine& line : kStatLines) {
        const std::string name = line.name;
        SetLabel(BindWidget<fen::Label>(root, "STAT_INFO/TITLE/" + name, kScreen), TextOf(line.titleText));
        this->*line.value = BindWidget<fen::Label>(root, "STAT_INFO/VALUE/" + name, kScreen);
        this->*line.bonus = BindWidget<fen::Label>(root, "BUFF_INFO/VALUE/" + name, kScreen);
        // Both start empty because not every one is written later: the hero count value is filled
        // for the king alone.
        SetLabel(this->*line.value, std::string());
        SetLabel(this->*line.bonus, std::string());
    }
    SetLabel(BindWidget<fen::Label>(root, "STAT_INFO/TITLE/EXPLAIN", kScreen), TextOf(96));
    // Stays hidden until RefreshBuffInfo finds that the hero is the king.
    if (fen::Label* title = m_lbTitleHeroCount.Get()) {
        title->GetGameObject().SetActive(false);
    }
    BindClick(m_btnLevelUp.Get(), [this] { OnClickLevelUP(); });
    fen::GameObject* explain = m_btnExplain.Get();
    BindPress(explain, [this, explain](bool pressed) { OnPressHeroExplain(explain, pressed); });
}

// Lets the handlers ignore input while the popup is closing. Without a UIBase above this item it
// counts as not closing, so the buttons still work.
bool UIHeroMilitaryItem::PopUpClosing() const {
    const UIBase* popUp = GetComponentInParent<UIBase>();
    return popUp != nullptr && popUp->IsClosing();
}

// Turns the stored level 1 row into the row to display: a hero saved at level 7 gives the level 7
// row, and one with no saved row gives the level 1 row itself. Null before Init, or when the table
// lacks the saved level; the refreshes then leave their labels untouched.
const TableHeroData* UIHeroMilitaryItem::CurrentRow() const {
    if (m_TableHeroData == nullptr) {
        return nullptr;
    }
    const DBTableHeroInfo* saved = LocalDBHeroManager::Instance().GetHeroInfo(m_TableHeroData->i64Kind);
    if (saved == nullptr) {
        return m_TableHeroData;
    }
    const TableHeroData* row = TableHeroManager::Instance().GetHeroData(saved->HERO_KIND, saved->HERO_LEVEL);
    if (row == nullptr) {
        fen::Log::Error("ERROR, UIHeroMilitaryItem, CurrentRow(), hero Data is Null. Kind : " +
                        std::to_string(saved->HERO_KIND) + ", Level : " + std::to_string(saved->HERO_LEVEL));
    }
    return row;
}

void UIHeroMilitaryItem::Init(std::int64_t i64HeroKind) {
    // A kind without a level 1 row leaves null here, and both refreshes then return without
    // drawing.
    m_TableHeroData = TableHeroManager::Instance().GetHeroData(i64HeroKind, 1);
    RefreshHeroInfo();
    RefreshBuffInfo();
}

void UIHeroMilitaryItem::RefreshHeroInfo() {
    const TableHeroData* row = CurrentRow();
    if (row == nullptr) {
        return;
    }
    if (fen::Sprite* portrait = m_spPortrait.Get()) {
        portrait->SetSpriteName(row->strUIPortrait.str());
    }
    SetLabel(m_lbHeroName, TextOf(row->iNameTxtIdx));
    SetLabel(m_lbLevel, std::to_string(row->i32Level));
    // The price is kept on the row of the level being bought: at level 4 the label shows
    // iUpgradeNeedGem of the level 5 row. With no next row the hero is at the top level.
    const TableHeroData* next = TableHeroManager::Instance().GetHeroData(row->i64Kind, row->i32Level + 1);
    SetLabel(m_lbUpgradeNeedGem, next != nullptr ? std::to_string(next->iUpgradeNeedGem) : std::string("MAX"));
    SetLabel(m_lbHP, std::to_string(row->i64HP));
    SetLabel(m_lbBlock, FormatDecimal(row->fBlockRate));
    SetLabel(m_lbAttack, std::to_string(row->i64Attack));
    SetLabel(m_lbAttackSpeed, FormatDecimal(row->fAttackSpeed));
    SetLabel(m_lbAttackRange, FormatDecimal(row->fAttackRange));
    SetLabel(m_lbMoveSpeed, FormatDecimal(row->fMoveSpeed));
    SetLabel(m_lbKnockBack, FormatDecimal(row->fAttackKnockBack));
    SetLabel(m_lbSolCount, std::to_string(row->iSoldierCount));
}

void UIHeroMilitaryItem::RefreshBuffInfo() {
    const TableHeroData* row = CurrentRow();
    if (row == nullptr) {
        return;
    }
    const bool king = IsKing(row->i64Kind);
    const HERO_TYPE type = king ? HERO_TYPE::KING : HERO_TYPE::HERO;
    const BuffManager& buff = BuffManager::Instance();
    const DEFENDER_TYPE hero = DEFENDER_TYPE::HERO;
    const DEFENDER_SORT sort = row->sortType;
    const std::int64_t kind = row->i64Kind;
    // Only a bonus above 0 shows; any other leaves the label as the wake left it, empty.
    const auto whole = [](const fen::Ref<fen::Label>& label, std::int64_t bonus) {
        if (bonus > 0) {
            SetLabel(label, FormatBonus(bonus));
        }
    };
    const auto real = [](const fen::Ref<fen::Label>& label, float bonus, std::string (*form)(float)) {
        if (bonus > 0.0f) {
            SetLabel(label, form(bonus));
        }
    };
    // The buff manager returns the value with buffs applied, so the base is subtracted to get the
    // bonus: a base of 200 that comes back as 230 shows "+30".
    whole(m_lbHP_Buff, buff.GetHPValueByBuff(row->i64HP, hero, type, sort, kind) - row->i64HP);
    real(m_lbBlock_Buff, buff.GetBlockValueByBuff(row->fBlockRate, hero, type, sort, kind) - row->fBlockRate,
         &FormatBonusN1);
    whole(m_lbAttack_Buff, buff.GetAttackValueByBuff(row->i64Attack, hero, type, sort, kind) - row->i64Attack);
    real(m_lbAttackSpeed_Buff,
         buff.GetAttackSpeedValueByBuff(row->fAttackSpeed, hero, type, sort, kind) - row->fAttackSpeed, &FormatBonusN1);
    real(m_lbAttackRange_Buff,
         buff.GetAttackRangeValueByBuff(row->fAttackRange, hero, type, sort, kind) - row->fAttackRange, &FormatBonusN1);
    real(m_lbMoveSpeed_Buff, buff.GetMoveSpeedValueByBuff(row->fMoveSpeed, hero, type, sort, kind) - row->fMoveSpeed,
         &FormatBonusN1);
    // The only real-valued bonus that does not use "N1"; it takes the same plain format as its
    // base value.
    real(m_lbKnockBack_Buff,
         buff.GetKnockValueByBuff(row->fAttackKnockBack, hero, type, sort, kind) - row->fAttackKnockBack,
         &FormatBonusDecimal);
    // The king and the other heroes read different soldier buffs, and only the king has a hero
    // count. These getters return the bonus itself, so no base is subtracted.
    if (king) {
        if (fen::Label* title = m_lbTitleHeroCount.Get()) {
            title->GetGameObject().SetActive(true);
        }
        SetLabel(m_lbHeroCount, std::to_string(SystemConstantTableManager::Instance().KING_BASE_HERO_COUNT));
        whole(m_lbSolCount_Buff, buff.GetKingAddSolBuffCount());
        whole(m_lbHeroCount_Buff, buff.GetKingAddHeroBuffCount());
    } else {
        whole(m_lbSolCount_Buff, buff.GetHeroAddSolBuffCount());
    }
}

void UIHeroMilitaryItem::OnClickLevelUP() {
    if (m_TableHeroData == nullptr || PopUpClosing()) {
        return;
    }
    PlayUISound(SOUND_EFFECT_SORT::UI_HERO_LEVEL_BTN_CLICK);
    ::UIManager& registry = ::UIManager::Instance();
    LocalDBHeroManager& heroes = LocalDBHeroManager::Instance();
    const DBTableHeroInfo* saved = heroes.GetHeroInfo(m_TableHeroData->i64Kind);
    // A hero without a saved row has no level to raise, so the click opens a message box and
    // spends nothing. The cast also covers a box that failed to open.
    if (saved == nullptr) {
        if (auto* box = dynamic_cast<::UIMessageBox_Custom*>(registry.Open(UI_POPUP::MESSAGE_BOX, true))) {
            box->SetMsgBox(7, 6, 2, 3, nullptr, nullptr, MSGBOX_SORT::OK_CANCEL);
        }
        return;
    }
    // Kind and level are copied out, so nothing below reads the saved row once UpdateLevel has
    // changed it.
    const std::int64_t kind = saved->HERO_KIND;
    const std::int32_t level = saved->HERO_LEVEL;
    const TableHeroData* next = TableHeroManager::Instance().GetHeroData(kind, level + 1);
    // Already at the top level, where the price label reads "MAX"; the click ends without a
    // message.
    if (next == nullptr) {
        return;
    }
    const DBTablePlayerInfo* player = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO();
    // Having exactly the price is enough: at a price of 50, 50 gems pass and 49 bring the notice.
    // A missing player row is treated like too few gems.
    if (player == nullptr || player->USER_GEM < next->iUpgradeNeedGem) {
        registry.ShowNotify(TextOf(8), kToastSeconds);
        return;
    }
    // The level and its gems are saved as one: a refused write costs nothing.
    SaveAction action("a hero's level-up");
    // The level goes first, so a refused level returns before any gems are touched and before the
    // commit.
    if (!heroes.UpdateLevel(kind, level + 1)) {
        return;
    }
    // Widened to a signed 64-bit value before the minus, so the sign holds whatever integer type
    // the price has; a price of 50 is passed as -50.
    LocalDBPlayerInfo::Instance().UpdateGem(-static_cast<std::int64_t>(next->iUpgradeNeedGem));
    // The redraw waits for the commit, so a level that was not saved is not drawn.
    if (!action.Commit()) {
        return;
    }
    RefreshHeroInfo();
    registry.Close(UI_POPUP::UI_ARROW, true);
}

void UIHeroMilitaryItem::OnPressHeroExplain(fen::GameObject* go, bool bPress) {
    (void)go;
    ::UIManager& registry = ::UIManager::Instance();
    // Release is handled before the closing check: if the popup starts to close while the button
    // is held, the explanation opened by the press must still go away.
    if (!bPress) {
        registry.Close(UI_POPUP::UI_HERO_EXPLAIN, true);
        registry.Close(UI_POPUP::UI_ARROW, true);
        return;
    }
    if (PopUpClosing()) {
        return;
    }
    UIBase* explain = registry.Open(UI_POPUP::UI_HERO_EXPLAIN, true);
    if (explain == nullptr) {
        return;
    }
    // Copied as a local position, so it is measured from the explanation's own parent and not from
    // this item's.
    explain->GetTransform().SetLocalPosition(GetTransform().LocalPosition());
    if (auto* hero = dynamic_cast<UIHeroExplain*>(explain)) {
        // Passes the stored level 1 row, not the one from CurrentRow, so the argument does not
        // vary with the saved level.
        hero->Init(m_TableHeroData);
    }
}

}  // namespace ui
