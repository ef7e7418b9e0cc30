/*
 * Keeps the player's militaries on the field in step with the save, in a map from military ID to
 * an owned military. Hero and soldier rows are turned into characters here, each handed to its
 * military inside a roster record. Init has to run before the rest, since without the map the
 * methods return early or answer null. Hiring, dismissing and upgrading change the save first and
 * the field second, so the two agree. The remaining methods pass stage events and touches on to
 * the militaries, or search their living members for an attacker.
 */
#include "battle/units/PlayerMilitaryManager.h"

#include <cmath>
#include <limits>

#include "battle/ai/DefenderProcessor.h"
#include "battle/map/MapManager.h"
#include "battle/map/TileBase.h"
#include "battle/map/TouchManager.h"
#include "battle/waves/BattleUtilManager.h"
#include "gamedata/Define/DefineManager.h"
#include "gamedata/savedb/DBTables.h"
#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/savedb/LocalDBSoldierManager.h"
#include "gamedata/savedb/SaveAction.h"
#include "gamedata/tables/TableHeroManager.h"
#include "gamedata/tables/TableSoldierManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/input/TouchPicking.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/runtime/Random.h"
#include "shell/Camera/CameraMoveTarget.h"
#include "shell/Services/UIManager.h"

namespace {

// Covers both a missing character and a character whose scene object is gone, so callers need a
// single null check.
fen::GameObject* ObjectOf(BattleCharUser* battleChar) {
    return battleChar != nullptr ? battleChar->OBJECT() : nullptr;
}

// Shared by the whole process and not reset by Init, so a number remembered from an earlier battle
// does not come round again in the next. Readers compare it for equality to learn that the roster
// may have changed.
std::uint64_t g_changes = 0;

}  // namespace

std::uint64_t PlayerMilitaryManager::Revision() {
    return g_changes;
}

void PlayerMilitaryManager::NoteChange() {
    ++g_changes;
}

// The order matters: the map must exist before InitMilitary fills it, and the commanders must
// stand before InitMilitaryTile can select them.
void PlayerMilitaryManager::Init() {
    // The former militaries' objects went with the previous scene; only their records go here.
    m_MilitaryInfoDic.reset();
    m_MilitaryInfoDic.emplace();
    NoteChange();
    fen::Log::Information("InitMilitary");
    InitMilitary();
    fen::Log::Information("InitMilitaryTile");
    InitMilitaryTile();
}

void PlayerMilitaryManager::InitMilitary() {
    fen::Log::Information("InitMilitary 1");
    // With no hero row at all the king's row is inserted and he stands alone; otherwise the field
    // is rebuilt from the rows already saved.
    if (LocalDBHeroManager::Instance().IsHeroExist()) {
        fen::Log::Information("InitMilitary RefreshMilitary");
        RefreshHeroMilitary();
    } else {
        fen::Log::Information("InitMilitary InitKingMilitary");
        InitKingMilitary();
    }
}

// The king uses one constant as both hero kind and military ID, so the map can be asked for him
// before any row exists. The check comes before the insert, which keeps a repeated call from
// adding a second king row.
void PlayerMilitaryManager::InitKingMilitary() {
    if (!m_MilitaryInfoDic) {
        return;
    }
    constexpr std::int64_t king = BattleUtilManager::HERO_KING_KIND;
    if (m_MilitaryInfoDic->ContainsKey(king)) {
        fen::Log::Error("ERROR, Military already Eixst : " + std::to_string(king));
        return;
    }
    CreateInGameHero(LocalDBHeroManager::Instance().InsertHeroInfo(king, king));
}

void PlayerMilitaryManager::Update() {
    if (!m_MilitaryInfoDic) {
        return;
    }
    for (auto& [id, military] : *m_MilitaryInfoDic) {
        military->Update();
    }
}

