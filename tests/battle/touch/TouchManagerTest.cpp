// Battlefield touch: selection and deselection, the pulse frame by frame, tints, reconnection on reload and the
// tap that hits nothing.

#include <cmath>

#include <gtest/gtest.h>
#include <glm/gtc/constants.hpp>

#include "../units/MilitaryFixture.h"
#include "battle/BattleHud.h"
#include "battle/combat/DefenderWeaponAttackChecker.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "shell/Util/UtilManager.h"

using namespace military_test;

namespace {

// Counts the soldier panel's openings and closings, as the HUD would show them.
class CountingHud : public BattleHud {
  public:
    // The counters only go up; a test that wants to count from a certain moment sets them to zero
    // itself.
    int opened = 0;
    int closed = 0;
    bool IsMilitarySolRootExist() const override { return true; }
    void EnableMilitarySolRoot(bool bActive, BattleMilitary_Defender* /*selectedMilitary*/) override {
        // The conditional gives the chosen counter itself, not a copy, so the increment lands on
        // the member.
        ++(bActive ? opened : closed);
    }
};

struct TouchField {
    MilitaryField field;
    // Shared with BattleHud, so the tests can still read the counts after it is installed.
    std::shared_ptr<CountingHud> hud = std::make_shared<CountingHud>();

    // The map is loaded before the militaries are set up on it, and touch is initialised after
    // them. The HUD goes in last, so panel calls made during set-up do not reach the counters.
    TouchField() {
        EXPECT_TRUE(field.LoadMap());
        MilitaryField::SaveHeroes(2, 2);
        field.InitMilitary();
        TouchManager::Instance().Init();
        EXPECT_GT(field.StepUntilSettled(300), 0);
        BattleHud::Install(hud);
    }
    static fen::Transform* SoldierT(std::int64_t id, std::size_t i) {
        // The index is not checked, so it must be below the number of members in the military's
        // list.
        return &MilitaryField::Military(id)->GetMilitaryObjList()[i]->OBJECT()->GetTransform();
    }
    // Samples the first material of the first renderer under the commander. The colour is returned
    // by value, so one taken before a tap is not changed by the tint.
    static glm::vec4 BodyColor(std::int64_t id) {
        fen::GameObject* obj = MilitaryField::Military(id)->GetCommanderBattleChar()->OBJECT();
        return obj->GetComponentInChildren<fen::Renderer>()->Materials()[0]->Color();
    }
    static glm::vec4 MilitaryColor(std::int64_t id) { return MapManager::Instance().GetTileMilitaryMat(id)->Color(); }
};

}  // namespace

TEST(TouchManagerTest, ASecondTapOnTheSameMemberDeselectsAndRestoresEverything) {
    TouchField t;
    TouchManager& touch = TouchManager::Instance();
    // Taken before the first tap, as the tint replaces it.
    const glm::vec4 before = TouchField::BodyColor(2);

    t.field.InFrame([&] { touch.OnSelectedObj(TouchField::SoldierT(2, 1)); });
    BattleMilitary_Defender* a = MilitaryField::Military(2);
    EXPECT_TRUE(a->IS_SELECTED());
    EXPECT_EQ(t.hud->opened, 1);
    // The game runs at a fifth of its speed while a military is selected, and the deselection
    // below has to bring it back to 1.
    EXPECT_FLOAT_EQ(UtilManager::Instance().TIME_SCALE(), 0.2f);
    // The military's colour as it was at the tap; the tiles change only its alpha afterwards.
    EXPECT_EQ(glm::vec3(TouchField::BodyColor(2)), glm::vec3(TouchField::MilitaryColor(2)));
    // What is remembered is the tapped soldier and not his commander; this is how the next tap on
    // him is known as a second one.
    EXPECT_EQ(touch.PrevSelectedTarget(), &TouchField::SoldierT(2, 1)->GetGameObject());

    t.field.InFrame([&] { touch.OnSelectedObj(TouchField::SoldierT(2, 1)); });
    EXPECT_FALSE(a->IS_SELECTED());
    EXPECT_EQ(t.hud->closed, 1);
    EXPECT_FLOAT_EQ(UtilManager::Instance().TIME_SCALE(), 1.0f);
    // Compared exactly and with alpha, so the old colour has to be put back whole.
    EXPECT_EQ(TouchField::BodyColor(2), before);
    EXPECT_EQ(touch.PrevSelectedTarget(), nullptr);
}

