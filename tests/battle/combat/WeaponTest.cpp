// The units' weapons: which checkers each sort's weapon gets, the shown weapon under a holder and its fallbacks, and
// the body points projectiles aim at.

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "battle/combat/CombatFixture.h"
#include "battle/combat/DefenderArrowAttackChecker.h"
#include "battle/combat/DefenderMagicAttackChecker.h"
#include "battle/combat/DefenderWeaponAttackChecker.h"
#include "battle/combat/EnemyArrowAttackChecker.h"
#include "battle/combat/EnemyWeaponAttackChecker.h"
#include "battle/units/CharacterPaths.h"
#include "battle/waves/BattleUtilManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/TouchPicking.h"

namespace {

using combat_test::CombatField;

// Makes the objects of the path below the root, each segment once; gives the last.
fen::GameObject& Chain(CombatField& f, fen::GameObject& root, std::string_view path) {
    // Walks down one name at a time. For "a/b" the first round takes 0 to 1, the second 2 to 3,
    // and start = 4 then ends the loop. An empty path still runs one round with an empty name, so
    // pass a real path.
    fen::Transform* at = &root.GetTransform();
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string name(path.substr(start, end - start));
        // Existing children are reused, so two paths with a common beginning share those objects
        // instead of making twins that a later lookup could confuse.
        fen::Transform* next = at->Find(name);
        if (next == nullptr) {
            fen::GameObject& made = f.field.GetEngine().CreateObject(name);
            made.GetTransform().SetParent(at, false);
            next = &made.GetTransform();
        }
        at = next;
        start = end + 1;
    }
    return at->GetGameObject();
}

// A child of the holder, shown or hidden by itself.
fen::GameObject& Child(CombatField& f, fen::GameObject& holder, const char* name, bool bActive) {
    // New children go under the holder in call order, which lets a test put a hidden one ahead of
    // the shown one.
    fen::GameObject& child = f.field.GetEngine().CreateObject(name);
    child.GetTransform().SetParent(&holder.GetTransform(), false);
    child.SetActive(bActive);
    return child;
}

// The whole set is compared at once, so a checker too many fails just like a missing one. A
// default value means "none at all".
struct Checkers {
    bool arrow = false;
    bool melee = false;
    bool magic = false;
    bool pickable = false;
    bool operator==(const Checkers&) const = default;
};

// The values must keep the order of the struct's fields. Only the object itself is asked, not its
// children, so a checker that landed one level off shows up.
Checkers PlayerCheckersOn(fen::GameObject& obj) {
    return {obj.GetComponent<DefenderArrowAttackChecker>() != nullptr,
            obj.GetComponent<DefenderWeaponAttackChecker>() != nullptr,
            obj.GetComponent<DefenderMagicAttackChecker>() != nullptr, obj.GetComponent<fen::Pickable>() != nullptr};
}

// Lets a failed comparison print the four flags by name.
std::ostream& operator<<(std::ostream& out, const Checkers& c) {
    return out << "arrow " << c.arrow << ", melee " << c.melee << ", magic " << c.magic << ", pickable " << c.pickable;
}

// Each case asks for the weapon first and then fits it out, so a failure tells a wrong choice of
// object from wrong checkers on the right one.
TEST(Weapons, EachPlayerSortsWeaponGetsItsCheckers) {
    struct Case {
        const char* what;
        DEFENDER_SORT sort;
        // The holder's children: a hidden one first, then (when shown) the shown one.
        bool shownChild;
        // Where the checkers land: the shown child, else the holder itself.
        Checkers onWeapon;
    };
    // The four flags are arrow, melee, magic and pickable. Player bowmen get the melee checker as
    // well as the arrow one, and each weapon here can be picked.
    const std::vector<Case> cases = {
        {"a crossbow shoots and strikes", DEFENDER_SORT::CROSSBOW, true, {true, true, false, true}},
        {"an archer likewise", DEFENDER_SORT::ARCHER, true, {true, true, false, true}},
        {"the mage hero casts and never strikes", DEFENDER_SORT::HERO_GOLLUMAN, true, {false, false, true, true}},
        {"infantry strikes", DEFENDER_SORT::INFANTRY, true, {false, true, false, true}},
        {"no shown child: the holder is the weapon", DEFENDER_SORT::INFANTRY, false, {false, true, false, true}},
    };
    BattleUtilManager& util = BattleUtilManager::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CombatField f;
        BattleCharUser& unit = f.Defender(glm::vec3(0.0f), c.sort);
        fen::GameObject& root = *unit.OBJECT();
        fen::GameObject& holder = Chain(f, root, fen::characterpaths::WeaponHolder(c.sort));
        // The hidden child comes first, so code that simply took the holder's first child would
        // choose the wrong object.
        fen::GameObject& hidden = Child(f, holder, "Spare", false);
        fen::GameObject* shown = c.shownChild ? &Child(f, holder, "Shown", true) : nullptr;
        fen::GameObject& weapon = shown != nullptr ? *shown : holder;
        EXPECT_EQ(util.GetWeapon(&root, c.sort), &weapon);

        util.InitWeapon(&root, c.sort);
        EXPECT_EQ(PlayerCheckersOn(weapon), c.onWeapon);
        EXPECT_EQ(PlayerCheckersOn(hidden), Checkers{});
        // Without a shown child the holder is itself the weapon and rightly carries checkers, so
        // it must be bare only in the other cases.
        if (shown != nullptr) {
            EXPECT_EQ(PlayerCheckersOn(holder), Checkers{});
        }
    }
}

