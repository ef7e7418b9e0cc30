/*
 * Runs the shop's hero list: the tab hands one table row per hero to a scroll grid, and each grid
 * item draws the stats, buff bonuses and the one button that fits the hero's saved state. Presses
 * change the save inside a SaveAction, and after a commit RefreshTab redraws the grid's items,
 * because one change can alter another hero's button. The selected slot index is shared by the
 * whole tab: it decides whether put-on is offered and where the hero goes. Destroying the tab
 * clears that choice, compacts the slots and refreshes the units on the field.
 */
#include "ui/shop/UIShop_Hero.h"

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "battle/buffs/BuffManager.h"
#include "battle/units/PlayerMilitaryManager.h"
#include "battle/waves/BattleUtilManager.h"
#include "framework/Preference/PlayerLocalInfoManager.h"
#include "gamedata/Define/DefineManager.h"
#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/savedb/LocalDBHonorInfo.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/LocalDatabase.h"
#include "gamedata/savedb/SaveAction.h"
#include "gamedata/tables/TableHeroManager.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/resources/Resources.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Parse.h"
#include "platform/runtime/Text.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/Sprite.h"
#include "shell/Services/ToastScreen.h"
#include "ui/core/UIButtons.h"
#include "ui/core/UIHelpers.h"
#include "ui/popups/PopUpWidgets.h"
#include "ui/scrollgrid/CustomGrid.h"
#include "ui/shop/ShopCommon.h"
#include "ui/shop/UIHeroExplain.h"
#include "ui/shop/UIShop.h"

