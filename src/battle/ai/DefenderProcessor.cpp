/*
 * Runs a player unit's idle, march and explore states and the brain that owns them. Awake builds
 * the states, and Init fills the combat record and takes the character. A move order stores its
 * target in the record and enters the march, which reads it from there. After each fixed step the
 * walk sound is matched to the move state, using row facts that are kept until the unit's kind,
 * the tables or the saved data change.
 */
#include "battle/ai/DefenderProcessor.h"

#include "battle/ai/DefenderCombatState.h"
#include "battle/map/MapManager.h"
#include "battle/map/TileBase.h"
#include "battle/units/BattleCharUser.h"
#include "battle/units/BattleMilitaryBase.h"
#include "battle/units/PlayerMilitaryManager.h"
#include "gamedata/savedb/BuffRevision.h"
#include "gamedata/savedb/DBTables.h"
#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/tables/TableHeroManager.h"
#include "gamedata/tables/TableReads.h"
#include "gamedata/tables/TableSoldierManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "shell/Sound/SoundManager.h"

namespace Defender_State {

void StateIdle::OnEnter() {
    // Idle begins without a target, so the search in each update picks afresh.
    m_Processor->DEFENDER_INFO()->SetATTACK_TARGET(nullptr);
    m_Processor->BATTLE_CHAR()->GetAniProcessor()->PlayIdle();
}

void StateIdle::OnUpdate() {
    m_Processor->TARGET_SEARCH_PROCESSOR()->SearchAttackTarget();
}

void StateMove::OnEnter() {
    // For its first three seconds a march looks for no foe, so an order can carry the unit away
    // from a fight.
    m_fMoveStatePreserveTime = 3.0f;
    m_fMoveStateProgressTime = 0.0f;
    BattleCharUser* battleChar = m_Processor->BATTLE_CHAR();
    CharMoveProcessor* move = battleChar->GetCharMoveProcessor();
    // Turned off for the march and on again in OnExit, also when the missing military below ends
    // this early.
    move->EnableNavMeshColl(false);
    BattleMilitaryBase* military = battleChar->MILITARY();
    if (military == nullptr) {
        return;
    }
    // Only the commander walks to the ordered point; the others follow towards their own place on
    // the tile.
    if (m_Processor->IsCommander()) {
        move->OnMoveTarget(m_Processor->DEFENDER_INFO()->MOVE_TARGET(), military->GetSolLastTilePos(battleChar), false,
                           true);
    } else {
        move->OnFollowCommander(military->GetSolLastTilePos(battleChar));
    }
}

void StateMove::OnUpdate() {
    if (m_Processor->BATTLE_CHAR()->GetCharMoveProcessor()->CURRENT_MOVE_STATE() == CHAR_MOVE_STATE::NONE) {
        // The update goes on after this change, so past the three seconds a search can still
        // follow in the same call.
        m_Processor->ChangeState(DEFENDER_STATE::IDLE, false);
    }
    m_fMoveStateProgressTime += fen::Time::DeltaTime();
    // The limit itself does not count: with updates of 0.5 s the sixth reaches 3.0 and does not
    // search, the seventh reaches 3.5 and does.
    if (m_fMoveStateProgressTime > m_fMoveStatePreserveTime) {
        m_Processor->TARGET_SEARCH_PROCESSOR()->SearchAttackTarget();
    }
}

void StateMove::OnExit() {
    m_Processor->BATTLE_CHAR()->GetCharMoveProcessor()->EnableNavMeshColl(true);
}

void StateExplore::OnEnter() {
    BattleCharUser* battleChar = m_Processor->BATTLE_CHAR();
    CharMoveProcessor* move = battleChar->GetCharMoveProcessor();
    move->EnableNavMeshColl(false);
    if (battleChar->MILITARY() == nullptr) {
        return;
    }
    MapManager& map = MapManager::Instance();
    // The way out leads to the castle's tile. With no castle or tile no walk is started, and the
    // update then sees a unit that is already standing as arrived.
    fen::GameObject* castle = map.CASTLE();
    TileBase* tile = castle != nullptr ? map.GetRecentTile(castle->GetTransform().Position()) : nullptr;
    if (tile == nullptr) {
        return;
    }
    const glm::vec3 target = tile->GetTransform().Position();
    move->OnMoveTarget(target, target, true, true);
}

void StateExplore::OnUpdate() {
    BattleCharUser* battleChar = m_Processor->BATTLE_CHAR();
    const BATTLE_DEFENDER_INFO* info = m_Processor->DEFENDER_INFO();
    // Arrival is read from the move state falling back to NONE. Only a hero acts on it, so a
    // soldier who arrives first does not end the military's walk.
    if (battleChar->GetCharMoveProcessor()->CURRENT_MOVE_STATE() != CHAR_MOVE_STATE::NONE || info == nullptr ||
        info->DEFENDER_TYPE != DEFENDER_TYPE::HERO) {
        return;
    }
    // Takes the whole military off the field, this unit's character with it: nothing may follow here.
    if (const DBTableHeroInfo* hero = LocalDBHeroManager::Instance().GetHeroInfo(info->i64KIND)) {
        PlayerMilitaryManager::Instance().RemoveInGameHero(hero);
    }
}

}  // namespace Defender_State

