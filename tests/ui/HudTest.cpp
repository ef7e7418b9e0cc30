// The HUD on its shipped layout with the game's tables and a fresh save: what shows in the lobby and in battle, every
// button through a registry that records what it opens, the king card, the hero column and its cards.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "UITestSupport.h"
#include "battle/ai/BATTLE_DEFENDER_INFO.h"
#include "battle/waves/BattleUtilManager.h"
#include "framework/Language/LanguageManager.h"
#include "framework/Preference/PlayerLocalInfoManager.h"
#include "gamedata/savedb/DBTables.h"
#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/savedb/LocalDBHonorInfo.h"
#include "gamedata/savedb/LocalDBInfoManager.h"
#include "gamedata/savedb/LocalDBKingBuffManager.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/LocalDBRelicManager.h"
#include "gamedata/savedb/LocalDatabase.h"
#include "gamedata/tables/DataTableManager.h"
#include "gamedata/tables/SystemConstantTableManager.h"
#include "gamedata/tables/TableMapManager.h"
#include "gamedata/tables/TextTableManager.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/Sprite.h"
#include "platform/widgets/Tween.h"
#include "shell/Services/UIBase.h"
#include "shell/Util/UtilManager.h"
#include "ui/core/UIGuidance.h"
#include "ui/core/UIMessageBox_Custom.h"
#include "ui/hud/HudMilitaries.h"
#include "ui/hud/HudPopUps.h"
#include "ui/hud/UIMainRoot.h"
#include "ui/hud/UIMilitaryHeroRoot.h"

namespace fen::test {
namespace {

// A popup of a later screen that takes every follow-up call the HUD makes and writes it down.
class FollowUpProbe : public UIBase,
                      public ui::StageWaveInit,
                      public ui::ShopTabShow,
                      public ui::MapSelectInit,
                      public ui::TreasureStoreRefresh,
                      public ui::HeroMilitaryInfoInit {
  public:
    // This one override answers both the wave list's and the map selection's follow-up call, so
    // the record reads "Init" for either. Which popup was meant shows in the registry's list of
    // opened kinds.
    void Init() override { calls->push_back("Init"); }
    // Writes the tab as its number, so the expectations read "Show 0" or "Show 3".
    void Show(UI_SHOP_TAP tab) override { calls->push_back("Show " + std::to_string(static_cast<int>(tab))); }
    void Refresh() override { calls->push_back("Refresh"); }
    // The overload with a hero kind. Its record carries the number, which keeps it apart from the
    // Init without arguments.
    void Init(std::int64_t kind) override { calls->push_back("Init " + std::to_string(kind)); }
    // Points at the registry's list and is not owned. The registry sets it right after adding the
    // component, and it has to be set before any follow-up call arrives.
    std::vector<std::string>* calls = nullptr;
};

// The registry the game uses, writing down every open and close; with probes on it answers the kinds of later
// screens with a probe instead of their skeleton layouts.
class RecordingRegistry : public ui::UIManager {
  public:
    // Writes the kind down before deciding who answers. A probed kind gets a new object with a
    // probe and never reaches the base registry, so the opening sound is played here to keep the
    // sounds the same either way. All other kinds open their real layout.
    UIBase* Open(UI_POPUP kind, bool bAddPopUP) override {
        opened.push_back(kind);
        if (probes && kProbed.contains(kind)) {
            auto& probe = fen::GameObject::Create("Probe").AddComponent<FollowUpProbe>();
            probe.calls = &calls;
            ui::PlayUISound(SOUND_EFFECT_SORT::UI_OPEN);
            return &probe;
        }
        return ui::UIManager::Open(kind, bAddPopUP);
    }
    // The request is recorded whether or not such a popup is open, so a test can see that the HUD
    // asked for the arrow to be closed although none was there.
    void Close(UI_POPUP kind, bool bCloseSound) override {
        closed.push_back(kind);
        ui::UIManager::Close(kind, bCloseSound);
    }

    // The five kinds whose popups take a follow-up call, one for each interface the probe
    // implements. Settings, message boxes and the rest go to the real registry even with probes
    // on.
    inline static const std::set<UI_POPUP> kProbed = {UI_POPUP::UI_SHOP, UI_POPUP::UI_MAP_SELECT,
                                                      UI_POPUP::UI_TREASURE_STORE, UI_POPUP::UI_STAGE_WAVE,
                                                      UI_POPUP::UI_HERO_MILITARY_INFO};
    // Switched off by a test that wants the real layouts for the kinds above as well.
    bool probes = true;
    std::vector<UI_POPUP> opened;
    std::vector<UI_POPUP> closed;
    std::vector<std::string> calls;
};

// Squads without a battlefield: a commander object and combat record per military id, a slot per hero.
class FakeMilitaries : public ui::HudMilitaries {
  public:
    // One military as the HUD sees it. The commander object and the combat record are separate, so
    // a squad can keep its object while its character is away.
    struct Squad {
        fen::GameObject* commander = nullptr;
        std::unique_ptr<BATTLE_DEFENDER_INFO> record;  // null: the character is away
        // The hero's slot in the column, counted from 0. The king is added with -1, as he has
        // none.
        int uiPos = -1;
    };
    // Creates or refills the squad of this id. Without hit points no record is made and the
    // character counts as away, but a record left from an earlier call for the same id stays. The
    // reference remains valid while other squads are added, because a map does not move its
    // entries.
    Squad& Add(std::int64_t id, int uiPos, std::optional<std::pair<std::int64_t, std::int64_t>> hp) {
        Squad& squad = squads[id];
        squad.commander = &fen::GameObject::Create("Commander_" + std::to_string(id));
        squad.uiPos = uiPos;
        if (hp) {
            squad.record = std::make_unique<BATTLE_DEFENDER_INFO>();
            squad.record->i64HP = hp->first;
            squad.record->i64MaxHP = hp->second;
        }
        return squad;
    }
    // Null covers two cases the HUD need not tell apart here: an id without a squad and a squad
    // whose character is away.
    const BATTLE_DEFENDER_INFO* CommanderRecord(std::int64_t id) const override {
        auto found = squads.find(id);
        return found != squads.end() ? found->second.record.get() : nullptr;
    }
    // Answers with the commander even when the record is missing, so a military can still be
    // selected while its character is away.
    fen::GameObject* CommanderObject(std::int64_t id) const override {
        auto found = squads.find(id);
        return found != squads.end() ? found->second.commander : nullptr;
    }
    // Walks the squads in the order of their ids and takes the first with this slot, so tests
    // should not give one slot to two squads.
    fen::GameObject* CommanderObjectByUIPos(int uiPos) const override {
        for (const auto& [id, squad] : squads) {
            if (squad.uiPos == uiPos) {
                return squad.commander;
            }
        }
        return nullptr;
    }
    // Keeps the name and not the pointer, so the expectation can be written as "Commander_2" and
    // stays readable after the object has gone.
    void Select(fen::GameObject& commander) override { selected.push_back(commander.Name()); }
    void RemoveSecondLastSol(std::int64_t id) override { removals.push_back(id); }