// Brings the field into line with the hero rows and can be called again at any time, as militaries
// already standing are not rebuilt. The king comes first, then heroes to be added, then heroes to
// be taken off.
void PlayerMilitaryManager::RefreshHeroMilitary() {
    if (!m_MilitaryInfoDic) {
        return;
    }
    LocalDBHeroManager& heroes = LocalDBHeroManager::Instance();
    constexpr std::int64_t king = BattleUtilManager::HERO_KING_KIND;
    if (!m_MilitaryInfoDic->ContainsKey(king)) {
        const DBTableHeroInfo* kingRow = heroes.GetHeroInfo(king);
        CreateInGameHero(kingRow);
        RefreshHeroSoldier(kingRow);
    }
    std::vector<DBTableHeroInfo*> rows;
    for (DBTableHeroInfo* row : heroes.GetHeroInfoList()) {
        // Leaving the king out here means the removal pass below cannot take him off, whatever UI
        // slot his row holds.
        if (row->HERO_KIND != king) {
            rows.push_back(row);
        }
    }
    for (const DBTableHeroInfo* row : rows) {
        // A hero is fielded when he has a UI slot and is not exploring: slot 2 at home gets a
        // military, slot -1 does not.
        if (!m_MilitaryInfoDic->ContainsKey(row->MILITARY_ID) && row->HERO_UI_POS_IDX >= 0 &&
            !LocalDBHeroManager::IsExplore(*row)) {
            CreateInGameHero(row);
            RefreshHeroSoldier(row);
        }
    }
    for (const DBTableHeroInfo* row : rows) {
        if (m_MilitaryInfoDic->ContainsKey(row->MILITARY_ID) && row->HERO_UI_POS_IDX < 0) {
            RemoveInGameHero(row);
        }
    }
}

// The military must already be in the map, or each soldier is turned away with an error. Nothing
// here looks for soldiers already standing, so it belongs right after the hero's creation.
void PlayerMilitaryManager::RefreshHeroSoldier(const DBTableHeroInfo* dbHeroInfo) {
    if (dbHeroInfo == nullptr) {
        return;
    }
    for (const DBTableSoldierInfo* row :
         LocalDBSoldierManager::Instance().GetDBSoldierInfoList(dbHeroInfo->MILITARY_ID)) {
        CreateInGameSoldier(row);
    }
}

// Builds one military from its saved rows; an ID without a hero row does nothing. Unlike
// RefreshHeroMilitary it does not ask whether the military is already on the field, so that is
// left to the caller.
void PlayerMilitaryManager::CreateMilitary(std::int64_t militaryID) {
    if (const DBTableHeroInfo* row = LocalDBHeroManager::Instance().GetHeroInfo(militaryID)) {
        CreateInGameHero(row);
        RefreshHeroSoldier(row);
    }
}

void PlayerMilitaryManager::CreateInGameHero(const DBTableHeroInfo* dbHeroInfo) {
    if (dbHeroInfo == nullptr || !m_MilitaryInfoDic) {
        return;
    }
    if (!m_MilitaryInfoDic->ContainsKey(dbHeroInfo->MILITARY_ID)) {
        // The map owns the military. Pointers handed out by the getters are borrowed and last
        // until RemoveInGameHero or the next Init.
        m_MilitaryInfoDic->Set(dbHeroInfo->MILITARY_ID,
                               std::make_unique<BattleMilitary_Defender>(dbHeroInfo->MILITARY_ID));
    }
    NoteChange();
    BattleMilitary_Defender* military = m_MilitaryInfoDic->Find(dbHeroInfo->MILITARY_ID)->get();
    const TableHeroData* row = TableHeroManager::Instance().GetHeroData(dbHeroInfo->HERO_KIND, dbHeroInfo->HERO_LEVEL);
    if (row == nullptr) {
        return;
    }
    const glm::vec3 start = MapManager::Instance().GetHeroStartPos(row->i64Kind);
    // The kind argument differs by rank: a hero passes the military ID here, while a soldier
    // passes the kind from its table row.
    std::unique_ptr<BattleCharUser> battleChar = CreateBattleChar(
        military, DefineManager::Instance().BASE_DEFENDER_HERO_PATH + row->strPrefabPath, start, DEFENDER_TYPE::HERO,
        dbHeroInfo->MILITARY_ID, 0.0f, row->fMoveSpeed, row->fMoveAniSpeed, military->GetCommanderKind());
    auto hero = std::make_unique<INGAME_HERO_INFO>();
    hero->HERO_UNIQUE_ID = dbHeroInfo->HERO_UNIQUE_ID;
    hero->SetMILITARY_ID(dbHeroInfo->MILITARY_ID);
    hero->SetHERO_KIND(dbHeroInfo->HERO_KIND);
    // Ownership runs in a chain from here: the record owns the character, and the military takes
    // over the record.
    hero->SetSOLDIER(std::move(battleChar));
    military->SetHero(std::move(hero), dbHeroInfo);
}