namespace ui {

namespace {

constexpr const char* kRowLayout = "UI/Prefab/UI_SHOP/UIShopHeroItem";
constexpr glm::vec3 kArrowOffset(-75.0f, 0.0f, 0.0f);
// The hero the tutorial has the player employ first.
constexpr std::int64_t kTutorialHeroKind = 2;

// The stat lines of a row, with the text of their titles.
struct StatTitle {
    // Last part of the widget path; the same name is looked up under the title, value and bonus
    // branches.
    const char* name;
    int titleText;
};
// The order must match the values and bonuses arrays in UIShop_HeroItem::Awake, which are walked
// with the same index. A stat added here needs an entry at the same place in both.
constexpr StatTitle kStatLines[] = {{"HP", 15},           {"BLOCK", 91},      {"ATTACK", 16},     {"ATTACK_SPEED", 17},
                                    {"ATTACK_RANGE", 18}, {"MOVE_SPEED", 19}, {"KNOCK_BACK", 20}, {"SOL_COUNT", 21}};
constexpr int kExplainTitleText = 96;

fen::Ref<UIShop_Hero>& HeroTabInstance() {
    // The initialiser runs once, on first use. The reference is allocated and kept, and the reset
    // hook empties it instead of deleting it, so the pointer the hook captured stays valid.
    static auto* instance = [] {
        auto* ref = new fen::Ref<UIShop_Hero>();
        fen::ProcessState::RegisterReset("ui.UIShop_Hero", [ref] { *ref = fen::Ref<UIShop_Hero>(); });
        return ref;
    }();
    return *instance;
}

const DBTableHeroInfo* SavedHero(const TableHeroData* hero) {
    // Null means either no hero or a kind without a saved row. A saved row alone does not mean
    // employed; IS_EMPLOYED tells that.
    return hero != nullptr ? LocalDBHeroManager::Instance().GetHeroInfo(hero->i64Kind) : nullptr;
}

std::int32_t MaximumClearStage() {
    const DBTablePlayerInfo* player = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO();
    // Without a player row the cleared stage counts as 0, so each hero with a stage limit above 0
    // shows as locked.
    return player != nullptr ? player->MAXIMUM_CLEAR_STAGE : 0;
}

void RefreshTab() {
    // Does nothing when no tab is registered, so callers need not know whether the shop is still
    // open.
    if (UIShop_Hero* tab = UIShop_Hero::GetInstance()) {
        tab->RefreshHeroList();
    }
}

// "+" and the bonus when it is above 0, else empty.
template <class T>
void SetBonus(const fen::Ref<fen::Label>& label, T bonus, std::string_view format) {
    SetLabel(label, bonus > 0 ? "+" + fen::FormatValue(bonus, format) : std::string());
}

}  // namespace

// The tab.

UIShop_Hero* UIShop_Hero::GetInstance() {
    return HeroTabInstance().Get();
}

void UIShop_Hero::Awake() {
    HeroTabInstance() = fen::Ref<UIShop_Hero>(this);
    // The grid has to be bound before the list is built, because InitHeroDataList fills it through
    // m_HeroGrid.
    m_HeroGrid = fen::Ref<ScrollGrid::CustomGrid>(
        BindWidget<ScrollGrid::CustomGrid>(GetTransform(), "ROOT/SCROLL_VIEW/Grid", "UIShop_Hero"));
    InitHeroDataList();
}

void UIShop_Hero::InitHeroDataList() {
    const std::vector<const TableHeroData*> heroes = TableHeroManager::Instance().GetHeroDataList();
    if (heroes.empty()) {
        fen::Log::Error("ERROR, InitHeroDataList(), heroDataList is null");
        return;
    }
    auto list = std::make_shared<ScrollGrid::GridDataList>();
    for (const TableHeroData* hero : heroes) {
        // Stored as a const TableHeroData pointer, the exact type SetGridData casts back to.
        // Storing another type would leave the rows without a hero.
        list->emplace_back(hero);
    }
    if (ScrollGrid::CustomGrid* grid = m_HeroGrid.Get()) {
        grid->Init(std::move(list), fen::Resources::Load<fen::Template>(kRowLayout));
    }
}

void UIShop_Hero::RefreshHeroList() {
    ScrollGrid::CustomGrid* grid = m_HeroGrid.Get();
    if (grid == nullptr) {
        return;
    }
    // Goes over the item components that exist under the grid, not over the hero list. The buff
    // bonuses are not redrawn here; they are set when a row receives its data.
    for (UIShop_HeroItem* item : grid->GetComponentsInChildren<UIShop_HeroItem>()) {
        item->RefreshHeroInfo();
    }
}

void UIShop_Hero::OnDestroy() {
    // A tab opened after this one keeps its own registration.
    if (HeroTabInstance().Get() == this) {
        HeroTabInstance() = fen::Ref<UIShop_Hero>();
    }
    // The slot choice ends with the tab, so put-on is not offered again until a slot is chosen
    // anew.
    SetSELECTED_HERO_UI_POS_IDX(-1);
    // Without the save (the game is shutting down) there are no slots to compact.
    if (LocalDatabase::Current() == nullptr) {
        return;
    }
    // Compacting comes first, so that the refresh below works from the final slot order.
    BattleUtilManager::Instance().SortHeroUIPosIdx();
    // Heroes given a slot take the field with their soldiers, those taken out leave it.
    PlayerMilitaryManager::Instance().RefreshMilitary();
}

// One row.

void UIShop_HeroItem::Awake() {
    fen::Transform& root = GetTransform();
    constexpr const char* screen = "UIShop_HeroItem";
    m_spPortrait = BindWidget<fen::Sprite>(root, "POTRAIT/SPPortrait", screen);
    m_lbHeroName = BindWidget<fen::Label>(root, "POTRAIT/LBName", screen);
    m_lbLevel = BindWidget<fen::Label>(root, "LEVEL_INFO/LBLevel_Info", screen);
    m_btnLevelUp = BindChild(root, "LEVEL_INFO/BtnLevelUp", screen);
    m_lbUpgradeNeedGem = BindWidget<fen::Label>(root, "LEVEL_INFO/BtnLevelUp/ROOT/LBPrice", screen);
    BindClick(m_btnLevelUp.Get(), [this] { OnClickLevelUP(); });
    SetShown(m_btnLevelUp, false);

    // Both arrays run parallel to kStatLines: index 0 is HP in all three, index 7 the soldier
    // count. Swapping two entries in one of them would put numbers under the wrong title.
    fen::Ref<fen::Label>* values[] = {&m_lbHP,          &m_lbBlock,     &m_lbAttack,    &m_lbAttackSpeed,
                                      &m_lbAttackRange, &m_lbMoveSpeed, &m_lbKnockBack, &m_lbSolCount};
    fen::Ref<fen::Label>* bonuses[] = {&m_lbHP_Buff,          &m_lbBlock_Buff,       &m_lbAttack_Buff,
                                       &m_lbAttackSpeed_Buff, &m_lbAttackRange_Buff, &m_lbMoveSpeed_Buff,
                                       &m_lbKnockBack_Buff,   &m_lbSolCount_Buff};
    for (std::size_t k = 0; k < std::size(kStatLines); ++k) {
        const std::string name = kStatLines[k].name;
        SetLabel(BindWidget<fen::Label>(root, "STAT_INFO/TITLE/" + name, screen), TextOf(kStatLines[k].titleText));
        *values[k] = BindWidget<fen::Label>(root, "STAT_INFO/VALUE/" + name, screen);
        *bonuses[k] = BindWidget<fen::Label>(root, "BUFF_INFO/VALUE/" + name, screen);
        // Bonuses start blank, and RefreshBuffInfo fills in the ones above 0.
        SetLabel(*bonuses[k], std::string());
    }
    SetLabel(BindWidget<fen::Label>(root, "STAT_INFO/TITLE/EXPLAIN", screen), TextOf(kExplainTitleText));
    m_btnExplain = BindChild(root, "STAT_INFO/VALUE/EXPLAIN", screen);
    BindPress(m_btnExplain.Get(), [this](bool pressed) { OnPressHeroExplain(pressed); });

    // Listed in the order of the BUTTON enum, because the loop index is used as the enum value
    // when the handlers are bound below.
    constexpr const char* kButtons[COUNT] = {"BtnBuy", "BtnPutOn", "BtnPutOff", "BtnLimit"};
    for (int k = 0; k < COUNT; ++k) {
        m_btnHeroItem[k] = BindChild(root, std::string("BTN_INFO/") + kButtons[k], screen);
    }
    SetLabel(BindWidget<fen::Label>(root, "BTN_INFO/BtnPutOn/ROOT/LBComent", screen), TextOf(23));
    SetLabel(BindWidget<fen::Label>(root, "BTN_INFO/BtnPutOff/ROOT/LBComent", screen), TextOf(24));
    SetLabel(BindWidget<fen::Label>(root, "BTN_INFO/BtnLimit/ROOT/LBComent", screen), TextOf(2023));
    BindClick(m_btnHeroItem[EMPLOY].Get(), [this] { OnClickHero_Employ(); });
    BindClick(m_btnHeroItem[PUT_ON].Get(), [this] { OnClickHero_PutOn(); });
    BindClick(m_btnHeroItem[PUT_OFF].Get(), [this] { OnClickHero_PutOff(); });
    // A press handler gets both the push and the release, which lets the explanation stay up just
    // while the button is held.
    BindPress(m_btnHeroItem[LIMIT].Get(), [this](bool pressed) { OnPressLimitComment(pressed); });
}

void UIShop_HeroItem::SetGridData(const ScrollGrid::GridArgs* args) {
    const ScrollGrid::GridItem* item = ScrollGrid::BeginGridRow(*this, args);
    // Without an item the row keeps the hero it had.
    if (item == nullptr) {
        return;
    }
    // The pointer form of any_cast gives null on a type mismatch instead of throwing, and the row
    // then holds no hero.
    const auto* hero = std::any_cast<const TableHeroData*>(item);
    m_TableHeroData = hero != nullptr ? *hero : nullptr;
    RefreshHeroInfo();
    RefreshBuffInfo();
}

const TableHeroData* UIShop_HeroItem::ShownHeroData() const {
    const DBTableHeroInfo* saved = SavedHero(m_TableHeroData);
    if (saved == nullptr) {
        return m_TableHeroData;
    }
    // m_TableHeroData is the list's row, so the stats of a levelled hero come from a second
    // lookup. A hero saved at level 5 shows the table row for its kind at level 5; if the table
    // has no such row, the list's row is shown.
    const TableHeroData* atLevel = TableHeroManager::Instance().GetHeroData(saved->HERO_KIND, saved->HERO_LEVEL);
    return atLevel != nullptr ? atLevel : m_TableHeroData;
}

void UIShop_HeroItem::RefreshHeroInfo() {
    const TableHeroData* hero = ShownHeroData();
    if (hero == nullptr) {
        return;
    }
    if (fen::Sprite* portrait = m_spPortrait.Get()) {
        portrait->SetSpriteName(std::string(hero->strUIPortrait.View()));
    }
    SetLabel(m_lbHeroName, TextOf(hero->iNameTxtIdx));
    SetLabel(m_lbLevel, std::to_string(hero->i32Level));
    // The upgrade price is stored on the level being reached. A level 4 hero shows the price from
    // the level 5 row, the same row OnClickLevelUP charges from, and "MAX" when there is no next
    // row.
    const TableHeroData* next = TableHeroManager::Instance().GetHeroData(hero->i64Kind, hero->i32Level + 1);
    SetLabel(m_lbUpgradeNeedGem, next != nullptr ? std::to_string(next->iUpgradeNeedGem) : std::string("MAX"));

    SetLabel(m_lbHP, std::to_string(hero->i64HP));
    SetLabel(m_lbBlock, fen::FormatValue(hero->fBlockRate));
    SetLabel(m_lbAttack, std::to_string(hero->i64Attack));
    SetLabel(m_lbAttackSpeed, fen::FormatValue(hero->fAttackSpeed));
    SetLabel(m_lbAttackRange, fen::FormatValue(hero->fAttackRange));
    SetLabel(m_lbMoveSpeed, fen::FormatValue(hero->fMoveSpeed));
    SetLabel(m_lbKnockBack, fen::FormatValue(hero->fAttackKnockBack));
    SetLabel(m_lbSolCount, std::to_string(hero->iSoldierCount));
    // The buttons are worked out from the save each time, so a redraw after a commit also moves
    // the row to its new button.
    UpdateHeroBtnInfo();
}

void UIShop_HeroItem::RefreshBuffInfo() {
    const TableHeroData* hero = ShownHeroData();
    if (hero == nullptr) {
        return;
    }
    const BuffManager& buffs = BuffManager::Instance();
    // The king's kind is looked up under its own hero type, so the buffs are asked for with KING
    // there and HERO for the others.
    const HERO_TYPE type = hero->i64Kind == DefineManager::Instance().KING_SOL_KIND ? HERO_TYPE::KING : HERO_TYPE::HERO;
    const DEFENDER_TYPE who = DEFENDER_TYPE::HERO;
    const DEFENDER_SORT sort = hero->sortType;
    const std::int64_t kind = hero->i64Kind;
    // The buff manager returns the whole buffed value, so the base is subtracted to get the bonus.
    // Base 100 and buffed 120 show "+20"; an unchanged or lowered value leaves the label empty.
    SetBonus(m_lbHP_Buff, buffs.GetHPValueByBuff(hero->i64HP, who, type, sort, kind) - hero->i64HP, {});
    SetBonus(m_lbBlock_Buff, buffs.GetBlockValueByBuff(hero->fBlockRate, who, type, sort, kind) - hero->fBlockRate,
             "N1");
    SetBonus(m_lbAttack_Buff, buffs.GetAttackValueByBuff(hero->i64Attack, who, type, sort, kind) - hero->i64Attack, {});
    SetBonus(m_lbAttackSpeed_Buff,
             buffs.GetAttackSpeedValueByBuff(hero->fAttackSpeed, who, type, sort, kind) - hero->fAttackSpeed, "N1");
    SetBonus(m_lbAttackRange_Buff,
             buffs.GetAttackRangeValueByBuff(hero->fAttackRange, who, type, sort, kind) - hero->fAttackRange, "N1");
    SetBonus(m_lbMoveSpeed_Buff,
             buffs.GetMoveSpeedValueByBuff(hero->fMoveSpeed, who, type, sort, kind) - hero->fMoveSpeed, "N1");
    SetBonus(m_lbKnockBack_Buff,
             buffs.GetKnockValueByBuff(hero->fAttackKnockBack, who, type, sort, kind) - hero->fAttackKnockBack, {});
    // This count is already a bonus, so no base is subtracted.
    SetBonus(m_lbSolCount_Buff, buffs.GetHeroAddSolBuffCount(), {});
}

std::int64_t UIShop_HeroItem::EmployPrice() const {
    const DBTableHeroInfo* saved = SavedHero(m_TableHeroData);
    // A saved hero that is not employed is priced at its saved level. Without a saved row, or
    // without a table row for that level, the list's row sets the price.
    const TableHeroData* priced =
        saved != nullptr ? TableHeroManager::Instance().GetHeroData(saved->HERO_KIND, saved->HERO_LEVEL) : nullptr;
    priced = priced != nullptr ? priced : m_TableHeroData;
    return priced != nullptr ? priced->i64EmployHonorPoint : 0;
}

void UIShop_HeroItem::UpdateHeroBtnInfo() {
    const TableHeroData* hero = m_TableHeroData;
    if (hero == nullptr) {
        return;
    }
    // All four are hidden first, so each early return below leaves at most one button visible.
    for (const auto& button : m_btnHeroItem) {
        SetShown(button, false);
    }
    const DBTableHeroInfo* saved = SavedHero(hero);
    // Comparing with the remembered hero tells a lost save row from a hero that was never held.
    // The memory is cleared before returning, so the next refresh treats the hero as not held.
    if (saved == nullptr && m_ShownEmployed == hero) {
        // The row showed this hero employed and its saved row has gone since.
        m_ShownEmployed = nullptr;
        fen::Log::Error("ERROR, UpdateHeroBtnInfo(), dbHeroInfo is null");
        return;
    }
    // Rows are reused for other heroes as the list scrolls: the hero is remembered, not only that it was employed.
    m_ShownEmployed = saved != nullptr && saved->IS_EMPLOYED ? hero : nullptr;
    if (saved != nullptr && saved->IS_EMPLOYED) {
        // With slot 2 selected, an employed hero at -1 offers put-on, while one already in slot 3
        // offers put-off. With no slot selected, an employed hero outside the slots shows no
        // button.
        if (UIShop_Hero::SELECTED_HERO_UI_POS_IDX() >= 0 && saved->HERO_UI_POS_IDX < 0) {
            SetShown(m_btnHeroItem[PUT_ON], true);
        } else if (saved->HERO_UI_POS_IDX >= 0) {
            SetShown(m_btnHeroItem[PUT_OFF], true);
        }
        return;
    }
    // A limit of 0 means no stage condition. With a limit of 10, a best stage of 9 keeps the hero
    // locked and 10 opens it.
    if (hero->i32LimitHeroStage > 0 && MaximumClearStage() < hero->i32LimitHeroStage) {
        SetShown(m_btnHeroItem[LIMIT], true);
        return;
    }
    // Without a saved row the price is the list's row, which is level 1.
    SetShown(m_btnHeroItem[EMPLOY], true);
    SetLabelText(FindPath(GetTransform(), "BTN_INFO/BtnBuy/ROOT/LBPrice"), FormatCount(EmployPrice()));
}

void UIShop_HeroItem::OnClickHero_Employ() {
    const TableHeroData* hero = m_TableHeroData;
    if (hero == nullptr || UIShop::Taking(*this) == nullptr) {
        return;
    }
    // The arrow goes away on the press itself, whether or not the hero can be paid for.
    shop::CloseArrow();
    if (shop::UserHonor() < EmployPrice()) {
        PlayUISound(SOUND_EFFECT_SORT::UI_SHOP_NO_PURCHASE);
        if (auto* box = shop::OpenMessageBox()) {
            box->SetMsgBox(9, 97, 2, -1, nullptr, nullptr, MSGBOX_SORT::OK);
        }
        return;
    }
    if (auto* box = shop::OpenMessageBox()) {
        // The answer employs the hero it was asked for, whatever the row shows by then.
        fen::Ref<UIShop_HeroItem> self(this);
        // The box can outlast what the row shows. If the row is gone or has been given another
        // hero, the OK does nothing.
        box->SetMsgBox(
            9, 10, 2, 3,
            [self, hero] {
                if (UIShop_HeroItem* row = self.Get(); row != nullptr && row->m_TableHeroData == hero) {
                    row->OnEmployHero();
                }
            },
            nullptr, MSGBOX_SORT::OK_CANCEL);
    }
}

void UIShop_HeroItem::OnEmployHero() {
    const TableHeroData* hero = m_TableHeroData;
    if (hero == nullptr) {
        return;
    }
    const std::int64_t price = EmployPrice();
    // The balance is checked again, since honor may have been spent while the box was open.
    if (shop::UserHonor() < price) {
        return;
    }
    // The hero and its honor are saved as one: a failed write costs no honor and hires no one.
    SaveAction action("a hero's employ");
    // A null result ends here, before honor is touched and without a commit.
    if (LocalDBHeroManager::Instance().InsertHeroInfo(hero->i64Kind, hero->i64Kind) == nullptr) {
        return;
    }
    LocalDBHonorInfo::Instance().UpdateHonor(-price);
    if (!action.Commit()) {
        return;
    }
    // The slot is sought after the commit, so the hero stays employed even when no slot is free or
    // the put-on below fails.
    const std::int32_t slot = LocalDBHeroManager::Instance().GetEmptyMaxUIPosIdx();
    if (slot >= 0) {
        // OnClickHero_PutOn takes its target from the shared selection, so the free slot is stored
        // there first. The put-on is saved by its own action.
        UIShop_Hero::SetSELECTED_HERO_UI_POS_IDX(slot);
        OnClickHero_PutOn();
    }
    // The put-on may already have closed the shop, so nothing from here on touches this row's
    // members.
    RefreshTab();
    PlayUISound(SOUND_EFFECT_SORT::UI_SHOP_OK_HERO);
}

void UIShop_HeroItem::OnClickHero_PutOn() {
    const TableHeroData* hero = m_TableHeroData;
    const DBTableHeroInfo* saved = SavedHero(hero);
    const std::int32_t slot = UIShop_Hero::SELECTED_HERO_UI_POS_IDX();
    // A hero already in a slot cannot be put on again; it has to be taken out first. A slot must
    // also be selected, which a value below 0 denies.
    if (saved == nullptr || saved->HERO_UI_POS_IDX >= 0 || slot < 0 || UIShop::Taking(*this) == nullptr) {
        return;
    }
    LocalDBHeroManager& heroes = LocalDBHeroManager::Instance();
    SaveAction action("a hero's put-on");
    // The slot's present holder is moved out first, so two heroes never share a slot. If kind 5
    // holds slot 2 and kind 7 is put on there, 5 goes to -1 and 7 then gets 2. Both moves belong
    // to one action.
    if (const DBTableHeroInfo* holder = heroes.GetHeroInfoByUIPosIdx(slot); holder != nullptr && holder != saved) {
        heroes.UpdateUIPosIdx(holder->HERO_KIND, -1, true);
    }
    heroes.UpdateUIPosIdx(hero->i64Kind, slot, true);
    if (!action.Commit()) {
        return;
    }
    // Reached only after a commit; an unsaved change neither redraws the list nor closes the shop.
    RefreshTab();
    PlayUISound(SOUND_EFFECT_SORT::UI_HERO_PUT_ON);
    ::UIManager::Instance().Close(UI_POPUP::UI_SHOP, true);
}

void UIShop_HeroItem::OnClickHero_PutOff() {
    const DBTableHeroInfo* saved = SavedHero(m_TableHeroData);
    if (saved == nullptr || UIShop::Taking(*this) == nullptr) {
        return;
    }
    // The value is both the box's text and the test for whether to ask. A hero on a relic
    // exploration gets 75 even if a promotion exploration also runs, one on just the latter gets
    // 77, and 0 means nothing would be interrupted.
    const int content = saved->IS_RELIC_EXPLORE ? 75 : (saved->IS_PROMOTION_EXPLORE ? 77 : 0);
    if (content == 0) {
        // With no exploration to lose, the hero is taken out without a question.
        OnHeroPutOff();
        PlayUISound(SOUND_EFFECT_SORT::UI_HERO_PUT_OFF);
        return;
    }
    if (auto* box = shop::OpenMessageBox()) {
        fen::Ref<UIShop_HeroItem> self(this);
        const TableHeroData* hero = m_TableHeroData;
        // As with employing, the answer counts only while the row still shows the hero the
        // question was about.
        box->SetMsgBox(
            -1, content, 2, 3,
            [self, hero] {
                if (UIShop_HeroItem* row = self.Get(); row != nullptr && row->m_TableHeroData == hero) {
                    row->OnHeroPutOff();
                }
            },
            nullptr, MSGBOX_SORT::OK_CANCEL);
    }
}

void UIShop_HeroItem::OnHeroPutOff() {
    const DBTableHeroInfo* saved = SavedHero(m_TableHeroData);
    if (saved == nullptr) {
        return;
    }
    // The kind is copied before the updates, so none of them depends on the saved row's pointer.
    const std::int64_t kind = saved->HERO_KIND;
    LocalDBHeroManager& heroes = LocalDBHeroManager::Instance();
    SaveAction action("a hero's put-off");
    // A slot index of -1 means outside the slots. The move and both exploration resets share one
    // action, so they are committed together.
    heroes.UpdateUIPosIdx(kind, -1, true);
    // Taking a hero out calls its explorations off.
    heroes.InitRelicExplore(kind, true);
    heroes.InitPromotionExplore(kind, true);
    if (!action.Commit()) {
        return;
    }
    RefreshTab();
}

void UIShop_HeroItem::OnClickLevelUP() {
    const TableHeroData* hero = m_TableHeroData;
    if (hero == nullptr) {
        return;
    }
    PlayUISound(SOUND_EFFECT_SORT::UI_HERO_LEVEL_BTN_CLICK);
    const DBTableHeroInfo* saved = SavedHero(hero);
    // A level belongs to a saved row, so an unsaved hero only gets a message. The box has no
    // callbacks, so neither button changes anything.
    if (saved == nullptr) {
        if (auto* box = shop::OpenMessageBox()) {
            box->SetMsgBox(7, 6, 2, 3, nullptr, nullptr, MSGBOX_SORT::OK_CANCEL);
        }
        return;
    }
    // The level comes from the save, because the list's row does not follow level-ups.
    const std::int32_t level = saved->HERO_LEVEL;
    const TableHeroData* next = TableHeroManager::Instance().GetHeroData(hero->i64Kind, level + 1);
    // No row for the next level means the hero is at its top level, and the press ends without a
    // charge.
    if (next == nullptr) {
        return;
    }
    if (shop::UserGem() < next->iUpgradeNeedGem) {
        if (auto* toast = dynamic_cast<::UINotification*>(::UIManager::Instance().Open(UI_POPUP::UI_NOTI, true))) {
            toast->SetNotify(TextOf(8), 3.0f);
        }
        return;
    }
    SaveAction action("a hero's level-up");
    LocalDBPlayerInfo::Instance().UpdateGem(-static_cast<std::int64_t>(next->iUpgradeNeedGem));
    // The commit runs only if the level update succeeded. When UpdateLevel fails, the short
    // circuit skips Commit and the gem charge stays uncommitted with it.
    if (!LocalDBHeroManager::Instance().UpdateLevel(hero->i64Kind, level + 1) || !action.Commit()) {
        return;
    }
    RefreshTab();
}

UIBase* UIShop_HeroItem::OpenAtRow(UI_POPUP kind) {
    UIBase* popUp = ::UIManager::Instance().Open(kind, true);
    if (popUp != nullptr) {
        // The popup is placed at the row's own position, not at that of the pressed button.
        popUp->GetTransform().SetPosition(GetTransform().Position());
    }
    return popUp;
}

void UIShop_HeroItem::OnPressHeroExplain(bool pressed) {
    if (!pressed) {
        ::UIManager::Instance().Close(UI_POPUP::UI_HERO_EXPLAIN, true);
        return;
    }
    // The cast also covers a popup that could not be opened, as dynamic_cast of null gives null.
    if (auto* explain = dynamic_cast<UIHeroExplain*>(OpenAtRow(UI_POPUP::UI_HERO_EXPLAIN))) {
        explain->Init(m_TableHeroData);
    }
}

void UIShop_HeroItem::OnPressLimitComment(bool pressed) {
    if (!pressed) {
        ::UIManager::Instance().Close(UI_POPUP::UI_LIMIT_HERO_EXPLAIN, true);
        return;
    }
    // Opened on the push and closed on the release, like the hero explanation.
    if (auto* limit = dynamic_cast<UILimitHeroExplain*>(OpenAtRow(UI_POPUP::UI_LIMIT_HERO_EXPLAIN))) {
        limit->Init(m_TableHeroData);
    }
}

void UIShop_HeroItem::LateUpdate() {
    const TableHeroData* hero = m_TableHeroData;
    fen::GameObject* button = m_btnHeroItem[EMPLOY].Get();
    // Items are reused for different heroes, so the kind is tested on each pass instead of being
    // remembered from binding.
    if (hero == nullptr || hero->i64Kind != kTutorialHeroKind || button == nullptr) {
        return;
    }
    ::UIArrow* arrow = shop::ShownArrow();
    if (arrow == nullptr || PlayerLocalInfoManager::Instance().IsScenarioTutorialPlayed(
                                static_cast<int>(SCENARIO_TUTORIAL_SORT::SHOW_ARROW_HERO_UI_GYUN_SUB_1_OK))) {
        return;
    }
    // Set again on each pass, so the arrow keeps up with a scrolling list.
    arrow->UpdatePos(button->GetTransform().Position(), kArrowOffset);
}

// The locked-hero popup.

void UILimitHeroExplain::Init(const TableHeroData* heroData) {
    if (heroData == nullptr) {
        return;
    }
    // The text has three parts joined by "+". For example, "icon+40+41" sets the sprite "icon",
    // text 40 as the comment and text 41 as the condition.
    const std::vector<std::string> parts = fen::Split(heroData->strLimitHeroComment.View(), '+');
    // Any other number of parts, which includes an empty text, leaves the popup as it was, without
    // a log entry.
    if (parts.size() != 3) {
        return;
    }
    const std::optional<std::int32_t> comment = fen::TryParseInt32(parts[1]);
    const std::optional<std::int32_t> limit = fen::TryParseInt32(parts[2]);
    // Both numbers are parsed before a widget is touched, so a bad one never leaves the popup half
    // filled.
    if (!comment || !limit) {
        fen::Log::Error("ERROR, UILimitHeroExplain, Init(), strLimitHeroComment : " +
                        std::string(heroData->strLimitHeroComment.View()));
        return;
    }
    fen::Transform& root = GetTransform();
    constexpr const char* screen = "UILimitHeroExplain";
    SetLabel(BindWidget<fen::Label>(root, "ROOT/LBComment", screen), TextOf(*comment));
    SetLabel(BindWidget<fen::Label>(root, "ROOT/LBLimit", screen), TextOf(*limit));
    if (auto* sprite = BindWidget<fen::Sprite>(root, "ROOT/SPLimit", screen)) {
        sprite->SetSpriteName(parts[0]);
    }
}

}  // namespace ui
