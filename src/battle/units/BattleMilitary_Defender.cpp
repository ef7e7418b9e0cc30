/*
 * Keeps a player squad's roster and its claim on a tile, and works out where each member should
 * stand. A move settles tile ownership first, pushing a previous owner elsewhere, and then orders
 * only the commander to walk; soldiers are sent after it through a separate call. Standing
 * positions come from one formation calculation, applied around the tile or around the commander.
 * The tile reference and the tile's own record of its owner can disagree, so a tile is released
 * only after checking that this military still owns it.
 */
#include "battle/units/BattleMilitary_Defender.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "battle/BattleHud.h"
#include "battle/ai/DefenderProcessor.h"
#include "battle/map/MapManager.h"
#include "battle/units/MilitaryFormation.h"
#include "battle/units/PlayerMilitaryManager.h"
#include "gamedata/savedb/DBTables.h"
#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/savedb/LocalDBSoldierManager.h"
#include "gamedata/tables/TableHeroManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/navigation/NavMeshAgent.h"
#include "shell/Util/UtilManager.h"

namespace {

void DestroyCharObject(BattleCharUser* battleChar) {
    if (battleChar != nullptr) {
        battleChar->DestroyObj();
    }
}

// Gives null both for a missing character and for one without a scene object, so callers need a
// single check.
fen::GameObject* ObjectOf(BattleCharUser* battleChar) {
    return battleChar != nullptr ? battleChar->OBJECT() : nullptr;
}

}  // namespace

BattleMilitary_Defender::BattleMilitary_Defender(std::int64_t i64MilitaryID) : BattleMilitaryRoster(i64MilitaryID) {}

BattleMilitary_Defender::~BattleMilitary_Defender() {
    if (TileBase* tile = m_targetTile.Get(); tile != nullptr && tile->GetOwnMilitary() == this) {
        tile->Clear();
    }
}

TileOwnerInfo BattleMilitary_Defender::TileOwnerState() const {
    TileOwnerInfo owner;
    owner.militaryId = m_i64MilitaryID;
    BattleCharUser* commander = m_Commander != nullptr ? m_Commander->SOLDIER() : nullptr;
    // Without a commander the shown and dead flags keep the defaults of TileOwnerInfo.
    owner.hasCommander = commander != nullptr;
    if (commander != nullptr) {
        const CharMoveProcessor* move = commander->GetCharMoveProcessor();
        // One selected player military is enough to show every owner that has a commander;
        // otherwise it is shown only while its commander walks with the squad.
        owner.isShown = PlayerMilitaryManager::Instance().IsSelectedMilitaryExist() ||
                        (move->CURRENT_MOVE_STATE() != CHAR_MOVE_STATE::NONE && move->IS_MOVE_MILITARY());
        owner.isCommanderDead = commander->GetAniProcessor()->GetCurrentBaseAni() == CHAR_BASE_ANI::DIE;
    }
    return owner;
}

void BattleMilitary_Defender::SetIS_SELECTED(bool value) {
    BattleHud& hud = BattleHud::Instance();
    if (hud.IsMilitarySolRootExist()) {
        // The panel is switched before the new value is stored, so IS_SELECTED still answers with
        // the old one during this call.
        hud.EnableMilitarySolRoot(value, this);
    }
    m_bSelected = value;
}

void BattleMilitary_Defender::SetHero(std::unique_ptr<INGAME_HERO_INFO> InGameHero,
                                      const DBTableHeroInfo* /*dbHeroInfo*/) {
    m_Commander = std::move(InGameHero);
}

void BattleMilitary_Defender::Update() {
    UpdateMembers();
}

void BattleMilitary_Defender::AddNewSol(std::unique_ptr<INGAME_SOL_INFO> sol, const DBTableSoldierInfo* dbSoldierInfo) {
    if (!sol) {
        return;
    }
    // The character pointer is taken now because sol is empty once it has been moved into the map.
    BattleCharUser* battleChar = sol->SOLDIER();
    fen::GameObject* obj = ObjectOf(battleChar);
    // A squad without a tile adopts the one nearest its first soldier as a reference point. This
    // does not claim the tile: its owner is set only in OnMilitaryMove.
    if (!m_targetTile && obj != nullptr) {
        m_targetTile = MapManager::Instance().GetRecentTile(obj->GetTransform().Position());
    }
    // The count is taken before insertion, so with a maximum of 12 a count of 11 still lets this
    // soldier in. A refused record is destroyed together with the parameter.
    if (MilitaryRoster::RefuseWhenFull(m_MilitarySolDic.Count(), battleChar)) {
        return;
    }
    const std::string key = sol->SOLDIER_UNIQUE_ID;
    m_MilitarySolDic.Set(key, std::move(sol));
    if (battleChar == nullptr) {
        return;
    }
    if (fen::NavMeshAgent* agent = battleChar->GetCharMoveProcessor()->NAV_MESH_AGENT()) {
        agent->SetEnabled(false);
    }
    // With no tile the formation is laid around the world origin. The 0.36 is taken off the height
    // of the finished spot, so a spot at y 1.0 places the soldier at 0.64.
    const glm::vec3 base = m_targetTile ? m_targetTile->GetTransform().Position() : glm::vec3(0.0f);
    const int slot = dbSoldierInfo != nullptr ? dbSoldierInfo->MILITARY_POS_IDX : -1;
    battleChar->UpdateObjectPosition(GetTargetTileSolPos(base, slot) - glm::vec3(0.0f, 0.36f, 0.0f));
}

