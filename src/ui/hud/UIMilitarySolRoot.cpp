/*
 * Shows the soldiers of the selected military in the panel's slots and carries out hires and
 * upgrades. EnableMilitarySolRoot stores the military's ID and calls RefreshMilitarySolBtn, which
 * lays out the slots from the save and binds each soldier's button. A click on an empty slot leads
 * to the hire popup and one on a soldier to the upgrade popup, both placed by OpenOver.
 * EmployFirstSol and UpgradeSoldier take the gold and change the soldier inside one SaveAction;
 * the upgrade then refreshes the panel through the instance Awake registered.
 */
#include "ui/hud/UIMilitarySolRoot.h"

#include <algorithm>

#include <glm/vec3.hpp>

#include "battle/units/BattleMilitary_Defender.h"
#include "battle/units/PlayerMilitaryManager.h"
#include "battle/waves/BattleUtilManager.h"
#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/LocalDBSoldierManager.h"
#include "gamedata/savedb/SaveAction.h"
#include "gamedata/tables/TableHeroManager.h"
#include "gamedata/tables/TableSoldierManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Transform.h"
#include "platform/widgets/Button.h"
#include "shell/Services/UIBase.h"
#include "shell/Services/UIManager.h"
#include "shell/Util/UtilManager.h"
#include "ui/core/UIHelpers.h"
#include "ui/hud/SolPanelWidgets.h"
#include "ui/hud/UISolClassPopUps.h"