    std::map<std::int64_t, Squad> squads;
    std::vector<std::string> selected;
    std::vector<std::int64_t> removals;
};

// Fixture that puts the real HUD on fake militaries and on a recording registry. A test changes
// the save's rows or the fake squads, lets a frame pass and reads the labels, sprites and switches
// by their paths below the HUD, or presses a button and looks at what was recorded.
class HudTest : public UIScreenTest {
  protected:
    void SetUp() override {
        UIScreenTest::SetUp();
        LanguageManager::Instance().Init();
        ASSERT_TRUE(DataTableManager::Instance().LoadTable()) << DataTableManager::Instance().LastError();
        ASSERT_TRUE(LocalDBInfoManager::Instance().LoadLocalDB(m_dir.Path()))
            << LocalDBInfoManager::Instance().LastError();
        militaries = std::make_shared<FakeMilitaries>();
        // Installed before the HUD below is loaded, so the HUD finds the fake squads from its
        // first moment on.
        ui::HudMilitaries::Install(militaries);
        // The base class has already brought up a main UI through its own registry. It is
        // destroyed at once, not at the end of the frame, so that the instances asked for further
        // down are those of the HUD loaded next.
        fen::DestroyImmediate(registry->MainUI());
        recorder = std::make_shared<RecordingRegistry>();
        ::UIManager::Install(recorder);
        // A plain pointer into the object recorder owns. From here on the base class's helpers
        // work on the recording registry too.
        registry = recorder.get();
        registry->LoadMainUI(Scene::Type::GAME);
        // One frame for the new HUD to wake and register before its instances are fetched.
        Step();
        // The instances are handed out as their base classes. The casts give the tests the real
        // ones, and a null from either ends the setup.
        hud = dynamic_cast<ui::UIMainRoot*>(::UIMainRoot::GetInstance());
        column = dynamic_cast<ui::UIMilitaryHeroRoot*>(::UIMilitaryHeroRoot::GetInstance());
        ASSERT_NE(hud, nullptr);
        ASSERT_NE(column, nullptr);
    }
    // Takes the fake militaries out again so that the next test does not find them, then closes
    // the save before the base class cleans up.
    void TearDown() override {
        ui::HudMilitaries::Install(nullptr);
        LocalDatabase::Close();
        UIScreenTest::TearDown();
    }

    // Finds a child by its path below the HUD, switched off or not. A missing path is reported as
    // a failure here and still returned as null, so the helpers built on this one check for it.
    fen::GameObject* At(const std::string& path) const {
        fen::Transform* found = hud->GetTransform().Find(path);
        EXPECT_NE(found, nullptr) << path;
        return found != nullptr ? &found->GetGameObject() : nullptr;
    }
    bool Shown(const std::string& path) const {
        fen::GameObject* object = At(path);
        // Counts the parents as well: a widget whose own switch is on is not shown while something
        // above it is off.
        return object != nullptr && object->ActiveInHierarchy();
    }
    std::string LabelAt(const std::string& path) const {
        fen::GameObject* object = At(path);
        fen::Label* label = object != nullptr ? object->GetComponent<fen::Label>() : nullptr;
        return label != nullptr ? label->Text() : "<no label>";
    }
    fen::Sprite* SpriteAt(const std::string& path) const {
        fen::GameObject* object = At(path);
        return object != nullptr ? object->GetComponent<fen::Sprite>() : nullptr;
    }
    // Taps the screen at the widget's centre instead of calling its handler, so whatever lies on
    // top there gets the tap. Tests that must get past a cover call the handler directly.
    void Press(const std::string& path) { Tap(CentreOf(hud->GetTransform(), path.c_str())); }
    static void SetState(STAGE_STATE state) { BattleUtilManager::Instance().SetSTAGE_STATE(state); }
    // Counts the sounds of one sort from an index on. Take Sounds().size() before the action and
    // pass it in, and earlier sounds are left out without clearing the list.
    int SoundsSince(std::size_t from, SOUND_EFFECT_SORT sort) const {
        int count = 0;
        for (std::size_t i = from; i < Sounds().size(); ++i) {
            count += Sounds()[i].second == sort ? 1 : 0;
        }
        return count;
    }
    // Hires the hero and puts it in the slot.
    static DBTableHeroInfo* PlaceHero(std::int64_t kind, int slot) {
        LocalDBHeroManager& heroes = LocalDBHeroManager::Instance();
        // May be called for a hero hired before, as the column test does with its rows, and has to
        // give a row then too.
        DBTableHeroInfo* row = heroes.InsertHeroInfo(kind, kind);
        EXPECT_NE(row, nullptr) << kind;
        EXPECT_TRUE(heroes.UpdateUIPosIdx(kind, slot, true)) << kind;
        // Asked for again after the move, so the caller gets the row as the manager holds it now
        // and may write to it directly.
        return heroes.GetHeroInfo(kind);
    }
    static std::string Card(int slot) {
        // Slots count from 0 but the layout's names from 1: slot 0 is UIHeroInfo_1 and slot 7 is
        // UIHeroInfo_8.
        return "MILITARY_HERO_ROOT/BTN_START_POS/UIHeroInfo_" + std::to_string(slot + 1);
    }
    // Empties what the registry wrote down, but not the fake militaries' lists, and also forgets
    // the stories already played. Without the latter a wave button pressed a second time would not
    // start its story.
    void ClearRecords() {
        recorder->opened.clear();
        recorder->closed.clear();
        recorder->calls.clear();
        // Every story plays again.
        PlayerLocalInfoManager::Instance().ClearScenarioInfo();
    }