void PlayerMilitaryManager::CreateInGameSoldier(const DBTableSoldierInfo* dbSoldierInfo) {
    if (dbSoldierInfo == nullptr || !m_MilitaryInfoDic) {
        return;
    }
    auto* held = m_MilitaryInfoDic->Find(dbSoldierInfo->MILITARY_ID);
    if (held == nullptr) {
        fen::Log::Error("ERROR, Military Not Exist : " + std::to_string(dbSoldierInfo->MILITARY_ID));
        return;
    }
    BattleMilitary_Defender* military = held->get();
    const TableSoldierData* row = TableSoldierManager::Instance().GetSoldierData(dbSoldierInfo->SOL_KIND);
    if (row == nullptr) {
        return;
    }
    // The commander must be created first, because a soldier appears at his position. If he has no
    // scene object, the soldier appears at the origin instead.
    fen::GameObject* commanderObj = ObjectOf(military->GetCommanderBattleChar());
    const glm::vec3 at = commanderObj != nullptr ? commanderObj->GetTransform().Position() : glm::vec3(0.0f);
    std::unique_ptr<BattleCharUser> battleChar = CreateBattleChar(
        military, DefineManager::Instance().BASE_DEFENDER_SOLDIER_PATH + row->strPrefabPath, at, DEFENDER_TYPE::SOLDIER,
        row->i64Kind, 0.0f, row->fMoveSpeed, row->fMoveAniSpeed, military->GetCommanderKind());
    auto sol = std::make_unique<INGAME_SOL_INFO>();
    sol->SOLDIER_UNIQUE_ID = dbSoldierInfo->SOLDIER_UNIQUE_ID;
    sol->SetMILITARY_ID(dbSoldierInfo->MILITARY_ID);
    sol->SetSOL_KIND(dbSoldierInfo->SOL_KIND);
    sol->SetSOLDIER(std::move(battleChar));
    // The save row goes along with the record because a player soldier's slot and formation spot
    // are kept in the row, not in the record.
    military->AddNewSol(std::move(sol), dbSoldierInfo);
}