TEST(TouchManagerTest, SelectingAnotherMilitaryDeselectsTheFirst) {
    TouchField t;
    TouchManager& touch = TouchManager::Instance();
    t.field.InFrame([&] { touch.OnSelectedObj(MilitaryField::CommanderT(1)); });
    t.field.InFrame([&] { touch.OnSelectedObj(MilitaryField::CommanderT(2)); });
    EXPECT_FALSE(MilitaryField::Military(1)->IS_SELECTED());
    EXPECT_TRUE(MilitaryField::Military(2)->IS_SELECTED());
    // The manager and the battle services must agree on the new selection, while the king's
    // commander stays that of military 1 whichever is selected.
    EXPECT_EQ(PlayerMilitaryManager::Instance().GetSelectedMilitary(), MilitaryField::Military(2));
    EXPECT_EQ(BattleServices::Instance().GetSelectedCommanderObject(), &MilitaryField::CommanderT(2)->GetGameObject());
    EXPECT_EQ(BattleServices::Instance().GetKingCommanderObject(), &MilitaryField::CommanderT(1)->GetGameObject());
}

TEST(TouchManagerTest, AfterASecondLoadADeselectionRunsItsHandlerOnce) {
    TouchField t;
    TouchManager& touch = TouchManager::Instance();
    // The fixture has already initialised touch once, so these calls act as reloads. Handlers
    // added without removing the old ones would show as listener counts above one.
    BattleServices::Instance().InitTouch();
    BattleServices::Instance().InitTouch();
    const fen::PickingEvents events = touch.Events();
    EXPECT_EQ(events.selected->ListenerCount(), 1u);
    EXPECT_EQ(events.selectedLongTap->ListenerCount(), 1u);
    EXPECT_EQ(events.deselected->ListenerCount(), 1u);
    EXPECT_EQ(events.moveStart->ListenerCount(), 1u);
    EXPECT_EQ(events.moveUpdate->ListenerCount(), 1u);
    EXPECT_EQ(events.moveEnded->ListenerCount(), 1u);

    t.field.InFrame([&] { events.selected->Invoke(*MilitaryField::CommanderT(2)); });
    ASSERT_TRUE(MilitaryField::Military(2)->IS_SELECTED());
    // Cleared after the selection so that the count below holds just the closings caused by the
    // deselection.
    t.hud->closed = 0;
    t.field.InFrame([&] { events.deselected->Invoke(*MilitaryField::CommanderT(2), false); });
    EXPECT_EQ(t.hud->closed, 1);
    EXPECT_FALSE(MilitaryField::Military(2)->IS_SELECTED());
}

TEST(TouchManagerTest, AfterATapOnEmptyGroundTheSameMemberSelectsAgain) {
    // The first flag is passed along with the deselection; the second is the state expected after
    // the same member is tapped once more.
    struct Case {
        bool emptyTap;
        bool selectedAfter;
    };
    // With true, the member is forgotten and the next tap selects it; with false, it stays
    // remembered and the next tap counts as a second tap, leaving it deselected. A new field for
    // each case keeps that memory from carrying over.
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        TouchField t;
        TouchManager& touch = TouchManager::Instance();
        const fen::PickingEvents events = touch.Events();
        fen::Transform* member = TouchField::SoldierT(2, 2);
        t.field.InFrame([&] { events.selected->Invoke(*member); });
        t.field.InFrame([&] { events.deselected->Invoke(*member, c.emptyTap); });
        EXPECT_FALSE(MilitaryField::Military(2)->IS_SELECTED());
        t.field.InFrame([&] { events.selected->Invoke(*member); });
        // A deselection from elsewhere keeps the member remembered: the next tap is a second tap.
        EXPECT_EQ(MilitaryField::Military(2)->IS_SELECTED(), c.selectedAfter) << c.emptyTap;
    }
}

TEST(TouchManagerTest, AnExploringHerosTapOnlyDeselectsAndTheTileStillGoesToTheFirst) {
    TouchField t;
    TouchManager& touch = TouchManager::Instance();
    ASSERT_TRUE(LocalDBHeroManager::Instance().OnRelicExplore(2));
    TileBase* target = MilitaryField::Tile(8);
    // The tile must be free beforehand, or the ownership check at the end would prove nothing.
    ASSERT_FALSE(target->IsOwnMilitaryExist());
    t.field.InFrame([&] { touch.OnSelectedObj(MilitaryField::CommanderT(1)); });
    t.field.InFrame([&] { touch.OnSelectedObj(MilitaryField::CommanderT(2)); });
    EXPECT_FALSE(MilitaryField::Military(1)->IS_SELECTED());
    EXPECT_FALSE(MilitaryField::Military(2)->IS_SELECTED());
    // Neither military is selected at this point, yet military 1 takes the tile: the tap on the
    // exploring hero did not replace it as the one to be moved.
    t.field.InFrame([&] { touch.OnSelectedObj(&target->GetTransform()); });
    EXPECT_EQ(MilitaryField::Military(1)->OWN_TILE(), target);
}