DefenderProcessor::DefenderProcessor() = default;
DefenderProcessor::~DefenderProcessor() = default;

void DefenderProcessor::Awake() {
    UnitBrain::Awake();
    m_StateDic[DEFENDER_STATE::IDLE] = std::make_unique<Defender_State::StateIdle>(this);
    m_StateDic[DEFENDER_STATE::MOVE] = std::make_unique<Defender_State::StateMove>(this);
    m_StateDic[DEFENDER_STATE::MOVE_ATTACK_POS] = std::make_unique<Defender_State::StateMoveAttackPos>(this);
    m_StateDic[DEFENDER_STATE::ATTACK] = std::make_unique<Defender_State::StateAttack>(this);
    m_StateDic[DEFENDER_STATE::BACK_STEP] = std::make_unique<Defender_State::StateBackStep>(this);
    m_StateDic[DEFENDER_STATE::EXPLORE] = std::make_unique<Defender_State::StateExplore>(this);
}

void DefenderProcessor::Init(BattleCharUser* battleChar, DEFENDER_TYPE type, std::int64_t i64Kind,
                             std::int64_t i64MilitaryHeroKind) {
    // A fresh record drops the old targets, and it must be filled before the character is taken,
    // as that step starts the unit off.
    m_DefenderInfo.emplace();
    m_DefenderInfo->Init(type, i64Kind, i64MilitaryHeroKind);
    TakeBattleChar(battleChar);
}

void DefenderProcessor::Refresh() {
    if (m_DefenderInfo) {
        m_DefenderInfo->Refresh();
    }
    // Set directly, not through ChangeState, so no state's exit or enter code runs; what an exit
    // would have put back has to be put back by hand below.
    m_CurrentState = DEFENDER_STATE::IDLE;
    // Death and revival skip the back step's exit: its doubled speed and avoidance off must not outlive it.
    if (m_BattleChar != nullptr) {
        CharMoveProcessor* move = m_BattleChar->GetCharMoveProcessor();
        move->SetSPEED_BALANCE(1.0f);
        move->EnableNavMeshColl(true);
    }
}

void DefenderProcessor::OnMoveTarget(glm::vec3 v3TargetPos) {
    if (m_DefenderInfo) {
        // Stored before the change of state, because the march reads the target as it is entered.
        m_DefenderInfo->SetMOVE_TARGET(v3TargetPos);
    }
    ChangeState(DEFENDER_STATE::MOVE, true);
}

fen::AudioSource* DefenderProcessor::WalkSound() const {
    return m_WalkSound.Get();
}

void DefenderProcessor::FixedUpdate() {
    // The brain goes first, so the sound follows the move state this step leaves behind.
    UnitBrain::FixedUpdate();
    OnMoveSoundProcess();
}