// Builds a hero or a soldier alike: the character first, then its layer, touch target and battle
// logic. If the template gives no object, the bare character is still returned and recorded, which
// is why the loops in this file look objects up through ObjectOf.
std::unique_ptr<BattleCharUser> PlayerMilitaryManager::CreateBattleChar(BattleMilitary_Defender* military,
                                                                        const std::string& strPrefabPath,
                                                                        glm::vec3 v3SpawnPos, DEFENDER_TYPE type,
                                                                        std::int64_t i64Kind, float /*fAttackAniSpeed*/,
                                                                        float fSpeed, float fMoveAniSpeed,
                                                                        std::int64_t i64MilitaryHeroKind) {
    const std::shared_ptr<fen::Material> material = MapManager::Instance().GetTileMilitaryMat(military->MILITARY_ID());
    // The military's tile colour becomes the character's colour; without a tile material it is
    // white.
    const glm::vec4 color = material ? material->Color() : glm::vec4(1.0f);
    auto battleChar = std::make_unique<BattleCharUser>();
    battleChar->InitChar(military, strPrefabPath, v3SpawnPos, fSpeed, color);
    fen::GameObject* obj = battleChar->OBJECT();
    if (obj == nullptr) {
        return battleChar;
    }
    obj->SetLayer(fen::Layers::NameToLayer(DefineManager::Instance().LAYER_DEFENDER));
    // The object may already carry a Pickable, and one is enough for touches to find it.
    if (obj->GetComponent<fen::Pickable>() == nullptr) {
        obj->AddComponent<fen::Pickable>();
    }
    DefenderProcessor& processor = obj->AddComponent<DefenderProcessor>();
    // The processor gets a plain pointer to the character. Moving the unique_ptr into a record
    // later does not move the character itself, so that address stays good for as long as the
    // record lives.
    processor.Init(battleChar.get(), type, i64Kind, i64MilitaryHeroKind);
    // The attack speed is read from the processor, so its Init has to go first. The
    // fAttackAniSpeed parameter is not used, and both callers pass 0.
    battleChar->GetCharInitProcessor()->RefreshAniSpeed(processor.DEFENDER_INFO()->ATTACK_SPEED, fMoveAniSpeed);
    return battleChar;
}

// Sends the starting placement through the touch handling: first the commander is selected, then
// the tile found for his position. The order counts, as the tile selection is meant for the
// commander selected just before it. Militaries without a commander object are passed over.
void PlayerMilitaryManager::InitMilitaryTile() {
    if (!m_MilitaryInfoDic) {
        return;
    }
    TouchManager& touch = TouchManager::Instance();
    for (auto& [id, military] : *m_MilitaryInfoDic) {
        fen::GameObject* commanderObj = ObjectOf(military->GetCommanderBattleChar());
        if (commanderObj == nullptr) {
            continue;
        }
        touch.OnSelectedObj(&commanderObj->GetTransform());
        if (TileBase* tile = MapManager::Instance().GetRecentTile(commanderObj->GetTransform().Position())) {
            touch.OnSelectedObj(&tile->GetTransform());
        }
    }
}

void PlayerMilitaryManager::RemoveInGameHero(const DBTableHeroInfo* heroInfo) {
    if (heroInfo == nullptr || !m_MilitaryInfoDic) {
        return;
    }
    auto* held = m_MilitaryInfoDic->Find(heroInfo->MILITARY_ID);
    if (held == nullptr) {
        return;
    }
    NoteChange();
    (*held)->Clear();
    // Clear has to come before this, since Remove destroys the military. It also ends the life of
    // what held points to, so nothing may use held afterwards.
    m_MilitaryInfoDic->Remove(heroInfo->MILITARY_ID);
}

// Stores the position of the owned tile, not where the commander happens to be walking. A military
// without a tile adds nothing.
void PlayerMilitaryManager::CacheMilitaryPos() {
    if (!m_MilitaryInfoDic) {
        return;
    }
    for (auto& [id, military] : *m_MilitaryInfoDic) {
        if (TileBase* tile = military->OWN_TILE()) {
            MapManager::Instance().AddPlayerPosCache(military->MILITARY_ID(), tile->GetTransform().Position());
        }
    }
}

void PlayerMilitaryManager::OnStageEnd() {
    if (!m_MilitaryInfoDic) {
        return;
    }
    for (auto& [id, military] : *m_MilitaryInfoDic) {
        military->OnStageEnd();
    }
}