TEST(TouchManagerTest, MembersPulseOnTheGameClockAndEndAtTheirOwnScale) {
    TouchField t;
    TouchManager& touch = TouchManager::Instance();
    BattleCharUser* commander = MilitaryField::Military(2)->GetCommanderBattleChar();
    fen::Transform& transform = commander->OBJECT()->GetTransform();
    const glm::vec3 origin = commander->ORIGIN_SCALE();
    float t0 = 0.0f;
    t.field.InFrame([&] {
        // Read in the same frame as the tap, so the elapsed time below starts at zero where the
        // pulse does.
        t0 = fen::Time::GameTime();
        touch.OnSelectedObj(&transform);
    });
    // Stepped frame by frame after the tap: the scale follows the clock, and is the origin again 8 frames on.
    int frames = 0;
    // The bound makes a pulse that does not end fail on the frame count instead of looping for
    // ever.
    for (; frames <= 10; ++frames) {
        const float elapsed = fen::Time::GameTime() - t0;
        if (elapsed >= TouchManager::PulseSeconds) {
            // Exact equality, since the pulse must finish on the stored scale and not on a value
            // merely close to it.
            EXPECT_EQ(transform.LocalScale(), origin);
            break;
        }
        // The sine goes through a full cycle in half a second: at 0.125 s it is 1 and the scale is
        // 1.2 times the origin, at 0.25 s it is back to the origin. The tolerance allows for float
        // rounding.
        const float expected = origin.x * (1.0f + 0.2f * std::sin(4.0f * elapsed * glm::pi<float>()));
        EXPECT_NEAR(transform.LocalScale().x, expected, 1e-5f) << frames;
        t.field.Step();
    }
    EXPECT_EQ(frames, 8);
    // A few more frames show that the scale stays put once the pulse has ended.
    t.field.Step(3);
    EXPECT_EQ(transform.LocalScale(), origin);
}

// Weapons carry the checkers and are pickable too: a tap on one is a tap on its character, while a deselection
// reported for the weapon itself names no character and changes nothing.
TEST(TouchManagerTest, AWeaponsTapSelectsItsCharacterAndItsDeselectionDoesNothing) {
    TouchField t;
    TouchManager& touch = TouchManager::Instance();
    const fen::PickingEvents events = touch.Events();
    fen::GameObject* commander = MilitaryField::Military(2)->GetCommanderBattleChar()->OBJECT();
    fen::GameObject& weapon = t.field.GetEngine().CreateObject("Sword");
    weapon.GetTransform().SetParent(&commander->GetTransform(), false);
    // Ties the weapon to its commander, which is what lets a tap on it be traced to the character.
    weapon.AddComponent<DefenderWeaponAttackChecker>().Init(commander);

    t.field.InFrame([&] { events.selected->Invoke(weapon.GetTransform()); });
    EXPECT_TRUE(MilitaryField::Military(2)->IS_SELECTED());
    EXPECT_EQ(t.hud->opened, 1);
    // The commander is remembered and not the weapon, so a later tap on either would match.
    EXPECT_EQ(touch.PrevSelectedTarget(), commander);
    EXPECT_FLOAT_EQ(UtilManager::Instance().TIME_SCALE(), 0.2f);

    // Both kinds of deselection are tried on the same selection, because neither may close the
    // panel, restore the speed or clear the remembered character.
    for (bool emptyTap : {false, true}) {
        t.field.InFrame([&] { events.deselected->Invoke(weapon.GetTransform(), emptyTap); });
        EXPECT_TRUE(MilitaryField::Military(2)->IS_SELECTED()) << emptyTap;
        EXPECT_EQ(t.hud->closed, 0) << emptyTap;
        EXPECT_FLOAT_EQ(UtilManager::Instance().TIME_SCALE(), 0.2f) << emptyTap;
        EXPECT_EQ(touch.PrevSelectedTarget(), commander) << emptyTap;
    }
    // The weapon's second tap is the character's second tap.
    t.field.InFrame([&] { events.selected->Invoke(weapon.GetTransform()); });
    EXPECT_FALSE(MilitaryField::Military(2)->IS_SELECTED());
    // The count was still zero after the loop, so this one closing comes from the second tap.
    EXPECT_EQ(t.hud->closed, 1);
}