namespace ui {

namespace {

constexpr int kTextGoldShort = 67;
constexpr float kToastSeconds = 3.0f;
constexpr const char* kScreen = "UIMilitarySolRoot";

void ShowGoldShort() {
    ::UIManager::Instance().ShowNotify(solpanel::Text(kTextGoldShort), kToastSeconds);
}

// A price equal to the gold can be paid: 100 gold against 100 is not short, 99 is. A missing
// player row counts as short, so nothing is sold without one.
bool GoldShortOf(std::int64_t price) {
    const DBTablePlayerInfo* player = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO();
    return player == nullptr || player->USER_GOLD < price;
}

void SetActive(fen::GameObject* object, bool active) {
    if (object != nullptr) {
        object->SetActive(active);
    }
}

}  // namespace

// The reference itself is never freed, so the registered reset can clear it at any time;
// GetInstance then gives null until another panel wakes.
fen::Ref<UIMilitarySolRoot>& UIMilitarySolRoot::m_sInstance() {
    static auto* instance = [] {
        auto* ref = new fen::Ref<UIMilitarySolRoot>();
        fen::ProcessState::RegisterReset("ui.UIMilitarySolRoot", [ref] { *ref = fen::Ref<UIMilitarySolRoot>(); });
        return ref;
    }();
    return *instance;
}

UIMilitarySolRoot* UIMilitarySolRoot::GetInstance() {
    return m_sInstance().Get();
}

void UIMilitarySolRoot::Awake() {
    m_sInstance() = fen::Ref<UIMilitarySolRoot>(this);
    // Hides the panel before its slots are known. That works because an inactive call reads
    // neither the slots nor the selection.
    EnableMilitarySolRoot(false, nullptr);
    m_gOwnMilitarySol_UIStartPos = solpanel::FindLogged(GetTransform(), "BTN_START_POS", kScreen);
    fen::GameObject* start = m_gOwnMilitarySol_UIStartPos.Get();
    if (start == nullptr) {
        return;
    }
    for (int i = 0; i < kSlotCount; ++i) {
        fen::GameObject* slot =
            solpanel::FindLogged(start->GetTransform(), "UI_MILITARY_SOL_" + std::to_string(i + 1), kScreen);
        m_gArrUISoldierInfo[static_cast<std::size_t>(i)] = slot;
        fen::GameObject* employ =
            slot != nullptr
                ? solpanel::FindLogged(slot->GetTransform(), m_strSolLockRoot + "/UINotExistSolBtn", kScreen)
                : nullptr;
        if (auto* button = employ != nullptr ? employ->GetComponent<fen::Button>() : nullptr) {
            // The button is held through a Ref that is resolved at the click, not as a raw pointer
            // kept since Awake. The slot index is copied, so each handler keeps its own.
            const fen::Ref<fen::GameObject> pressed(employ);
            button->OnClick().Set([this, pressed, i] { OnClickFirstSolEmploy(pressed.Get(), i); });
        }
    }
}

void UIMilitarySolRoot::OnDestroy() {
    // A second HUD made before this one went keeps its own registration.
    if (m_sInstance().Get() == this) {
        m_sInstance() = fen::Ref<UIMilitarySolRoot>();
    }
}

// The index may come straight from the save, so anything outside 0 to 11 gives null instead of
// reading past the array.
fen::GameObject* UIMilitarySolRoot::Slot(int iSlot) const {
    return iSlot >= 0 && iSlot < kSlotCount ? m_gArrUISoldierInfo[static_cast<std::size_t>(iSlot)].Get() : nullptr;
}

// The stored pointer only tells that something was selected and is not followed here. The military
// is looked up by its ID each time.
BattleMilitary_Defender* UIMilitarySolRoot::CurrentMilitary() const {
    return m_CurrentSelectedMilitary != nullptr
               ? PlayerMilitaryManager::Instance().GetMilitaryByMilitaryID(m_i64CurrentMilitaryID)
               : nullptr;
}

void UIMilitarySolRoot::EnableMilitarySolRoot(bool bActive, BattleMilitary_Defender* selectedMilitary) {
    BattleUtilManager& battle = BattleUtilManager::Instance();
    // While a stage runs the panel is hidden whatever was asked for, and the selection and the
    // open popups are left as they are.
    if (battle.STAGE_STATE() == STAGE_STATE::STAGE_ING) {
        GetGameObject().SetActive(false);
        return;
    }
    GetGameObject().SetActive(bActive);
    battle.CloseSolUpgradeUI();
    if (bActive) {
        m_CurrentSelectedMilitary = selectedMilitary;
        // The ID has to be set before the refresh, which finds its military through it. Hiding the
        // panel keeps the ID, so a later refresh still has a selection.
        m_i64CurrentMilitaryID = selectedMilitary != nullptr ? selectedMilitary->MILITARY_ID() : -1;
        RefreshMilitarySolBtn();
    }
}

void UIMilitarySolRoot::RefreshMilitarySolBtn() {
    BattleMilitary_Defender* military = CurrentMilitary();
    // Without a military or its commander the slots stay as last drawn. Missing hero data further
    // down comes after the reset and leaves them all hidden.
    if (military == nullptr || military->COMMANDER() == nullptr) {
        return;
    }
    for (int i = 0; i < kSlotCount; ++i) {
        if (fen::GameObject* slot = Slot(i)) {
            // Every slot goes back to hidden and empty first; the capacity then shows some again,
            // and the soldiers turn theirs from empty to taken.
            slot->SetActive(false);
            SetActive(FindPath(slot->GetTransform(), m_strSolLockRoot), true);
            SetActive(FindPath(slot->GetTransform(), m_strSolExistRoot), false);
        }
    }
    const DBTableHeroInfo* hero = LocalDBHeroManager::Instance().GetHeroInfo(military->COMMANDER()->HERO_KIND());
    const TableHeroData* heroData =
        hero != nullptr ? TableHeroManager::Instance().GetHeroData(hero->HERO_KIND, hero->HERO_LEVEL) : nullptr;
    if (heroData == nullptr) {
        return;
    }
    // Twelve slots: a capacity above them shows twelve.
    const int shown = std::min(UtilManager::Instance().GetTotalHeroSoldierCount(heroData), kSlotCount);
    for (int i = 0; i < shown; ++i) {
        SetActive(Slot(i), true);
    }
    for (INGAME_SOL_INFO* soldier : military->GetMilitarySolListByIndex()) {
        const TableSoldierData* row = TableSoldierManager::Instance().GetSoldierData(soldier->SOL_KIND());
        const DBTableSoldierInfo* save = LocalDBSoldierManager::Instance().GetDBSoldierInfo(soldier->SOLDIER_UNIQUE_ID);
        // The saved position picks the slot, not the order of the list: a soldier saved at
        // position 3 goes to UI_MILITARY_SOL_4 even if it comes first. One without a save row, a
        // table row or a valid slot is passed over.
        fen::GameObject* slot = save != nullptr ? Slot(save->MILITARY_POS_IDX) : nullptr;
        if (row == nullptr || slot == nullptr) {
            continue;
        }
        SetActive(FindPath(slot->GetTransform(), m_strSolExistRoot), true);
        SetActive(FindPath(slot->GetTransform(), m_strSolLockRoot), false);
        fen::GameObject* own = FindPath(slot->GetTransform(), m_strSolExistRoot + "/UIOwnSolBtn");
        solpanel::ShowNameAndPortrait(own, *row);
        if (auto* button = own != nullptr ? own->GetComponent<fen::Button>() : nullptr) {
            const fen::Ref<fen::GameObject> pressed(own);
            // The soldier may be gone by the time of the click, so the handler keeps a handle and
            // OnClickSolUpgrade accepts null.
            const SolHandle handle = SolHandle::Of(soldier);
            button->OnClick().Set([this, pressed, handle] { OnClickSolUpgrade(pressed.Get(), handle.Get()); });
        }
    }
}

UIBase* UIMilitarySolRoot::OpenOver(UI_POPUP ePopUp, fen::GameObject* button) const {
    UIBase* popUp = ::UIManager::Instance().Open(ePopUp, true);
    if (popUp != nullptr && button != nullptr) {
        fen::Transform& at = popUp->GetTransform();
        // The popup first takes the button's world position, then moves by the offset in its
        // parent's local units. In the other order the offset would be overwritten.
        at.SetPosition(button->GetTransform().Position());
        at.SetLocalPosition(at.LocalPosition() + glm::vec3(0.0f, m_UpgradeUI_Y_Pos, 0.0f));
    }
    return popUp;
}

void UIMilitarySolRoot::OnClickFirstSolEmploy(fen::GameObject* button, int iSlot) {
    ::UIManager& manager = ::UIManager::Instance();
    BattleUtilManager& battle = BattleUtilManager::Instance();
    manager.Close(UI_POPUP::UI_ARROW, true);
    // A second click on the same slot closes its popup. Both kinds are closed, since the test does
    // not tell which of them is open.
    if (battle.IsSolPosUpgradeUIOpen(iSlot)) {
        manager.Close(UI_POPUP::UI_UPGRADE_SOL_CLASS, true);
        manager.Close(UI_POPUP::UI_DIVIDE_SOL_CLASS, true);
        return;
    }
    battle.CloseSolUpgradeUI();
    if (auto* popUp = dynamic_cast<UIDivideSolClass*>(OpenOver(UI_POPUP::UI_DIVIDE_SOL_CLASS, button))) {
        popUp->Init(m_i64CurrentMilitaryID, iSlot);
    }
}

void UIMilitarySolRoot::OnClickSolUpgrade(fen::GameObject* button, INGAME_SOL_INFO* soldier) {
    ::UIManager& manager = ::UIManager::Instance();
    BattleUtilManager& battle = BattleUtilManager::Instance();
    manager.Close(UI_POPUP::UI_ARROW, true);
    const DBTableSoldierInfo* save =
        soldier != nullptr ? LocalDBSoldierManager::Instance().GetDBSoldierInfo(soldier->SOLDIER_UNIQUE_ID) : nullptr;
    if (save != nullptr && battle.IsSolPosUpgradeUIOpen(save->MILITARY_POS_IDX)) {
        manager.Close(UI_POPUP::UI_UPGRADE_SOL_CLASS, true);
        manager.Close(UI_POPUP::UI_DIVIDE_SOL_CLASS, true);
        return;
    }
    // Comes before the checks below, so a soldier that has gone or has no further upgrade still
    // closes a popup opened from another slot.
    battle.CloseSolUpgradeUI();
    const TableSoldierData* row =
        save != nullptr ? TableSoldierManager::Instance().GetSoldierData(soldier->SOL_KIND()) : nullptr;
    if (row == nullptr || row->i64UpgradeKind == 0) {
        return;
    }
    if (auto* popUp = dynamic_cast<UISolUpgradeClass*>(OpenOver(UI_POPUP::UI_UPGRADE_SOL_CLASS, button))) {
        popUp->Init(soldier);
    }
}

bool UIMilitarySolRoot::EmployFirstSol(std::int64_t i64MilitaryID, const TableSoldierData* solData) {
    if (solData == nullptr) {
        return false;
    }
    if (GoldShortOf(solData->i64EmployGold)) {
        ShowGoldShort();
        return false;
    }
    BattleUtilManager& battle = BattleUtilManager::Instance();
    BattleMilitary_Defender* military = PlayerMilitaryManager::Instance().GetMilitaryByMilitaryID(i64MilitaryID);
    // Two free places are needed: one among the military's soldier positions and one in its battle
    // formation. A negative answer for either refuses the hire.
    const int slot = battle.GetEmptySolMinPosIdx(military);
    const int spot = battle.GetEmptySolBattlePosIdx(military);
    // No room: refused before any gold is taken.
    if (military == nullptr || slot < 0 || spot < 0) {
        return false;
    }
    // The gold and the soldier are saved as one: a hire that fails costs nothing, and the soldier stands only
    // once both are stored.
    SaveAction action("a soldier hire");
    LocalDBPlayerInfo::Instance().UpdateGold(-solData->i64EmployGold);
    if (!PlayerMilitaryManager::Instance().AddNewSoldier(i64MilitaryID, slot, solData->i64Kind, spot)) {
        return false;
    }
    battle.SortSoldierUIPosIdx(military);
    return action.Commit();
}

bool UIMilitarySolRoot::UpgradeSoldier(INGAME_SOL_INFO* solInfo, std::int64_t i64UpgradeKind) {
    const TableSoldierData* target = TableSoldierManager::Instance().GetSoldierData(i64UpgradeKind);
    if (solInfo == nullptr || target == nullptr) {
        return false;
    }
    // An upgrade costs the full hire price of the new kind, not the difference: going from a
    // soldier of 100 to one of 300 takes 300.
    if (GoldShortOf(target->i64EmployGold)) {
        ShowGoldShort();
        PlayUISound(SOUND_EFFECT_SORT::UI_GOLD_LESS_NOTI);
        return false;
    }
    SaveAction action("a soldier upgrade");
    LocalDBPlayerInfo::Instance().UpdateGold(-target->i64EmployGold);
    // The commit is reached only if the upgrade worked. Either failure returns before the refresh,
    // so the panel does not redraw for a change that was not stored.
    if (!BattleUtilManager::Instance().UpgradeSoldier(solInfo, i64UpgradeKind) || !action.Commit()) {
        return false;
    }
    if (UIMilitarySolRoot* panel = GetInstance()) {
        panel->RefreshMilitarySolBtn();
    }
    return true;
}

}  // namespace ui
