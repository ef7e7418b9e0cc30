/*
 * Boots whole game sessions and steps them frame by frame, checking what start-up logs, creates,
 * shows and saves, and in which frame. The fixture clears process-wide state and installs a
 * recording popup registry; a test then boots a session, runs it until the main scene's root
 * exists, and counts further frames from there. Evidence comes from captured log lines, from
 * singletons, from the recorder and from the save file read over a second connection. The
 * singletons belong to the process and not to the session, so a test that boots more than once
 * must end its session and reset that state in between.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "app/GameSession.h"
#include "framework/Stage/StageSystem.h"
#include "gamedata/Define/DefineManager.h"
#include "gamedata/savedb/LocalDBHonorInfo.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/LocalDBUserMapManager.h"
#include "gamedata/savedb/LocalDatabase.h"
#include "gamedata/tables/TableEnemyMilitaryManager.h"
#include "gamedata/tables/TableHeroManager.h"
#include "gamedata/tables/TextTableManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/services/AndroidBridge.h"
#include "platform/storage/SqliteDatabase.h"
#include "shell/Advertise/AdvertiseManager.h"
#include "shell/Root/DontDestroy.h"
#include "shell/Root/MainFrameWork.h"
#include "shell/Services/MessageBoxScreen.h"
#include "shell/Services/UIManager.h"
#include "shell/Sound/SoundManager.h"
#include "shell/Treasure/TreasureStorageManager.h"
#include "support/TempDir.h"

namespace {

using ORVO::Framework::Stage::StageSystem;

// A message box that hands what it is given to its registry.
class FakeBox : public UIMessageBox_Custom {
  public:
    // Forwards everything to the hook; calling an empty std::function throws, so the hook has to
    // be assigned before the box is handed out.
    void SetMsgBox(int title, int content, int ok, int cancel, Callback okCallback, Callback cancelCallback,
                   MSGBOX_SORT sort) override {
        set(title, content, ok, cancel, std::move(okCallback), std::move(cancelCallback), sort);
    }
    // The string overload records nothing, so a box filled this way leaves the registry's texts
    // and callbacks as they were.
    void SetMsgBox(const std::string&, const std::string&, int, int, Callback, Callback, MSGBOX_SORT) override {}
    void SetContentColor(glm::vec4) override {}
    // The box's own buttons do nothing; tests press them by calling the callbacks kept in the
    // registry.
    void OnOK() override {}
    void OnCancel() override {}
    std::function<void(int, int, int, int, Callback, Callback, MSGBOX_SORT)> set;
};

// A popup registry that records what the shell asks of it.
class RecordingUI : public UIManager {
  public:
    bool HasMainUICamera() const override { return camera; }
    // Records the kind and counts the popup as open, then returns a component on a fresh object.
    // Only a message box gets the recording hook; other kinds get a plain UIBase. The second
    // argument is ignored.
    UIBase* Open(UI_POPUP kind, bool) override {
        opened.push_back(kind);
        ++open;
        fen::GameObject& object = fen::GameObject::Create("Popup");
        if (kind != UI_POPUP::MESSAGE_BOX) {
            return &object.AddComponent<UIBase>();
        }
        auto& box = object.AddComponent<FakeBox>();
        // The hook holds a bare pointer to this registry, so a box must not be filled in after the
        // registry is gone.
        box.set = [this](int title, int content, int ok, int cancel, Callback okCallback, Callback cancelCallback,
                         MSGBOX_SORT sort) {
            // Each box overwrites the values of the one before, so texts, callbacks and sort
            // describe the last box filled in.
            texts = {title, content, ok, cancel};
            onOk = std::move(okCallback);
            onCancel = std::move(cancelCallback);
            boxSort = sort;
        };
        return &box;
    }
    // Works on the counter alone and destroys no object. With open at 1 it returns true and leaves
    // open at 0 and closed at 1; the next call returns false, which lets the back key go on to the
    // quit box.
    bool CloseLastPopUp() override {
        if (open == 0) {
            return false;
        }
        --open;
        ++closed;
        return true;
    }
    bool IsFogShown() override { return fog; }
    void LoadMainUI(ORVO::Framework::Stage::Scene::Type type) override { loadedMain.push_back(type); }

    // The defaults of camera and fog are those under which the back key acts on Android; a test
    // changes them to block it.
    bool camera = true;
    bool fog = false;
    // Tests may set this directly to pretend a popup is open, without adding an entry to the
    // opened list.
    int open = 0;
    int closed = 0;
    // Keeps the kinds in the order of opening and does not shrink when a popup closes.
    std::vector<UI_POPUP> opened;
    std::vector<int> texts;
    Callback onOk;
    Callback onCancel;
    MSGBOX_SORT boxSort = MSGBOX_SORT::OK;
    std::vector<ORVO::Framework::Stage::Scene::Type> loadedMain;
};

class StartUpTest : public ::testing::Test {
  protected:
    // Installs the registry after the reset, so the reset cannot undo it. Tests with several
    // sessions also call this by hand, which replaces the recorder and returns its flags and
    // counters to their defaults; they end the old session first.
    void SetUp() override {
        fen::ProcessState::ResetAll();
        ui = std::make_shared<RecordingUI>();
        UIManager::Install(ui);
    }
    // The data directory stays the same for the whole test, so a second Boot in one test finds the
    // save left by the first.
    void Boot(fen::Platform platform = fen::Platform::Android, const std::string& country = "US") {
        GameOptions options;
        options.dataDir = m_dir.Path() / "data";
        options.assetsDir = fen::test::SourceAssetsDir();
        options.platform = platform;
        options.country = country;
        // The new session is constructed before the assignment destroys an old one, so a test that
        // boots again must reset the pointer first or two sessions overlap.
        session = std::make_unique<GameSession>(std::move(options));
        // A failed ASSERT returns from this helper only; the calling test carries on, without the
        // install below.
        ASSERT_TRUE(session->Boot());
        // Repeated after the boot so that the recorder is the registry in use whatever the boot
        // installed.
        UIManager::Install(ui);
    }
    std::int64_t Frame() const { return fen::Engine::Get().GetTimeState().frameCount; }
    // Runs until the main scene has loaded and returns the frame in which the root woke.
    std::int64_t RunToRoot() {
        // The limit of 200 frames keeps a start-up that never reaches the main scene from hanging
        // the test. If the root already exists, no frame runs and the current frame is returned.
        while (MainFrameWork::GetMainFrameWork() == nullptr && Frame() < 200) {
            session->RunFrames(1);
        }
        return Frame();
    }

    // Members are destroyed in reverse order: declared first, the directory outlives the session
    // that keeps its save there.
    fen::test::TempDir m_dir;
    std::shared_ptr<RecordingUI> ui;
    std::unique_ptr<GameSession> session;
    // Declared last and so destroyed first: log lines written while the fixture destroys a
    // remaining session are not captured.
    fen::ScopedLogCapture capture;
};

// Follows the start-up steps one frame at a time. The RunFrames calls add up to ten frames after
// the root wakes, so adding or moving a load step shifts the expectations behind it.
TEST_F(StartUpTest, StartUpEventsHappenInTheirFrames) {
    Boot();
    EXPECT_EQ(capture->FrameOf("PLATFORM, Scene loaded: Logo (build index 0)"), 0);
    const std::int64_t wake = RunToRoot();
    // 1.5 s times 30 is 45 frames of waiting, and the root is there in the next one. The checks
    // below are offsets from this value.
    EXPECT_EQ(wake, 46);  // the logo waits 1.5 s at 30 frames a second
    EXPECT_EQ(capture->FrameOf("PLATFORM, Scene loaded: Main (build index 1)"), wake);
    EXPECT_EQ(capture->FrameOf("NORMAL, Stage Init OnEnter"), wake);
    EXPECT_EQ(StageSystem::GetCurrentStageName(), "StageInit");
    EXPECT_FALSE(StageSystem::IsStable());

    // Root frame 1: the version line and the start of the sign-in after the update.
    session->RunFrames(1);
    EXPECT_EQ(capture->FrameOf("App Version : "), wake + 1);
    EXPECT_EQ(capture->FrameOf("NORMAL, PlatformLogin() Start"), wake + 1);
    EXPECT_EQ(capture->FrameOf("NORMAL, PlatformLogin() End"), wake + 1);
    session->RunFrames(1);  // frame 2: the runner picks the first load step
    EXPECT_EQ(capture->FrameOf("Authenticated Success"), wake + 2);
    EXPECT_FALSE(StageSystem::IsStable());
    session->RunFrames(1);  // frame 3: the scene is marked stable
    EXPECT_TRUE(StageSystem::IsStable());
    // Covers two steps at once: the tables load in wake + 4 and the title UI in wake + 5.
    session->RunFrames(2);
    EXPECT_EQ(capture->FrameOf("NORMAL, LoadTable() Start"), wake + 4);
    EXPECT_EQ(capture->FrameOf("NORMAL, LanguageManager, Init(), Default Lang : eng"), wake + 4);
    EXPECT_EQ(capture->FrameOf("NORMAL, StageInit LoadUI()"), wake + 5);
    ASSERT_EQ(ui->loadedMain.size(), 1u);
    EXPECT_EQ(ui->loadedMain[0], ORVO::Framework::Stage::Scene::Type::INIT);
    EXPECT_FALSE(LocalDBPlayerInfo::Instance().DB_PLAYER_INFO());  // the title screen is up before the save
    session->RunFrames(1);
    EXPECT_EQ(capture->FrameOf("NORMAL, LoadLocalDB() Start"), wake + 6);
    ASSERT_TRUE(LocalDBPlayerInfo::Instance().DB_PLAYER_INFO());
    EXPECT_FALSE(TreasureStorageManager::Instance().m_bInit);
    session->RunFrames(1);  // the treasure storage starts from the save
    EXPECT_EQ(capture->FrameOf("NORMAL, InitTreasureStore() Start"), wake + 7);
    EXPECT_TRUE(TreasureStorageManager::Instance().m_bInit);
    EXPECT_EQ(SoundManager::Instance().GetBGMSound(), nullptr);
    session->RunFrames(1);  // the title music
    ASSERT_NE(SoundManager::Instance().GetBGMSound(), nullptr);
    EXPECT_TRUE(SoundManager::Instance().GetBGMSound()->IsPlaying());
    EXPECT_TRUE(SoundManager::Instance().GetBGMSound()->Loop());
    fen::GameObject* logo = MainFrameWork::GetMainFrameWork()->GetLogo();
    EXPECT_FALSE(logo->GetTransform().Find("LOGO_ENG")->GetGameObject().ActiveSelf());
    session->RunFrames(1);  // the logo of the language
    EXPECT_TRUE(logo->GetTransform().Find("LOGO_ENG")->GetGameObject().ActiveSelf());
    EXPECT_EQ(AdvertiseManager::GetInstance(), nullptr);
    // One step is still outstanding here, so the serial work must not yet count as finished.
    EXPECT_FALSE(StageSystem::EndOfSerialTask());
    session->RunFrames(1);  // frame 10, the last step: the advert object, kept across scene loads
    ASSERT_NE(AdvertiseManager::GetInstance(), nullptr);
    fen::GameObject& advertise = AdvertiseManager::GetInstance()->GetGameObject();
    EXPECT_EQ(advertise.Name(), "AdvertiseManager");
    EXPECT_NE(advertise.GetComponent<DontDestroy>(), nullptr);
    EXPECT_TRUE(StageSystem::EndOfSerialTask());  // the per-frame work runs from frame 11
}

// Puts an advert object in place before start-up reaches its advert step and checks that the step
// neither replaces nor changes it.
TEST_F(StartUpTest, TheAdvertObjectIsMadeOnceAndAsksForEveryAdvertWhenItWakes) {
    Boot();
    RunToRoot();
    fen::GameObject& made = fen::GameObject::Create("AdvertiseManager");
    AdvertiseManager& existing = made.AddComponent<AdvertiseManager>();
    // The advert step comes in the tenth frame after the root wakes, so twelve frames go past it.
    session->RunFrames(12);
    EXPECT_EQ(AdvertiseManager::GetInstance(), &existing);
    EXPECT_EQ(fen::GameObject::Find("AdvertiseManager"), &made);
    EXPECT_EQ(made.GetComponent<DontDestroy>(), nullptr);  // the step left it as it was

    // A count of exactly one matters: a second advert object made by the step would log these
    // lines again.
    for (const char* line :
         {"AdmobManager Init 1", "AdmobManager Init 2", "AdmobManager Init 3", "AdmobManager Init 4",
          "NORMAL, HandleInterstitialLoaded event received", "NORMAL, HandleRewardBasedVideoLoaded event received"}) {
        EXPECT_EQ(capture->Count(line), 1u) << line;
    }
    EXPECT_TRUE(existing.ShowRewardAd([] {}));
    EXPECT_EQ(capture->Count("AdvertiseManager, ShowRewardAd"), 1u);
    EXPECT_TRUE(capture->Has("PLATFORM, adverts: rewarded video fenbulwark-rewarded-gems shown"));
    existing.ShowInterstitialAd();

    // A second behaviour going away does not take the first one's registration with it.
    fen::GameObject& other = fen::GameObject::Create("Other");
    // The newest component takes over as the instance. Destroying the older object must therefore
    // leave an instance in place, and destroying the newer one must clear it.
    other.AddComponent<AdvertiseManager>();
    EXPECT_EQ(AdvertiseManager::GetInstance(), other.GetComponent<AdvertiseManager>());
    fen::Destroy(&made);
    // A frame runs between each Destroy and its check, so the removal has taken effect by then.
    session->RunFrames(1);
    EXPECT_NE(AdvertiseManager::GetInstance(), nullptr);
    fen::Destroy(&other);
    session->RunFrames(1);
    EXPECT_EQ(AdvertiseManager::GetInstance(), nullptr);
}

TEST_F(StartUpTest, RootSetsTheApplicationUpAndShowsTheLogoOfTheLanguage) {
    Boot();
    RunToRoot();
    // No frame has run since the root appeared, so these settings must be in place by the end of
    // the frame in which it wakes.
    fen::App& app = fen::App::Get();
    EXPECT_TRUE(app.RunInBackground());
    EXPECT_EQ(app.SleepTimeout(), fen::App::kNeverSleep);
    EXPECT_EQ(app.TargetFrameRate(), -1);
    EXPECT_EQ(app.ScreenWidth(), 1280);
    EXPECT_EQ(app.ScreenHeight(), 720);
    EXPECT_FALSE(app.FullScreen());
    EXPECT_EQ(DefineManager::Instance().NATIVE_RESOLUTION_X, static_cast<float>(app.CurrentResolution().width));
    EXPECT_EQ(DefineManager::Instance().IN_GAME_STATE, IN_GAME_STATE::NONE);
    fen::GameObject* logo = MainFrameWork::GetMainFrameWork()->GetLogo();
    ASSERT_NE(logo, nullptr);
    EXPECT_TRUE(logo->ActiveSelf());
    // The frame rate stays at -1 until this call, which sets it to 30.
    MainFrameWork::ApplySmartFPS();
    EXPECT_EQ(app.TargetFrameRate(), 30);

    // The language logo is switched on in the ninth frame after the root wakes, so ten frames are
    // enough.
    session->RunFrames(10);
    EXPECT_TRUE(logo->GetTransform().Find("LOGO_ENG")->GetGameObject().ActiveSelf());
    EXPECT_FALSE(logo->GetTransform().Find("LOGO_KOR")->GetGameObject().ActiveSelf());
}

TEST_F(StartUpTest, BackKeyClosesThePopupOrOpensTheQuitBox) {
    Boot();
    RunToRoot();
    // The stage becomes stable in the third frame after the root wakes; before that the back key
    // would be ignored.
    session->RunFrames(5);
    ASSERT_TRUE(StageSystem::IsStable());

    ui->open = 1;  // a popup is open: the key closes it and nothing else
    fen::Engine::Get().GetInput().TapKey(fen::KeyCode::Escape);
    session->RunFrames(1);
    EXPECT_EQ(ui->closed, 1);
    EXPECT_TRUE(ui->opened.empty());

    // The first key press brought the counter down to 0, so this one finds nothing to close and
    // opens the quit box.
    fen::Engine::Get().GetInput().TapKey(fen::KeyCode::Escape);
    session->RunFrames(2);
    ASSERT_EQ(ui->opened.size(), 1u);
    EXPECT_EQ(ui->opened[0], UI_POPUP::MESSAGE_BOX);
    // Title, content, ok and cancel, in that order, as indices and not as strings.
    EXPECT_EQ(ui->texts, (std::vector<int>{5, 1, 2, 3}));
    EXPECT_EQ(ui->boxSort, MSGBOX_SORT::OK_CANCEL);
    EXPECT_EQ(DefineManager::Instance().IN_GAME_SUB_STATE, IN_GAME_SUB_STATE::PAUSE);

    // Both callbacks come from the same box, since running one does not clear the other. Cancel
    // comes first because it must resume play without asking for a quit, which ok then does.
    ui->onCancel();
    EXPECT_EQ(DefineManager::Instance().IN_GAME_SUB_STATE, IN_GAME_SUB_STATE::PLAY);
    EXPECT_TRUE(capture->Has("NORMAL, NrMainSystem, OnClick_Quit_MSGBOX_Cancel()"));
    EXPECT_FALSE(fen::App::Get().QuitRequested());
    ui->onOk();
    EXPECT_TRUE(capture->Has("NORMAL, NrMainSystem, OnClick_Quit_MSGBOX_OK()"));
    EXPECT_TRUE(fen::App::Get().QuitRequested());
    EXPECT_EQ(session->RunFrames(5), 0);
}

// Four cases each break one condition and expect no effect. The WindowsEditor case is the
// counterpart in which the key works, which shows that the set-up itself does not swallow it.
TEST_F(StartUpTest, BackKeyDoesNothingOffAndroidWithoutCameraOrMidChange) {
    struct Case {
        fen::Platform platform;
        bool camera;
        bool fog;
        bool unstable;
    };
    for (const Case& c :
         {Case{fen::Platform::Desktop, true, false, false}, Case{fen::Platform::Android, false, false, false},
          Case{fen::Platform::Android, true, true, false}, Case{fen::Platform::Android, true, false, true},
          Case{fen::Platform::WindowsEditor, true, false, false}}) {
        SetUp();
        Boot(c.platform);
        RunToRoot();
        session->RunFrames(5);
        ui->camera = c.camera;
        ui->fog = c.fog;
        if (c.unstable) {
            // Taken away only after the five frames, because the stage marks itself stable in the
            // third and would undo an earlier call.
            StageSystem::SetIsStable(false);
        }
        fen::Engine::Get().GetInput().TapKey(fen::KeyCode::Escape);
        session->RunFrames(2);
        const bool acts = c.platform == fen::Platform::WindowsEditor;
        EXPECT_EQ(ui->opened.size(), acts ? 1u : 0u) << static_cast<int>(c.platform);
        EXPECT_EQ(DefineManager::Instance().IN_GAME_SUB_STATE,
                  acts ? IN_GAME_SUB_STATE::PAUSE : IN_GAME_SUB_STATE::PLAY);
        // Ends the session before the next round's SetUp resets the process state it uses.
        session.reset();
    }
}

TEST_F(StartUpTest, FocusAndPauseAreLoggedAndRegainedFocusHidesTheSystemBars) {
    Boot();
    RunToRoot();
    fen::Engine::Get().SendApplicationFocus(false);
    EXPECT_TRUE(capture->Has("OnApplicationFocus : False"));
    // Losing focus must leave the visibility unset, so the value checked below can only come from
    // regaining it.
    EXPECT_FALSE(fen::AndroidBridge::SystemUiVisibility().has_value());
    fen::Engine::Get().SendApplicationFocus(true);
    EXPECT_TRUE(capture->Has("OnApplicationFocus : True"));
    EXPECT_EQ(fen::AndroidBridge::SystemUiVisibility(), 5894);
    fen::Engine::Get().SendApplicationPause(true);
    EXPECT_TRUE(capture->Has("OnApplicationPause  : True"));
}

// Checks the starting values of a new save, changes one, then starts again on the same directory.
TEST_F(StartUpTest, FirstStartMakesTheNewSaveAndALaterStartLoadsItUnchanged) {
    Boot();
    RunToRoot();
    session->RunFrames(10);
    ASSERT_FALSE(session->Failed()) << session->FatalError();
    const DBTablePlayerInfo* player = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->USER_GEM, 1500);
    EXPECT_EQ(LocalDBHonorInfo::Instance().DB_HONOR_INFO()->USER_HONOR, 400);
    ASSERT_EQ(LocalDBUserMapManager::Instance().GetOwnMapList().size(), 1u);
    EXPECT_EQ(LocalDBUserMapManager::Instance().GetOwnMapList()[0]->OWN_MAP_ID, 1);
    EXPECT_FALSE(TextTableManager::Instance().GetTextByIndex(5).empty());  // the quit box's title

    LocalDBPlayerInfo::Instance().UpdateGem(-250);
    session->RunFrames(1);  // flushed by the main system after the stage system
    // The order matters: end the session, reset the singletons, then boot. Without the reset, the
    // gem count could come from memory instead of the file.
    session.reset();
    SetUp();
    Boot();
    RunToRoot();
    session->RunFrames(10);
    // 1500 - 250 = 1250; a save made anew would show 1500 again. The single map shows that the
    // starting map was not added twice.
    EXPECT_EQ(LocalDBPlayerInfo::Instance().DB_PLAYER_INFO()->USER_GEM, 1250);
    EXPECT_EQ(LocalDBUserMapManager::Instance().GetOwnMapList().size(), 1u);
}

TEST_F(StartUpTest, ChangedPlayerAndHonorRowsReachTheFileInTheFrameOfTheChange) {
    Boot();
    RunToRoot();
    session->RunFrames(10);
    ASSERT_NE(LocalDBPlayerInfo::Instance().DB_PLAYER_INFO(), nullptr);
    // A second connection sees only what the game has written, while the game keeps running.
    fen::SqliteDatabase file(m_dir.Path() / "data", LocalDatabase::kFileName);
    // Queries the file afresh on each call, so it shows the rows as they stand at that moment.
    // Both results are dereferenced, so it needs a save that already has its rows.
    const auto written = [&file] {
        return std::make_pair(file.First<DBTablePlayerInfo>("SELECT * FROM DBTablePlayerInfo")->USER_GEM,
                              file.First<DBTableHonorInfo>("SELECT * FROM DBTableHonorInfo")->USER_HONOR);
    };
    ASSERT_EQ(written(), std::make_pair(std::int64_t{1500}, std::int64_t{400}));
    LocalDBPlayerInfo::Instance().UpdateGem(-250);
    LocalDBHonorInfo::Instance().UpdateHonor(-100);
    EXPECT_EQ(written(), std::make_pair(std::int64_t{1500}, std::int64_t{400}));  // changed in memory only
    // One frame is enough to write both rows: 1500 - 250 = 1250 gems and 400 - 100 = 300 honor.
    // The dirty flags are cleared with the write.
    session->RunFrames(1);
    EXPECT_EQ(written(), std::make_pair(std::int64_t{1250}, std::int64_t{300}));
    EXPECT_FALSE(LocalDBPlayerInfo::Instance().IsDirty());
    EXPECT_FALSE(LocalDBHonorInfo::Instance().IsDirty());
}

// Checks the writes that do not wait for a frame. Resume and regained focus are the counterparts:
// they go through the same calls with the opposite flag and must write nothing.
TEST_F(StartUpTest, QuitPauseAndFocusLossWriteTheChangedRowsAtOnce) {
    enum class Event { Quit, Pause, Resume, FocusLost, FocusGained };
    struct Case {
        Event event;
        bool written;
    };
    for (const Case& c : {Case{Event::Quit, true}, Case{Event::Pause, true}, Case{Event::FocusLost, true},
                          Case{Event::Resume, false}, Case{Event::FocusGained, false}}) {
        SetUp();
        // A directory for each case, so each starts from a new save with 1500 gems. In a shared
        // one, the 1250 written by the first case would carry over.
        fen::test::TempDir dir;
        GameOptions options;
        options.dataDir = dir.Path();
        options.assetsDir = fen::test::SourceAssetsDir();
        session = std::make_unique<GameSession>(std::move(options));
        ASSERT_TRUE(session->Boot());
        RunToRoot();
        session->RunFrames(10);
        ASSERT_NE(LocalDBPlayerInfo::Instance().DB_PLAYER_INFO(), nullptr);
        LocalDBPlayerInfo::Instance().UpdateGem(-250);  // no frame runs after the change
        switch (c.event) {
            case Event::Quit:
                session->Engine().Shutdown();
                break;
            case Event::Pause:
            case Event::Resume:
                session->Engine().SendApplicationPause(c.event == Event::Pause);
                break;
            case Event::FocusLost:
            case Event::FocusGained:
                session->Engine().SendApplicationFocus(c.event == Event::FocusGained);
                break;
        }
        // Read while the session still exists, so a write made by ending it cannot be mistaken for
        // one made by the event.
        fen::SqliteDatabase file(dir.Path(), LocalDatabase::kFileName);
        EXPECT_EQ(file.First<DBTablePlayerInfo>("SELECT * FROM DBTablePlayerInfo")->USER_GEM, c.written ? 1250 : 1500)
            << static_cast<int>(c.event);
        session.reset();
    }
}

TEST_F(StartUpTest, AMissingTableEndsStartUpWithTheTableNamed) {
    const auto assets = m_dir.Path() / "assets";
    // Works on a copy, so removing a table leaves the source assets whole for the other tests.
    std::filesystem::copy(fen::test::SourceAssetsDir(), assets, std::filesystem::copy_options::recursive);
    std::filesystem::remove(assets / "GameData" / "table_shop.txt");
    GameOptions options;
    options.dataDir = m_dir.Path() / "data";
    options.assetsDir = assets;
    session = std::make_unique<GameSession>(std::move(options));
    ASSERT_TRUE(session->Boot());
    // The boot succeeds without the table; the failure shows only when the load step runs, and Run
    // then returns 2.
    EXPECT_EQ(session->Run(), 2);
    EXPECT_TRUE(session->Failed());
    EXPECT_NE(session->FatalError().find("Table_Shop"), std::string::npos) << session->FatalError();
    EXPECT_TRUE(capture->Contains("ERROR, The game cannot start : LoadTable: "));
    // FrameOf gives -1 for a line that was never logged. LoadUI is the step right after the
    // tables, so its absence shows that the sequence stopped.
    EXPECT_EQ(capture->FrameOf("NORMAL, StageInit LoadUI()"), -1);  // nothing runs behind the failed step
}

// The tables are parsed from the boot on; a session that ends before its LoadTable step leaves none of them.
TEST_F(StartUpTest, ASessionEndedBeforeItsTablesLoadLeavesNoTable) {
    Boot();
    // No frame has run since the boot, so the session ends long before the table step, which comes
    // four frames after the root wakes.
    session.reset();
    EXPECT_FALSE(TextTableManager::HasInstance());
    EXPECT_FALSE(TableHeroManager::HasInstance());
    EXPECT_FALSE(TableEnemyMilitaryManager::HasInstance());
    EXPECT_FALSE(capture->Contains("DataTableManager"));
}

// Only the country differs from the default boot: KR switches on LOGO_KOR and leaves LOGO_ENG off.
TEST_F(StartUpTest, KoreanDeviceShowsTheKoreanLogo) {
    Boot(fen::Platform::Android, "KR");
    RunToRoot();
    session->RunFrames(10);
    fen::GameObject* logo = MainFrameWork::GetMainFrameWork()->GetLogo();
    EXPECT_TRUE(logo->GetTransform().Find("LOGO_KOR")->GetGameObject().ActiveSelf());
    EXPECT_FALSE(logo->GetTransform().Find("LOGO_ENG")->GetGameObject().ActiveSelf());
}

TEST_F(StartUpTest, ScenesThatCannotStartTheGameEndItWithTheFileNamed) {
    std::string deep;
    // Each opening gets its matching close below, so the text is well-formed JSON and can be
    // refused only for its depth.
    for (int i = 0; i < 20000; ++i) {
        deep += R"({"name": "n", "children": [)";
    }
    for (int i = 0; i < 20000; ++i) {
        deep += "]}";
    }
    const struct {
        const char* what;
        const char* file;     // under the copied assets
        std::string content;  // empty: the file is removed
        const char* error;    // what the fatal error begins with
    } cases[] = {
        {"no scene list", "Scenes/BuildSettings.json", "", "Scenes/BuildSettings.json is missing from "},
        {"an empty scene list", "Scenes/BuildSettings.json", R"({"scenes": []})",
         "Scenes/BuildSettings.json lists no logo and main scene"},
        {"no logo scene file", "Scenes/Logo.json", "", "Scene file not found: Scenes/Logo.json"},
        {"a main scene that is not JSON", "Scenes/Main.json", R"({"name": "Main", "roots": [)",
         "Scene Scenes/Main is not valid JSON: "},
        {"a main scene 20,000 nodes deep", "Scenes/Main.json", R"({"name": "Main", "roots": [)" + deep + "]}",
         "Scene Scenes/Main nests deeper than "},
    };
    for (const auto& c : cases) {
        // Done by hand instead of through SetUp, which would also make a new recorder; these cases
        // need only the reset and the install.
        fen::ProcessState::ResetAll();
        UIManager::Install(ui);
        fen::test::TempDir dir;
        const auto assets = dir.Path() / "assets";
        std::filesystem::copy(fen::test::SourceAssetsDir(), assets, std::filesystem::copy_options::recursive);
        if (c.content.empty()) {
            std::filesystem::remove(assets / c.file);
        } else {
            fen::test::WriteFile(assets / c.file, c.content);
        }
        GameOptions options;
        options.dataDir = dir.Path() / "data";
        options.assetsDir = assets;
        session = std::make_unique<GameSession>(std::move(options));
        // Even with a broken scene setup the boot itself succeeds; the error comes out of Run.
        ASSERT_TRUE(session->Boot()) << c.what;
        EXPECT_EQ(session->Run(), 2) << c.what;
        // rfind with position 0 can match only at the very start, so this is a starts-with check;
        // any other text gives npos.
        EXPECT_EQ(session->FatalError().rfind(c.error, 0), 0u) << c.what << ": " << session->FatalError();
        EXPECT_NE(session->FatalError().find("reinstall"), std::string::npos) << session->FatalError();
        EXPECT_TRUE(capture->Contains("ERROR, The game cannot start : " + std::string(c.error))) << c.what;
        EXPECT_EQ(capture->FrameOf("NORMAL, Stage Init OnEnter"), -1) << c.what;
        session.reset();
        // The capture spans all cases, so it is emptied here; otherwise a line logged by one case
        // could satisfy or spoil a check in the next.
        capture->Clear();
    }
}

TEST_F(StartUpTest, TheBattleLayerMatrixIsSetBeforeTheLogoScene) {
    Boot();
    const fen::PhysicsSystem* physics = fen::PhysicsSystem::Find(session->Engine());
    ASSERT_NE(physics, nullptr);
    fen::LayerMatrix battle;
    // Starts from all pairs off because the whole matrix is compared: a pair switched on beyond
    // the six below fails the test just as a missing one does.
    battle.Fill(false);
    // Only the first entry names std::pair; it fixes the element type for the braced entries after
    // it.
    for (auto [sensor, target] : {std::pair{"WEAPON_DEFENDER", "ENEMY"},
                                  {"ARROW_DEFENDER", "ENEMY"},
                                  {"WEAPON_ENEMY", "DEFENDER"},
                                  {"WEAPON_ENEMY", "BUILDING"},
                                  {"ARROW_ENEMY", "DEFENDER"},
                                  {"ARROW_ENEMY", "BUILDING"}}) {
        battle.Set(fen::Layers::NameToLayer(sensor), fen::Layers::NameToLayer(target), true);
    }
    EXPECT_TRUE(physics->Matrix() == battle);
    // Frame 0 belongs to the boot, and no frame has been run here, so the matrix checked above is
    // already set when the first frame starts.
    EXPECT_EQ(capture->FrameOf("PLATFORM, Scene loaded: Logo (build index 0)"), 0);
}

}  // namespace