std::unique_ptr<INGAME_SOL_INFO> BattleMilitary_Defender::RemoveSol(INGAME_SOL_INFO* sol) {
    if (sol == nullptr || m_MilitarySolDic.Empty()) {
        return nullptr;
    }
    // The key passed here lives inside the record being removed. It stays valid because TakeSol
    // moves the record into its own pointer before it drops the map entry. The caller then owns
    // the record, and discarding the result destroys it.
    return TakeSol(sol->SOLDIER_UNIQUE_ID);
}

std::unique_ptr<INGAME_SOL_INFO> BattleMilitary_Defender::RemoveLastSol() {
    INGAME_SOL_INFO* last = nullptr;
    for (auto& [id, sol] : m_MilitarySolDic) {
        last = sol.get();
    }
    // For an empty map last is still null, which RemoveSol turns into a null result.
    return RemoveSol(last);
}

INGAME_SOL_INFO* BattleMilitary_Defender::GetSolInfo(const std::string& strSolUniqueID) const {
    const auto* held = m_MilitarySolDic.Find(strSolUniqueID);
    return held != nullptr ? held->get() : nullptr;
}

std::vector<INGAME_SOL_INFO*> BattleMilitary_Defender::GetMilitarySolListByIndex() const {
    std::vector<std::pair<int, INGAME_SOL_INFO*>> keyed;
    for (const auto& [id, sol] : m_MilitarySolDic) {
        const DBTableSoldierInfo* row = LocalDBSoldierManager::Instance().GetDBSoldierInfo(id);
        // A soldier without a save row gets the largest int and so sorts to the end. The stable
        // sort keeps map order among equals: slots 2, no row, 0 come out as the third, the first
        // and then the second soldier.
        keyed.emplace_back(row != nullptr ? row->MILITARY_POS_IDX : std::numeric_limits<int>::max(), sol.get());
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<INGAME_SOL_INFO*> out;
    for (const auto& entry : keyed) {
        out.push_back(entry.second);
    }
    return out;
}

int BattleMilitary_Defender::FindMilitarySolEmptyIndex() const {
    const DBTableHeroInfo* hero = LocalDBHeroManager::Instance().GetHeroInfo(m_i64MilitaryID);
    if (hero == nullptr) {
        return -1;
    }
    const TableHeroData* row = TableHeroManager::Instance().GetHeroData(hero->HERO_KIND, hero->HERO_LEVEL);
    const int capacity = UtilManager::Instance().GetTotalHeroSoldierCount(row);
    // Tries each slot below the hero's capacity against every soldier's row. With a capacity of 4
    // and slots 0, 1 and 3 taken, the answer is 2. A soldier without a row occupies no slot.
    for (int slot = 0; slot < capacity; ++slot) {
        bool used = false;
        for (const auto& [id, sol] : m_MilitarySolDic) {
            const DBTableSoldierInfo* solRow = LocalDBSoldierManager::Instance().GetDBSoldierInfo(id);
            if (solRow != nullptr && solRow->MILITARY_POS_IDX == slot) {
                used = true;
                break;
            }
        }
        if (!used) {
            return slot;
        }
    }
    return -1;
}

// An empty squad is never full, and that is settled before any lookup. A missing hero row or table
// row counts as full. The limit follows the hero's kind and level, unlike the general maximum that
// AddNewSol enforces.
bool BattleMilitary_Defender::IsSoldierFull() const {
    if (m_MilitarySolDic.Empty()) {
        return false;
    }
    const DBTableHeroInfo* hero = LocalDBHeroManager::Instance().GetHeroInfo(m_i64MilitaryID);
    if (hero == nullptr) {
        return true;
    }
    const TableHeroData* row = TableHeroManager::Instance().GetHeroData(hero->HERO_KIND, hero->HERO_LEVEL);
    if (row == nullptr) {
        fen::Log::Error("ERROR, IsSoldierFull(). kind : " + std::to_string(hero->HERO_KIND) +
                        ", Level : " + std::to_string(hero->HERO_LEVEL));
        return true;
    }
    return static_cast<int>(m_MilitarySolDic.Count()) >= UtilManager::Instance().GetTotalHeroSoldierCount(row);
}

void BattleMilitary_Defender::OnMilitaryMove(TileBase* targetNewTile) {
    if (targetNewTile == nullptr) {
        return;
    }
    // A fallen commander cannot take a tile, so nothing changes hands. OnStageEnd therefore has to
    // revive the members before it calls this.
    if (BattleCharUser* commander = GetCommanderBattleChar();
        commander != nullptr && commander->GetAniProcessor()->GetCurrentBaseAni() == CHAR_BASE_ANI::DIE) {
        return;
    }
    // Only a tile this military really owns is let go: the reference may be stale (a tile released by a fallen
    // commander and claimed since, or the first soldier's nearest tile), and clearing it would strip its owner.
    TileBase* previous = m_targetTile.Get();
    // Remembered before Clear, because the swap below still needs to know whether there was a tile
    // to offer.
    const bool ownedPrevious = previous != nullptr && previous->GetOwnMilitary() == this;
    if (ownedPrevious) {
        previous->Clear();
    }
    // Only player militaries own tiles.
    auto* displaced = static_cast<BattleMilitary_Defender*>(targetNewTile->GetOwnMilitary());
    if (targetNewTile->IsOwnMilitaryExist() && displaced != this) {
        // Example of a swap: A owns tile 1 and moves to tile 2, owned by B. Tile 1 has just been
        // released, so B's nested call lets go of tile 2, finds tile 1 free and claims it without
        // pushing anyone further; then A claims tile 2. If A had no tile of its own to give, B
        // looks for the nearest free one instead.
        if (ownedPrevious && previous != targetNewTile) {
            displaced->OnMilitaryMove(previous);
        } else {
            displaced->MoveToNearestFreeTile(targetNewTile);
        }
    }
    // The reference is set before the walk is ordered, because GetSolLastTilePos answers from it.
    // Moving onto a tile already owned just releases it, claims it again and repeats the walk
    // order.
    m_targetTile = targetNewTile;
    targetNewTile->SetOwnMilitary(this);
    OnMoveMilitary(targetNewTile);
    MapManager::Instance().EnableTile(false);
}

void BattleMilitary_Defender::MoveToNearestFreeTile(TileBase* pushedOff) {
    TileBase* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    const glm::vec3 from = pushedOff->GetTransform().Position();
    for (fen::GameObject* tileObj : MapManager::Instance().TileList()) {
        TileBase* tile = tileObj->GetComponent<TileBase>();
        // The tile being given up is still registered to this military at this point, so this
        // check also rules it out as a destination.
        if (tile == nullptr || tile->IsOwnMilitaryExist()) {
            continue;
        }
        const float distance = glm::distance(tileObj->GetTransform().Position(), from);
        // Distance is a straight line that includes height. The strict comparison keeps the first
        // of equals: free tiles at 5, 3 and 3 give the second.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = tile;
        }
    }
    // With no free tile, or a fallen commander that cannot move, it keeps only a stale reference: the newcomer takes
    // the tile all the same, and a revival walks it back there, pushing that owner on in turn.
    if (best != nullptr) {
        OnMilitaryMove(best);
    }
}

