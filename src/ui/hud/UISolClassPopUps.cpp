/*
 * Fills the two class popups and carries a press through to a purchase. Init gives a button its
 * soldier row and click handler; the click remembers the choice and asks in the message box, and
 * the box's OK comes back to the popup, which hands the purchase to UIMilitarySolRoot and closes.
 * Between those steps soldiers and militaries are looked up again by id, while table rows are kept
 * as plain pointers. A popup that is already closing ignores clicks and answers.
 */
#include "ui/hud/UISolClassPopUps.h"

#include <algorithm>

#include "battle/units/BattleMilitary_Defender.h"
#include "battle/units/PlayerMilitaryManager.h"
#include "gamedata/savedb/LocalDBSoldierManager.h"
#include "gamedata/tables/TableHeroManager.h"
#include "gamedata/tables/TableSoldierManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Label.h"
#include "shell/Services/MessageBoxScreen.h"
#include "shell/Services/UIManager.h"
#include "ui/core/UIHelpers.h"
#include "ui/hud/SolPanelWidgets.h"
#include "ui/hud/UIMilitarySolRoot.h"

namespace ui {

using solpanel::FillCountAndName;
using solpanel::Price;
using solpanel::Text;

namespace {

constexpr int kTitleEmploy = 65;
constexpr int kContentEmploy = 66;
constexpr int kTitleFirstEmploy = 63;
constexpr int kContentFirstEmploy = 64;
constexpr int kTextOK = 2;
constexpr int kTextCancel = 3;

// Asks in the message box; OK runs only while the popup that asked still exists.
template <class PopUp>
void AskToBuy(PopUp& popUp, int iTitle, int iContent, const TableSoldierData& row, void (PopUp::*onOK)()) {
    // Only the text is built from the price here; the gold is checked and taken in
    // UIMilitarySolRoot after OK.
    const std::string content = FillCountAndName(Text(iContent), Price(row.i64EmployGold), Text(row.iNameTxtIdx));
    auto* box = dynamic_cast<::UIMessageBox_Custom*>(::UIManager::Instance().Open(UI_POPUP::MESSAGE_BOX, true));
    if (box == nullptr) {
        return;
    }
    fen::Ref<PopUp> asker(&popUp);
    box->SetMsgBox(
        Text(iTitle), content, kTextOK, kTextCancel,
        [asker, onOK] {
            if (PopUp* alive = asker.Get()) {
                (alive->*onOK)();
            }
        },
        nullptr, MSGBOX_SORT::OK_CANCEL);
}

void CloseArrow() {
    ::UIManager::Instance().Close(UI_POPUP::UI_ARROW, true);
}

}  // namespace

SolHandle SolHandle::Of(const INGAME_SOL_INFO* soldier) {
    return soldier != nullptr ? SolHandle{soldier->MILITARY_ID(), soldier->SOLDIER_UNIQUE_ID} : SolHandle{};
}

INGAME_SOL_INFO* SolHandle::Get() const {
    // The empty-key test makes a default handle, such as the one Of returns for null, resolve to
    // null whatever the military lookup gives.
    BattleMilitary_Defender* military = PlayerMilitaryManager::Instance().GetMilitaryByMilitaryID(i64MilitaryID);
    return military != nullptr && !strUniqueID.empty() ? military->GetSolInfo(strUniqueID) : nullptr;
}

void SolClassButton::Fill(const TableSoldierData& row, std::function<void()> onClick) const {
    fen::GameObject* object = button.Get();
    if (object == nullptr) {
        return;
    }
    // The class popup hides its buttons before filling them, so a filled one has to be switched on
    // again.
    object->SetActive(true);
    solpanel::ShowNameAndPortrait(object, row);
    SetLabelText(FindPath(object->GetTransform(), "PRICE_ROOT/LBValue"), Price(row.i64EmployGold));
    if (auto* clicks = object->GetComponent<fen::Button>()) {
        // A popup filled again answers only for its last row.
        clicks->OnClick().Set(std::move(onClick));
    }
}

// The class popup.

void UIDivideSolClass::Awake() {
    m_bCloseSound = false;
    for (int k = 0; k < kButtonCount; ++k) {
        // The layout counts from 1 and the array from 0: k = 0 binds UIDivideSolClass_1, k = 4
        // binds UIDivideSolClass_5.
        m_btnSolClass[static_cast<std::size_t>(k)].button = solpanel::FindLogged(
            GetTransform(), "ROOT/BTN_START_POS/UIDivideSolClass_" + std::to_string(k + 1), "UIDivideSolClass");
    }
}

void UIDivideSolClass::Init(std::int64_t i64TargetMilitaryID, int i32MilitarySolPosIdx) {
    m_i64TargetMilitaryID = i64TargetMilitaryID;
    m_i32MilitarySolPosIdx = i32MilitarySolPosIdx;
    // Hidden before the lookups below, so that an early return leaves no button of an earlier
    // military on show.
    for (const SolClassButton& slot : m_btnSolClass) {
        if (fen::GameObject* object = slot.button.Get()) {
            object->SetActive(false);
        }
    }
    BattleMilitary_Defender* military = PlayerMilitaryManager::Instance().GetMilitaryByMilitaryID(i64TargetMilitaryID);
    if (military == nullptr || military->COMMANDER() == nullptr) {
        return;
    }
    const TableHeroData* hero = TableHeroManager::Instance().GetHeroData(military->COMMANDER()->HERO_KIND(), 1);
    if (hero == nullptr) {
        return;
    }
    const std::vector<std::int32_t> kinds = hero->iMilitarySolTypeList;
    // Five buttons: a longer list shows its first five kinds.
    const std::size_t shown = std::min<std::size_t>(kinds.size(), kButtonCount);
    // With seven kinds shown is 5; with three it is 3, and buttons 3 and 4 stay hidden from the
    // loop above.
    for (std::size_t k = 0; k < shown; ++k) {
        const TableSoldierData* row = TableSoldierManager::Instance().GetSoldierData(kinds[k]);
        if (row == nullptr) {
            continue;
        }
        // The handler keeps the table row itself, so the soldier rows must stay in place for as
        // long as the popup can be pressed.
        m_btnSolClass[k].Fill(*row, [this, row] { OnClickSolEmploy(row); });
    }
}

void UIDivideSolClass::OnClickSolEmploy(const TableSoldierData* row) {
    if (IsClosing() || row == nullptr) {
        return;
    }
    fen::Log::Information("NORMAL, UIDivideSolClass, OnClickSolEmploy() : " + std::to_string(row->i64Kind));
    CloseArrow();
    // The box's callback takes no arguments, so the row waits in this member for OnSolEmploy and
    // must be set before the box opens.
    m_ClickedEmployTargetData = row;
    AskToBuy(*this, kTitleEmploy, kContentEmploy, *row, &UIDivideSolClass::OnSolEmploy);
}

void UIDivideSolClass::OnSolEmploy() {
    if (IsClosing()) {
        return;
    }
    // The result is not looked at: the popup closes whether or not a soldier was hired.
    UIMilitarySolRoot::EmployFirstSol(m_i64TargetMilitaryID, m_ClickedEmployTargetData);
    Close();
}

// The upgrade popup.

void UISolUpgradeClass::Awake() {
    m_bCloseSound = false;
    m_btnSolUpgrade.button =
        solpanel::FindLogged(GetTransform(), "ROOT/BTN_START_POS/UISolUpgradeClass", "UISolUpgradeClass");
}

void UISolUpgradeClass::Init(INGAME_SOL_INFO* upgradeSolInfo) {
    if (upgradeSolInfo == nullptr) {
        return;
    }
    // The slot index comes from the save row; without one it keeps its earlier value, -1 at the
    // start.
    if (const DBTableSoldierInfo* save =
            LocalDBSoldierManager::Instance().GetDBSoldierInfo(upgradeSolInfo->SOLDIER_UNIQUE_ID)) {
        m_iMilitarySolPosIdx = save->MILITARY_POS_IDX;
    }
    const TableSoldierManager& table = TableSoldierManager::Instance();
    const TableSoldierData* row = table.GetSoldierData(upgradeSolInfo->SOL_KIND());
    // Two steps through the table: the soldier's own row names the upgrade kind, and that kind's
    // row supplies the name, portrait and price shown.
    const TableSoldierData* target = row != nullptr ? table.GetSoldierData(row->i64UpgradeKind) : nullptr;
    if (target == nullptr) {
        return;
    }
    // The click captures the handle, not the pointer, because the soldier may be gone by then; Get
    // then yields null, which OnClickSolUpgrade ignores.
    const SolHandle soldier = SolHandle::Of(upgradeSolInfo);
    m_btnSolUpgrade.Fill(*target, [this, soldier] { OnClickSolUpgrade(soldier.Get()); });
}

void UISolUpgradeClass::OnClickSolUpgrade(INGAME_SOL_INFO* soldier) {
    if (IsClosing() || soldier == nullptr) {
        return;
    }
    fen::Log::Information("Btn Upgrade Kind : " + std::to_string(soldier->SOL_KIND()));
    // The target is worked out again from the soldier's present kind, so the box asks about the
    // upgrade that applies now, not when the button was filled.
    const TableSoldierManager& table = TableSoldierManager::Instance();
    const TableSoldierData* row = table.GetSoldierData(soldier->SOL_KIND());
    const TableSoldierData* target = row != nullptr ? table.GetSoldierData(row->i64UpgradeKind) : nullptr;
    if (target == nullptr) {
        return;
    }
    CloseArrow();
    m_UpgradeSolInfo = SolHandle::Of(soldier);
    AskToBuy(*this, kTitleEmploy, kContentEmploy, *target, &UISolUpgradeClass::OnSolUpgrade);
}

void UISolUpgradeClass::OnSolUpgrade() {
    if (IsClosing()) {
        return;
    }
    // Soldier and upgrade kind are both looked up anew at the answer. If either lookup fails
    // nothing is bought, but the popup still closes.
    if (INGAME_SOL_INFO* soldier = m_UpgradeSolInfo.Get()) {
        if (const TableSoldierData* row = TableSoldierManager::Instance().GetSoldierData(soldier->SOL_KIND())) {
            UIMilitarySolRoot::UpgradeSoldier(soldier, row->i64UpgradeKind);
        }
    }
    Close();
}

void UISolUpgradeClass::InitFirstEmploy(std::int64_t i64MilitaryID, int iMilitarySolPosIdx,
                                        const TableSoldierData* row) {
    m_iMilitarySolPosIdx = iMilitarySolPosIdx;
    if (row == nullptr) {
        return;
    }
    // Shares the one button with Init. Fill replaces the click handler, so whichever of the two
    // filled it last decides what a press does.
    m_btnSolUpgrade.Fill(*row, [this, i64MilitaryID, row] { OnClickFirstSolEmploy(i64MilitaryID, row); });
}

void UISolUpgradeClass::OnClickFirstSolEmploy(std::int64_t i64MilitaryID, const TableSoldierData* row) {
    if (IsClosing() || row == nullptr || row->i64Kind <= 0) {
        return;
    }
    CloseArrow();
    // Military and row are both stored before the box opens, since OnFirstSolEmploy reads them
    // back when OK is pressed.
    m_i64FirstSolEmploy_MilitaryID = i64MilitaryID;
    m_FirsySolEmploy_SolData = row;
    AskToBuy(*this, kTitleFirstEmploy, kContentFirstEmploy, *row, &UISolUpgradeClass::OnFirstSolEmploy);
}

void UISolUpgradeClass::OnFirstSolEmploy() {
    if (IsClosing()) {
        return;
    }
    UIMilitarySolRoot::EmployFirstSol(m_i64FirstSolEmploy_MilitaryID, m_FirsySolEmploy_SolData);
    Close();
}

}  // namespace ui
