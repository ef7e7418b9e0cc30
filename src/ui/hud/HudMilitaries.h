#pragma once
// What the HUD asks of the player's militaries: a commander's combat record and scene object, the selection a tap
// on a commander makes, and the soldier removal of the unbound developer button. The game's form reads the battle's
// registry; tests install their own squads here instead of building a battlefield.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/Ref.h"

class BATTLE_DEFENDER_INFO;
class DefenderProcessor;
namespace fen {
class GameObject;
}

namespace ui {

class HudMilitaries {
  public:
    virtual ~HudMilitaries() = default;

    // The installed form, or the one that reads PlayerMilitaryManager.
    static HudMilitaries& Instance();
    // Installs a form; null puts the game's back.
    static void Install(std::shared_ptr<HudMilitaries> militaries);

    // The combat record of the military's commander while its character's scene object lives and carries the
    // player unit processor; null otherwise.
    virtual const BATTLE_DEFENDER_INFO* CommanderRecord(std::int64_t i64MilitaryID) const;
    // The record of each military of `ids` into `records` (as many), as CommanderRecord gives it.
    virtual void CommanderRecords(std::span<const std::int64_t> ids,
                                  std::span<const BATTLE_DEFENDER_INFO*> records) const;
    // The scene object of the commander of the military of that id, or of the military in that hero slot; null when
    // the military, its commander or the character's object is missing.
    virtual fen::GameObject* CommanderObject(std::int64_t i64MilitaryID) const;
    virtual fen::GameObject* CommanderObjectByUIPos(int iUIPosIdx) const;
    // TouchManager.OnSelectedObj: selects the military of that object as a tap on it would, or deselects it.
    virtual void Select(fen::GameObject& commander);
    // With at least two soldiers in the military, dismisses the one second from the end of its slot order and
    // closes the soldiers' slots up again.
    virtual void RemoveSecondLastSol(std::int64_t i64MilitaryID);

  private:
    // The unit processor last found on each military's commander object, so the cards do not walk the militaries
    // nor search the object's components every frame; found again once the militaries changed (their revision)
    // or the processor is gone. `kept` is the processor as of the removal count `removed`, and `record` its
    // record: a processor's record, once made, stays at its place while the processor lives, so the processor
    // itself is not read again. One cache line each.
    struct alignas(64) FoundProcessor {
        std::int64_t militaryID = 0;
        std::uint64_t revision = 0;
        std::uint64_t removed = 0;
        const DefenderProcessor* kept = nullptr;
        const BATTLE_DEFENDER_INFO* record = nullptr;
        fen::Ref<DefenderProcessor> processor;
    };
    // The entry of the military, added when missing.
    FoundProcessor& Entry(std::int64_t i64MilitaryID) const;
    // Walks from the military to its commander's processor and keeps it as of the revision.
    const BATTLE_DEFENDER_INFO* FindRecord(FoundProcessor& found, std::uint64_t revision) const;

    // A handful of militaries, asked for by every card every frame: searched in a row, from the one after the last.
    mutable std::vector<FoundProcessor> m_processors;
    mutable std::size_t m_nextProcessor = 0;

  protected:
    // The game's form: the records the column asks for together, as they were found at the militaries' revision
    // and the engine's removal count. While those are unchanged and every one was found, the same question has the
    // same answers, and none of the militaries' entries is read again.
    struct FoundRecords {
        static constexpr std::size_t kMost = 8;
        std::uint64_t revision = 0;
        std::uint64_t removed = 0;
        std::size_t count = 0;
        std::int64_t ids[kMost] = {};
        const BATTLE_DEFENDER_INFO* records[kMost] = {};
    };
    void FindRecords(std::span<const std::int64_t> ids, std::span<const BATTLE_DEFENDER_INFO*> records) const;
    mutable FoundRecords m_foundRecords;
};

}  // namespace ui