    std::shared_ptr<FakeMilitaries> militaries;
    // Keeps the recording registry alive for the test. The base class's registry pointer refers to
    // the same object.
    std::shared_ptr<RecordingRegistry> recorder;
    ui::UIMainRoot* hud = nullptr;
    ui::UIMilitaryHeroRoot* column = nullptr;
};

TEST_F(HudTest, WakingSetsTheCaptionsAndEmptiesTheStageLabel) {
    // Pairs each caption's label with the number of its text. The wave button's label has another
    // name than those of the others.
    const struct {
        const char* path;
        int text;
    } cases[] = {
        {"TOP_RIGHT/BtnReincarnation/Background/LBValue", 3004}, {"TOP_RIGHT/BtnSetting/Background/LBValue", 3005},
        {"TOP_RIGHT/BtnShop/Background/LBValue", 3007},          {"TOP_RIGHT/BtnMap/Background/LBValue", 3006},
        {"TOP_RIGHT/BtnTutorial/Background/LBValue", 3003},      {"TOP_RIGHT/BtnTreasure/Background/LBValue", 3008},
        {"TOP_RIGHT/BtnRank/Background/LBValue", 3009},          {"TOP_RIGHT/BtnWave/Background/Label", 29},
        {"TOP_RIGHT/BtnRetreat/Background/LBValue", 2004},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LabelAt(c.path), Text(c.text)) << c.path;
        // Without this an entry missing from the text table could pass, since an empty label would
        // equal an empty text.
        EXPECT_FALSE(Text(c.text).empty()) << c.text;
    }
    EXPECT_EQ(hud->m_HeroSlotState, ui::UIMainRoot::HERO_SLOT_STATE::SHOW);
    // Everything logged since the capture began is looked through, so a child missing from the
    // shipped layout would show up here as an error.
    for (const fen::LogRecord& record : capture->Records()) {
        EXPECT_NE(record.level, fen::LogLevel::Error) << record.text;
    }
}

TEST_F(HudTest, WidgetsFollowTheStageStateWithinOneFrame) {
    // Three groups: shown only outside battle, shown only in battle, and left alone by the state.
    // Each is checked in both states, so a widget stuck on or off is found.
    const std::vector<std::string> lobbyOnly = {
        "TOP_RIGHT/BtnWave",    "TOP_RIGHT/BtnGoldShop", "TOP_RIGHT/BtnGemShop",  "TOP_RIGHT/BtnReincarnation",
        "TOP_RIGHT/BtnSetting", "TOP_RIGHT/BtnShop",     "TOP_RIGHT/BtnMap",      "TOP_RIGHT/BtnTreasure",
        "TOP_RIGHT/BtnHonor",   "TOP_RIGHT/BtnRank",     "TOP_RIGHT/BtnTutorial", "TOP_RIGHT/BtnAdvertise"};
    const std::vector<std::string> battleOnly = {"TOP/LBWave", "TOP_RIGHT/BtnRetreat", "TOP_RIGHT/BtnTimer"};
    const std::vector<std::string> always = {"TOP_LEFT/KING_INFO/PORTRAIT/BtnPortrait",
                                             "TOP_LEFT/KING_INFO/BTN_INFO/BtnHero"};
    // Goes into battle, back and in again, so that the change is seen in both directions and not
    // just once from the starting state.
    for (STAGE_STATE state : {STAGE_STATE::STAGE_ING, STAGE_STATE::NONE, STAGE_STATE::STAGE_ING}) {
        SetState(state);
        // A single frame, which is all the HUD gets to catch up with the new state.
        Step();
        const bool battle = state == STAGE_STATE::STAGE_ING;
        for (const std::string& path : lobbyOnly) {
            EXPECT_EQ(Shown(path), !battle) << path << " " << EnumName(state);
        }
        for (const std::string& path : battleOnly) {
            EXPECT_EQ(Shown(path), battle) << path << " " << EnumName(state);
        }
        for (const std::string& path : always) {
            EXPECT_TRUE(Shown(path)) << path << " " << EnumName(state);
        }
    }
    // The fresh save has no cleared stage, and the loop ended in battle, where this label is
    // shown.
    EXPECT_EQ(LabelAt("TOP/LBWave"), "Stage 0");
}

TEST_F(HudTest, CountersAndTheSpeedLabel) {
    DBTablePlayerInfo* player = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO();
    ASSERT_NE(player, nullptr);
    // Long enough for two separators. The gems below cover the plain zero, and the honour a number
    // with just one separator.
    player->USER_GOLD = 1234567;
    player->USER_GEM = 0;
    // The values are written straight into the save's rows and not through a manager's call, so
    // the HUD has to pick them up by itself on the next frame.
    LocalDBHonorInfo::Instance().DB_HONOR_INFO()->USER_HONOR = 1000;
    UtilManager::Instance().SetGAME_SPEED(1.5f);
    Step();
    EXPECT_EQ(LabelAt("TOP_RIGHT/BtnGoldShop/LBValue"), "1,234,567");
    EXPECT_EQ(LabelAt("TOP_RIGHT/BtnGemShop/LBValue"), "0");
    EXPECT_EQ(LabelAt("TOP_RIGHT/BtnHonor/LBValue"), "1,000");
    EXPECT_EQ(LabelAt("TOP_RIGHT/BtnTimer/Background/LBValue"), "x1.5");
    // Digits that add nothing are dropped: 1.0 becomes x1 and not x1.00, while 1.25 keeps both
    // decimals.
    for (auto [speed, shown] : {std::pair{1.0f, "x1"}, {2.0f, "x2"}, {1.25f, "x1.25"}}) {
        EXPECT_EQ(ui::FormatBattleSpeed(speed), shown);
    }
}

TEST_F(HudTest, TheAdvertLabelShowsTheCoolDownAndTheTweenRunsOnceAnAdvertIsPossible) {
    // Seconds are cut off, not rounded: 299.5 becomes 299, which is 4 minutes 59. The minutes are
    // shown without the hours, so 3661 seconds, an hour, a minute and a second, read 01:01.
    const struct {
        double seconds;
        const char* shown;
    } cases[] = {{299.5, "04:59"}, {300.0, "05:00"}, {60.0, "01:00"},
                 {59.99, "00:59"}, {0.4, "00:00"},   {3661.0, "01:01"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ui::FormatRemainAdvertise(c.seconds), c.shown) << c.seconds;
    }

    fen::GameObject* button = At("TOP_RIGHT/BtnAdvertise");
    auto* tween = button->GetComponent<fen::TweenScale>();
    ASSERT_NE(tween, nullptr);
    // A view just now: five minutes to wait.
    PlayerLocalInfoManager::Instance().SetAdvertiseViewTime();
    // A size such as the running tween might leave behind. The next frame must put it back to 1
    // while the tween is held.
    button->GetTransform().SetLocalScale(glm::vec3(1.07f));
    Step();
    EXPECT_TRUE(Shown("TOP_RIGHT/BtnAdvertise/Background/LBValue"));
    const std::string remain = LabelAt("TOP_RIGHT/BtnAdvertise/Background/LBValue");
    // The cool-down runs on the clock, so a second may already have passed when the label is read.
    // Both readings are right.
    EXPECT_TRUE(remain == "05:00" || remain == "04:59") << remain;
    EXPECT_FALSE(tween->Enabled());
    EXPECT_EQ(button->GetTransform().LocalScale(), glm::vec3(1.0f));

    // Changes the stored view time behind the manager's back. The next frame must notice that no
    // wait remains, hide the count and let the tween run.
    fen::PreferenceStore::Shared().SetString("ADVERTISE_VIEW_TIME_KEY", "");
    Step();
    EXPECT_FALSE(Shown("TOP_RIGHT/BtnAdvertise/Background/LBValue"));
    EXPECT_TRUE(tween->Enabled());
}

TEST_F(HudTest, EachLobbyButtonOpensItsPopupAndMakesItsFollowUpCallOnlyOnThatClass) {
    UtilManager::Instance().SetGAME_SPEED(1.0f);
    // One row per button: the kinds it opens in order, the follow-up calls on them, the sounds the
    // button adds itself, and whether it asks for the arrow to be closed.
    const struct {
        const char* path;
        std::vector<UI_POPUP> opens;
        std::vector<std::string> calls;  // on a popup of the right class
        // The registry plays one sound for each popup it opens. The wave button opens two and adds
        // one of its own, so three are expected there, and the shop button gets by with one.
        int ownOpenSounds;               // besides the registry's
        bool closesArrow;
    } cases[] = {
        {"TOP_RIGHT/BtnHonor", {}, {}, 0, false},
        {"TOP_RIGHT/BtnGoldShop", {UI_POPUP::UI_SHOP}, {"Show 0"}, 0, false},
        {"TOP_RIGHT/BtnGemShop", {UI_POPUP::UI_SHOP}, {"Show 1"}, 0, false},
        {"TOP_RIGHT/BtnShop", {UI_POPUP::UI_SHOP}, {"Show 0"}, 0, false},
        {"TOP_RIGHT/BtnReincarnation", {UI_POPUP::UI_REIN_CARNATION}, {}, 0, false},
        {"TOP_RIGHT/BtnSetting", {UI_POPUP::UI_SETTING}, {}, 0, false},
        {"TOP_RIGHT/BtnMap", {UI_POPUP::UI_MAP_SELECT}, {"Init"}, 0, false},
        {"TOP_RIGHT/BtnTreasure", {UI_POPUP::UI_TREASURE_STORE}, {"Refresh"}, 0, false},
        {"TOP_RIGHT/BtnTutorial", {UI_POPUP::UI_TUTORIAL}, {}, 1, true},
        {"TOP_RIGHT/BtnRank", {}, {}, 1, false},
        {"TOP_RIGHT/BtnAdvertise", {UI_POPUP::UI_ADVERTISE}, {}, 1, false},
        {"TOP_RIGHT/BtnWave", {UI_POPUP::UI_STAGE_WAVE, UI_POPUP::UI_SCENARIO}, {"Init"}, 1, true},
        {"TOP_LEFT/KING_INFO/BTN_INFO/BtnHero", {UI_POPUP::UI_HERO_MILITARY_INFO}, {"Init 1"}, 0, false},
    };
    // The first pass puts probes behind the five kinds and expects the follow-up calls. The second
    // uses the real layouts, where the same presses must open the same popups while nothing
    // reaches the probe's record.
    for (bool probes : {true, false}) {
        recorder->probes = probes;
        for (const auto& c : cases) {
            registry->CloseAllPopUp();
            Step();
            // Comes after the closing and its frame, so that closes made while tidying up are not
            // taken for the button's own.
            ClearRecords();
            const std::size_t before = Sounds().size();
            Press(c.path);
            // The whole list is compared, so an extra popup or another order fails too.
            EXPECT_EQ(recorder->opened, c.opens) << c.path;
            // The skeleton layouts of screens not built yet take no follow-up call.
            EXPECT_EQ(recorder->calls, probes ? c.calls : std::vector<std::string>{}) << c.path;
            const int registrySounds = static_cast<int>(c.opens.size());
            EXPECT_EQ(SoundsSince(before, SOUND_EFFECT_SORT::UI_OPEN), registrySounds + c.ownOpenSounds) << c.path;
            const bool closedArrow =
                std::count(recorder->closed.begin(), recorder->closed.end(), UI_POPUP::UI_ARROW) > 0;
            // The shop itself closes the arrow as it wakes.
            const bool shopClosesArrow = !probes && c.opens == std::vector<UI_POPUP>{UI_POPUP::UI_SHOP};
            // In the second pass the real shop wakes and closes the arrow, which adds to what the
            // button does. With probes on no shop is made, so for the same button no close is
            // expected.
            EXPECT_EQ(closedArrow, c.closesArrow || shopClosesArrow) << c.path;
            // The wave list starts the waves' story, which plays once.
            EXPECT_EQ(PlayerLocalInfoManager::Instance().IsScenarioPlayed(static_cast<int>(SCENARIO_SORT::WAVE_START)),
                      std::string(c.path) == "TOP_RIGHT/BtnWave")
                << c.path;
        }
    }
    // The speed was set to 1 before the presses, and none of the lobby's buttons may have changed
    // it.
    EXPECT_EQ(UtilManager::Instance().GAME_SPEED(), 1.0f);
}

TEST_F(HudTest, AnAdvertDuringTheCoolDownOpensNothing) {
    // Starts the wait as if an advert had just been seen. The button stays visible and can be
    // pressed during it.
    PlayerLocalInfoManager::Instance().SetAdvertiseViewTime();
    Step();
    const std::size_t before = Sounds().size();
    Press("TOP_RIGHT/BtnAdvertise");
    EXPECT_TRUE(recorder->opened.empty());
    // The press is still heard: this is the button's own sound, and the one a popup would add is
    // missing.
    EXPECT_EQ(SoundsSince(before, SOUND_EFFECT_SORT::UI_OPEN), 1);
}

TEST_F(HudTest, InBattleTheSpeedCyclesTheKingInfoDoesNothingAndThePortraitStillSelects) {
    // The king's military has id 1 and no slot in the hero column, hence the -1.
    militaries->Add(1, -1, std::pair{400, 400});
    SetState(STAGE_STATE::STAGE_ING);
    Step();
    UtilManager& util = UtilManager::Instance();
    // From 1 the button goes to 1.5 and from any other value tried here back to 1, so a speed
    // outside the cycle, such as 0.5 or 2, finds its way back with one press.
    const struct {
        float from;
        float to;
    } speeds[] = {{1.0f, 1.5f}, {1.5f, 1.0f}, {2.0f, 1.0f}, {0.5f, 1.0f}};
    for (const auto& c : speeds) {
        util.SetGAME_SPEED(c.from);
        ClearRecords();
        Press("TOP_RIGHT/BtnTimer");
        EXPECT_EQ(util.GAME_SPEED(), c.to) << c.from;
        EXPECT_EQ(LabelAt("TOP_RIGHT/BtnTimer/Background/LBValue"), ui::FormatBattleSpeed(c.to));
        // Exactly one close per press: ClearRecords ran just before, so the list holds what this
        // press asked for.
        EXPECT_EQ(recorder->closed, std::vector<UI_POPUP>{UI_POPUP::UI_ARROW});
    }
    ClearRecords();
    Press("TOP_LEFT/KING_INFO/BTN_INFO/BtnHero");
    // In the lobby the same button opens the hero's information. In battle the press leaves no
    // trace in the registry.
    EXPECT_TRUE(recorder->opened.empty());
    Press("TOP_LEFT/KING_INFO/PORTRAIT/BtnPortrait");
    EXPECT_EQ(militaries->selected, std::vector<std::string>{"Commander_1"});
    EXPECT_EQ(recorder->closed, std::vector<UI_POPUP>{UI_POPUP::UI_ARROW});

    // Without the king's military the portrait only closes the arrow.
    militaries->squads.clear();
    // The militaries' list of selections is not cleared by this. That is why the size below is
    // still 1 after a press that selected nobody.
    ClearRecords();
    Press("TOP_LEFT/KING_INFO/PORTRAIT/BtnPortrait");
    EXPECT_EQ(militaries->selected.size(), 1u);
    EXPECT_EQ(recorder->closed, std::vector<UI_POPUP>{UI_POPUP::UI_ARROW});

    // Called as a handler, without a press. The request goes to military 1, the king's, although
    // the fake has no squads left: it only writes the id down.
    hud->OnClickRemoveSolTemp();
    EXPECT_EQ(militaries->removals, std::vector<std::int64_t>{1});
}

TEST_F(HudTest, TheRetreatBoxEndsTheBattleOnOkOnlyAndClosesWhenTheBattleEndsWithoutIt) {
    SetState(STAGE_STATE::STAGE_ING);
    Step();
    Press("TOP_RIGHT/BtnRetreat");
    // The registry's current box is fetched by kind. It has to be the same object the HUD
    // remembers as its own retreat box.
    auto* box = dynamic_cast<ui::UIMessageBox_Custom*>(registry->Get(UI_POPUP::MESSAGE_BOX));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(hud->RetreatBox(), box);
    // Read through below, so a null label has to stop the test here.
    ASSERT_NE(box->m_lbContent.Get(), nullptr);
    EXPECT_EQ(box->m_lbContent->Text(), Text(2007));
    EXPECT_EQ(box->m_lbOK->Text(), Text(2));
    EXPECT_EQ(box->m_lbCancel->Text(), Text(3));
    EXPECT_TRUE(box->m_btnCancel->ActiveSelf());

    // Cancel closes the box and leaves the battle running, which makes the second press below
    // possible.
    box->OnCancel();
    Step(2);
    EXPECT_EQ(BattleUtilManager::Instance().STAGE_STATE(), STAGE_STATE::STAGE_ING);
    EXPECT_EQ(registry->Get(UI_POPUP::MESSAGE_BOX), nullptr);

    Press("TOP_RIGHT/BtnRetreat");
    // Fetched anew, since the first box is gone and the old pointer with it.
    box = dynamic_cast<ui::UIMessageBox_Custom*>(registry->Get(UI_POPUP::MESSAGE_BOX));
    ASSERT_NE(box, nullptr);
    // Leaves only what the OK opens in the record.
    ClearRecords();
    box->OnOK();
    Step(2);
    EXPECT_EQ(BattleUtilManager::Instance().STAGE_STATE(), STAGE_STATE::NONE);
    // A retreat is neither a win nor a loss, so no result screen may appear on the way back to the
    // lobby.
    for (UI_POPUP kind : recorder->opened) {
        EXPECT_NE(kind, UI_POPUP::UI_RESULT_VICTORY);
        EXPECT_NE(kind, UI_POPUP::UI_RESULT_DEFEAT);
    }

    // The battle ends by other means under an open box: the HUD closes that box, and an OK that still came would
    // not end the lobby.
    SetState(STAGE_STATE::STAGE_ING);
    Step();
    // (the retreat's fog now covers the screen, so the button is pressed by its handler)
    hud->OnClickRetreat();
    // A handle that becomes empty once the box is destroyed. It tells whether this very box went,
    // where asking by kind could meet a different one.
    fen::Ref<UIBase> retreat = registry->Get(UI_POPUP::MESSAGE_BOX);
    ASSERT_TRUE(retreat);
    SetState(STAGE_STATE::NONE);
    // No button of the box was pressed. The HUD itself has to notice the change of state and close
    // the box within these frames.
    Step(2);
    EXPECT_FALSE(retreat);
    EXPECT_EQ(registry->Get(UI_POPUP::MESSAGE_BOX), nullptr);

    // A box someone else opened over the retreat box survives the battle's end.
    SetState(STAGE_STATE::STAGE_ING);
    Step();
    hud->OnClickRetreat();
    // Takes over the registry's place for this kind, while the HUD still remembers its own box. If
    // the HUD closed by kind at the battle's end, it would hit this one, which is not its own.
    fen::Ref<UIBase> other = registry->Open(UI_POPUP::MESSAGE_BOX, true);
    ASSERT_TRUE(other);
    SetState(STAGE_STATE::NONE);
    Step(2);
    EXPECT_TRUE(other);
    // The registry must still know the other box and not merely have left its object behind.
    EXPECT_EQ(registry->Get(UI_POPUP::MESSAGE_BOX), other.Get());
}

TEST_F(HudTest, TheKingCardAtFullDamagedFallenAndMissing) {
    // Without the king's hero row the card shows nothing.
    FakeMilitaries::Squad& squad = militaries->Add(1, -1, std::pair{400, 400});
    // The squad and its 400 hit points exist already, yet level and hit points stay empty until
    // the king has a row in the save.
    Step();
    EXPECT_EQ(LabelAt("TOP_LEFT/KING_INFO/LEVEL/LBValue"), "");
    EXPECT_EQ(LabelAt("TOP_LEFT/KING_INFO/HP/LBHp"), "");
    DBTableHeroInfo* king = LocalDBHeroManager::Instance().InsertHeroInfo(1, 1);
    ASSERT_NE(king, nullptr);
    king->HERO_LEVEL = 7;
    fen::Sprite* gauge = SpriteAt("TOP_LEFT/KING_INFO/HP/Slider");
    ASSERT_NE(gauge, nullptr);
    // The text shows the numbers as they are, while the gauge is held between 0 and 1: 150 of 400
    // fills 0.375 and -30 of 400 fills 0. A maximum of 0 gives an empty gauge rather than a
    // division by zero.
    const struct {
        std::int64_t hp;
        std::int64_t max;
        const char* shown;
        float fill;
    } cases[] = {
        {400, 400, "400/400", 1.0f}, {150, 400, "150/400", 0.375f}, {0, 400, "0/400", 0.0f},
        {-30, 400, "-30/400", 0.0f}, {5, 0, "5/0", 0.0f},
    };
    for (const auto& c : cases) {
        // The record is changed in place, as a fight would do it, and the card must follow with
        // the next frame.
        squad.record->i64HP = c.hp;
        squad.record->i64MaxHP = c.max;
        Step();
        EXPECT_EQ(LabelAt("TOP_LEFT/KING_INFO/LEVEL/LBValue"), "7");
        EXPECT_EQ(LabelAt("TOP_LEFT/KING_INFO/HP/LBHp"), c.shown) << c.hp;
        EXPECT_FLOAT_EQ(gauge->FillAmount(), c.fill) << c.hp;
    }
    // The commander's character is gone: the card keeps what it showed.
    squad.record->i64HP = 150;
    squad.record->i64MaxHP = 400;
    // Lets the card take up 150/400 before the record goes, so that there is a known value for it
    // to keep.
    Step();
    squad.record.reset();
    // Level and hit points have separate sources. The level comes from the save's row and moves on
    // to 8, while the hit points have lost their record and stay.
    king->HERO_LEVEL = 8;
    Step();
    EXPECT_EQ(LabelAt("TOP_LEFT/KING_INFO/LEVEL/LBValue"), "8");
    EXPECT_EQ(LabelAt("TOP_LEFT/KING_INFO/HP/LBHp"), "150/400");
    EXPECT_FLOAT_EQ(gauge->FillAmount(), 0.375f);
}

TEST_F(HudTest, TheColumnShowsPlacedHeroesAndOneEmptyCardAtTheFirstGapWhileTheKingMayLeadMore) {
    // Two heroes at slots 0 and 2 leave a gap at 1. With a limit of 4 the empty card fills it, and
    // with a limit of 1 there is none. Heroes at 0 and 1 with a limit of 2 leave none either.
    const struct {
        const char* name;
        std::vector<int> slots;  // hero kind 2 + i goes to slots[i]
        int kingHeroCount;
        int emptyCard;  // -1: none
    } cases[] = {
        {"none placed", {}, 2, 0},
        {"a gap below a later hero", {0, 2}, 4, 1},
        {"the gap at the limit", {0, 2}, 1, -1},
        {"as many as the king may lead", {0, 1}, 2, -1},
        {"eight placed", {0, 1, 2, 3, 4, 5, 6, 7}, 8, -1},
    };
    for (const auto& c : cases) {
        // Takes the heroes of the previous row off the field, as the save carries over from one
        // row to the next. Kind 1 is the king and is left out.
        for (DBTableHeroInfo* row : LocalDBHeroManager::Instance().GetHeroInfoList()) {
            if (row->HERO_KIND != 1) {
                LocalDBHeroManager::Instance().UpdateUIPosIdx(row->HERO_KIND, -1, true);
            }
        }
        for (std::size_t i = 0; i < c.slots.size(); ++i) {
            // Kinds start at 2, after the king. In the last row slot 3 thus holds hero 5, whose
            // portrait is checked after the loop.
            PlaceHero(static_cast<std::int64_t>(2 + i), c.slots[i]);
        }
        // Written into the loaded table, so that the number of heroes the king may lead is set by
        // the row and not by the shipped data.
        SystemConstantTableManager::Instance().KING_BASE_HERO_COUNT = c.kingHeroCount;
        // The column is told to arrange its cards again, and the frame after it lets them show.
        column->RefreshHeroBtn();
        Step();
        for (int slot = 0; slot < 8; ++slot) {
            const bool placed = std::find(c.slots.begin(), c.slots.end(), slot) != c.slots.end();
            const bool empty = slot == c.emptyCard;
            // A card is visible for one of two reasons, and the next two lines check that the
            // matching half of it is on and the other off.
            EXPECT_EQ(Shown(Card(slot)), placed || empty) << c.name << " " << slot;
            EXPECT_EQ(Shown(Card(slot) + "/EXIST"), placed) << c.name << " " << slot;
            EXPECT_EQ(Shown(Card(slot) + "/NOT_EXIST"), empty) << c.name << " " << slot;
        }
    }
    // The last case's cards show their heroes' portraits and levels from the hero table.
    EXPECT_EQ(SpriteAt(Card(3) + "/EXIST/SPPortrait")->SpriteName(), "Portrait_Hero_05");
    EXPECT_EQ(LabelAt(Card(3) + "/EXIST/HERO_INFO/LEVEL/LBValue"), "1");
}

TEST_F(HudTest, HeroCardHitPointsFromTheCommanderWhileItStandsElseTheMaximum) {
    PlaceHero(2, 0);
    column->RefreshHeroBtn();
    Step();
    const std::string hp = Card(0) + "/EXIST/HERO_INFO/HP/LBHp";
    fen::Sprite* gauge = SpriteAt(Card(0) + "/EXIST/HERO_INFO/HP/Slider");
    // No squad has been added yet, so the card falls back to the hero's maximum and shows it as
    // full.
    EXPECT_EQ(LabelAt(hp), "300/300");
    EXPECT_FLOAT_EQ(gauge->FillAmount(), 1.0f);
    // From now on the record's numbers count: 120 of 300 fills 0.4 of the gauge.
    militaries->Add(2, 0, std::pair{120, 300});
    Step();
    EXPECT_EQ(LabelAt(hp), "120/300");
    EXPECT_FLOAT_EQ(gauge->FillAmount(), 0.4f);
    // Away on an exploration: no character, full again.
    militaries->squads[2].record.reset();
    Step();
    EXPECT_EQ(LabelAt(hp), "300/300");

    // A level the hero table lacks: the error line, the card left as it was.
    LocalDBHeroManager::Instance().GetHeroInfo(2)->HERO_LEVEL = 999;
    // The row in the save now has a level for which no table row exists. The frame must log that
    // and keep the old text instead of clearing it.
    Step();
    EXPECT_EQ(LabelAt(hp), "300/300");
    // The whole log is searched for the exact line, kind and level included, as other records may
    // lie around it.
    bool logged = false;
    for (const fen::LogRecord& record : capture->Records()) {
        logged |= record.text == "ERROR, RefreshHeroInfo hero Data is Null. Kind : 2, Level : 999";
    }
    EXPECT_TRUE(logged);
}

// The column polls a card only while the card is shown, as the card's own update would run, and a frame that
// changes nothing a card shows leaves it alone, but a hero without its table row is logged at every frame.
TEST_F(HudTest, CardsArePolledWhileShownAndAMissingTableRowIsLoggedEveryFrame) {
    PlaceHero(2, 0);
    column->RefreshHeroBtn();
    // With a record in place the label follows a number the test can change at will.
    militaries->Add(2, 0, std::pair{120, 300});
    Step();
    const std::string hp = Card(0) + "/EXIST/HERO_INFO/HP/LBHp";
    EXPECT_EQ(LabelAt(hp), "120/300");
    // Each way a card stops being updated: its object, the column's object, the card itself switched off.
    ui::UIMainHeroInfo* card = At(Card(0))->GetComponent<ui::UIMainHeroInfo>();
    ASSERT_NE(card, nullptr);
    // Each row switches off something else, and each is undone before the next begins, so the ways
    // are tested one at a time.
    const struct {
        const char* how;
        std::function<void(bool)> show;
    } hides[] = {
        {"the card's object", [this](bool on) { At(Card(0))->SetActive(on); }},
        {"the column's object", [this](bool on) { column->GetGameObject().SetActive(on); }},
        {"the card", [card](bool on) { card->SetEnabled(on); }},
    };
    // Goes down by 10 for each way, to 110, 100 and 90. No value repeats, so an old text can never
    // pass for a new one.
    std::int64_t next = 120;
    for (const auto& hide : hides) {
        hide.show(false);
        next -= 10;
        militaries->squads[2].record->i64HP = next;
        Step(2);
        // The label can be read although its card is hidden. It must still hold the value from
        // before, which shows that the card was not refreshed meanwhile.
        EXPECT_NE(LabelAt(hp), std::to_string(next) + "/300") << hide.how;
        hide.show(true);
        // One frame after being shown again the card has to have caught up with what changed while
        // it was hidden.
        Step();
        EXPECT_EQ(LabelAt(hp), std::to_string(next) + "/300") << hide.how;
    }
    militaries->squads[2].record->i64HP = 60;
    Step();
    EXPECT_EQ(LabelAt(hp), "60/300");

    LocalDBHeroManager::Instance().GetHeroInfo(2)->HERO_LEVEL = 999;
    // Counts afresh at each call, so the same question can be put before and after more frames.
    const auto missing = [this] {
        return std::count_if(capture->Records().begin(), capture->Records().end(), [](const fen::LogRecord& record) {
            return record.text == "ERROR, RefreshHeroInfo hero Data is Null. Kind : 2, Level : 999";
        });
    };
    // Three frames, three lines: a missing table row is reported again each time, even though
    // nothing has changed since the last one.
    Step(3);
    EXPECT_EQ(missing(), 3);
    LocalDBHeroManager::Instance().GetHeroInfo(2)->HERO_LEVEL = 1;
    // With a level the table knows the count stays at three, and the label still shows the 60 set
    // before the gap.
    Step(2);
    EXPECT_EQ(missing(), 3);
    EXPECT_EQ(LabelAt(hp), "60/300");
}

// The card's buffed maximum follows each of its sources from the next frame on, and frames without a change keep it.
TEST_F(HudTest, HeroCardMaximumFollowsEachBuffSourceAtTheNextFrame) {
    PlaceHero(2, 0);
    column->RefreshHeroBtn();
    Step();
    const std::string hp = Card(0) + "/EXIST/HERO_INFO/HP/LBHp";
    EXPECT_EQ(LabelAt(hp), "300/300");
    // The steps build on one another and are not undone, so their order matters. The first relic
    // lifts 300 by 3 % to 309 and its second copy makes 318. Taking hero 7 off leads back from 382
    // to the 375 that stood before he was placed.
    const struct {
        const char* what;
        // Runs when its step is reached. An ASSERT inside ends only the change itself, and the
        // comparison after it is still made.
        std::function<void()> change;
        const char* shown;
    } steps[] = {
        // Relic 1 at one copy: every unit's hit points +3 %.
        {"a relic found", [] { ASSERT_TRUE(LocalDBRelicManager::Instance().AddRelic(1)); }, "309/309"},
        {"a relic's second copy", [] { ASSERT_TRUE(LocalDBRelicManager::Instance().AddRelic(1)); }, "318/318"},
        {"the hero's level up", [] { ASSERT_TRUE(LocalDBHeroManager::Instance().UpdateLevel(2, 2)); }, "365/365"},
        // King buff 1 at level 1: every unit's hit points +3 %.
        {"a king buff", [] { ASSERT_TRUE(LocalDBKingBuffManager::Instance().UpdageKingBuffLevelUP(1, 1)); }, "375/375"},
        // Hero 7 lends every unit 5 hit points while placed.
        {"a hero placed beside it", [] { PlaceHero(7, 1); }, "382/382"},
        {"that hero taken off", [] { ASSERT_TRUE(LocalDBHeroManager::Instance().UpdateUIPosIdx(7, -1, true)); },
         "375/375"},
        // A map whose row lends heroes 10 hit points (buff 19) counts once it is the chosen one, a choice the save
        // does not count among its buff rows' writes.
        {"a map row with a hero buff, not chosen",
         [] {
             // A row made up for the test, with an index of its own. The manager takes it over, so
             // it must not be used here afterwards. Adding it alone may not change the maximum, as
             // the player is still on another map.
             auto row = std::make_unique<TableMapData>();
             row->iMapIdx = 99;
             row->buffDic.TryAdd(19, 10.0f);
             TableMapManager::Instance().SetData(std::move(row));
         },
         "375/375"},
        {"that map chosen", [] { LocalDBPlayerInfo::Instance().UpdateUserMapIdx(99); }, "387/387"},
    };
    for (const auto& step : steps) {
        step.change();
        Step();
        EXPECT_EQ(LabelAt(hp), step.shown) << step.what;
        // The same value again after a frame in which nothing changed, so a maximum that is kept
        // between frames must neither be lost nor be raised a second time.
        Step();
        EXPECT_EQ(LabelAt(hp), step.shown) << step.what << ", a frame later";
    }
}

TEST_F(HudTest, ExplorationGaugesColoursAndTheCompleteEffect) {
    // The test writes to this row directly, without the manager's calls, so the card has to look
    // at the row itself on each frame.
    DBTableHeroInfo* hero = PlaceHero(2, 0);
    column->RefreshHeroBtn();
    Step();
    const std::string card = Card(0) + "/EXIST";
    EXPECT_FALSE(Shown(card + "/COMPLETE_EFFECT"));
    const glm::vec4 white(1.0f);
    // The colours are given as parts of 255, which matches them with the components the sprite
    // holds.
    const glm::vec4 relicDone(0.0f, 1.0f, 60.0f / 255.0f, 1.0f);
    const glm::vec4 promotionDone(254.0f / 255.0f, 185.0f / 255.0f, 2.0f / 255.0f, 1.0f);
    // The gauges show what remains: 3 left is a full relic gauge and 1 a third of it, while 5 is
    // full for a promotion and 2 gives 0.4. The effect appears when an exploration is under way
    // with nothing left. A count of 0 without an exploration does not set it off.
    const struct {
        bool relic;
        int relicCount;
        bool promotion;
        int promotionCount;
        float relicFill;
        float promotionFill;
        bool effect;
    } cases[] = {
        {false, 0, false, 0, 0.0f, 0.0f, false},       {true, 3, false, 0, 1.0f, 0.0f, false},
        {true, 1, false, 0, 1.0f / 3.0f, 0.0f, false}, {true, 0, false, 0, 0.0f, 0.0f, true},
        {false, 0, true, 5, 0.0f, 1.0f, false},        {false, 0, true, 2, 0.0f, 0.4f, false},
        {false, 0, true, 0, 0.0f, 0.0f, true},         {true, 0, true, 0, 0.0f, 0.0f, true},
    };
    for (const auto& c : cases) {
        hero->IS_RELIC_EXPLORE = c.relic;
        hero->RELIC_EXPLORE_REMAIN_COUNT = c.relicCount;
        hero->IS_PROMOTION_EXPLORE = c.promotion;
        hero->PROMOTION_EXPLORE_REMAIN_COUNT = c.promotionCount;
        Step();
        // Describes the row in the messages: a relic exploration with 3 left and no promotion
        // reads "1/3 0/0".
        const auto label = std::to_string(c.relic) + "/" + std::to_string(c.relicCount) + " " +
                           std::to_string(c.promotion) + "/" + std::to_string(c.promotionCount);
        EXPECT_EQ(Shown(card + "/RELIC"), c.relic) << label;
        EXPECT_EQ(Shown(card + "/PROMOTION"), c.promotion) << label;
        EXPECT_FLOAT_EQ(SpriteAt(card + "/RELIC/SPFront")->FillAmount(), c.relicFill) << label;
        EXPECT_FLOAT_EQ(SpriteAt(card + "/PROMOTION/SPFront")->FillAmount(), c.promotionFill) << label;
        // The back changes colour only for a finished exploration. A count of 0 alone, with none
        // under way, leaves it white.
        EXPECT_EQ(SpriteAt(card + "/RELIC/SPBack")->Color(), c.relic && c.relicCount == 0 ? relicDone : white) << label;
        EXPECT_EQ(SpriteAt(card + "/PROMOTION/SPBack")->Color(),
                  c.promotion && c.promotionCount == 0 ? promotionDone : white)
            << label;
        EXPECT_EQ(Shown(card + "/COMPLETE_EFFECT"), c.effect) << label;
    }

    // Both finished: each gauge button ends its own exploration; a gauge still counting ends nothing.
    Press(card + "/RELIC");
    // The table's last row left both explorations finished, so a press on one must end that one
    // and leave the other as it is.
    EXPECT_FALSE(hero->IS_RELIC_EXPLORE);
    EXPECT_TRUE(hero->IS_PROMOTION_EXPLORE);
    Press(card + "/PROMOTION");
    EXPECT_FALSE(hero->IS_PROMOTION_EXPLORE);
    // Both are started again with one left to go. The frame after this shows the gauges, so that
    // they can be pressed.
    hero->IS_RELIC_EXPLORE = true;
    hero->RELIC_EXPLORE_REMAIN_COUNT = 1;
    hero->IS_PROMOTION_EXPLORE = true;
    hero->PROMOTION_EXPLORE_REMAIN_COUNT = 1;
    Step();
    Press(card + "/RELIC");
    Press(card + "/PROMOTION");
    // Neither press ended anything, as both explorations are still counting.
    EXPECT_TRUE(hero->IS_RELIC_EXPLORE);
    EXPECT_TRUE(hero->IS_PROMOTION_EXPLORE);
    int pressLogs = 0;
    for (const fen::LogRecord& record : capture->Records()) {
        pressLogs += record.text == "OnClickRelicExploreEnd" ? 1 : 0;
    }
    // The relic gauge was pressed twice, once when finished and once when not. The handler writes
    // its line in both cases, so the second press did arrive and was refused by the handler.
    EXPECT_EQ(pressLogs, 2);
}

TEST_F(HudTest, CardButtonsInTheLobbyAndInBattle) {
    // No slot is chosen before the first press. -1 stands for none, as 0 is a real slot.
    EXPECT_EQ(ui::UIShop_Hero::SELECTED_HERO_UI_POS_IDX(), -1);
    PlaceHero(2, 0);
    // One hero in slot 0 and a limit of 3 leave an empty card at slot 1, whose shop button is
    // needed below.
    SystemConstantTableManager::Instance().KING_BASE_HERO_COUNT = 3;
    column->RefreshHeroBtn();
    // A commander without a record: the hero's character is away, but its military can still be
    // selected.
    militaries->Add(2, 0, std::nullopt);
    Step();
    for (STAGE_STATE state : {STAGE_STATE::NONE, STAGE_STATE::STAGE_ING}) {
        SetState(state);
        Step();
        const bool lobby = state == STAGE_STATE::NONE;
        registry->CloseAllPopUp();
        Step();
        ClearRecords();
        militaries->selected.clear();
        // Put back for each state, so that a slot left over from the lobby round cannot pass as
        // the battle's result.
        ui::UIShop_Hero::SetSELECTED_HERO_UI_POS_IDX(-1);

        Press(Card(1) + "/NOT_EXIST/BtnHeroShop");
        EXPECT_EQ(recorder->opened, lobby ? std::vector<UI_POPUP>{UI_POPUP::UI_SHOP} : std::vector<UI_POPUP>{});
        EXPECT_EQ(recorder->calls, lobby ? std::vector<std::string>{"Show 3"} : std::vector<std::string>{});
        // The shop learns which slot the hero is bought for: the empty card is the second one,
        // index 1. In battle the press leaves the choice at none.
        EXPECT_EQ(ui::UIShop_Hero::SELECTED_HERO_UI_POS_IDX(), lobby ? 1 : -1);

        registry->CloseAllPopUp();
        Step();
        ClearRecords();
        const std::size_t before = Sounds().size();
        Press(Card(0) + "/EXIST/HERO_INFO/BTN_INFO/BtnHeroInfo");
        EXPECT_EQ(recorder->calls, lobby ? std::vector<std::string>{"Init 2"} : std::vector<std::string>{});
        // In the lobby the registry's sound for the popup and one from the card itself. In battle
        // the button is silent.
        EXPECT_EQ(SoundsSince(before, SOUND_EFFECT_SORT::UI_OPEN), lobby ? 2 : 0);

        registry->CloseAllPopUp();
        Step();
        Press(Card(0) + "/EXIST/BtnHeroMilitary");
        // Unlike the two buttons before it, this one works in the lobby and in battle alike.
        EXPECT_EQ(militaries->selected, std::vector<std::string>{"Commander_2"}) << EnumName(state);
    }
}

TEST_F(HudTest, TheTutorialArrowFollowsAFinishedRelicGaugeBetweenSteps40And42) {
    DBTableHeroInfo* hero = PlaceHero(2, 0);
    column->RefreshHeroBtn();
    // The arrow is not among the probed kinds, so this is the real one. It gets no step through
    // Init, which leaves its sprite for the HUD to place.
    auto* arrow = dynamic_cast<ui::UIArrow*>(registry->Open(UI_POPUP::UI_ARROW, true));
    ASSERT_NE(arrow, nullptr);
    fen::Transform& sprite = arrow->m_spArrow->GetTransform();
    const glm::vec3 gauge = At(Card(0) + "/EXIST/RELIC")->GetTransform().Position();
    // A spot far from the gauge. The sprite is put back there before each row, so it is easy to
    // tell whether the HUD moved it.
    const glm::vec3 away(-2000.0f, -2000.0f, 0.0f);
    // The sprite is moved when a relic exploration is under way with nothing left, step 40 has
    // been played and step 42 has not. A count below 0 is finished as well. The last four rows
    // each break one of these conditions.
    const struct {
        bool relic;
        int count;
        bool played40;
        bool played42;
        bool follows;
    } cases[] = {
        {true, 0, true, false, true},   {true, -1, true, false, true},  {true, 1, true, false, false},
        {false, 0, true, false, false}, {true, 0, false, false, false}, {true, 0, true, true, false},
    };
    for (const auto& c : cases) {
        hero->IS_RELIC_EXPLORE = c.relic;
        hero->RELIC_EXPLORE_REMAIN_COUNT = c.count;
        PlayerLocalInfoManager& played = PlayerLocalInfoManager::Instance();
        // Clears the flags the previous row may have set, as the range reaches past both steps.
        played.ClearScenarioTutorialInfo(100);
        if (c.played40) {
            played.SetScenarioTutorialPlayed(40);
        }
        if (c.played42) {
            played.SetScenarioTutorialPlayed(42);
        }
        sprite.SetPosition(away);
        Step();
        const glm::vec3 at = sprite.Position();
        // Beside the gauge, 110 units to its right, or untouched at the far spot.
        const glm::vec3 expected = c.follows ? gauge + glm::vec3(110.0f, 0.0f, 0.0f) : away;
        EXPECT_NEAR(at.x, expected.x, 1e-3f) << c.relic << c.count << c.played40 << c.played42;
        EXPECT_NEAR(at.y, expected.y, 1e-3f) << c.relic << c.count << c.played40 << c.played42;
    }
}

TEST_F(HudTest, TheColumnSlidesOnlyWhenNoSlideIsPlaying) {
    // Tells which slide is running, and the tests for refused presses depend on one being under
    // way.
    fen::ClipPlayer* player = column->GetComponent<fen::ClipPlayer>();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(Shown("TOP_LEFT/BtnHeroHide"));
    EXPECT_FALSE(Shown("TOP_LEFT/BtnHeroShow"));

    Press("TOP_LEFT/BtnHeroHide");
    EXPECT_EQ(hud->m_HeroSlotState, ui::UIMainRoot::HERO_SLOT_STATE::HIDE);
    EXPECT_TRUE(player->IsPlaying("UIHeroSlotHide"));
    // The button that brings the column back shows right after the press, although the slide is
    // not over yet. That makes a second press during the slide possible.
    EXPECT_TRUE(Shown("TOP_LEFT/BtnHeroShow"));
    // Asked again while the hide clip still plays: refused, the state stays.
    EXPECT_FALSE(column->ShowHeroSlot());
    // The same request by way of the HUD's own handler. The column refuses it, and the HUD must
    // not record a state the column has not taken.
    hud->OnClickHeroShow();
    EXPECT_EQ(hud->m_HeroSlotState, ui::UIMainRoot::HERO_SLOT_STATE::HIDE);

    // Enough frames for the clip to finish, after which the column must rest exactly at its end
    // position.
    Step(15);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(column->GetTransform().LocalPosition(), glm::vec3(-240.0f, 0.0f, 0.0f));
    Press("TOP_LEFT/BtnHeroShow");
    EXPECT_EQ(hud->m_HeroSlotState, ui::UIMainRoot::HERO_SLOT_STATE::SHOW);
    // The opposite case: hiding is asked for while the column is still sliding in, and is refused
    // in the same way.
    hud->OnClickHeroHide();
    EXPECT_EQ(hud->m_HeroSlotState, ui::UIMainRoot::HERO_SLOT_STATE::SHOW);
    Step(15);
    // Back at the origin after a full round, so the two slides leave no remainder.
    EXPECT_EQ(column->GetTransform().LocalPosition(), glm::vec3(0.0f));
}

TEST_F(HudTest, BehavioursWithoutTheirChildrenLogEachPathOnceAndRunWithoutThem) {
    PlaceHero(2, 0);
    militaries->Add(1, -1, std::pair{10, 20});
    // One object without any children carries all four behaviours, so each path they look for
    // while waking is missing. The real HUD stays loaded next to it.
    fen::GameObject& bare = fen::GameObject::Create("Bare");
    auto& root = bare.AddComponent<ui::UIMainRoot>();
    bare.AddComponent<ui::UIMainKingInfo>();
    auto& card = bare.AddComponent<ui::UIMainHeroInfo>();
    bare.AddComponent<ui::UIMilitaryHeroRoot>();
    // Slot 0 holds the hero placed above, so the bare card has a hero to refresh and does not stay
    // idle for lack of one.
    card.SetUI_POS_IDX(0);
    // Runs the updates through both changes of state, so that code for the lobby and for battle
    // meets the missing widgets.
    for (STAGE_STATE state : {STAGE_STATE::NONE, STAGE_STATE::STAGE_ING, STAGE_STATE::NONE}) {
        SetState(state);
        Step(2);
    }
    // The handlers are called directly, as there are no buttons to press. The test passes here
    // when none of them breaks on a widget that was not found.
    root.OnClickRetreat();
    root.OnClickHeroHide();
    card.OnClickRelicExploreEnd();
    card.OnClickHeroInfo();
    Step();
    // Counts each distinct line. The lines name the behaviour and the path, so the same path
    // missing in two behaviours counts separately.
    std::map<std::string, int> missing;
    for (const fen::LogRecord& record : capture->Records()) {
        if (record.text.find("Awake(), no child : ") != std::string::npos) {
            ++missing[record.text];
        }
    }
    for (const char* line :
         {"ERROR, UIMainRoot, Awake(), no child : TOP_RIGHT/BtnHonor",
          "ERROR, UIMainRoot, Awake(), no child : TOP/LBWave", "ERROR, UIMainKingInfo, Awake(), no child : HP/Slider",
          "ERROR, UIMainHeroInfo, Awake(), no child : EXIST/RELIC",
          "ERROR, UIMilitaryHeroRoot, Awake(), no child : BTN_START_POS"}) {
        // A few lines are asked for by name, at least one for each behaviour. A line that was
        // never logged is read as 0 and fails.
        EXPECT_EQ(missing[line], 1) << line;
    }
    // Then the rule for all of them: a path is reported once while waking and not again on later
    // frames or presses.
    for (const auto& [line, count] : missing) {
        EXPECT_EQ(count, 1) << line;
    }
}

TEST_F(HudTest, TheRootInstanceIsClearedOnlyByItselfAndTheColumnHandleGoesWithItsObject) {
    fen::GameObject* top = hud->GetHudRoot();
    ASSERT_NE(top, nullptr);
    // The HUD's root is the very object the registry loaded, so destroying it below takes the
    // whole HUD along, and hud and column must not be used after that.
    EXPECT_EQ(top, registry->MainUI());
    // A second HUD made before the first goes: the first's destruction keeps the second registered.
    fen::GameObject* second = fen::Instantiate(fen::Resources::Load<fen::Template>("UI/Main/UIInGame"));
    ASSERT_NE(second, nullptr);
    // Gives the second HUD a frame to wake and take over as the registered instance.
    Step();
    ::UIMainRoot* newer = ::UIMainRoot::GetInstance();
    EXPECT_NE(newer, hud);
    fen::DestroyImmediate(top);
    // The first HUD was no longer the registered one when it went, so its going must leave the
    // newer entry alone.
    EXPECT_EQ(::UIMainRoot::GetInstance(), newer);
    fen::DestroyImmediate(second);
    // With the registered HUD itself destroyed, both instances have to read as null and not point
    // at objects that are gone.
    EXPECT_EQ(::UIMainRoot::GetInstance(), nullptr);
    EXPECT_EQ(::UIMilitaryHeroRoot::GetInstance(), nullptr);
}

}  // namespace
}  // namespace fen::test
