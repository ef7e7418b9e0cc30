/*
 * Pins the enum lists and the start values that other code and data rely on. The enum tests go
 * through the templates EnumFromName, EnumName, EnumMembers and EnumIsDefined, comparing names,
 * numbers and list sizes with fixed expectations, so inserting a member in the middle of a list
 * shows up as shifted values. The last helper changes each name slightly and expects the lookup to
 * refuse it. DefineManager is checked right after a reset, because its state fields are shared by
 * the process.
 */
#include "gamedata/Define/DefineManager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(EnumTest, NamesConvertExactlyAndValuesMatchTheLists) {
    EXPECT_EQ(EnumFromName<HERO_TYPE>("HERO"), HERO_TYPE::HERO);
    EXPECT_EQ(EnumFromName<HERO_TYPE>("hero"), std::nullopt);
    // The lower-case l belongs to the member's name, so the spelling with a capital L must not be
    // found.
    EXPECT_EQ(EnumFromName<DEFENDER_SORT>("HERO_lAITO"), DEFENDER_SORT::HERO_lAITO);
    EXPECT_EQ(EnumFromName<DEFENDER_SORT>("HERO_LAITO"), std::nullopt);
    EXPECT_EQ(EnumFromName<BUFF_SORT>(" KING_HERO_PLUS"), std::nullopt);
    EXPECT_EQ(EnumName(SOUND_EFFECT_SORT::BLOCK_SEPAR), "BLOCK_SEPAR");
    // 100 is not a defined value, and its name comes back empty instead of failing.
    EXPECT_EQ(EnumName(static_cast<BUFF_SORT>(100)), "");

    struct Telling {
        int actual;
        int expected;
    };
    const Telling values[] = {
        {static_cast<int>(SOUND_EFFECT_SORT::ATTACK_INFANTRY), 7},
        {static_cast<int>(SOUND_EFFECT_SORT::ATTACKED_INFANTRY), 11},
        {static_cast<int>(SOUND_EFFECT_SORT::BLOCK_INFANTRY), 15},
        {static_cast<int>(SOUND_EFFECT_SORT::WALK_CAVALRY), 19},
        {static_cast<int>(SOUND_EFFECT_SORT::UI_OPEN), 21},
        {static_cast<int>(SOUND_EFFECT_SORT::UI_STAGE_START), 34},
        {static_cast<int>(SOUND_EFFECT_SORT::UI_STAGE_SPAWN_SHIP), 36},
        {static_cast<int>(SOUND_EFFECT_SORT::UI_MOVE_TILE_TOUCH), 51},
        {static_cast<int>(BUFF_SORT::KING_HERO_PLUS), 9},
        {static_cast<int>(BUFF_SORT::KING_SOLDIER_PLUS), 10},
        {static_cast<int>(BUFF_SORT::HERO_SOLDIER_PLUS), 26},
        {static_cast<int>(BUFF_SORT::BUILDING_HP_PLUS_VALUE), 71},
        {static_cast<int>(BUFF_SORT::SUBIDAEJANG_SOLDIER_HP_PLUS_PERCENT), 200},
        {static_cast<int>(BUFF_SORT::GOLLUMAN_ATTACK_PLUS_VALUE), 210},
        {static_cast<int>(SCENARIO_TUTORIAL_SORT::COMMENT_BATTLE_START), 38},
        {static_cast<int>(SCENARIO_TUTORIAL_SORT::COMMENT_RELIC_EXPLORE_END_1), 40},
        {static_cast<int>(SCENARIO_TUTORIAL_SORT::SHOW_ARROW_TUTORIAL_1), 43},
        {static_cast<int>(SCENARIO_TUTORIAL_SORT::MAX), 44},
        {static_cast<int>(UI_POPUP::UI_ADVERTISE_STOP_MSG_BOX), 29},
        {static_cast<int>(DEFENDER_SORT::HERO_GOLLUMAN), 23},
    };
    for (const auto& v : values) {
        EXPECT_EQ(v.actual, v.expected);
    }
    EXPECT_EQ(EnumMembers<SOUND_EFFECT_SORT>().size(), 52u);
    EXPECT_EQ(EnumMembers<BUFF_SORT>().size(), 83u);
    EXPECT_EQ(EnumMembers<SCENARIO_TUTORIAL_SORT>().size(), 45u);
    EXPECT_EQ(EnumMembers<UI_POPUP>().size(), 30u);
    // The list has gaps: 71 is defined and the next checks show 72 and 199 are not, although 200
    // is. A test for a value between the smallest and largest would therefore be wrong.
    EXPECT_FALSE(EnumIsDefined<BUFF_SORT>(72));
    EXPECT_FALSE(EnumIsDefined<BUFF_SORT>(199));
}

