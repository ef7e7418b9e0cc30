// The scene changes through the game as the executable sets it up (the real screens, the map and the stand-in
// HUD): the title's start into the lobby, a restart, the battle start and the return, frame by frame from the call.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/GameSession.h"
#include "battle/BattleShellServices.h"
#include "battle/map/TileBase.h"
#include "battle/units/BattleMilitary_Defender.h"
#include "battle/units/PlayerMilitaryManager.h"
#include "battle/waves/BattleUtilManager.h"
#include "framework/Language/LanguageManager.h"
#include "framework/Preference/PlayerLocalInfoManager.h"
#include "framework/Stage/StageSystem.h"
#include "gamedata/Define/DefineManager.h"
#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/UICamera.h"
#include "shell/Advertise/AdvertiseManager.h"
#include "shell/Root/DontDestroy.h"
#include "shell/Root/MainFrameWork.h"
#include "shell/Services/BattleServices.h"
#include "shell/Services/UIHud.h"
#include "shell/Services/UIManager.h"
#include "shell/Sound/SoundManager.h"
#include "shell/Stage/StageChangeManager.h"
#include "support/TempDir.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIMessageBox_Custom.h"
#include "ui/hud/UIMainRoot.h"
#include "ui/settings/UILanguage.h"
#include "ui/settings/UISetting.h"

namespace {

using ORVO::Framework::Stage::StageSystem;

// A battle that notes the frames of the game stage's per-frame work, which asks the militaries first.
template <class Battle>
class PerFrameWatch : public Battle {
  public:
    // The list belongs to the test and is kept by reference, so it must outlive the battle that
    // writes into it.
    explicit PerFrameWatch(std::vector<std::int64_t>& frames) : m_frames(frames) {}
    void UpdateMilitary() override {
        // Noted before the real work is done, so the frame is on the list whatever that work does.
        m_frames.push_back(fen::Engine::Get().GetTimeState().frameCount);
        Battle::UpdateMilitary();
    }

  private:
    // Being a reference, it lets a test put in another watch and go on with the same list, or
    // clear the list between two changes.
    std::vector<std::int64_t>& m_frames;
};

// The game's battle, noting the frame in which the stage preload is started and the one in which the battle starts.
class PreloadWatch : public PerFrameWatch<BattleShellServices> {
  public:
    using PerFrameWatch::PerFrameWatch;
    // Both stay -1 until the call comes, so a call that never happened cannot pass for a frame.
    std::int64_t preloaded = -1;
    std::int64_t started = -1;
    fen::Routine PreLoadStage(int iTargetStage) override {
        // This is a plain function that hands on the routine of the real battle, so the frame
        // noted is that of the call, not of the routine's first step.
        preloaded = fen::Engine::Get().GetTimeState().frameCount;
        return BattleShellServices::PreLoadStage(iTargetStage);
    }
    void OnStageStart(int iStartStage) override {
        // The frame is taken before the battle itself starts, and the real start then runs
        // unchanged.
        started = fen::Engine::Get().GetTimeState().frameCount;
        BattleShellServices::OnStageStart(iStartStage);
    }
};

// The tests here share one pattern: boot to the title, ask for a change at the start of a frame T,
// run on frame by frame, and note the first frame in which something is seen. Expected values are
// written as distances from T, or from E = T + 2, the frame in which the game stage is entered, so
// they do not depend on how long the boot took.
class StageChangeTest : public ::testing::Test {
  protected:
    // The game's managers are reached through process-wide instances, so each test starts by
    // throwing away what the one before left in them.
    void SetUp() override { fen::ProcessState::ResetAll(); }
    // The session goes first, while the lists that its hook and its battle write into still exist.
    void TearDown() override { session.reset(); }