void BattleMilitary_Defender::OnMoveMilitary(TileBase* targetTile) {
    if (targetTile == nullptr) {
        return;
    }
    // Without a commander object no one walks, though OnMilitaryMove has already claimed the tile
    // by then.
    fen::GameObject* obj = ObjectOf(GetCommanderBattleChar());
    if (obj == nullptr) {
        return;
    }
    if (DefenderProcessor* processor = obj->GetComponent<DefenderProcessor>()) {
        processor->OnMoveTarget(targetTile->GetTransform().Position());
    }
}

void BattleMilitary_Defender::OnSoldierFollowCommander() {
    for (auto& [id, sol] : m_MilitarySolDic) {
        if (fen::GameObject* obj = ObjectOf(sol->SOLDIER())) {
            if (DefenderProcessor* processor = obj->GetComponent<DefenderProcessor>()) {
                processor->OnMoveFollowCommander();
            }
        }
    }
}

float BattleMilitary_Defender::GetSpeed(BattleCharUser* battleChar) {
    return SquadSpeed<DefenderSide>(battleChar);
}

glm::vec3 BattleMilitary_Defender::GetTargetTileSolPos(glm::vec3 v3TilePos, int iSoldIndex) const {
    const glm::vec3 offset = MilitaryFormation::SpotOffset(iSoldIndex);
    const BattleCharUser* commander = m_Commander ? m_Commander->SOLDIER() : nullptr;
    const float look = commander != nullptr ? commander->LOOK_ANGLE() : 0.0f;
    // Formation offsets are laid out for a look angle of 90, where the rotation is zero and they
    // apply unchanged. At a look angle of 0, also used without a commander, the rotation is -90
    // degrees: cosine 0 and sine -1 turn an offset of (1, 0, 0) into (0, 0, 1). Height is never
    // rotated.
    const float a = glm::radians(look - 90.0f);
    const float c = std::cos(a);
    const float s = std::sin(a);
    return v3TilePos + glm::vec3(offset.x * c + offset.z * s, offset.y, offset.z * c - offset.x * s);
}