TEST(EnumTest, MemberNamesAndValuesAreUnique) {
    // insert reports false in second when the element was already there, so a repeated name or
    // number fails with the enum and the repeated item in the message.
    auto check = [](auto members, const char* enumName) {
        std::set<std::string_view> names;
        std::set<int> values;
        for (const auto& m : members) {
            EXPECT_TRUE(names.insert(m.name).second) << enumName << " " << m.name;
            EXPECT_TRUE(values.insert(m.value).second) << enumName << " " << m.value;
        }
    };
    check(EnumMembers<SOUND_EFFECT_SORT>(), "SOUND_EFFECT_SORT");
    check(EnumMembers<BUFF_SORT>(), "BUFF_SORT");
    check(EnumMembers<SCENARIO_TUTORIAL_SORT>(), "SCENARIO_TUTORIAL_SORT");
    check(EnumMembers<DEFENDER_SORT>(), "DEFENDER_SORT");
}

TEST(DefineManagerTest, ConstantsAndStartState) {
    fen::ProcessState::ResetAll();
    DefineManager& define = DefineManager::Instance();
    EXPECT_EQ(define.IN_GAME_STATE, IN_GAME_STATE::NONE);
    EXPECT_EQ(define.IN_GAME_SUB_STATE, IN_GAME_SUB_STATE::PLAY);
    EXPECT_EQ(define.LOGO_NAME, "LOGO");
    EXPECT_EQ(define.MILITARY_SOLDIER_MAX, 12);
    EXPECT_EQ(define.MILITARY_HERO_MAX, 8);
    EXPECT_EQ(define.CAM_GAME_START_ROT, glm::vec3(40.0f, -145.0f, 0.0f));
    EXPECT_EQ(define.LOCAL_DB_OBJ_NAME, "DBManager");
}

// Names are found by hash from their ends and length, so every member of the long lists must come back by its own
// name, and a name that differs only inside, at an end or in length must not.
template <class E>
void ExpectEveryNameFound() {
    for (const EnumMember& member : EnumMembers<E>()) {
        const std::string name(member.name);
        EXPECT_EQ(EnumFromName<E>(name), static_cast<E>(member.value)) << name;
        std::string inside = name;
        // Flipping this bit swaps the case of an ASCII letter while the length and both ends stay
        // the same: HERO becomes HErO. A lookup that stopped at the hash without comparing the
        // whole text would accept it.
        inside[name.size() / 2] ^= 0x20;
        EXPECT_EQ(EnumFromName<E>(inside), std::nullopt) << inside;
        EXPECT_EQ(EnumFromName<E>(name + "_"), std::nullopt) << name;
        // Both length checks also require that no member's name is another member's name plus one
        // last character, or plus a final underscore.
        EXPECT_EQ(EnumFromName<E>(name.substr(0, name.size() - 1)), std::nullopt) << name;
    }
    EXPECT_EQ(EnumFromName<E>(""), std::nullopt);
}

TEST(EnumTest, EveryMemberOfTheLongListsIsFoundByItsExactName) {
    ExpectEveryNameFound<SOUND_EFFECT_SORT>();
    ExpectEveryNameFound<BUFF_SORT>();
    ExpectEveryNameFound<DEFENDER_SORT>();
    ExpectEveryNameFound<SCENARIO_TUTORIAL_SORT>();
    ExpectEveryNameFound<HERO_TYPE>();
}

}  // namespace
