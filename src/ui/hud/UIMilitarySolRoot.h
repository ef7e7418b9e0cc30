#pragma once
// The soldier slot panel of the HUD: twelve slots of the selected military in the lobby, a free one opening the
// class popup and a filled one the upgrade popup, both floating just above the pressed slot. It also holds the gold
// check of a hire and of an upgrade, which the two popups call once their message box says OK.

#include <array>
#include <cstdint>
#include <string>

#include "gamedata/Define/Enums.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fen {
class GameObject;
}
class BattleMilitary_Defender;
class INGAME_SOL_INFO;
class TableSoldierData;
class UIBase;

namespace ui {

class UIMilitarySolRoot : public fen::Component {
  public:
    static constexpr int kSlotCount = 12;

    // The panel while it exists, else null.
    static UIMilitarySolRoot* GetInstance();

    // Shows the panel for the military (and refreshes it) or hides it; in a battle it only hides. Any call closes
    // both class popups without sound.
    void EnableMilitarySolRoot(bool bActive, BattleMilitary_Defender* selectedMilitary);
    // Rebuilds the slots of the remembered military from the save; nothing without one or its commander.
    void RefreshMilitarySolBtn();
    // A free slot pressed: a second press on the slot whose popup is open closes it, any other opens the class popup.
    void OnClickFirstSolEmploy(fen::GameObject* button, int iSlot);
    // A soldier's slot pressed: the upgrade popup for a soldier with an upgrade kind, or closes the open one.
    void OnClickSolUpgrade(fen::GameObject* button, INGAME_SOL_INFO* soldier);

    // Hires a soldier of the row into the military: the toast when the gold is short, else the soldier is made and
    // only then paid for. Whether a soldier was hired.
    static bool EmployFirstSol(std::int64_t i64MilitaryID, const TableSoldierData* solData);
    // Replaces the soldier by one of the upgrade kind for that kind's employ price, paid once it was made.
    static bool UpgradeSoldier(INGAME_SOL_INFO* solInfo, std::int64_t i64UpgradeKind);

    // The military whose slots are shown; null when none is remembered or it no longer exists.
    BattleMilitary_Defender* CurrentMilitary() const;
    fen::GameObject* Slot(int iSlot) const;

    std::string TypeName() const override { return "UIMilitarySolRoot"; }

    std::string m_strSolLockRoot = "NOT_EXIST_SOL";
    std::string m_strSolExistRoot = "EXIST_SOL";
    float m_UpgradeUI_Y_Pos = 110.0f;
    // Not owned: the registry rebuilds its militaries when the game stage is entered again, so every use goes back
    // to the registry by the military's id.
    BattleMilitary_Defender* m_CurrentSelectedMilitary = nullptr;
    std::array<fen::Ref<fen::GameObject>, kSlotCount> m_gArrUISoldierInfo;
    fen::Ref<fen::GameObject> m_gOwnMilitarySol_UIStartPos;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    static fen::Ref<UIMilitarySolRoot>& m_sInstance();
    // Opens the popup of the kind over the pressed button, raised by m_UpgradeUI_Y_Pos in its own space.
    UIBase* OpenOver(UI_POPUP ePopUp, fen::GameObject* button) const;

    std::int64_t m_i64CurrentMilitaryID = -1;
};

}  // namespace ui