// Finding no weapon is a normal result: the lookup gives null and InitWeapon must then return
// without adding anything.
TEST(Weapons, SortsWithoutAWeaponOrAHolderGetNothing) {
    BattleUtilManager& util = BattleUtilManager::Instance();
    CombatField f;
    // The staff carries no weapon, even on a model that has a right-hand holder.
    BattleCharUser& staff = f.Defender(glm::vec3(0.0f), DEFENDER_SORT::STAFF);
    // The hand and the shown sword would do for another sort, so it is the sort alone that rules
    // the weapon out.
    fen::GameObject& hand = Chain(f, *staff.OBJECT(), fen::characterpaths::kDefenderRightHand);
    fen::GameObject& sword = Child(f, hand, "Sword", true);
    EXPECT_EQ(util.GetWeaponChildPath(DEFENDER_SORT::STAFF), "");
    EXPECT_EQ(util.GetWeapon(staff.OBJECT(), DEFENDER_SORT::STAFF), nullptr);
    util.InitWeapon(staff.OBJECT(), DEFENDER_SORT::STAFF);
    EXPECT_EQ(PlayerCheckersOn(hand), Checkers{});
    EXPECT_EQ(PlayerCheckersOn(sword), Checkers{});
    // A model without the holder, and no model at all.
    BattleCharUser& bare = f.Defender(glm::vec3(5.0f, 0.0f, 0.0f), DEFENDER_SORT::INFANTRY);
    EXPECT_EQ(util.GetWeapon(bare.OBJECT(), DEFENDER_SORT::INFANTRY), nullptr);
    util.InitWeapon(bare.OBJECT(), DEFENDER_SORT::INFANTRY);
    // Searches the unit's children too, so a checker put on some other part of the model would
    // also be found.
    EXPECT_EQ(bare.OBJECT()->GetComponentsInChildren<DefenderWeaponAttackChecker>().size(), 0u);
    EXPECT_EQ(util.GetWeapon(nullptr, DEFENDER_SORT::INFANTRY), nullptr);
}

