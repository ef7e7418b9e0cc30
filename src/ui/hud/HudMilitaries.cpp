#include "ui/hud/HudMilitaries.h"

#include <algorithm>

#include "battle/ai/DefenderProcessor.h"
#include "battle/map/TouchManager.h"
#include "battle/units/PlayerMilitaryManager.h"
#include "battle/waves/BattleUtilManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/ServiceSlot.h"

namespace ui {

namespace {

using Slot = fen::ServiceSlot<HudMilitaries, HudMilitaries, "ui.HudMilitariesSlot">;

fen::GameObject* CommanderObjectOf(const BattleMilitary_Defender* military) {
    if (military == nullptr || military->COMMANDER() == nullptr || military->COMMANDER()->SOLDIER() == nullptr) {
        return nullptr;
    }
    return military->COMMANDER()->SOLDIER()->OBJECT();
}

}  // namespace

HudMilitaries& HudMilitaries::Instance() {
    return Slot::Get();
}

void HudMilitaries::Install(std::shared_ptr<HudMilitaries> militaries) {
    Slot::Install(std::move(militaries));
}

const BATTLE_DEFENDER_INFO* HudMilitaries::CommanderRecord(std::int64_t i64MilitaryID) const {
    fen::GameObject* object = CommanderObject(i64MilitaryID);
    if (object == nullptr) {
        return nullptr;
    }
    // The cards ask in the same order every frame: the entry after the last one asked for is tried first.
    std::size_t at = m_nextProcessor < m_processors.size() ? m_nextProcessor : 0;
    if (at >= m_processors.size() || m_processors[at].militaryID != i64MilitaryID) {
        const auto it =
            std::find_if(m_processors.begin(), m_processors.end(),
                         [i64MilitaryID](const FoundProcessor& f) { return f.militaryID == i64MilitaryID; });
        at = static_cast<std::size_t>(it - m_processors.begin());
        if (it == m_processors.end()) {
            m_processors.push_back(FoundProcessor{i64MilitaryID, {}, {}});
        }
    }
    m_nextProcessor = at + 1;
    FoundProcessor& found = m_processors[at];
    if (found.object.Get() != object || !found.processor) {
        found.object = object;
        found.processor = object->GetComponent<DefenderProcessor>();
    }
    const DefenderProcessor* processor = found.processor.Get();
    return processor != nullptr ? processor->DEFENDER_INFO() : nullptr;
}

fen::GameObject* HudMilitaries::CommanderObject(std::int64_t i64MilitaryID) const {
    return CommanderObjectOf(PlayerMilitaryManager::Instance().GetMilitaryByMilitaryID(i64MilitaryID));
}

fen::GameObject* HudMilitaries::CommanderObjectByUIPos(int iUIPosIdx) const {
    return CommanderObjectOf(PlayerMilitaryManager::Instance().GetMilitaryByUIPos(iUIPosIdx));
}

void HudMilitaries::Select(fen::GameObject& commander) {
    TouchManager::Instance().OnSelectedObj(&commander.GetTransform());
}

void HudMilitaries::RemoveSecondLastSol(std::int64_t i64MilitaryID) {
    PlayerMilitaryManager& registry = PlayerMilitaryManager::Instance();
    BattleMilitary_Defender* military = registry.GetMilitaryByMilitaryID(i64MilitaryID);
    if (military == nullptr) {
        return;
    }
    const std::vector<INGAME_SOL_INFO*> soldiers = military->GetMilitarySolListByIndex();
    if (soldiers.size() < 2) {
        return;
    }
    if (registry.RemoveSol(i64MilitaryID, soldiers[soldiers.size() - 2])) {
        BattleUtilManager::Instance().SortSoldierUIPosIdx(military);
    }
}

}  // namespace ui
