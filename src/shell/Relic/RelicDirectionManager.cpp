/*
 * Queues granted relics and paid-back copies for their popups. Add replaces both lists; Update
 * first tries to pass one relic to the acquire popup, then announces the pay-back once the relic
 * queue is empty and that popup is gone. Nothing is granted here, only shown.
 */
#include "shell/Relic/RelicDirectionManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "gamedata/Define/DefineManager.h"
#include "shell/Services/RelicAcquiredScreen.h"
#include "shell/Services/RelicPaybackScreen.h"
#include "shell/Services/UIManager.h"
#include "shell/Sound/SoundManager.h"

void RelicDirectionManager::Add(const std::vector<const TableRelicData*>& directionDataList,
                                const std::vector<const TableRelicData*>& returnRelicList) {
    m_DirectionDataList.clear();
    m_ReturnRelicDataList.clear();
    // Rows are copied by value, so the queue does not depend on the caller's pointers staying
    // valid.
    for (const TableRelicData* row : directionDataList) {
        if (row != nullptr) {
            m_DirectionDataList.push_back(*row);
        }
    }
    for (const TableRelicData* row : returnRelicList) {
        if (row != nullptr) {
            m_ReturnRelicDataList.push_back(*row);
        }
    }
}

void RelicDirectionManager::Update() {
    OnRelicAcquireDirection();
    OnRelicReturnDirection();
}

void RelicDirectionManager::OnRelicAcquireDirection() {
    if (m_DirectionDataList.empty()) {
        return;
    }
    UIManager& ui = UIManager::Instance();
    UIBase* open = ui.Get(UI_POPUP::UI_ACQUIRE);
    if (open != nullptr && open->IsClosing()) {
        // A popup on its way out would take the relic with it: wait for it to go and show it in a fresh one.
        return;
    }
    if (open == nullptr) {
        open = ui.Open(UI_POPUP::UI_ACQUIRE, true);
    }
    auto* popUp = dynamic_cast<UIAcquire*>(open);
    if (popUp == nullptr || !popUp->IS_DIR_END()) {
        return;
    }
    // Moved out before the pop, which destroys the front element.
    const TableRelicData relic = std::move(m_DirectionDataList.front());
    m_DirectionDataList.pop_front();
    popUp->Init(std::string(relic.strUIPortrait.View()), relic.eGrade);
}

void RelicDirectionManager::OnRelicReturnDirection() {
    UIManager& ui = UIManager::Instance();
    // The acquire popup may still be showing the last relic after the queue has emptied, so both
    // are checked.
    if (m_ReturnRelicDataList.empty() || !m_DirectionDataList.empty() || ui.IsShow(UI_POPUP::UI_ACQUIRE)) {
        return;
    }
    const auto count = static_cast<std::int64_t>(m_ReturnRelicDataList.size());
    const std::int64_t gold = static_cast<std::int64_t>(DefineManager::Instance().RELIC_SHOP_RETURN_GOLD) * count;
    // Cleared before the popup opens, so the pay-back is announced once.
    m_ReturnRelicDataList.clear();
    if (auto* popUp = dynamic_cast<UIRelicReward*>(ui.Open(UI_POPUP::UI_RELIC_REWARD, true))) {
        // Init takes an int, so only the displayed figure is capped; with a return gold of 500,
        // three copies show 1500.
        popUp->Init(static_cast<int>(std::min<std::int64_t>(gold, std::numeric_limits<int>::max())));
    }
    SoundManager::Instance().PlayOnce(SOUND_EFFECT_SORT::UI_RELIC_ACQUIRE_COLLAPSE);
}
