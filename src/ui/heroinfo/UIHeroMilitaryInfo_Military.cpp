/*
 * Runs the soldiers' tab of the information popup and its two exploration panels. The tab draws
 * the commander's soldiers on numbered slots, and clicks select, swap, move or dismiss them.
 * Handlers change the saved rows and raise m_bUpdateMilitarySol, and LateUpdate then redraws the
 * grid once. The selection is kept as a soldier id and looked up at each use. The panels share one
 * base class that draws the gauge, colours the button and handles the clicks, while the derived
 * classes supply the hero's fields and the manager that starts and ends the exploration.
 */
#include "ui/heroinfo/UIHeroMilitaryInfo_Military.h"

#include <string_view>

#include "battle/units/BattleMilitary_Defender.h"
#include "battle/units/PlayerMilitaryManager.h"
#include "gamedata/Define/DefineManager.h"
#include "gamedata/savedb/DBTables.h"
#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/savedb/LocalDBSoldierManager.h"
#include "gamedata/savedb/SaveAction.h"
#include "gamedata/tables/TableHeroManager.h"
#include "gamedata/tables/TableSoldierManager.h"
#include "platform/core/GameObject.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/Sprite.h"
#include "shell/Explore/PromotionExploreManager.h"
#include "shell/Explore/RelicExploreManager.h"
#include "shell/Services/MessageBoxScreen.h"
#include "shell/Services/UIManager.h"
#include "ui/core/UIButtons.h"
#include "ui/core/UIHelpers.h"
#include "ui/heroinfo/UIHeroMilitaryInfo.h"
#include "ui/popups/PopUpWidgets.h"

