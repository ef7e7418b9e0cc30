// BattleUtilManager: the weapons of the units, the checkers placed on them and the body points projectiles aim at.

#include "battle/ai/DefenderProcessor.h"
#include "battle/combat/DefenderArrowAttackChecker.h"
#include "battle/combat/DefenderMagicAttackChecker.h"
#include "battle/combat/DefenderWeaponAttackChecker.h"
#include "battle/combat/EnemyArrowAttackChecker.h"
#include "battle/combat/EnemyWeaponAttackChecker.h"
#include "battle/units/CharacterPaths.h"
#include "battle/waves/BattleUtilManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/TouchPicking.h"

namespace {

// The holder's first child that is active by itself, or null.
fen::GameObject* ShownChild(fen::Transform& holder) {
    // Reads the child's own flag, not whether its parents are active, so a weapon can be found on
    // a unit that is switched off as a whole. With several children on, the lowest index wins:
    // off, on, on gives index 1.
    for (std::size_t i = 0; i < holder.ChildCount(); ++i) {
        fen::GameObject& child = holder.GetChild(i)->GetGameObject();
        if (child.ActiveSelf()) {
            return &child;
        }
    }
    return nullptr;
}

// A null root, an empty path and a missing bone come back as the same null, so the weapon and body
// lookups need a single check.
fen::Transform* Bone(fen::GameObject* gRoot, const std::string& path) {
    if (gRoot == nullptr || path.empty()) {
        return nullptr;
    }
    return gRoot->GetTransform().Find(path);
}

}  // namespace

std::string BattleUtilManager::GetWeaponChildPath(DEFENDER_SORT sort) const {
    return std::string(fen::characterpaths::WeaponHolder(sort));
}

std::string BattleUtilManager::GetWeaponChildPath(ENEMY_SORT sort) const {
    return std::string(fen::characterpaths::WeaponHolder(sort));
}

// Falls back to the holder itself when none of its children is shown, so a defender with a holder
// still has an object to carry its checkers. Null is left for a missing root or holder.
fen::GameObject* BattleUtilManager::GetWeapon(fen::GameObject* gRoot, DEFENDER_SORT sort) const {
    fen::Transform* holder = Bone(gRoot, GetWeaponChildPath(sort));
    if (holder == nullptr) {
        return nullptr;
    }
    fen::GameObject* shown = ShownChild(*holder);
    return shown != nullptr ? shown : &holder->GetGameObject();
}

// Unlike the defender overload, a holder without a shown child gives null here, and InitWeapon
// then adds no checker to that enemy.
fen::GameObject* BattleUtilManager::GetWeapon(fen::GameObject* gRoot, ENEMY_SORT sort) const {
    fen::Transform* holder = Bone(gRoot, GetWeaponChildPath(sort));
    return holder != nullptr ? ShownChild(*holder) : nullptr;
}

bool BattleUtilManager::IsArrowDefender(DEFENDER_SORT eDEFENDER_SORT) {
    switch (eDEFENDER_SORT) {
        case DEFENDER_SORT::ARCHER:
        case DEFENDER_SORT::CROSSBOW:
        case DEFENDER_SORT::HERO_GAICHYEO:
        case DEFENDER_SORT::HERO_KEULLEMO:
        case DEFENDER_SORT::HERO_YOMI:
            return true;
        default:
            return false;
    }
}

// The arrow test and the magic test are independent: ARCHER gets the arrow checker and the weapon
// checker, while HERO_GOLLUMAN, which is not an arrow sort, gets the magic checker alone. The
// checkers sit on the weapon object but are initialised with the unit's root.
void BattleUtilManager::InitWeapon(fen::GameObject* gRoot, DEFENDER_SORT defenderSort) {
    fen::GameObject* weapon = GetWeapon(gRoot, defenderSort);
    if (weapon == nullptr) {
        return;
    }
    if (IsArrowDefender(defenderSort)) {
        weapon->AddComponent<DefenderArrowAttackChecker>().Init(gRoot);
    }
    if (defenderSort == DEFENDER_SORT::HERO_GOLLUMAN) {
        weapon->AddComponent<DefenderMagicAttackChecker>().Init(gRoot);
    } else {
        if (DefenderWeaponAttackChecker* old = weapon->GetComponent<DefenderWeaponAttackChecker>()) {
            // Inert until its removal at the frame's end, so the unit never strikes twice.
            old->Init(nullptr);
            weapon->GetEngine().Destroy(old);
            fen::Log::Error("ERROR, DefenderWeaponAttackChecker Exist");
        }
        weapon->AddComponent<DefenderWeaponAttackChecker>().Init(gRoot);
    }
    // Guarded so that a weapon that already has a Pickable does not get a second one.
    if (weapon->GetComponent<fen::Pickable>() == nullptr) {
        weapon->AddComponent<fen::Pickable>();
    }
}

void BattleUtilManager::InitWeapon(fen::GameObject* gRoot, ENEMY_SORT sort) {
    fen::GameObject* weapon = GetWeapon(gRoot, sort);
    if (weapon == nullptr) {
        return;
    }
    // The two enemy checkers exclude each other: ARCHER and CATAPULTA get the arrow one, the other
    // sorts the weapon one.
    if (sort == ENEMY_SORT::ARCHER || sort == ENEMY_SORT::CATAPULTA) {
        weapon->AddComponent<EnemyArrowAttackChecker>().Init(gRoot);
    } else {
        weapon->AddComponent<EnemyWeaponAttackChecker>().Init(gRoot);
    }
}

fen::Transform* BattleUtilManager::GetEnemyBody(fen::GameObject* gRoot) const {
    if (gRoot == nullptr) {
        return nullptr;
    }
    fen::Transform* pelvis = Bone(gRoot, std::string(fen::characterpaths::kPelvis));
    // A model without the pelvis bone is aimed at by its root, so null means only that gRoot was
    // null.
    return pelvis != nullptr ? pelvis : &gRoot->GetTransform();
}

fen::Transform* BattleUtilManager::GetDefenderBody(fen::GameObject* gRoot) const {
    if (gRoot == nullptr) {
        return nullptr;
    }
    const DefenderProcessor* processor = gRoot->GetComponent<DefenderProcessor>();
    if (processor == nullptr) {
        return &gRoot->GetTransform();
    }
    const BATTLE_DEFENDER_INFO* info = processor->DEFENDER_INFO();
    // A processor without info counts as unmounted, so the pelvis is tried; the cavalry hip is
    // used only for a mounted sort.
    const bool bMounted = info != nullptr && fen::characterpaths::IsMounted(info->SORT);
    fen::Transform* bone =
        Bone(gRoot, std::string(bMounted ? fen::characterpaths::kCavalryHip : fen::characterpaths::kPelvis));
    // A model without the bone is aimed at where the unit stands.
    return bone != nullptr ? bone : &gRoot->GetTransform();
}