    // Boots the session and runs until the root woke, then the given number of frames.
    void Boot(int titleFrames = 12) {
        GameOptions options;
        // Each test has its own folder and therefore a new save. A test that boots several times
        // changes dataName to get a new save each time.
        options.dataDir = m_dir.Path() / dataName;
        options.assetsDir = fen::test::SourceAssetsDir();
        session = std::make_unique<GameSession>(std::move(options));
        ASSERT_TRUE(session->Boot());
        // The limit of 200 frames keeps a boot that never brings up the root from running for
        // good.
        while (MainFrameWork::GetMainFrameWork() == nullptr && Frame() < 200) {
            session->RunFrames(1);
        }
        wake = Frame();
        session->RunFrames(titleFrames);
        ASSERT_FALSE(session->Failed()) << session->FatalError();
        // What the changes and the game stage set going: the per-frame work, and the stories and tutorial steps
        // each noted in the frame it was played (at the start of the next frame, or when the test asks).
        BattleServices::Install(std::make_shared<PerFrameWatch<BattleShellServices>>(perFrame));
        // What the save already counts as played is noted once and then dropped from the lists but
        // kept as seen. After this the lists show only what is played from here on.
        seenScenarios.clear();
        seenTutorials.clear();
        NotePlayed(-1);
        scenarios.clear();
        tutorials.clear();
        // The hook looks at the start of a frame, so what it finds new was played in the frame
        // before, hence the minus one.
        fen::Engine::Get().AddHook(fen::HookPoint::FrameStart, [this] { NotePlayed(Frame() - 1); });
    }
    // Turns the played marks of the save into a list with frames. A story or step is added when
    // its mark is found for the first time: the insert is reached only for played ones and
    // succeeds only once. The story loop includes its last value, while MAX in the step loop is a
    // bound and not a step.
    void NotePlayed(std::int64_t frame) {
        PlayerLocalInfoManager& played = PlayerLocalInfoManager::Instance();
        for (int sort = 1; sort < static_cast<int>(SCENARIO_SORT::WAVE_CLEAR_150) + 1; ++sort) {
            if (played.IsScenarioPlayed(sort) && seenScenarios.insert(sort).second) {
                scenarios.emplace_back(frame, static_cast<SCENARIO_SORT>(sort));
            }
        }
        for (int step = 1; step < static_cast<int>(SCENARIO_TUTORIAL_SORT::MAX); ++step) {
            if (played.IsScenarioTutorialPlayed(step) && seenTutorials.insert(step).second) {
                tutorials.emplace_back(frame, static_cast<SCENARIO_TUTORIAL_SORT>(step));
            }
        }
    }
    // The stories played since the list was last cleared, with their frames.
    const std::vector<std::pair<std::int64_t, SCENARIO_SORT>>& Scenarios() {
        // Looks once more before answering, because a story played since the last frame start has
        // not been seen by the hook yet. It gets the current frame.
        NotePlayed(Frame());
        return scenarios;
    }
    std::int64_t Frame() const { return fen::Engine::Get().GetTimeState().frameCount; }
    // Runs the call at the start of the next frame; gives that frame.
    std::int64_t CallInNextFrame(std::function<void()> call) {
        // The call sits behind a shared pointer so that the hook and any copy of it empty the same
        // one, which keeps it from running twice.
        auto pending = std::make_shared<std::function<void()>>(std::move(call));
        const int hook = fen::Engine::Get().AddHook(fen::HookPoint::FrameStart, [pending] {
            if (*pending) {
                // The call is moved out and the place cleared before it runs. A function that was
                // moved from may still count as set, so it is cleared by hand.
                auto run = std::move(*pending);
                *pending = nullptr;
                run();
            }
        });
        session->RunFrames(1);
        // The hook has done its work after one frame. Left in place, one empty hook more would run
        // in each later frame for every call made this way.
        fen::Engine::Get().RemoveHook(hook);
        return Frame();
    }
    // Runs frames up to and including the frame, calling the check after each.
    void RunUntil(std::int64_t frame, const std::function<void(std::int64_t)>& check = {}) {
        // A failed session ends the loop, as its frame count may no longer rise. The check runs
        // after a frame is complete and never for the frame the loop starts from, so what happens
        // in T itself has to be checked before this call.
        while (Frame() < frame && !session->Failed()) {
            session->RunFrames(1);
            if (check) {
                check(Frame());
            }
        }
    }
    // The leading colons name the global interface, not the class of the same name in ui. The cast
    // to a reference throws if another kind of manager is installed, so no null has to be handled.
    ui::UIManager& UI() { return dynamic_cast<ui::UIManager&>(::UIManager::Instance()); }
    // The frame of the n-th line (from 1) that holds the text, or -1.
    std::int64_t FrameOfNth(std::string_view text, int n) {
        // The count goes down only on lines that hold the text, because the decrement stands last
        // in the condition. With n = 2 the first match leaves 1 and the second gives 0, and its
        // frame is returned.
        for (const fen::LogRecord& record : capture->Records()) {
            if (record.text.find(text) != std::string::npos && --n == 0) {
                return record.frame;
            }
        }
        return -1;
    }
    std::string MusicName() const {
        // Gives an empty name when there is no music or when it has stopped, so a comparison with
        // a track's name also proves that it is playing.
        fen::AudioSource* music = SoundManager::Instance().GetBGMSound();
        return music != nullptr && music->IsPlaying() ? music->GetGameObject().Name() : std::string();
    }
    static fen::ClipPlayer* FogClip(UIBase* fog) {
        // Each step may find nothing: no fog, no such child, or no player on it. The answer is
        // then null, which FogLifting reads as not lifting.
        fen::Transform* root = fog != nullptr ? fog->GetTransform().Find("FOG_ROOT") : nullptr;
        return root != nullptr ? root->GetGameObject().GetComponent<fen::ClipPlayer>() : nullptr;
    }
    // The fog's clip plays backwards: the fog lifts.
    static bool FogLifting(UIBase* fog) {
        // True only while the clip is running backwards. It turns false again when the clip has
        // ended, so the tests keep the first frame in which it was true.
        fen::ClipPlayer* player = FogClip(fog);
        fen::ClipState* state = player != nullptr ? player->GetState("UIFogIn") : nullptr;
        return state != nullptr && player->IsPlaying() && state->Speed() < 0.0f;
    }
    // Each player military's tile position by military id.
    static std::map<std::int64_t, glm::vec3> MilitaryTiles() {
        // Positions are kept instead of the tiles themselves, because a load replaces the tiles
        // and old pointers could not be compared. A military without a tile is left out, and
        // without militaries the map is empty.
        std::map<std::int64_t, glm::vec3> tiles;
        if (const auto* militaries = PlayerMilitaryManager::Instance().Militaries()) {
            for (const auto& [id, military] : *militaries) {
                if (TileBase* tile = military->OWN_TILE()) {
                    tiles[id] = tile->GetTransform().Position();
                }
            }
        }
        return tiles;
    }
    // The first game start, run to its end; gives its frame.
    std::int64_t StartGame() {
        // The change ends in T + 39, where the overlay goes, so after 40 frames the lobby is free
        // for the next change.
        const std::int64_t T = CallInNextFrame([] { StageChangeManager::Instance().OnGameStart(); });
        RunUntil(T + 40);
        return T;
    }