glm::vec3 BattleMilitary_Defender::GetTargetSolPosByCommander(glm::vec3 v3CommanderPos, int iSolIndex) {
    return MilitaryRoster::FollowSpot(v3CommanderPos, GetTargetTileSolPos(v3CommanderPos, iSolIndex));
}

int BattleMilitary_Defender::BattlePosOf(const INGAME_SOL_INFO& sol) {
    const DBTableSoldierInfo* row = LocalDBSoldierManager::Instance().GetDBSoldierInfo(sol.SOLDIER_UNIQUE_ID);
    return row != nullptr ? row->MILITARY_BATTLE_POS_IDX : -1;
}

glm::vec3 BattleMilitary_Defender::GetFollowCommadnerMilitaryPos(BattleCharUser* battleChar) {
    const glm::vec3 at = CommanderPosition();
    const INGAME_SOL_INFO* sol = GetSolInfo(battleChar);
    // The commander, or a character that is not in this squad, gets the commander's own position.
    if (sol == nullptr) {
        return at;
    }
    return GetTargetSolPosByCommander(at, BattlePosOf(*sol));
}

glm::vec3 BattleMilitary_Defender::GetSolLastTilePos(BattleCharUser* battleChar) {
    const TileBase* tile = m_targetTile.Get();
    if (tile == nullptr || battleChar == nullptr) {
        return glm::vec3(0.0f);
    }
    const glm::vec3 tilePos = tile->GetTransform().Position();
    if (IsCommander(battleChar)) {
        return tilePos;
    }
    const INGAME_SOL_INFO* sol = GetSolInfo(battleChar);
    if (sol == nullptr) {
        return glm::vec3(0.0f);
    }
    // Unlike the position used while following, this one is not compared for tile height; it is
    // the plain formation spot around the tile. The world origin above stands for "no answer": no
    // tile, no character, or one outside the squad.
    return GetTargetTileSolPos(tilePos, BattlePosOf(*sol));
}

void BattleMilitary_Defender::OnDie(BattleCharUser* battleChar) {
    // A soldier's death has no effect on the others, while the commander's takes the whole squad
    // down. Soldiers already dead ignore the call.
    if (!IsCommander(battleChar)) {
        return;
    }
    for (auto& [id, sol] : m_MilitarySolDic) {
        if (BattleCharUser* soldier = sol->SOLDIER()) {
            soldier->OnDie();
        }
    }
}

void BattleMilitary_Defender::Clear() {
    // The reference is dropped even when another military owns the tile by now, but only an owned
    // tile is cleared. Afterwards the destructor finds nothing left to release.
    if (TileBase* tile = m_targetTile.Get()) {
        if (tile->GetOwnMilitary() == this) {
            tile->Clear();
        }
        m_targetTile = nullptr;
    }
    if (m_Commander) {
        // The scene object is destroyed first, while the record that leads to the character still
        // exists.
        DestroyCharObject(m_Commander->SOLDIER());
        m_Commander.reset();
    }
    for (auto& [id, sol] : m_MilitarySolDic) {
        DestroyCharObject(sol->SOLDIER());
    }
    m_MilitarySolDic.Clear();
}

void BattleMilitary_Defender::OnStageEnd() {
    RefreshDefender(ObjectOf(GetCommanderBattleChar()));
    for (auto& [id, sol] : m_MilitarySolDic) {
        RefreshDefender(ObjectOf(sol->SOLDIER()));
    }
    // Runs after the revivals, since OnMilitaryMove refuses a dead commander. It also claims the
    // tile again if it was released in the meantime; with no tile it does nothing.
    OnMilitaryMove(m_targetTile.Get());
}

void BattleMilitary_Defender::RefreshDefender(fen::GameObject* gBattleChar) {
    if (gBattleChar == nullptr) {
        return;
    }
    DefenderProcessor* processor = gBattleChar->GetComponent<DefenderProcessor>();
    if (processor != nullptr) {
        processor->Refresh();
        // The character is reached through its processor, so an object without one is left as it
        // is, and a processor that has lost its character is refreshed alone.
        if (BattleCharUser* battleChar = processor->BATTLE_CHAR()) {
            battleChar->Refresh();
        }
    }
}
