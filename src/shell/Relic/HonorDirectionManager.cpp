/*
 * Holds a queue of honor amounts and feeds it to the honor popup. Add swaps in a new list; Update,
 * called repeatedly, moves at most one amount per call from the front of the list to the popup. An
 * amount stays queued until the popup can take it.
 */
#include "shell/Relic/HonorDirectionManager.h"

#include "shell/Services/BattleServices.h"
#include "shell/Services/HonorAcquiredScreen.h"
#include "shell/Services/UIManager.h"

void HonorDirectionManager::Add(const std::vector<std::int64_t>& directionDataList) {
    m_DirectionDataList = std::make_unique<std::vector<std::int64_t>>(directionDataList);
}

int HonorDirectionManager::GetDirCount() const {
    return m_DirectionDataList ? static_cast<int>(m_DirectionDataList->size()) : 0;
}

void HonorDirectionManager::Update() {
    OnHonorAcquireDirection();
}

void HonorDirectionManager::OnHonorAcquireDirection() {
    UIManager& ui = UIManager::Instance();
    // Only a delay: the list is untouched, so the amounts show once these states have passed.
    if (BattleServices::Instance().GetStageState() == STAGE_STATE::STAGE_ING || ui.IsShow(UI_POPUP::UI_RESULT_DEFEAT) ||
        ui.IsShow(UI_POPUP::UI_RESULT_VICTORY) || ui.IsShow(UI_POPUP::UI_FOG)) {
        return;
    }
    if (!m_DirectionDataList || m_DirectionDataList->empty()) {
        return;
    }
    UIBase* open = ui.Get(UI_POPUP::UI_ACQUIRE_HONOR);
    if (open != nullptr && open->IsClosing()) {
        // The popup closes after each amount; the next one waits for a fresh popup instead of going with this one.
        return;
    }
    if (open == nullptr) {
        open = ui.Open(UI_POPUP::UI_ACQUIRE_HONOR, true);
    }
    auto* popUp = dynamic_cast<UIAcquireHonor*>(open);
    // The popup is still busy with the previous amount, so the next one stays in the list for a
    // later call.
    if (popUp == nullptr || !popUp->IS_DIR_END()) {
        return;
    }
    const std::int64_t amount = m_DirectionDataList->front();
    m_DirectionDataList->erase(m_DirectionDataList->begin());
    popUp->Init(amount);
}