    // Declared before the session and therefore destroyed after it, so the folder is still there
    // while the session closes.
    fen::test::TempDir m_dir;
    std::string dataName = "data";
    std::unique_ptr<GameSession> session;
    // It lives as long as the test and not as long as a session. A test that boots more than once
    // sees the lines of all its sessions and has to compare counts.
    fen::ScopedLogCapture capture;
    // The frame at which Boot stopped waiting for the root, from which the title's steps are
    // counted.
    std::int64_t wake = 0;
    std::vector<std::pair<std::int64_t, SCENARIO_SORT>> scenarios;
    std::vector<std::pair<std::int64_t, SCENARIO_TUTORIAL_SORT>> tutorials;
    // The frames of the tutorial events of one step (the militaries send their own).
    std::vector<std::int64_t> TutorialFrames(SCENARIO_TUTORIAL_SORT step) {
        // A step enters the list once per boot, so the result holds one frame or none. Comparing
        // it with a list of one frame checks both that the step came and when.
        NotePlayed(Frame());
        std::vector<std::int64_t> frames;
        for (const auto& [frame, sort] : tutorials) {
            if (sort == step) {
                frames.push_back(frame);
            }
        }
        return frames;
    }
    // The frames in which the battle's militaries were updated, written by the installed watch.
    std::vector<std::int64_t> perFrame;
    // These two sets remember what has been listed. They stay filled when a test clears the lists,
    // so an old story does not come back as a new one.
    std::set<int> seenScenarios;
    std::set<int> seenTutorials;
};

// The reference for all the other timings: the move is reserved in T + 1, the stage entered in T +
// 2, and from there the map, the HUD, the stable stage and the lifting fog follow at fixed
// distances.
TEST_F(StageChangeTest, TheTitleStartReachesTheLobbyInItsFrames) {
    Boot();
    const std::int64_t T = CallInNextFrame([] { StageChangeManager::Instance().OnGameStart(); });
    // At once: the overlay and its fog, fully covering without rolling in.
    ASSERT_NE(UI().LoadingGameUI(), nullptr);
    UIFog* fog = StageChangeManager::Instance().m_GameStartFog.Get();
    ASSERT_NE(fog, nullptr);
    EXPECT_TRUE(fog->GetTransform().IsChildOf(UI().LoadingGameUI()->GetTransform()));
    ASSERT_NE(FogClip(fog), nullptr);
    // The fog covers from the start, so its clip must not be running backwards yet.
    EXPECT_FALSE(FogLifting(fog));
    EXPECT_TRUE(UI().IsFogShown());
    // The call alone does not move the stage; it is still stable in T and no longer in T + 1.
    EXPECT_TRUE(StageSystem::IsStable());

    const std::int64_t E = T + 2;
    std::int64_t stable = -1;
    std::int64_t hud = -1;
    std::int64_t overlayGone = -1;
    std::int64_t fogLifting = -1;
    RunUntil(E + 40, [&](std::int64_t frame) {
        if (frame == T + 1) {
            EXPECT_FALSE(StageSystem::IsStable());
            EXPECT_EQ(DefineManager::Instance().IN_GAME_STATE, IN_GAME_STATE::IN_GAME_LOBBY);
        }
        // Because T + 1 was already unstable, the first stable frame found here is the end of the
        // move and not the title's own state.
        if (stable < 0 && StageSystem::IsStable()) {
            stable = frame;
        }
        if (hud < 0 && UIMainRoot::GetInstance() != nullptr) {
            hud = frame;
        }
        // The reference is tested before the plain pointer is used. It turns empty when the fog is
        // destroyed with the overlay, after which the pointer leads nowhere.
        if (fogLifting < 0 && StageChangeManager::Instance().m_GameStartFog && FogLifting(fog)) {
            fogLifting = frame;
        }
        if (overlayGone < 0 && UI().LoadingGameUI() == nullptr) {
            overlayGone = frame;
        }
        // The overlay and its fog outlive both scene loads of the game stage; the lobby's music plays under them.
        if (frame == E + 36) {
            EXPECT_NE(UI().LoadingGameUI(), nullptr);
            EXPECT_TRUE(UI().IsFogShown());
            EXPECT_EQ(MusicName(), "SceneLobby(Clone)");
        }
    });
    // The log carries the frame of each line, which gives the steps that leave nothing else to
    // look at. The move is reserved one frame after the call and carried out in the next one.
    EXPECT_EQ(capture->FrameOf("=== StageSystem.ReserveMoveStage : StageInGame"), T + 1);
    EXPECT_EQ(capture->FrameOf("====== OnExit StageName : StageInit"), E);
    EXPECT_EQ(capture->FrameOf("Normal, StageInGame Stage Enter"), E);
    EXPECT_EQ(capture->FrameOf("PLATFORM, Scene loaded: SceneEmpty"), E + 5);
    EXPECT_EQ(capture->FrameOf("------ Done! LoadNavMeshScene... : StageInGame"), E + 13);
    // The HUD appears two frames after the map's navigation scene is done, so it depends on how
    // long the map takes.
    EXPECT_EQ(hud, E + 15);
    EXPECT_EQ(stable, E + 22);
    EXPECT_EQ(fogLifting, E + 22);
    ASSERT_FALSE(perFrame.empty());
    // The per-frame work begins in the frame after the stage became stable, not in the same one.
    EXPECT_EQ(perFrame.front(), E + 23);
    // The fog needs 15 frames to lift, from E + 22 to E + 37, and the overlay goes with its end.
    // The change counts as running until then.
    EXPECT_EQ(overlayGone, E + 37);
    EXPECT_FALSE(StageChangeManager::Instance().IsChanging());

    EXPECT_EQ(DefineManager::Instance().IN_GAME_STATE, IN_GAME_STATE::IN_GAME_LOBBY);
    EXPECT_EQ(fen::App::Get().TargetFrameRate(), 30);
    EXPECT_FALSE(MainFrameWork::GetMainFrameWork()->GetLogo()->ActiveSelf());
    // A new save counts the help pages as shown; the opening story plays as the fog goes.
    EXPECT_FALSE(UI().IsShow(UI_POPUP::UI_TUTORIAL));
    // Exactly one story, in the same frame in which the overlay goes. A second one would mean that
    // another check had fired as well.
    ASSERT_EQ(Scenarios().size(), 1u);
    EXPECT_EQ(Scenarios()[0], std::make_pair(E + 37, SCENARIO_SORT::GAME_START));
    EXPECT_TRUE(UI().IsShow(UI_POPUP::UI_SCENARIO));
    EXPECT_FALSE(capture->Contains("ERROR"));
}

TEST_F(StageChangeTest, WithTheNullBattleTheMapStepEndsAtOnce) {
    Boot();
    // Installed after Boot, because Boot puts in a watch around the real battle that this one has
    // to replace.
    BattleServices::Install(std::make_shared<PerFrameWatch<BattleServices>>(perFrame));
    const std::int64_t T = CallInNextFrame([] { StageChangeManager::Instance().OnGameStart(); });
    const std::int64_t E = T + 2;
    std::int64_t hud = -1;
    std::int64_t stable = -1;
    RunUntil(E + 40, [&](std::int64_t frame) {
        if (hud < 0 && UIMainRoot::GetInstance() != nullptr) {
            hud = frame;
        }
        if (stable < 0 && StageSystem::IsStable()) {
            stable = frame;
        }
    });
    // -1 means that the line was never logged: this battle has no map to load. Everything after it
    // comes four frames earlier than with the real battle: the HUD at E + 11 instead of E + 15,
    // stable at E + 18 instead of E + 22.
    EXPECT_EQ(capture->FrameOf("------ Done! LoadNavMeshScene"), -1);
    EXPECT_EQ(hud, E + 11);  // step 3 ended in E + 10
    EXPECT_EQ(stable, E + 18);
    ASSERT_FALSE(perFrame.empty());
    EXPECT_EQ(perFrame.front(), E + 19);
    EXPECT_EQ(UI().LoadingGameUI(), nullptr);
    EXPECT_FALSE(StageChangeManager::Instance().IsChanging());
}

TEST_F(StageChangeTest, ARestartDestroysTheHudAndLoadsANewOne) {
    Boot();
    StartGame();
    // The reference turns empty when the HUD is destroyed, which is how the test sees the moment
    // without touching a dead object.
    fen::Ref<UIMainRoot> oldHud(UIMainRoot::GetInstance());
    ASSERT_TRUE(oldHud);
    // A new save counts the help pages as shown, so the mark is taken back here to see them open.
    LocalDBPlayerInfo::Instance().DB_PLAYER_INFO()->IS_SHOW_TUTORIAL = false;
    const std::int64_t T = CallInNextFrame([] { StageChangeManager::Instance().OnGameStart(); });
    const std::int64_t E = T + 2;
    std::int64_t hudGone = -1;
    std::int64_t stable = -1;
    std::int64_t overlayGone = -1;
    RunUntil(E + 40, [&](std::int64_t frame) {
        if (hudGone < 0 && !oldHud) {
            hudGone = frame;
        }
        if (stable < 0 && StageSystem::IsStable()) {
            stable = frame;
        }
        if (overlayGone < 0 && UI().LoadingGameUI() == nullptr) {
            overlayGone = frame;
        }
    });
    // The old HUD goes as soon as the move is reserved, a frame before the stage is entered again.
    // From the entry on, the restart takes the same frames as the first start.
    EXPECT_EQ(hudGone, T + 1);
    EXPECT_EQ(capture->Count("====== OnExit StageName : StageInit"), 1u);  // a restart leaves no title line
    // The second such line, because the first start has already written one into the same capture.
    EXPECT_EQ(FrameOfNth("Normal, StageInGame Stage Enter", 2), E);
    EXPECT_EQ(stable, E + 22);
    EXPECT_EQ(overlayGone, E + 37);
    ASSERT_NE(UIMainRoot::GetInstance(), nullptr);
    EXPECT_EQ(DefineManager::Instance().IN_GAME_STATE, IN_GAME_STATE::IN_GAME_LOBBY);
    // The save said the help pages were never shown: they open once, and the save remembers it.
    EXPECT_TRUE(UI().IsShow(UI_POPUP::UI_TUTORIAL));
    EXPECT_TRUE(LocalDBPlayerInfo::Instance().DB_PLAYER_INFO()->IS_SHOW_TUTORIAL);
    EXPECT_FALSE(capture->Contains("ERROR"));
}

TEST_F(StageChangeTest, AConfirmedLanguageRestartsIntoTheLobbyBehindTheLogoWithTheHudInIt) {
    Boot();
    StartGame();
    // Keeps the help pages closed after the restart, so they do not come into this test.
    LocalDBPlayerInfo::Instance().DB_PLAYER_INFO()->IS_SHOW_TUTORIAL = true;
    // The language at the start is not fixed, so the test takes whichever of the two is not in
    // use. Choosing the current one would change nothing.
    const std::string other = LanguageManager::Instance().LangType() == "kor" ? "eng" : "kor";
    fen::Ref<UIMainRoot> oldHud(UIMainRoot::GetInstance());
    auto* hud = dynamic_cast<ui::UIMainRoot*>(oldHud.Get());
    ASSERT_NE(hud, nullptr);
    // The way a player goes: settings, then the language list, then the question, each popup found
    // in the registry after the one before has opened it. The restart begins with the answer and
    // not with the choice.
    hud->OnClickSetting();
    auto* settings = dynamic_cast<ui::UISetting*>(UI().Get(UI_POPUP::UI_SETTING));
    ASSERT_NE(settings, nullptr);
    settings->OnClickLanguage();
    auto* language = dynamic_cast<ui::UILanguage*>(UI().Get(UI_POPUP::UI_LANGUAGE));
    ASSERT_NE(language, nullptr);
    language->OnChangeLanguage(other);
    auto* box = dynamic_cast<ui::UIMessageBox_Custom*>(UI().Get(UI_POPUP::MESSAGE_BOX));
    ASSERT_NE(box, nullptr);
    const std::int64_t T = CallInNextFrame([box] { box->OnOK(); });

    // The logo covers the restart; every popup is gone.
    EXPECT_EQ(PlayerLocalInfoManager::Instance().GetSelectedLang(), other);
    EXPECT_TRUE(StageChangeManager::Instance().IsChanging());
    ASSERT_NE(MainFrameWork::GetMainFrameWork()->GetLogo(), nullptr);
    EXPECT_TRUE(MainFrameWork::GetMainFrameWork()->GetLogo()->ActiveSelf());
    EXPECT_TRUE(UI().OpenPopUps().empty());
    // A few frames more than a start needs, so the logo and the change must both be over by now.
    RunUntil(T + 45);
    EXPECT_FALSE(StageChangeManager::Instance().IsChanging());
    EXPECT_FALSE(MainFrameWork::GetMainFrameWork()->GetLogo()->ActiveSelf());
    EXPECT_EQ(DefineManager::Instance().IN_GAME_STATE, IN_GAME_STATE::IN_GAME_LOBBY);
    // A new HUD, in the new language.
    EXPECT_FALSE(oldHud);
    auto* newHud = dynamic_cast<ui::UIMainRoot*>(UIMainRoot::GetInstance());
    ASSERT_NE(newHud, nullptr);
    // One caption of the new HUD stands for all its texts. It has to be in the chosen language,
    // which shows that the language was set before the HUD was built.
    fen::Transform* caption = newHud->GetTransform().Find("TOP_RIGHT/BtnSetting/Background/LBValue");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(LanguageManager::Instance().LangType(), other);
    EXPECT_EQ(caption->GetGameObject().GetComponent<fen::Label>()->Text(), other == "kor" ? "설정" : "Settings");
    EXPECT_FALSE(capture->Contains("ERROR"));
}

TEST_F(StageChangeTest, ABattleStartKeepsTheHudCameraAndFogAcrossTheLoad) {
    Boot();
    StartGame();
    // References to the HUD, its root and the camera are taken before the battle and compared
    // after the load. Equal objects mean they were carried over, not built again in the same form.
    fen::Ref<UIMainRoot> hud(UIMainRoot::GetInstance());
    ASSERT_TRUE(hud);
    fen::Ref<fen::GameObject> hudRoot(hud->GetHudRoot());
    fen::Ref<fen::UICamera> camera(fen::UICamera::Main());
    ASSERT_TRUE(camera);
    EXPECT_TRUE(camera->GetTransform().IsChildOf(hudRoot->GetTransform()));
    // Drops the frames of the lobby, so the gap checked at the end belongs to this change alone.
    perFrame.clear();
    const std::map<std::int64_t, glm::vec3> tilesBefore = MilitaryTiles();
    ASSERT_FALSE(tilesBefore.empty());
    // Put in when the lobby is ready, so that it sees just the preload and the start of this
    // battle.
    auto watch = std::make_shared<PreloadWatch>(perFrame);
    BattleServices::Install(watch);

    const std::int64_t T = CallInNextFrame([] { StageChangeManager::Instance().OnStageStart(1); });
    fen::Ref<UIBase> fog(UI().Get(UI_POPUP::UI_FOG));
    ASSERT_TRUE(fog);
    // The camera hangs below the HUD root and the fog below the camera, so keeping the root
    // through the load keeps all three.
    EXPECT_TRUE(fog->GetTransform().IsChildOf(camera->GetTransform()));
    EXPECT_EQ(StageChangeManager::Instance().iTargetStage, 1);
    std::int64_t playState = -1;
    std::int64_t keep = -1;
    std::int64_t kept = -1;
    std::int64_t stable = -1;
    std::int64_t battle = -1;
    std::int64_t fogClosed = -1;
    std::int64_t lifting = -1;
    RunUntil(T + 60, [&](std::int64_t frame) {
        if (playState < 0 && DefineManager::Instance().IN_GAME_STATE == IN_GAME_STATE::IN_GAME_PLAY) {
            playState = frame;
        }
        // The mark is a component that is put on the HUD root before the load and taken off after
        // it. The first frame with it and the first one without it again are both noted.
        const bool marked = hudRoot && hudRoot->GetComponent<DontDestroy>() != nullptr;
        if (keep < 0 && marked) {
            keep = frame;
        }
        if (keep >= 0 && kept < 0 && !marked) {
            kept = frame;
        }
        // The lobby is stable until the move is reserved in T + 16. Without the lower bound the
        // first frame looked at would already count as the end of the load.
        if (stable < 0 && frame > T + 16 && StageSystem::IsStable()) {
            stable = frame;
        }
        if (battle < 0 && BattleUtilManager::Instance().STAGE_STATE() == STAGE_STATE::STAGE_ING) {
            battle = frame;
        }
        if (lifting < 0 && FogLifting(fog.Get())) {
            lifting = frame;
        }
        if (fogClosed < 0 && UI().Get(UI_POPUP::UI_FOG) == nullptr) {
            fogClosed = frame;
        }
        // The frame in which the load has just ended and the battle has not begun: whatever the
        // load destroyed would be missing here.
        if (frame == T + 39) {
            // The HUD, its camera and the fog came through the battle load as they were.
            EXPECT_TRUE(hud);
            EXPECT_EQ(UIMainRoot::GetInstance(), hud.Get());
            EXPECT_TRUE(camera);
            EXPECT_EQ(fen::UICamera::Main(), camera.Get());
            EXPECT_TRUE(fog);
            EXPECT_EQ(UI().Get(UI_POPUP::UI_FOG), fog.Get());
        }
    });
    // The fog has to cover the lobby first, so the game state, the mark and the reserved move come
    // together 16 frames after the call, while a game start reserves its move in T + 1.
    EXPECT_EQ(playState, T + 16);
    EXPECT_EQ(keep, T + 16);
    EXPECT_EQ(FrameOfNth("=== StageSystem.ReserveMoveStage : StageInGame", 2), T + 16);
    EXPECT_EQ(FrameOfNth("Normal, StageInGame Stage Enter", 2), T + 17);
    // Entering in T + 17 and stable in T + 39: the same 22 frames that the stage needs at the game
    // start.
    EXPECT_EQ(stable, T + 39);
    // The preload starts once the stage is stable, and the battle a frame later.
    EXPECT_EQ(watch->preloaded, T + 39);
    EXPECT_EQ(watch->started, T + 40);
    EXPECT_EQ(battle, T + 40);
    EXPECT_EQ(lifting, T + 40);
    EXPECT_EQ(kept, T + 40);  // the mark goes at the end of T + 40, the object stays
    EXPECT_TRUE(hudRoot);
    // The comment comes 15 frames after the fog began to lift in T + 40, and the fog is closed in
    // the frame after it.
    EXPECT_EQ(TutorialFrames(SCENARIO_TUTORIAL_SORT::COMMENT_BATTLE_START), std::vector<std::int64_t>{T + 55});
    EXPECT_EQ(fogClosed, T + 56);
    EXPECT_FALSE(StageChangeManager::Instance().IsChanging());
    // The per-frame work stands still from the move until the update after the last step.
    for (std::int64_t frame : perFrame) {
        // Frame T + 16 may still have per-frame work; T + 17 to T + 39 must have none.
        EXPECT_TRUE(frame < T + 17 || frame >= T + 40) << frame;
    }
    // The loop above would also pass if the work had never come back, so its first frame after the
    // load is asked for by itself.
    EXPECT_NE(std::find(perFrame.begin(), perFrame.end(), T + 40), perFrame.end());
    EXPECT_EQ(DefineManager::Instance().IN_GAME_STATE, IN_GAME_STATE::IN_GAME_PLAY);
    const std::string music = MusicName();
    EXPECT_EQ(music.rfind("SceneBattle_", 0), 0u) << music;
    // The squads were built again on the map loaded anew, on the tiles they held in the lobby.
    EXPECT_EQ(MilitaryTiles(), tilesBefore);
    EXPECT_FALSE(capture->Contains("ERROR"));
}

TEST_F(StageChangeTest, TheReturnFromABattleSwitchesTheMusicUnderTheFogAndRunsItsChecks) {
    Boot();
    StartGame();
    const std::int64_t start = CallInNextFrame([] { StageChangeManager::Instance().OnStageStart(1); });
    // The battle start is over in T + 56, so the return is not asked for while that change is
    // still running.
    RunUntil(start + 60);
    // The return looks at the last cleared stage in the save, and 30 is one that has a story. The
    // battle itself ends in a defeat, so the story does not hang on a victory.
    LocalDBPlayerInfo::Instance().DB_PLAYER_INFO()->LAST_CLEAR_STAGE = 30;
    BattleUtilManager::Instance().OnStageEnd(STAGE_RESULT::DEFEAT);
    // Removes the opening story from the list, so the one left at the end comes from the return.
    scenarios.clear();
    const std::int64_t T = CallInNextFrame([] { StageChangeManager::Instance().OnStageEnd(); });
    ASSERT_NE(UI().Get(UI_POPUP::UI_FOG), nullptr);
    std::int64_t lobbyMusic = -1;
    std::int64_t fogClosed = -1;
    RunUntil(T + 40, [&](std::int64_t frame) {
        if (lobbyMusic < 0 && MusicName() == "SceneLobby(Clone)") {
            lobbyMusic = frame;
        }
        if (fogClosed < 0 && UI().Get(UI_POPUP::UI_FOG) == nullptr) {
            fogClosed = frame;
        }
    });
    // The music changes while the fog covers the screen, the story is started 15 frames later, and
    // the fog is closed in the frame after that.
    EXPECT_EQ(lobbyMusic, T + 18);
    ASSERT_EQ(Scenarios().size(), 1u);
    EXPECT_EQ(Scenarios()[0], std::make_pair(T + 33, SCENARIO_SORT::WAVE_CLEAR_30));
    EXPECT_EQ(fogClosed, T + 34);
    EXPECT_FALSE(StageChangeManager::Instance().IsChanging());
    // Nothing sets the lobby state back after a battle.
    EXPECT_EQ(DefineManager::Instance().IN_GAME_STATE, IN_GAME_STATE::IN_GAME_PLAY);
    EXPECT_TRUE(StageSystem::IsStable());
}

TEST_F(StageChangeTest, TheReturnsClosingChecks) {
    // The advert offer comes at every sixth finished battle while adverts are on: 6 and 12 give
    // it, 5 does not. It does not need the advert object, which the interstitial does. The story
    // belongs to stage 30 exactly, so 31 has none, and the last case has all checks answer at
    // once.
    const struct {
        int finished;
        bool adverts;
        bool advertObject;
        int lastClear;
        bool relicWaiting;
        bool offer;
        bool waveClear30;
    } cases[] = {
        {5, true, true, 1, false, false, false},    {6, true, true, 1, false, true, false},
        {12, true, false, 1, false, true, false},   {6, false, true, 1, false, false, false},
        {12, false, false, 30, false, false, true}, {5, true, true, 31, true, false, false},
        {6, true, true, 30, true, true, true},
    };
    for (const auto& c : cases) {
        // One test runs several sessions, so the reset that normally comes before a test is called
        // by hand for each case.
        SetUp();
        // The case is a reference into the array, so the distance from its start is its index. It
        // gives each case its own data folder, and no count or hero of an earlier case is carried
        // along.
        dataName = "data" + std::to_string(&c - cases);
        Boot();
        session->RunFrames(3);  // the interstitial asked for at the title's last step has loaded
        scenarios.clear();
        for (int i = 0; i < c.finished; ++i) {
            PlayerLocalInfoManager::Instance().PlusStageProgressCount();
        }
        DBTablePlayerInfo* player = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO();
        player->IS_PLAY_ADVERTISE = c.adverts;
        player->LAST_CLEAR_STAGE = c.lastClear;
        if (c.relicWaiting) {
            // A hero who is out exploring with nothing left to wait for is one whose relic can be
            // collected.
            DBTableHeroInfo* hero = LocalDBHeroManager::Instance().InsertHeroInfo(2, 2);
            ASSERT_NE(hero, nullptr);
            hero->IS_RELIC_EXPLORE = true;
            hero->RELIC_EXPLORE_REMAIN_COUNT = 0;
        }
        if (!c.advertObject) {
            // Destroyed at once and not at the end of the frame, because the check runs below
            // without another frame in between.
            fen::DestroyImmediate(&AdvertiseManager::GetInstance()->GetGameObject());
        }
        ASSERT_EQ(AdvertiseManager::GetInstance() != nullptr, c.advertObject);
        constexpr const char* kShown = "PLATFORM, adverts: interstitial fenbulwark-interstitial-battle-end shown";
        // The capture goes on through all cases, so the lines shown by earlier ones are taken off.
        const std::size_t shownBefore = capture->Count(kShown);
        // The last step of the return is called directly. No battle, fog or frame is needed, and
        // its results can be read straight after.
        StageChangeManager::Instance().OnStageEndLastProcess();
        const std::string what = std::to_string(c.finished) + (c.adverts ? " adverts" : " no adverts") + ", stage " +
                                 std::to_string(c.lastClear);
        EXPECT_EQ(UI().IsShow(UI_POPUP::UI_ADVERTISE_STOP_MSG_BOX), c.offer) << what;
        // The interstitial shows with the offer when the advert object is there.
        EXPECT_EQ(capture->Count(kShown) - shownBefore, c.offer && c.advertObject ? 1u : 0u) << what;
        EXPECT_EQ(Scenarios().size(), c.waveClear30 ? 1u : 0u) << what;
        if (c.waveClear30 && !Scenarios().empty()) {
            EXPECT_EQ(Scenarios()[0].second, SCENARIO_SORT::WAVE_CLEAR_30) << what;
        }
        EXPECT_EQ(TutorialFrames(SCENARIO_TUTORIAL_SORT::COMMENT_RELIC_EXPLORE_END_1).size(), c.relicWaiting ? 1u : 0u)
            << what;
        // The lists and the session belong to one case. The session must be gone before the next
        // round resets the managers.
        tutorials.clear();
        session.reset();
    }
}

TEST_F(StageChangeTest, AChangeRefusesAnotherWhileItRuns) {
    Boot();
    StageChangeManager& changes = StageChangeManager::Instance();
    // All four calls come in the same frame, so only the first can begin a change. The battle
    // start asks for the HUD before it asks whether a change is running, so at this point it
    // reports the missing HUD.
    const std::int64_t T = CallInNextFrame([&] {
        changes.OnGameStart();
        changes.OnGameStart();
        changes.OnStageStart(1);
        changes.OnStageEnd();
    });
    EXPECT_EQ(capture->Count("WARNING, StageChangeManager, OnGameStart(), a scene change is running"), 1u);
    EXPECT_EQ(capture->Count("ERROR, StageChangeManager, OnStageStart(), no HUD"), 1u);
    EXPECT_EQ(capture->Count("WARNING, StageChangeManager, OnStageEnd(), a scene change is running"), 1u);
    // The refused calls must not leave a fog behind, since no routine would ever take it away.
    EXPECT_EQ(UI().Get(UI_POPUP::UI_FOG), nullptr);
    // Once the HUD is there, still mid-change: the battle start is refused too.
    RunUntil(T + 30);
    ASSERT_NE(UIMainRoot::GetInstance(), nullptr);
    ASSERT_TRUE(changes.IsChanging());
    // In T + 30 the HUD has been there since T + 17 and the change still runs until T + 39. Now
    // the battle start gets past the HUD check and is refused for the running change.
    changes.OnStageStart(1);
    EXPECT_EQ(capture->Count("WARNING, StageChangeManager, OnStageStart(), a scene change is running"), 1u);
    RunUntil(T + 40);
    EXPECT_FALSE(changes.IsChanging());
    // One reserved move in all: none of the refused calls was kept and carried out later.
    EXPECT_EQ(capture->Count("=== StageSystem.ReserveMoveStage : StageInGame"), 1u);

    // A return asked during a battle start would close its fog and its routine with it: refused.
    const std::int64_t S = CallInNextFrame([&] { changes.OnStageStart(1); });
    RunUntil(S + 20);
    changes.OnStageEnd();
    // The second line of this kind in the test, as the first came from the return refused in frame
    // T.
    EXPECT_EQ(capture->Count("WARNING, StageChangeManager, OnStageEnd(), a scene change is running"), 2u);
    RunUntil(S + 60);
    // The battle start goes on as if nothing had been asked: its comment comes at the usual S +
    // 55.
    EXPECT_EQ(TutorialFrames(SCENARIO_TUTORIAL_SORT::COMMENT_BATTLE_START), std::vector<std::int64_t>{S + 55});
    EXPECT_EQ(BattleUtilManager::Instance().STAGE_STATE(), STAGE_STATE::STAGE_ING);
}

TEST_F(StageChangeTest, AStartPressedWhileTheTitleLoadsWaitsForItsLastStep) {
    Boot(5);  // the title screen is up (frame 5), the save loads next
    // The opening story, seen before, leaves the lobby's music playing.
    PlayerLocalInfoManager::Instance().SetScenarioPlayed(static_cast<int>(SCENARIO_SORT::GAME_START));
    const std::int64_t T = CallInNextFrame([] { StageChangeManager::Instance().OnGameStart(); });
    EXPECT_EQ(T, wake + 6);
    RunUntil(wake + 60);
    // Every title step ran, the advert object included, and only then the move was reserved.
    EXPECT_EQ(capture->FrameOf("NORMAL, InitTreasureStore() Start"), wake + 7);
    ASSERT_NE(AdvertiseManager::GetInstance(), nullptr);
    // The move is normally reserved a frame after the call. Here it comes four frames after it, in
    // wake + 10, because the steps of the title have to end first.
    EXPECT_EQ(capture->FrameOf("=== StageSystem.ReserveMoveStage : StageInGame"), wake + 10);
    EXPECT_EQ(capture->FrameOf("Normal, StageInGame Stage Enter"), wake + 11);
    EXPECT_FALSE(StageChangeManager::Instance().IsChanging());
    EXPECT_EQ(StageSystem::GetCurrentStageName(), "StageInGame");
    EXPECT_EQ(MusicName(), "SceneLobby(Clone)");
    EXPECT_FALSE(capture->Contains("ERROR"));
}

// A registry whose fog and overlay cannot be made.
class NoFogUI : public ui::UIManager {
  public:
    // Refuses the fog and nothing else, so the HUD and the other popups still open as usual.
    UIBase* Open(UI_POPUP kind, bool bAddPopUP) override {
        return kind == UI_POPUP::UI_FOG ? nullptr : ui::UIManager::Open(kind, bAddPopUP);
    }
    fen::GameObject* GetLoadingGameUIRoot() override { return nullptr; }
};

TEST_F(StageChangeTest, WithoutAFogEveryChangeStillRunsThrough) {
    Boot();
    ::UIManager::Install(std::make_shared<NoFogUI>());
    StageChangeManager& changes = StageChangeManager::Instance();
    const std::int64_t T = CallInNextFrame([&] { changes.OnGameStart(); });
    EXPECT_TRUE(capture->Contains("ERROR, StageChangeManager, OnGameStart(), no loading overlay"));
    // Without an overlay there is nothing to lift, so the change ends as soon as the stage is
    // stable in T + 24 and not 15 frames later.
    RunUntil(T + 30);
    EXPECT_FALSE(changes.IsChanging());  // the fog-out callback ran at once, once stable
    ASSERT_EQ(Scenarios().size(), 1u);
    // T + 24 is E + 22, the frame in which the stage becomes stable. With the fog the same story
    // waits until T + 39.
    EXPECT_EQ(Scenarios()[0].first, T + 24);
    ASSERT_NE(UIMainRoot::GetInstance(), nullptr);

    const std::int64_t S = CallInNextFrame([&] { changes.OnStageStart(1); });
    EXPECT_TRUE(capture->Contains("ERROR, StageChangeManager, OnStageStart(), no fog"));
    // With a fog the comment of the battle start would come at S + 55. Here it has to be there
    // within 40 frames, along with the end of the change.
    RunUntil(S + 40);
    EXPECT_EQ(BattleUtilManager::Instance().STAGE_STATE(), STAGE_STATE::STAGE_ING);
    EXPECT_FALSE(changes.IsChanging());
    EXPECT_EQ(TutorialFrames(SCENARIO_TUTORIAL_SORT::COMMENT_BATTLE_START).size(), 1u);

    BattleUtilManager::Instance().OnStageEnd(STAGE_RESULT::VICTORY);
    const std::int64_t R = CallInNextFrame([&] { changes.OnStageEnd(); });
    // Five frames are enough because no step waits for a fog. With one, the lobby's music alone
    // takes 18 frames to come back.
    RunUntil(R + 5);
    EXPECT_EQ(MusicName(), "SceneLobby(Clone)");
    EXPECT_FALSE(changes.IsChanging());
}

}  // namespace