namespace ui {

namespace {

constexpr std::string_view kScreen = "UIHeroMilitaryInfo_Military";
// A single scalar fills all four components, so this is opaque white.
constexpr glm::vec4 kWhite{1.0f};

// Replaces whatever the button did before, so a redraw never stacks handlers.
void SetClick(fen::GameObject* object, std::function<void()> handler) {
    if (object == nullptr) {
        return;
    }
    if (fen::Button* button = object->GetComponent<fen::Button>()) {
        button->OnClick().Set(std::move(handler));
        return;
    }
    BindClick(object, std::move(handler));
}

// A part that sits under no popup counts as not closing.
bool ClosingPopUp(const fen::Component& part) {
    const UIBase* popUp = part.GetComponentInParent<UIBase>();
    return popUp != nullptr && popUp->IsClosing();
}

::UIMessageBox_Custom* OpenMessageBox() {
    return dynamic_cast<::UIMessageBox_Custom*>(::UIManager::Instance().Open(UI_POPUP::MESSAGE_BOX, true));
}

}  // namespace

// The soldiers' grid.

void UIHeroMilitaryInfo_Military::Awake() {
    // Names the marker child of every slot. RefreshSolBattlePos hides it by this name and
    // SetSelectedMarker toggles it, so it must be set before the first redraw.
    m_strSelectedSPName = "SPSelected";
    fen::Transform& root = GetTransform();
    SetLabel(BindWidget<fen::Label>(root, "ROOT/TITLE/LBTitle", kScreen), TextOf(69));
    m_spPortrait = BindWidget<fen::Sprite>(root, "ROOT/POTRAIT/SPPortrait", kScreen);
    m_btnSolFire = BindChild(root, "ROOT/FIRE/BtnFire", kScreen);
    BindClick(m_btnSolFire.Get(), [this] { OnClickSolFire(); });
    SetLabel(BindWidget<fen::Label>(root, "ROOT/FIRE/BtnFire/Background/LBTitle", kScreen), TextOf(71));
    SetLabel(BindWidget<fen::Label>(root, "ROOT/LBFront", kScreen), TextOf(98));
}

bool UIHeroMilitaryInfo_Military::PopUpClosing() const {
    return ClosingPopUp(*this);
}

DBTableHeroInfo* UIHeroMilitaryInfo_Military::HeroDBInfo() const {
    return LocalDBHeroManager::Instance().GetHeroInfo(m_i64HeroKind);
}

// Looks the row up at each call, so a selected soldier who has since left the save reads as no
// selection and no stale row pointer is kept.
DBTableSoldierInfo* UIHeroMilitaryInfo_Military::PrevSelectSolDBInfo() const {
    return m_strPrevSelectSolID.empty() ? nullptr
                                        : LocalDBSoldierManager::Instance().GetDBSoldierInfo(m_strPrevSelectSolID);
}

void UIHeroMilitaryInfo_Military::Init(std::int64_t i64HeroKind) {
    m_i64HeroKind = i64HeroKind;
    fen::Transform& root = GetTransform();
    // Both panels are set up before the table lookup, so a missing hero row costs only the
    // portrait and the grid.
    if (auto* relic = FindComponent<UIHeroMilitaryInfo_Military_RelicExplore>(root, "ROOT/RELIC_EXPLORE")) {
        relic->Init(i64HeroKind);
    }
    if (auto* promotion = FindComponent<UIHeroMilitaryInfo_Military_PromotionExplore>(root, "ROOT/PROMOTION_EXPLORE")) {
        promotion->Init(i64HeroKind);
    }
    const TableHeroData* heroData = TableHeroManager::Instance().GetHeroData(i64HeroKind, 1);
    if (heroData == nullptr) {
        return;
    }
    if (fen::Sprite* portrait = m_spPortrait.Get()) {
        portrait->SetSpriteName(heroData->strUIPortrait.str());
    }
    InitGridSolUI();
    // The soldiers are not drawn here but in the next LateUpdate, after the slots have their
    // numbers and handlers.
    m_bUpdateMilitarySol = true;
}

// Children of the grid are named by zero-based position: position 3 is "ROOT/GRID/3" and carries
// the label "4". A position outside 0 to MILITARY_SOLDIER_MAX - 1 gives null, which the callers
// take as no slot.
fen::GameObject* UIHeroMilitaryInfo_Military::Slot(int iBattlePosIdx) const {
    if (iBattlePosIdx < 0 || iBattlePosIdx >= DefineManager::Instance().MILITARY_SOLDIER_MAX) {
        return nullptr;
    }
    return FindPath(GetTransform(), "ROOT/GRID/" + std::to_string(iBattlePosIdx));
}

void UIHeroMilitaryInfo_Military::InitGridSolUI() {
    if (FindPath(GetTransform(), "ROOT/GRID") == nullptr) {
        return;
    }
    const int slots = DefineManager::Instance().MILITARY_SOLDIER_MAX;
    for (int i = 0; i < slots; ++i) {
        if (fen::GameObject* slot = Slot(i)) {
            SetLabel(FindComponent<fen::Label>(slot->GetTransform(), "LBTitle"), std::to_string(i + 1));
        }
    }
    for (int i = 0; i < slots; ++i) {
        fen::GameObject* slot = Slot(i);
        fen::GameObject* back = slot != nullptr ? FindPath(slot->GetTransform(), "background") : nullptr;
        // A slot without a background gives null here, and SetClick ignores it.
        SetClick(back, [this, back, i] { OnClickSolBack(back, i); });
    }
}

void UIHeroMilitaryInfo_Military::LateUpdate() {
    // Several changes within one frame cost one redraw, and the slots are not rebuilt in the
    // middle of a click handler.
    if (!m_bUpdateMilitarySol) {
        return;
    }
    RefreshSolBattlePos();
    // The redraw has just hidden every marker, so the selection is dropped with them and the two
    // stay in step.
    ClearSelection();
    m_bUpdateMilitarySol = false;
}

void UIHeroMilitaryInfo_Military::RefreshSolBattlePos() {
    if (FindPath(GetTransform(), "ROOT/GRID") == nullptr) {
        return;
    }
    const int slots = DefineManager::Instance().MILITARY_SOLDIER_MAX;
    for (int i = 0; i < slots; ++i) {
        fen::GameObject* slot = Slot(i);
        if (slot == nullptr) {
            continue;
        }
        // Every slot is blanked first, because the loop below visits only soldiers and would leave
        // a vacated spot with its old picture.
        for (const std::string& child : {m_strSelectedSPName, std::string("SOL_INFO")}) {
            if (fen::GameObject* object = FindPath(slot->GetTransform(), child)) {
                object->SetActive(false);
            }
        }
    }
    BattleMilitary_Defender* military = PlayerMilitaryManager::Instance().GetMilitaryByMilitaryID(m_i64HeroKind);
    if (military == nullptr) {
        return;
    }
    LocalDBSoldierManager& saved = LocalDBSoldierManager::Instance();
    for (INGAME_SOL_INFO* soldier : military->GetMilitarySolListByIndex()) {
        // The spot comes from the saved row and not from the battle record. A soldier without a
        // row, or with a position outside the grid, is skipped and the rest are still drawn.
        DBTableSoldierInfo* row = soldier != nullptr ? saved.GetDBSoldierInfo(soldier->SOLDIER_UNIQUE_ID) : nullptr;
        fen::GameObject* slot = row != nullptr ? Slot(row->MILITARY_BATTLE_POS_IDX) : nullptr;
        fen::GameObject* solInfo = slot != nullptr ? FindPath(slot->GetTransform(), "SOL_INFO") : nullptr;
        if (solInfo == nullptr) {
            continue;
        }
        solInfo->SetActive(true);
        RefreshSolInfo(solInfo, row);
    }
}

void UIHeroMilitaryInfo_Military::RefreshSolInfo(fen::GameObject* gSolInfo, DBTableSoldierInfo* dbSolInfo) {
    if (gSolInfo == nullptr || dbSolInfo == nullptr) {
        return;
    }
    fen::GameObject* button = FindPath(gSolInfo->GetTransform(), "UIOwnSolBtn");
    if (button == nullptr) {
        return;
    }
    if (const TableSoldierData* row = TableSoldierManager::Instance().GetSoldierData(dbSolInfo->SOL_KIND)) {
        if (auto* portrait = FindComponent<fen::Sprite>(button->GetTransform(), "SPPortrait")) {
            portrait->SetSpriteName(row->strSolPortrait.str());
        }
        SetLabel(FindComponent<fen::Label>(button->GetTransform(), "LBTitle"), TextOf(row->iNameTxtIdx));
    }
    // Bound by the soldier's id: a click after the soldier was dismissed finds no row and does nothing.
    const std::string id = dbSolInfo->SOLDIER_UNIQUE_ID;
    // SetClick replaces the handler of the former occupant, which matters because each redraw may
    // put another soldier into the same slot.
    SetClick(button, [this, gSolInfo, id] {
        if (DBTableSoldierInfo* row = LocalDBSoldierManager::Instance().GetDBSoldierInfo(id)) {
            OnClickSol(gSolInfo, row);
        }
    });
}

void UIHeroMilitaryInfo_Military::SetSelectedMarker(fen::GameObject* gSolInfo, bool bShown) const {
    // The marker is a sibling of SOL_INFO under the slot, hence the step up to the parent.
    fen::Transform* slot = gSolInfo != nullptr ? gSolInfo->GetTransform().Parent() : nullptr;
    if (fen::GameObject* marker = slot != nullptr ? FindPath(*slot, m_strSelectedSPName) : nullptr) {
        marker->SetActive(bShown);
    }
}

// Handles three cases: a click on the selected soldier deselects him, a click on a second soldier
// swaps the two, and a click with nothing selected selects.
void UIHeroMilitaryInfo_Military::OnClickSol(fen::GameObject* gSolInfo, DBTableSoldierInfo* dbSolInfo) {
    if (dbSolInfo == nullptr || PopUpClosing()) {
        return;
    }
    DBTableSoldierInfo* selected = PrevSelectSolDBInfo();
    // Both rows come from the same lookup by id, so comparing the pointers tells whether the same
    // soldier was clicked again.
    if (selected == dbSolInfo) {
        ClearSelection();
        SetSelectedMarker(gSolInfo, false);
        return;
    }
    if (selected != nullptr) {
        LocalDBSoldierManager& saved = LocalDBSoldierManager::Instance();
        // Both positions are copied before the first write. With the selected soldier on 2 and the
        // clicked one on 5, the writes are 5 and then 2. Reading the selected row again after the
        // first write could give 5 for both.
        const std::int32_t selectedPos = selected->MILITARY_BATTLE_POS_IDX;
        const std::int32_t clickedPos = dbSolInfo->MILITARY_BATTLE_POS_IDX;
        // Both spots or neither: a half-done swap would put two soldiers on one spot.
        SaveAction action("a soldiers' swap");
        // The chain stops at the first failure, so the commit is reached only when both positions
        // were written.
        const bool swapped = saved.UpdatBattlePos(selected, clickedPos) &&
                             saved.UpdatBattlePos(dbSolInfo, selectedPos) && action.Commit();
        ClearSelection();
        if (swapped) {
            // Only a committed swap asks for a redraw, as otherwise the saved positions have not
            // changed.
            m_bUpdateMilitarySol = true;
            PlayUISound(SOUND_EFFECT_SORT::UI_HERO_SOL_SLOT_MOVE);
        }
        return;
    }
    m_strPrevSelectSolID = dbSolInfo->SOLDIER_UNIQUE_ID;
    SetSelectedMarker(gSolInfo, true);
    PlayUISound(SOUND_EFFECT_SORT::UI_HERO_SOL_SLOT_CLICK);
}

void UIHeroMilitaryInfo_Military::OnClickSolBack(fen::GameObject* gBtn, int iBattlePosIdx) {
    (void)gBtn;
    DBTableSoldierInfo* selected = PrevSelectSolDBInfo();
    // The background acts only as a destination, so without a selected soldier the click does
    // nothing.
    if (selected == nullptr || PopUpClosing()) {
        return;
    }
    PlayUISound(SOUND_EFFECT_SORT::UI_HERO_SOL_SLOT_MOVE);
    LocalDBSoldierManager::Instance().UpdatBattlePos(selected, iBattlePosIdx);
    ClearSelection();
    m_bUpdateMilitarySol = true;
}

void UIHeroMilitaryInfo_Military::OnClickSolFire() {
    if (PrevSelectSolDBInfo() == nullptr || PopUpClosing()) {
        return;
    }
    auto* box = OpenMessageBox();
    if (box == nullptr) {
        return;
    }
    // The box may still be answered after this tab is gone. The handler holds a reference and
    // checks it, where a captured this could dangle.
    fen::Ref<UIHeroMilitaryInfo_Military> self(this);
    box->SetMsgBox(
        -1, 72, 2, 3,
        [self] {
            if (UIHeroMilitaryInfo_Military* tab = self.Get()) {
                tab->OnClickSolFireOK();
            }
        },
        nullptr, MSGBOX_SORT::OK_CANCEL);
    box->SetContentColor(kWhite);
    PlayUISound(SOUND_EFFECT_SORT::UI_OPEN);
}

void UIHeroMilitaryInfo_Military::OnClickSolFireOK() {
    // Everything is looked up again, because the selection, the popup and the commander's troops
    // may have changed between the question and the answer.
    const DBTableSoldierInfo* selected = PrevSelectSolDBInfo();
    if (selected == nullptr) {
        return;
    }
    auto* info = dynamic_cast<UIHeroMilitaryInfo*>(::UIManager::Instance().Get(UI_POPUP::UI_HERO_MILITARY_INFO));
    if (info == nullptr || info->IsClosing()) {
        return;
    }
    PlayerMilitaryManager& militaries = PlayerMilitaryManager::Instance();
    BattleMilitary_Defender* military = militaries.GetMilitaryByMilitaryID(info->HERO_KIND());
    // RemoveSol takes the battle record and not the saved row, so the soldier must be found in
    // this commander's military by his id.
    INGAME_SOL_INFO* record = military != nullptr ? military->GetSolInfo(selected->SOLDIER_UNIQUE_ID) : nullptr;
    if (record == nullptr) {
        return;
    }
    // A soldier the save still holds stays in the grid (the player is told why).
    if (!militaries.RemoveSol(info->HERO_KIND(), record)) {
        return;
    }
    // The redraw in LateUpdate also clears the selection, which still holds the dismissed
    // soldier's id here.
    m_bUpdateMilitarySol = true;
    PlayUISound(SOUND_EFFECT_SORT::UI_SOL_FIRE_YES);
}

// The exploration panels.

void UIHeroMilitaryInfo_Military_ExploreBase::Awake() {
    fen::Transform& root = GetTransform();
    // The button's path is the prefix of the label, gauge and background paths below, so the two
    // panels can share this code although their buttons have different names.
    const std::string button = m_design.buttonPath;
    m_btn = BindChild(root, button, m_design.screen);
    BindClick(m_btn.Get(), [this] { OnClick(); });
    SetLabel(BindWidget<fen::Label>(root, button + "/Background/LBTitle", m_design.screen),
             TextOf(m_design.buttonText));
    m_spGage = BindWidget<fen::Sprite>(root, button + "/Background/SPFront", m_design.screen);
    m_spBack = BindWidget<fen::Sprite>(root, button + "/Background/SPBack", m_design.screen);
}

bool UIHeroMilitaryInfo_Military_ExploreBase::PopUpClosing() const {
    return ClosingPopUp(*this);
}

DBTableHeroInfo* UIHeroMilitaryInfo_Military_ExploreBase::HeroDBInfo() const {
    return LocalDBHeroManager::Instance().GetHeroInfo(m_i64HeroKind);
}

void UIHeroMilitaryInfo_Military_ExploreBase::Init(std::int64_t i64HeroKind) {
    m_i64HeroKind = i64HeroKind;
    // The king goes on no exploration, so his button is hidden. OnClickOk refuses him as well.
    if (i64HeroKind == DefineManager::Instance().KING_SOL_KIND) {
        SetShown(m_btn, false);
    }
    // Drawn at once, so the panel does not show the layout's default gauge and colour until the
    // first Update.
    UpdateGage();
    UpdateBtnColor();
}

void UIHeroMilitaryInfo_Military_ExploreBase::Update() {
    // Polled each frame, so a count that changes while the popup is open shows without any
    // notification.
    UpdateGage();
    UpdateBtnColor();
}

void UIHeroMilitaryInfo_Military_ExploreBase::UpdateGage() {
    fen::Sprite* gage = m_spGage.Get();
    if (gage == nullptr) {
        return;
    }
    const DBTableHeroInfo* hero = HeroDBInfo();
    const std::int32_t length = Length();
    float amount = 0.0f;
    // The length check prevents a division by zero. A hero who is missing or not exploring shows
    // an empty gauge.
    if (hero != nullptr && IsRunning(*hero) && length > 0) {
        // The gauge shows what remains and so runs down: 3 of 10 left fills 0.3. Without the casts
        // the integer division would give 0 until the full length is reached.
        amount = static_cast<float>(RemainCount(*hero)) / static_cast<float>(length);
    }
    gage->SetFillAmount(amount);
}

void UIHeroMilitaryInfo_Military_ExploreBase::UpdateBtnColor() {
    const DBTableHeroInfo* hero = HeroDBInfo();
    if (hero == nullptr) {
        return;
    }
    // A count of 0 alone is not enough, since the finished colour is meant for a hero who is still
    // marked as exploring and waits to be collected.
    const bool finished = IsRunning(*hero) && RemainCount(*hero) == 0;
    const glm::vec4 color = finished ? m_design.finishedColor : kWhite;
    if (fen::GameObject* object = m_btn.Get()) {
        if (fen::Button* button = object->GetComponent<fen::Button>()) {
            // All three button states get the same colour, so hovering or pressing does not hide
            // the finished mark.
            button->SetNormalColor(color);
            button->SetHoverColor(color);
            button->SetPressedColor(color);
            button->UpdateColor(true);
        }
    }
    if (fen::Sprite* back = m_spBack.Get()) {
        back->SetColor(color);
    }
}

// One button serves the whole course: it asks before a start, does nothing while turns remain, and
// collects the result at 0. The other exploration blocks it entirely.
void UIHeroMilitaryInfo_Military_ExploreBase::OnClick() {
    if (PopUpClosing()) {
        return;
    }
    PlayUISound(SOUND_EFFECT_SORT::UI_OPEN);
    const DBTableHeroInfo* hero = HeroDBInfo();
    if (hero == nullptr || IsOtherRunning(*hero)) {
        return;
    }
    ::UIManager& registry = ::UIManager::Instance();
    // Comes after the check for the other exploration, so a blocked click leaves the arrow open.
    if (m_design.closesArrow) {
        registry.Close(UI_POPUP::UI_ARROW, true);
    }
    if (IsRunning(*hero)) {
        if (RemainCount(*hero) != 0) {
            return;
        }
        // The result is handed out before the popup closes, and no confirmation is asked for,
        // unlike at the start.
        Finish(m_i64HeroKind);
        registry.Close(UI_POPUP::UI_HERO_MILITARY_INFO, true);
        return;
    }
    auto* box = OpenMessageBox();
    if (box == nullptr) {
        return;
    }
    // Held as a reference for the same reason as in the dismissal box: the panel may be gone when
    // the answer comes.
    fen::Ref<UIHeroMilitaryInfo_Military_ExploreBase> self(this);
    box->SetMsgBox(
        -1, m_design.confirmText, 2, 3,
        [self] {
            if (UIHeroMilitaryInfo_Military_ExploreBase* panel = self.Get()) {
                panel->OnClickOk();
            }
        },
        nullptr, MSGBOX_SORT::OK_CANCEL);
}

void UIHeroMilitaryInfo_Military_ExploreBase::OnClickOk() {
    if (m_i64HeroKind == DefineManager::Instance().KING_SOL_KIND || PopUpClosing()) {
        return;
    }
    // The box was answered once: a hero already away is not sent again.
    const DBTableHeroInfo* hero = HeroDBInfo();
    // Checks the other exploration too, because either one may have begun while the box was open.
    if (hero == nullptr || IsRunning(*hero) || IsOtherRunning(*hero)) {
        return;
    }
    Start(m_i64HeroKind);
    ::UIManager::Instance().Close(UI_POPUP::UI_HERO_MILITARY_INFO, true);
}

// Passes true for closesArrow, so a click here also closes the arrow popup. The promotion panel
// passes false and leaves it open.
UIHeroMilitaryInfo_Military_RelicExplore::UIHeroMilitaryInfo_Military_RelicExplore()
    : UIHeroMilitaryInfo_Military_ExploreBase(
          {"UIHeroMilitaryInfo_Military_RelicExplore", "BtnRelicExplore", 73, 74, kFinishedColor, true}) {}

bool UIHeroMilitaryInfo_Military_RelicExplore::IsRunning(const DBTableHeroInfo& hero) const {
    return hero.IS_RELIC_EXPLORE;
}

// Mirrors the promotion panel, where the two flags trade places. Together they keep a hero from
// being sent on both explorations at once, so a change to one pair must be made in the other.
bool UIHeroMilitaryInfo_Military_RelicExplore::IsOtherRunning(const DBTableHeroInfo& hero) const {
    return hero.IS_PROMOTION_EXPLORE;
}

std::int32_t UIHeroMilitaryInfo_Military_RelicExplore::RemainCount(const DBTableHeroInfo& hero) const {
    return hero.RELIC_EXPLORE_REMAIN_COUNT;
}

// Divides the remaining count in UpdateGage, so it must be in the same unit as
// RELIC_EXPLORE_REMAIN_COUNT.
std::int32_t UIHeroMilitaryInfo_Military_RelicExplore::Length() const {
    return DefineManager::Instance().RELIC_EXPLORE_TURN;
}

void UIHeroMilitaryInfo_Military_RelicExplore::Start(std::int64_t i64HeroKind) const {
    RelicExploreManager::Instance().OnStartRelicExplore(i64HeroKind);
}

// Reached from OnClick only when the hero is marked as exploring and his count is 0.
void UIHeroMilitaryInfo_Military_RelicExplore::Finish(std::int64_t i64HeroKind) const {
    RelicExploreManager::Instance().OnEndRelicExplore(i64HeroKind);
}

UIHeroMilitaryInfo_Military_PromotionExplore::UIHeroMilitaryInfo_Military_PromotionExplore()
    : UIHeroMilitaryInfo_Military_ExploreBase(
          {"UIHeroMilitaryInfo_Military_PromotionExplore", "BtnExplore", 78, 76, kFinishedColor, false}) {}

bool UIHeroMilitaryInfo_Military_PromotionExplore::IsRunning(const DBTableHeroInfo& hero) const {
    return hero.IS_PROMOTION_EXPLORE;
}

bool UIHeroMilitaryInfo_Military_PromotionExplore::IsOtherRunning(const DBTableHeroInfo& hero) const {
    return hero.IS_RELIC_EXPLORE;
}

// Reads the promotion's own counter. The two explorations count separately, so it must be paired
// with the flag and the length of the same kind.
std::int32_t UIHeroMilitaryInfo_Military_PromotionExplore::RemainCount(const DBTableHeroInfo& hero) const {
    return hero.PROMOTION_EXPLORE_REMAIN_COUNT;
}

std::int32_t UIHeroMilitaryInfo_Military_PromotionExplore::Length() const {
    return DefineManager::Instance().PROMOTION_EXPLORE_TURN;
}

// Called from OnClickOk after the king, a closing popup and a hero already away have been ruled
// out, so nothing is checked again here.
void UIHeroMilitaryInfo_Military_PromotionExplore::Start(std::int64_t i64HeroKind) const {
    PromotionExploreManager::Instance().OnStartExplore(i64HeroKind);
}

void UIHeroMilitaryInfo_Military_PromotionExplore::Finish(std::int64_t i64HeroKind) const {
    PromotionExploreManager::Instance().OnEndExplore(i64HeroKind);
}

}  // namespace ui
