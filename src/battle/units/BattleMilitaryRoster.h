#pragma once
// BattleMilitaryRoster: what the player and the enemy militaries keep and answer alike: the id, the commander's
// record, the soldiers' records in map order, and the questions those alone answer. The side's records are the
// parameters: INGAME_HERO_INFO and INGAME_SOL_INFO for the player, INGAME_ENEMY_INFO for every enemy member.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "battle/FetchAhead.h"
#include "battle/units/BattleMilitaryBase.h"
#include "battle/units/InGameInfo.h"
#include "platform/runtime/OrderedDictionary.h"

namespace MilitaryRoster {
// Logs the refusal and destroys the soldier's object when the military already holds the most soldiers: a refused
// soldier would stand there with nobody updating it. True when refused.
bool RefuseWhenFull(std::size_t soldierCount, BattleCharUser* battleChar);
// The formation spot while following, unless the spot's tile and the commander's stand at different heights: then
// the commander's own position, so nobody is sent up or down a wall.
glm::vec3 FollowSpot(glm::vec3 v3CommanderPos, glm::vec3 spot);
}  // namespace MilitaryRoster

template <class CommanderInfo, class SoldierInfo>
class BattleMilitaryRoster : public BattleMilitaryBase {
  public:
    std::int64_t MILITARY_ID() const { return m_i64MilitaryID; }
    void SetMILITARY_ID(std::int64_t value) { m_i64MilitaryID = value; }
    CommanderInfo* COMMANDER() const { return m_Commander.get(); }

    BattleCharUser* GetCommanderBattleChar() override { return CommanderChar(); }
    bool IsCommander(BattleCharUser* battleChar) override {
        return battleChar != nullptr && CommanderChar() == battleChar;
    }
    // The soldier record whose character it is, or null (the commander is not a soldier).
    SoldierInfo* GetSolInfo(BattleCharUser* battleChar) const {
        if (battleChar == nullptr) {
            return nullptr;
        }
        for (const auto& [id, sol] : m_MilitarySolDic) {
            if (sol->SOLDIER() == battleChar) {
                return sol.get();
            }
        }
        return nullptr;
    }
    // The commander's character first, then each soldier's in map order.
    std::vector<BattleCharUser*> GetMilitaryObjList() const {
        std::vector<BattleCharUser*> out;
        AppendMilitaryObjs(out);
        return out;
    }
    // The same characters added to the end of out (a caller's list, kept to spare an allocation).
    void AppendMilitaryObjs(std::vector<BattleCharUser*>& out) const {
        if (BattleCharUser* commander = CommanderChar()) {
            out.push_back(commander);
        }
        for (const auto& [id, sol] : m_MilitarySolDic) {
            out.push_back(sol->SOLDIER());
        }
    }

  protected:
    explicit BattleMilitaryRoster(std::int64_t i64MilitaryID) : m_i64MilitaryID(i64MilitaryID) {}

    BattleCharUser* CommanderChar() const { return m_Commander ? m_Commander->SOLDIER() : nullptr; }
    // Where the commander's object stands; the world origin without one.
    glm::vec3 CommanderPosition() const {
        BattleCharUser* commander = CommanderChar();
        fen::GameObject* obj = commander != nullptr ? commander->OBJECT() : nullptr;
        return obj != nullptr ? obj->GetTransform().Position() : glm::vec3(0.0f);
    }
    // Takes the record under that key out of the soldier map and hands it back; null when it is not there.
    std::unique_ptr<SoldierInfo> TakeSol(const std::string& key) {
        std::unique_ptr<SoldierInfo>* held = m_MilitarySolDic.Find(key);
        if (held == nullptr) {
            return nullptr;
        }
        std::unique_ptr<SoldierInfo> out = std::move(*held);
        m_MilitarySolDic.Remove(key);
        return out;
    }
    // The commander's character update, then each soldier's in map order.
    void UpdateMembers() {
        if (BattleCharUser* commander = CommanderChar()) {
            commander->Update();
        }
        const auto end = m_MilitarySolDic.end();
        for (auto it = m_MilitarySolDic.begin(); it != end; ++it) {
            // The records and characters of the soldiers next in line are fetched from memory while this one
            // updates: each lies apart, and an update would otherwise begin by waiting for its own.
            if (auto next = it; ++next != end) {
                battle::FetchAhead(next->second->SOLDIER(), sizeof(BattleCharUser));
                if (auto after = next; ++after != end) {
                    battle::FetchAhead(after->second.get(), sizeof(SoldierInfo));
                }
            }
            if (BattleCharUser* soldier = it->second->SOLDIER()) {
                soldier->Update();
            }
        }
    }
    // The commander's combat speed whoever asks, so the squad walks together; the asker's own without a commander
    // or before the commander's combat record is made. Side names the side's brain (DefenderSide, EnemySide).
    template <class Side>
    float SquadSpeed(BattleCharUser* asker) const {
        BattleCharUser* commander = CommanderChar();
        BattleCharUser* by = commander != nullptr ? commander : asker;
        fen::GameObject* obj = by != nullptr ? by->OBJECT() : nullptr;
        const auto* processor = obj != nullptr ? obj->GetComponent<typename Side::Processor>() : nullptr;
        const auto* info = processor != nullptr ? Side::InfoOf(*processor) : nullptr;
        if (info == nullptr) {
            return asker != nullptr ? asker->GetCharMoveProcessor()->GetCharSpeed() : 0.0f;
        }
        return info->MOVE_SPEED;
    }

    std::int64_t m_i64MilitaryID = -1;
    std::unique_ptr<CommanderInfo> m_Commander;
    fen::OrderedDictionary<std::string, std::unique_ptr<SoldierInfo>> m_MilitarySolDic;
};
