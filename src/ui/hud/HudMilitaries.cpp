/*
 * Answers the HUD's questions about the player's militaries and carries out its select and remove
 * requests. Record lookups go through two caches: one entry per military, and above it the last
 * complete column of answers. Both are checked against the registry's revision and the engine's
 * count of removed objects, so an unchanged battle is answered without walking the militaries.
 * Callers reach it through a service slot, whose default is the form that uses the column cache.
 */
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

// The game's form, which also answers a column's questions together.
class FieldMilitaries final : public HudMilitaries {
  public:
    // The base version asks for one id at a time; this one tries the cached column first and falls
    // back to the same single lookups.
    void CommanderRecords(std::span<const std::int64_t> ids,
                          std::span<const BATTLE_DEFENDER_INFO*> records) const override {
        FindRecords(ids, records);
    }
};

using Slot = fen::ServiceSlot<HudMilitaries, FieldMilitaries, "ui.HudMilitariesSlot">;

// Each link from the military to its commander's object may be absent, and any gap gives null,
// which callers treat as not found.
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

// Returns null when the commander has no object or no processor. Otherwise the cheapest valid
// answer wins: the kept record, then the kept processor's record, then a full lookup.
const BATTLE_DEFENDER_INFO* HudMilitaries::CommanderRecord(std::int64_t i64MilitaryID) const {
    // The cards ask in the same order every frame: the entry after the last one asked for is tried first, the
    // first after the last.
    const std::size_t next = m_nextProcessor < m_processors.size() ? m_nextProcessor : 0;
    // With ids 5, 7, 9 asked each frame, the guess after 9 is index 3, which equals the size and
    // wraps to 0, where 5 is waiting. A wrong guess only costs the search in Entry.
    FoundProcessor& found = next < m_processors.size() && m_processors[next].militaryID == i64MilitaryID
                                ? m_processors[next]
                                : Entry(i64MilitaryID);
    // Taken from the entry's address because Entry may have returned any position or appended a
    // new one. It must come after that call, since appending can move the whole vector.
    m_nextProcessor = static_cast<std::size_t>(&found - m_processors.data()) + 1;
    // While no military was built or taken off and no commander changed, a processor still alive is still on the
    // commander's object: the militaries need not be walked again. While nothing was removed at all it is alive.
    const std::uint64_t revision = PlayerMilitaryManager::Revision();
    if (found.revision == revision && found.kept != nullptr) {
        // Some object was removed since the last check, perhaps this processor. The reference is
        // read again and the record dropped, so neither pointer is used before the processor is
        // known to be alive.
        if (const std::uint64_t removed = fen::Object::RemovedCount(); found.removed != removed) {
            found.removed = removed;
            found.kept = found.processor.Get();
            found.record = nullptr;
        }
        if (found.record != nullptr) {
            return found.record;
        }
        if (found.kept != nullptr) {
            found.record = found.kept->DEFENDER_INFO();
            return found.record;
        }
    }
    return FindRecord(found, revision);
}

void HudMilitaries::CommanderRecords(std::span<const std::int64_t> ids,
                                     std::span<const BATTLE_DEFENDER_INFO*> records) const {
    for (std::size_t i = 0; i < ids.size(); ++i) {
        records[i] = CommanderRecord(ids[i]);
    }
}

// The records span must have room for at least as many entries as ids.
void HudMilitaries::FindRecords(std::span<const std::int64_t> ids,
                                std::span<const BATTLE_DEFENDER_INFO*> records) const {
    FoundRecords& found = m_foundRecords;
    const std::uint64_t revision = PlayerMilitaryManager::Revision();
    const std::uint64_t removed = fen::Object::RemovedCount();
    // The ids must match in number and order, because the kept records are copied back by
    // position. Asking 7, 5 after 5, 7 is a miss.
    if (found.revision == revision && found.removed == removed && found.count == ids.size() &&
        std::equal(ids.begin(), ids.end(), found.ids)) {
        std::copy_n(found.records, found.count, records.begin());
        return;
    }
    // Emptied first, so a column that turns out incomplete or too long leaves no older answer
    // behind it.
    found.count = 0;
    // The kept arrays hold kMost entries; a longer column is still answered in full but not
    // stored.
    bool all = ids.size() <= FoundRecords::kMost;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        records[i] = CommanderRecord(ids[i]);
        all = all && records[i] != nullptr;
    }
    // A record not found may be found by the next question without a new revision: such answers are not kept.
    if (all) {
        // These are the counts read before the lookups. If either moved meanwhile, the next
        // question sees a difference and looks everything up again.
        found.revision = revision;
        found.removed = removed;
        found.count = ids.size();
        std::copy(ids.begin(), ids.end(), found.ids);
        std::copy(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(ids.size()), found.records);
    }
}

HudMilitaries::FoundProcessor& HudMilitaries::Entry(std::int64_t i64MilitaryID) const {
    const auto it = std::find_if(m_processors.begin(), m_processors.end(),
                                 [i64MilitaryID](const FoundProcessor& f) { return f.militaryID == i64MilitaryID; });
    if (it != m_processors.end()) {
        return *it;
    }
    // Appending may relocate the entries, so a reference obtained before this call must not be
    // used after it.
    FoundProcessor& added = m_processors.emplace_back();
    added.militaryID = i64MilitaryID;
    return added;
}

const BATTLE_DEFENDER_INFO* HudMilitaries::FindRecord(FoundProcessor& found, std::uint64_t revision) const {
    fen::GameObject* object = CommanderObject(found.militaryID);
    // The entry is left untouched here, so its old revision stamp is not renewed and the next
    // question searches again.
    if (object == nullptr) {
        return nullptr;
    }
    found.processor = object->GetComponent<DefenderProcessor>();
    found.revision = revision;
    // Stamped together with the processor just found, so CommanderRecord can trust the raw pointer
    // until either count changes.
    found.removed = fen::Object::RemovedCount();
    found.kept = found.processor.Get();
    found.record = found.kept != nullptr ? found.kept->DEFENDER_INFO() : nullptr;
    return found.record;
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
    // A military with fewer than two soldiers has no second-last one; the check also keeps size()
    // - 2 from wrapping around.
    if (soldiers.size() < 2) {
        return;
    }
    // With four soldiers in index order this removes position 2 and keeps the last. Positions are
    // sorted again only if the registry really removed the soldier.
    if (registry.RemoveSol(i64MilitaryID, soldiers[soldiers.size() - 2])) {
        BattleUtilManager::Instance().SortSoldierUIPosIdx(military);
    }
}

}  // namespace ui