// Every check that needs no save access comes before the action is opened. On success the row is
// inserted, settled, shown on the field and committed, and the answer is that of the commit.
bool PlayerMilitaryManager::AddNewSoldier(std::int64_t i64MilitaryID, int iMilitaryPosIdx, std::int64_t i64SolKind,
                                          int i32SolBattlePos) {
    if (TableSoldierManager::Instance().GetSoldierData(i64SolKind) == nullptr) {
        return false;
    }
    if (BattleMilitary_Defender* military = GetMilitaryByMilitaryID(i64MilitaryID);
        military != nullptr && military->IsSoldierFull()) {
        fen::Log::Error("ERROR, Military Soldier is Full : " + std::to_string(i64MilitaryID));
        return false;
    }
    // A slot or spot of -1 is what the searches give when none is free; such a soldier has no place to stand.
    if (iMilitaryPosIdx < 0 || i32SolBattlePos < 0) {
        return false;
    }
    SaveAction action("a soldier's hire");
    const DBTableSoldierInfo* row = LocalDBSoldierManager::Instance().InsertSoldierInfo(
        i64MilitaryID, i64SolKind, iMilitaryPosIdx, i32SolBattlePos);
    // The soldier stands only once the save holds it, with whatever else the action paid for it.
    if (row == nullptr || !SaveAction::Settle()) {
        return false;
    }
    CreateInGameSoldier(row);
    return action.Commit();
}

// RemoveSol hands the record back, and the scene object has to be destroyed explicitly because
// dropping the record does not do it. The record dies at the end of the block, so solInfo must not
// be used after a successful removal.
void PlayerMilitaryManager::DestroySol(BattleMilitary_Defender& military, INGAME_SOL_INFO* solInfo) {
    if (std::unique_ptr<INGAME_SOL_INFO> removed = military.RemoveSol(solInfo)) {
        if (BattleCharUser* battleChar = removed->SOLDIER()) {
            battleChar->DestroyObj();
        }
    }
}

bool PlayerMilitaryManager::RemoveSol(std::int64_t i64MilitaryID, INGAME_SOL_INFO* solInfo) {
    BattleMilitary_Defender* military = GetMilitaryByMilitaryID(i64MilitaryID);
    if (military == nullptr) {
        fen::Log::Error("ERROR, RemoveLastSol() not exist : " + std::to_string(i64MilitaryID));
        return false;
    }
    if (solInfo == nullptr) {
        return false;
    }
    // The row first: a soldier the save still holds stays on the field and in the grid.
    SaveAction action("a soldier's dismissal");
    // The save key is read here while solInfo is still alive; DestroySol below frees the record.
    // Settle runs only when the row was really removed.
    if (!LocalDBSoldierManager::Instance().RemoveSoldier(solInfo->SOLDIER_UNIQUE_ID) || !SaveAction::Settle()) {
        return false;
    }
    DestroySol(*military, solInfo);
    return action.Commit();
}

// Swaps a soldier for one of another kind in the same place: a soldier in slot 3 on spot 7 is
// followed by one in slot 3 on spot 7. Both the new kind and the old row are checked before
// anything is changed.
bool PlayerMilitaryManager::ReplaceSol(INGAME_SOL_INFO* solInfo, std::int64_t i64SolKind) {
    if (solInfo == nullptr) {
        return false;
    }
    BattleMilitary_Defender* military = GetMilitaryByMilitaryID(solInfo->MILITARY_ID());
    LocalDBSoldierManager& soldiers = LocalDBSoldierManager::Instance();
    const DBTableSoldierInfo* old = soldiers.GetDBSoldierInfo(solInfo->SOLDIER_UNIQUE_ID);
    if (military == nullptr || old == nullptr ||
        TableSoldierManager::Instance().GetSoldierData(i64SolKind) == nullptr) {
        return false;
    }
    // Copied out now because old points at the row that RemoveSoldier is about to delete.
    const std::int64_t militaryId = old->MILITARY_ID;
    const int slot = old->MILITARY_POS_IDX;
    const int spot = old->MILITARY_BATTLE_POS_IDX;
    // Both rows in one commit, with what the action paid, before the field changes.
    SaveAction action("a soldier's upgrade");
    if (!soldiers.RemoveSoldier(solInfo->SOLDIER_UNIQUE_ID)) {
        return false;
    }
    const DBTableSoldierInfo* row = soldiers.InsertSoldierInfo(militaryId, i64SolKind, slot, spot);
    if (row == nullptr || !SaveAction::Settle()) {
        return false;
    }
    // The old soldier leaves before the new one is created, since both claim the same slot and
    // spot. From here on only row is used, as solInfo is gone.
    DestroySol(*military, solInfo);
    CreateInGameSoldier(row);
    return action.Commit();
}

