#pragma once
// The two class popups of the soldier slot panel: the class popup offers the soldier kinds the commander leads for
// hire, the upgrade popup a soldier's upgrade kind. Each asks in the message box and closes silently once answered.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/Ref.h"
#include "shell/Services/UIBase.h"

namespace fen {
class GameObject;
}
class INGAME_SOL_INFO;
class TableSoldierData;

namespace ui {

// A soldier found again by its military and save-row key when it is used, since it may be gone by then.
struct SolHandle {
    std::int64_t i64MilitaryID = -1;
    std::string strUniqueID;
    static SolHandle Of(const INGAME_SOL_INFO* soldier);
    // The soldier, or null when it or its military no longer exists.
    INGAME_SOL_INFO* Get() const;
};

// The widgets of one class button: its name, portrait and price.
struct SolClassButton {
    fen::Ref<fen::GameObject> button;
    // Fills the button from the row and shows it; its click calls onClick (replacing an earlier one).
    void Fill(const TableSoldierData& row, std::function<void()> onClick) const;
};

class UIDivideSolClass : public UIBase {
  public:
    static constexpr int kButtonCount = 5;

    // Shows one button per soldier kind the military's commander leads (its level-1 row); a kind without a soldier
    // row leaves its button hidden and the later ones in place.
    void Init(std::int64_t i64TargetMilitaryID, int i32MilitarySolPosIdx);
    // A class button pressed: asks to hire the row's soldier for its price.
    void OnClickSolEmploy(const TableSoldierData* row);
    // The box's OK: hires the remembered row and closes.
    void OnSolEmploy();

    int MILITARY_SOL_POS_IDX() const { return m_i32MilitarySolPosIdx; }
    std::string TypeName() const override { return "UIDivideSolClass"; }

    std::array<SolClassButton, kButtonCount> m_btnSolClass;
    std::int64_t m_i64TargetMilitaryID = -1;
    std::int32_t m_i32MilitarySolPosIdx = -1;
    const TableSoldierData* m_ClickedEmployTargetData = nullptr;

  protected:
    void Awake() override;
};

class UISolUpgradeClass : public UIBase {
  public:
    // Shows the soldier's upgrade kind; without its row the layout's defaults stay and the button does nothing.
    void Init(INGAME_SOL_INFO* upgradeSolInfo);
    void OnClickSolUpgrade(INGAME_SOL_INFO* soldier);
    void OnSolUpgrade();

    // The first-employ mode, which nothing opens: the button offers the row for hire into the military.
    void InitFirstEmploy(std::int64_t i64MilitaryID, int iMilitarySolPosIdx, const TableSoldierData* row);
    void OnClickFirstSolEmploy(std::int64_t i64MilitaryID, const TableSoldierData* row);
    void OnFirstSolEmploy();

    int MILITARY_SOL_POS_IDX() const { return m_iMilitarySolPosIdx; }
    std::string TypeName() const override { return "UISolUpgradeClass"; }

    SolClassButton m_btnSolUpgrade;
    std::int32_t m_iMilitarySolPosIdx = -1;
    std::int64_t m_i64FirstSolEmploy_MilitaryID = -1;
    const TableSoldierData* m_FirsySolEmploy_SolData = nullptr;
    SolHandle m_UpgradeSolInfo;

  protected:
    void Awake() override;
};

}  // namespace ui
