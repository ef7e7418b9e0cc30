#pragma once
// TargetSearchIndex: the searches' three questions about squad sight (the nearest foe, whether a given foe is seen,
// whether anything is seen) answered from a snapshot instead of one range query per squad member. Each squad's
// sight (every foe a living member sees with its own range, with the latest member that sees it) is worked out
// once and shared by its members. Who is on the field, with what range, is kept until an object it holds is
// removed, a unit dies or revives, a character is made or taken off, a record is filled or an object changes
// parent; a move of a top-level object, or the removal of anything else (an arrow, an effect), only has the kept
// units' positions read again and the sights worked out anew from them. The
// answers are the nested loops' exactly: the same distance, `<=`, and the last entry of the concatenated list at the
// minimum distance.

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "framework/Singleton.h"
#include "platform/core/Ref.h"

namespace fen {
class GameObject;
}  // namespace fen
class BattleMilitaryBase;
class BattleCharUser;

class TargetSearchIndex : public Singleton<TargetSearchIndex> {
    friend class Singleton<TargetSearchIndex>;
    TargetSearchIndex() = default;

  public:
    // Something the squads' sight depends on changed.
    static void OnWorldChanged() { ++s_uBattleChanges; }

    // The foe nearest to the unit among those its squad sees (search ranges, or attack ranges); null when none.
    fen::GameObject* GetNear(fen::GameObject* gUnit, bool bAttackRange);
    // The squad of the unit sees the target with search ranges.
    bool IsSeen(fen::GameObject* gUnit, fen::GameObject* target);
    // The squad of the unit sees anything with search ranges.
    bool IsAnySeen(fen::GameObject* gUnit);

    // Test-only: every answer is also worked out by the nested loops; a difference is logged and counted.
    void SetSideBySide(bool bSideBySide) { m_bSideBySide = bSideBySide; }
    std::int64_t MismatchCount() const { return m_i64Mismatches; }
    // Off: every question goes to the nested loops (the benchmark's baseline).
    void SetEnabled(bool bEnabled) { m_bEnabled = bEnabled; }
    // Squad sights worked out so far (a test can tell a shared answer from a new one).
    std::int64_t BuildCount() const { return m_i64Builds; }

    // A unit's military and side.
    struct Unit {
        BattleMilitaryBase* military = nullptr;
        bool bEnemy = false;
    };

  private:
    struct Stamp {
        std::uint64_t moves = 0;
        std::uint64_t removed = 0;
        std::uint64_t changes = 0;
        std::uint64_t reparents = 0;
        bool operator==(const Stamp&) const = default;
        // The same units with the same ranges, unless something the index holds was removed; only positions may
        // differ.
        bool SameCast(const Stamp& other) const { return changes == other.changes && reparents == other.reparents; }
    };
    // Where it stands is kept in the coordinates apart below alone: every squad's sight is written anew each
    // frame, and the smaller each entry the less of it waits on memory.
    struct Seen {
        fen::GameObject* obj = nullptr;
        // The tie order: the latest member that sees it, then its place in the registry.
        int lastMember = -1;
        int regIdx = -1;
    };
    // A member that sees: its place in the member list (the tie order), its object and its record's range.
    struct Member {
        int index = -1;
        fen::GameObject* obj = nullptr;
        const float* range = nullptr;
    };
    struct SquadSight {
        // The military has no member list, or an empty one: the list operation gives none.
        bool bNone = true;
        // The members that see, kept while the cast holds.
        std::vector<Member> members;
        // The seen foes below are worked out from the positions of now.
        bool bFresh = false;
        std::vector<Seen> seen;
        // The seen foes' coordinates apart, padded to a multiple of four.
        std::vector<float> xs;
        std::vector<float> ys;
        std::vector<float> zs;
    };
    struct Foe {
        fen::GameObject* obj = nullptr;
        glm::vec3 pos{0.0f};
    };
    struct Side {
        bool bBuilt = false;
        // Every foe at the top level (a change of parent drops the snapshot, so this holds while it lasts).
        bool bTopLevel = false;
        // The foes' positions are those of now.
        bool bPlaced = false;
        std::vector<Foe> foes;
        // The foes' coordinates apart, padded to a multiple of four with numbers no range holds.
        std::vector<float> xs;
        std::vector<float> ys;
        std::vector<float> zs;
    };
    struct Key {
        BattleMilitaryBase* military;
        bool bAttackRange;
        bool operator==(const Key&) const = default;
    };

