// The game's form of the HUD's militaries keeps what it found on each commander between frames: a hero taken off
// the field and put back, a commander's object destroyed and a new build must all be seen at the next question.

#include "ui/hud/HudMilitaries.h"

#include <gtest/gtest.h>

#include "battle/ai/DefenderProcessor.h"
#include "heroinfo/HeroInfoFixture.h"

namespace fen::test {
namespace {

class HudMilitariesTest : public HeroInfoTest {
  protected:
    // The record on the commander's object as the battle keeps it, found without the HUD's help.
    static const BATTLE_DEFENDER_INFO* FieldRecord(std::int64_t kind) {
        BattleMilitary_Defender* military = Military(kind);
        BattleCharUser* commander = military != nullptr ? military->GetCommanderBattleChar() : nullptr;
        fen::GameObject* object = commander != nullptr ? commander->OBJECT() : nullptr;
        const DefenderProcessor* processor = object != nullptr ? object->GetComponent<DefenderProcessor>() : nullptr;
        return processor != nullptr ? processor->DEFENDER_INFO() : nullptr;
    }
    static const BATTLE_DEFENDER_INFO* Asked(std::int64_t kind) {
        return ui::HudMilitaries::Instance().CommanderRecord(kind);
    }
    // The king's and the apprentice's records asked for together, as the hero column asks, against the field's.
    static void ExpectBothAskedTogether() {
        const std::int64_t ids[] = {kKing, kApprentice};
        const BATTLE_DEFENDER_INFO* records[] = {nullptr, nullptr};
        ui::HudMilitaries::Instance().CommanderRecords(ids, records);
        EXPECT_EQ(records[0], FieldRecord(kKing));
        EXPECT_EQ(records[1], FieldRecord(kApprentice));
    }
};

TEST_F(HudMilitariesTest, CommanderRecordsFollowTheFieldThroughRemovalsAndRebuilds) {
    ASSERT_NE(FieldRecord(kKing), nullptr);
    EXPECT_EQ(Asked(kKing), FieldRecord(kKing));
    EXPECT_EQ(Asked(kApprentice), nullptr);
    ExpectBothAskedTogether();

    PlaceHero(kApprentice);
    ASSERT_NE(FieldRecord(kApprentice), nullptr);
    EXPECT_EQ(Asked(kApprentice), FieldRecord(kApprentice));
    ExpectBothAskedTogether();
    Step();
    EXPECT_EQ(Asked(kApprentice), FieldRecord(kApprentice));
    ExpectBothAskedTogether();

    // Off the field: gone at once, though its objects last until the frame's end.
    ASSERT_TRUE(LocalDBHeroManager::Instance().UpdateUIPosIdx(kApprentice, -1, true));
    PlayerMilitaryManager::Instance().RefreshMilitary();
    EXPECT_EQ(Asked(kApprentice), nullptr);
    ExpectBothAskedTogether();
    Step();
    EXPECT_EQ(Asked(kApprentice), nullptr);
    const BATTLE_DEFENDER_INFO* first = nullptr;
    PlaceHero(kApprentice);
    first = FieldRecord(kApprentice);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Asked(kApprentice), first);
    ExpectBothAskedTogether();

    // The king's object destroyed behind the registry's back: no record once it is removed.
    EXPECT_EQ(Asked(kKing), FieldRecord(kKing));
    fen::Destroy(ui::HudMilitaries::Instance().CommanderObject(kKing));
    Step();
    EXPECT_EQ(Asked(kKing), nullptr);
    EXPECT_EQ(Asked(kApprentice), first);
    ExpectBothAskedTogether();

    // A new build: every military's records are new.
    PlayerMilitaryManager::Instance().Init();
    Step();
    ASSERT_NE(FieldRecord(kKing), nullptr);
    ExpectBothAskedTogether();
    EXPECT_EQ(Asked(kKing), FieldRecord(kKing));
    EXPECT_EQ(Asked(kApprentice), FieldRecord(kApprentice));
}

}  // namespace
}  // namespace fen::test