// Has every member's processor refresh itself, commander and soldiers alike, for militaries whose
// hero has a row and is not exploring. Members without an object or a processor are skipped.
void PlayerMilitaryManager::RefreshMilitarySolInfo() {
    if (!m_MilitaryInfoDic) {
        return;
    }
    for (auto& [id, military] : *m_MilitaryInfoDic) {
        const DBTableHeroInfo* hero = LocalDBHeroManager::Instance().GetHeroInfo(military->MILITARY_ID());
        if (hero == nullptr || LocalDBHeroManager::IsExplore(*hero)) {
            continue;
        }
        for (BattleCharUser* member : military->GetMilitaryObjList()) {
            if (fen::GameObject* obj = ObjectOf(member)) {
                if (DefenderProcessor* processor = obj->GetComponent<DefenderProcessor>()) {
                    processor->Refresh();
                }
            }
        }
    }
}

// Makes the touched military the selected one and moves the camera to it. Its flag is set before
// the others are deselected, so for a moment two militaries can count as selected.
void PlayerMilitaryManager::OnTouchSelected(BattleMilitary_Defender* touchedMilitary) {
    if (touchedMilitary == nullptr || !m_MilitaryInfoDic) {
        return;
    }
    if (touchedMilitary->GetCommanderKind() == DefineManager::Instance().KING_SOL_KIND) {
        UIManager::Instance().Close(UI_POPUP::UI_ARROW, true);
    }
    touchedMilitary->SetIS_SELECTED(true);
    OnMoveCamTargetMilitary(touchedMilitary);
    for (auto& [id, military] : *m_MilitaryInfoDic) {
        if (military->MILITARY_ID() == touchedMilitary->MILITARY_ID() || !military->IS_SELECTED()) {
            continue;
        }
        if (fen::GameObject* commanderObj = ObjectOf(military->GetCommanderBattleChar())) {
            // The others are deselected through the touch manager by their commander's transform,
            // the same kind of handle that selection uses, rather than by setting their flag here.
            TouchManager::Instance().OnDeSelectedObj(&commanderObj->GetTransform());
        }
    }
}

void PlayerMilitaryManager::OnMoveCamTargetMilitary(BattleMilitary_Defender* touchedMilitary) {
    if (touchedMilitary == nullptr) {
        return;
    }
    fen::Camera* camera = fen::Camera::Main();
    fen::GameObject* commanderObj = ObjectOf(touchedMilitary->GetCommanderBattleChar());
    if (camera == nullptr || commanderObj == nullptr) {
        return;
    }
    const fen::Transform& cameraTransform = camera->GetGameObject().GetTransform();
    const glm::vec3 c = cameraTransform.Position();
    const glm::vec3 f = cameraTransform.Forward();
    const glm::vec3 p = commanderObj->GetTransform().Position();
    // A level camera never crosses the commander's height: there is no such point.
    if (std::abs(f.y) < 1e-5f) {
        return;
    }
    // Slides the camera at its own height until its centre ray meets the commander. For a camera
    // at height 10 looking along (0, -0.8, 0.6) and a commander at (4, 0, 6), the factor is 10 /
    // 0.8 = 12.5 and the target is (4, 10, -1.5); going 12.5 along the ray from there ends on the
    // commander.
    const glm::vec3 target = p - f * ((c.y - p.y) / std::abs(f.y));
    CameraMoveTarget* mover = camera->GetGameObject().GetComponent<CameraMoveTarget>();
    // The mover is added on first use and then kept, so later calls redirect the same component.
    if (mover == nullptr) {
        mover = &camera->GetGameObject().AddComponent<CameraMoveTarget>();
    }
    mover->OnMoveTarget(target);
}