void DefenderProcessor::OnMoveSoundProcess() {
    if (m_BattleChar == nullptr || m_BattleChar->GetCharMoveProcessor() == nullptr) {
        return;
    }
    const bool bMoving = m_BattleChar->GetCharMoveProcessor()->CURRENT_MOVE_STATE() != CHAR_MOVE_STATE::NONE;
    // Standing with no step sound: nothing to start or stop, so the tables are not asked.
    if (!bMoving && !m_WalkSound) {
        return;
    }
    const SOUND_EFFECT_SORT sort = GetWalkSoundSort();
    if (sort == SOUND_EFFECT_SORT::NONE) {
        return;
    }
    const glm::vec3 position = GetTransform().Position();
    if (bMoving) {
        // One sound is kept for the walk: a new one starts only when none is held, and a held one
        // is moved along with the unit.
        if (!m_WalkSound) {
            m_WalkSound = SoundManager::Instance().PlayOnce(sort, position);
        }
        if (fen::AudioSource* sound = m_WalkSound.Get()) {
            sound->GetTransform().SetPosition(position);
        }
    } else if (fen::AudioSource* sound = m_WalkSound.Get()) {
        sound->Stop();
        // Dropping the handle lets the next walk start a new sound, and lets a standing unit leave
        // early above.
        m_WalkSound = nullptr;
    }
}

SOUND_EFFECT_SORT DefenderProcessor::GetWalkSoundSort() const {
    const RowFacts* facts = KeptRowFacts();
    return facts != nullptr ? facts->walkSound : SOUND_EFFECT_SORT::NONE;
}

// Gives the row's walk sound and move flags without a lookup on each call. The kept copy holds
// while type, kind and both counters match: kept at counts 7 and 3, it is read again once either
// number differs. The pointer leads into this processor's own copy, which a later refill
// overwrites. Null means no record or no row.
const DefenderProcessor::RowFacts* DefenderProcessor::KeptRowFacts() const {
    if (!m_DefenderInfo) {
        return nullptr;
    }
    const DEFENDER_TYPE type = m_DefenderInfo->DEFENDER_TYPE;
    const std::int64_t kind = m_DefenderInfo->i64KIND;
    const std::uint64_t tables = TableReads::Count();
    const std::uint64_t saved = BuffRevision::Count();
    RowFactsOf& kept = m_RowFactsOf;
    if (kept.bKept && kept.type == type && kept.i64Kind == kind && kept.tables == tables && kept.saved == saved) {
        return &kept.facts;
    }
    // Cleared before the lookup, so a missing row leaves nothing that a later call could match,
    // and that call looks again.
    kept.bKept = false;
    RowFacts facts;
    if (type == DEFENDER_TYPE::SOLDIER) {
        const TableSoldierData* soldier = TableSoldierManager::Instance().GetSoldierData(kind);
        if (soldier == nullptr) {
            return nullptr;
        }
        // Filled by position, so the order must stay that of the fields in RowFacts; the hero
        // branch does the same.
        facts = {soldier->eSOUND_WALK, soldier->bSearchMove, soldier->bAttackMove};
    } else {
        // The level comes from the saved hero, which is why the saved data's counter is part of
        // the match above.
        const DBTableHeroInfo* info = LocalDBHeroManager::Instance().GetHeroInfo(kind);
        const TableHeroData* hero =
            info != nullptr ? TableHeroManager::Instance().GetHeroData(info->HERO_KIND, info->HERO_LEVEL) : nullptr;
        if (hero == nullptr) {
            return nullptr;
        }
        facts = {hero->eSOUND_WALK, hero->bSearchMove, hero->bAttackMove};
    }
    kept = {true, type, kind, tables, saved, facts};
    return &kept.facts;
}

void DefenderProcessor::OnDestroy() {
    // Stopped here because no further fixed step will do it once the unit is gone.
    if (fen::AudioSource* sound = m_WalkSound.Get()) {
        sound->Stop();
    }
    m_WalkSound = nullptr;
}