// Differs from the player side in the fallback: with only a hidden child the lookup gives null,
// and the holder is not used as the weapon.
TEST(Weapons, EnemyWeaponsShootOrStrikeAndAHolderWithoutAShownChildIsNone) {
    struct Case {
        const char* what;
        ENEMY_SORT sort;
        bool shownChild;
        bool arrow;
        bool melee;
    };
    // Enemy shooters get the arrow checker alone, where a player's archer also strikes.
    const std::vector<Case> cases = {
        {"an archer shoots", ENEMY_SORT::ARCHER, true, true, false},
        {"the catapult throws", ENEMY_SORT::CATAPULTA, true, true, false},
        {"infantry strikes", ENEMY_SORT::INFANTRY, true, false, true},
        {"no shown child: no weapon", ENEMY_SORT::INFANTRY, false, false, false},
    };
    BattleUtilManager& util = BattleUtilManager::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CombatField f;
        BattleCharUser& unit = f.Enemy(glm::vec3(0.0f), c.sort);
        fen::GameObject& holder = Chain(f, *unit.OBJECT(), fen::characterpaths::WeaponHolder(c.sort));
        Child(f, holder, "Spare", false);
        fen::GameObject* shown = c.shownChild ? &Child(f, holder, "Shown", true) : nullptr;
        // Compared as pointers, so the case without a shown child expects null here.
        EXPECT_EQ(util.GetWeapon(unit.OBJECT(), c.sort), shown);
        util.InitWeapon(unit.OBJECT(), c.sort);
        const auto arrows = unit.OBJECT()->GetComponentsInChildren<EnemyArrowAttackChecker>();
        const auto melees = unit.OBJECT()->GetComponentsInChildren<EnemyWeaponAttackChecker>();
        // The count over the unit rules out doubles, and the checks on the shown child then prove
        // that the one found sits in the right place.
        EXPECT_EQ(arrows.size(), c.arrow ? 1u : 0u);
        EXPECT_EQ(melees.size(), c.melee ? 1u : 0u);
        if (shown != nullptr) {
            EXPECT_EQ(shown->GetComponent<EnemyArrowAttackChecker>() != nullptr, c.arrow);
            EXPECT_EQ(shown->GetComponent<EnemyWeaponAttackChecker>() != nullptr, c.melee);
        }
        EXPECT_EQ(holder.GetComponent<fen::Pickable>(), nullptr) << "enemy weapons are not picked";
    }
}

// Each unit is asked before its bone is made and again after, so the fallback and the bone are
// both seen on the same model.
TEST(Weapons, BodiesFallBackToTheRootWithoutTheirBone) {
    BattleUtilManager& util = BattleUtilManager::Instance();
    CombatField f;
    // Enemies: the pelvis, else the root.
    BattleCharUser& enemy = f.Enemy(glm::vec3(0.0f), ENEMY_SORT::INFANTRY);
    EXPECT_EQ(util.GetEnemyBody(enemy.OBJECT()), &enemy.OBJECT()->GetTransform());
    fen::GameObject& enemyPelvis = Chain(f, *enemy.OBJECT(), fen::characterpaths::kPelvis);
    EXPECT_EQ(util.GetEnemyBody(enemy.OBJECT()), &enemyPelvis.GetTransform());
    EXPECT_EQ(util.GetEnemyBody(nullptr), nullptr);

    // Foot soldiers: the pelvis; riders: the mount's hip, not the pelvis; either else the root.
    BattleCharUser& foot = f.Defender(glm::vec3(3.0f, 0.0f, 0.0f), DEFENDER_SORT::INFANTRY);
    EXPECT_EQ(util.GetDefenderBody(foot.OBJECT()), &foot.OBJECT()->GetTransform());
    fen::GameObject& footPelvis = Chain(f, *foot.OBJECT(), fen::characterpaths::kPelvis);
    // The foot soldier gets the mount's hip as well, to show that the choice goes by sort and not
    // by which bones the model has.
    Chain(f, *foot.OBJECT(), fen::characterpaths::kCavalryHip);
    EXPECT_EQ(util.GetDefenderBody(foot.OBJECT()), &footPelvis.GetTransform());

    BattleCharUser& rider = f.Defender(glm::vec3(6.0f, 0.0f, 0.0f), DEFENDER_SORT::CAVALRY);
    // A rider with only a pelvis is aimed at by its root: the pelvis is no second choice for a
    // missing hip.
    Chain(f, *rider.OBJECT(), fen::characterpaths::kPelvis);
    EXPECT_EQ(util.GetDefenderBody(rider.OBJECT()), &rider.OBJECT()->GetTransform());
    fen::GameObject& hip = Chain(f, *rider.OBJECT(), fen::characterpaths::kCavalryHip);
    EXPECT_EQ(util.GetDefenderBody(rider.OBJECT()), &hip.GetTransform());

    // An object that is no player unit is aimed at itself.
    fen::GameObject& post = f.field.GetEngine().CreateObject("Post");
    // The pelvis is there to be ignored: without a player unit's component on the object, no bone
    // is looked up.
    Chain(f, post, fen::characterpaths::kPelvis);
    EXPECT_EQ(util.GetDefenderBody(&post), &post.GetTransform());
    // A missing target gives null, so callers must be ready for no aim point.
    EXPECT_EQ(util.GetDefenderBody(nullptr), nullptr);
}

}  // namespace