    struct UnitSlot;
    // The unit's slot: its military and side as the list operations find them, kept while the cast holds (or a
    // slot of answers of its own, for a unit the index does not keep).
    UnitSlot& UnitSlotOf(fen::GameObject* gUnit);
    // SightOf through the unit's slot, which keeps where its squad's sight of each kind lies in the store.
    const SquadSight* KeptSightOf(fen::GameObject* gUnit, bool bAttackRange, Unit& unit);
    static Stamp Current();
    // Drops everything when the cast changed since the snapshot; after moves alone, marks the positions to be read
    // again.
    void Validate();
    // Everything the snapshot and the units' slots were read from is still there.
    bool HeldAlive() const;
    // The sight of the squad of the unit (its military and side given), or null when the index cannot answer (no
    // military, or objects below a parent).
    const SquadSight* SightOf(fen::GameObject* gUnit, const Unit& unit, bool bAttackRange, int* place = nullptr);
    const Side* SideOf(bool bPlayerUnits);
    // A kept sight looked at again from the positions of now when it is not fresh; null when the foes' side cannot
    // be kept.
    const SquadSight* Fresh(SquadSight& kept, bool bEnemy);
    fen::GameObject* Nearest(fen::GameObject* gUnit, const SquadSight& sight) const;
    // The foes the kept members see from where they stand now.
    void Look(SquadSight& sight, const Side& side);
    // Marks in lastMember the foes of the side within range of at (the range queries' distance and test) as seen by
    // member.
    static void MarkSeen(const Side& side, glm::vec3 at, float range, int member, std::vector<int>& lastMember);
    void Mismatch(const char* question, fen::GameObject* gUnit);

    static inline std::uint64_t s_uBattleChanges = 0;
    Stamp m_Stamp;
    bool m_bStampValid = false;
    Side m_PlayerUnits;
    Side m_EnemyUnits;
    // The squads' sights of this snapshot: the i-th key's in the i-th place of the store, which keeps its room (and
    // its places where they are) from snapshot to snapshot.
    std::vector<Key> m_SightKeys;
    std::deque<SquadSight> m_SightStore;
    std::vector<int> m_LastMember;           // kept to spare an allocation per squad sight
    std::vector<BattleCharUser*> m_Members;  // and one per squad's member list
    std::vector<BattleCharUser*> m_SideMembers;
    mutable std::vector<float> m_Distances;  // and one per nearest foe
    // The units' answers of this cast by object, open addressed; a slot of an older cast counts as empty.
    struct UnitSlot {
        fen::GameObject* obj = nullptr;
        std::uint64_t cast = 0;
        Unit unit;
        // Its squad's sights' places in the store (search ranges, attack ranges); -1 until found in this cast.
        int sights[2] = {-1, -1};
    };
    std::vector<UnitSlot> m_UnitSlots;
    // What the snapshot was read from (each foe's object, each seeing member's brain, which keeps its record) and
    // what the slots were (each unit's brain, or its object without one), side by side so that a removal is
    // checked against them in one short walk: the removal of anything else keeps the cast.
    std::vector<fen::Ref<fen::Object>> m_HeldBySnapshot;
    std::vector<fen::Ref<fen::Object>> m_HeldBySlots;
    UnitSlot m_LooseSlot;  // the answers for a unit the index does not keep
    std::uint64_t m_uUnitCast = 1;
    std::size_t m_UnitCount = 0;
    bool m_bSideBySide = false;
    bool m_bEnabled = true;
    std::int64_t m_i64Mismatches = 0;
    std::int64_t m_i64Builds = 0;
};