bool PlayerMilitaryManager::IsSelectedMilitaryExist() const {
    return GetSelectedMilitary() != nullptr;
}

// Gives the first selected military in map order, or null when none is.
BattleMilitary_Defender* PlayerMilitaryManager::GetSelectedMilitary() const {
    if (!m_MilitaryInfoDic) {
        return nullptr;
    }
    for (const auto& [id, military] : *m_MilitaryInfoDic) {
        if (military->IS_SELECTED()) {
            return military.get();
        }
    }
    return nullptr;
}

BattleMilitary_Defender* PlayerMilitaryManager::GetMilitaryByMilitaryID(std::int64_t militaryID) const {
    if (!m_MilitaryInfoDic) {
        return nullptr;
    }
    const auto* held = m_MilitaryInfoDic->Find(militaryID);
    return held != nullptr ? held->get() : nullptr;
}

// Null has two causes: no hero holds the UI slot, or the hero has a row but no military on the
// field.
BattleMilitary_Defender* PlayerMilitaryManager::GetMilitaryByUIPos(int iUIPosIdx) const {
    const DBTableHeroInfo* hero = LocalDBHeroManager::Instance().GetHeroInfoByUIPosIdx(iUIPosIdx);
    return hero != nullptr ? GetMilitaryByMilitaryID(hero->MILITARY_ID) : nullptr;
}

// Collects the living defenders of all militaries, in map order and then member order. The result
// holds borrowed objects, so it should be used at once and not kept over frames.
std::vector<fen::GameObject*> PlayerMilitaryManager::GetDefenderListWithInRange(glm::vec3 v3AttackerPos,
                                                                                float fRange) const {
    std::vector<fen::GameObject*> out;
    if (!m_MilitaryInfoDic) {
        return out;
    }
    for (const auto& [id, military] : *m_MilitaryInfoDic) {
        for (BattleCharUser* member : military->GetMilitaryObjList()) {
            fen::GameObject* obj = ObjectOf(member);
            // Dead members can still be in the list while they play their death animation, so that
            // animation is what rules them out.
            if (obj == nullptr || member->GetAniProcessor()->GetCurrentBaseAni() == CHAR_BASE_ANI::DIE) {
                continue;
            }
            // The distance includes height and the limit itself counts: from the origin, a
            // defender at (3, 0, 4) is 5 away and is found with range 5.
            if (glm::distance(obj->GetTransform().Position(), v3AttackerPos) <= fRange) {
                out.push_back(obj);
            }
        }
    }
    return out;
}

fen::GameObject* PlayerMilitaryManager::GetNearDefenderWithInRange(glm::vec3 v3AttackerPos, float fRange) const {
    fen::GameObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (fen::GameObject* obj : GetDefenderListWithInRange(v3AttackerPos, fRange)) {
        const float distance = glm::distance(obj->GetTransform().Position(), v3AttackerPos);
        // On a tie the later one in the list wins: distances 4, 2, 2 give the third. Starting from
        // the largest float lets the first candidate in.
        if (distance <= bestDistance) {
            bestDistance = distance;
            best = obj;
        }
    }
    return best;
}

fen::GameObject* PlayerMilitaryManager::GetAttackPossibleRandomWithInRange(glm::vec3 v3AttackerPos,
                                                                           float fRange) const {
    const std::vector<fen::GameObject*> list = GetDefenderListWithInRange(v3AttackerPos, fRange);
    if (list.empty()) {
        return nullptr;
    }
    // An empty list has no valid index, hence the return above. The size is passed as the upper
    // end and the indexing relies on that end being exclusive: with 3 defenders found, the draw
    // must be 0, 1 or 2.
    return list[static_cast<std::size_t>(fen::Random::Default().Range(0, static_cast<int>(list.size())))];
}
