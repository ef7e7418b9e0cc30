// The settings and language popups on the shipped layouts, the game's tables, a fresh save, the lobby HUD and
// local game services that keep their saved games in memory.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/Language/LanguageManager.h"
#include "framework/Preference/PlayerLocalInfoManager.h"
#include "gamedata/cloudsave/GoogleCloudManager.h"
#include "gamedata/savedb/LocalDBInfoManager.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/LocalDatabase.h"
#include "gamedata/tables/DataTableManager.h"
#include "gamedata/tables/TextTableManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/services/LocalGameServices.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/ProgressBar.h"
#include "platform/widgets/Sprite.h"
#include "shell/Root/MainSystem.h"
#include "shell/Services/UIBase.h"
#include "shell/Sound/SoundManager.h"
#include "shell/Stage/StageChangeManager.h"
#include "ui/UITestSupport.h"
#include "ui/core/UIMessageBox_Custom.h"
#include "ui/settings/UILanguage.h"
#include "ui/settings/UISetting.h"

namespace fen::test {
namespace {

// The contrast of two colours by their relative luminance (sRGB channels in 0..1), from 1 to 21.
float ContrastRatio(glm::vec3 a, glm::vec3 b) {
    const auto luminance = [](glm::vec3 c) {
        const auto linear = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
        return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
    };
    const float la = luminance(a);
    const float lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

using Operation = fen::LocalGameServices::Operation;

class SettingsTest : public UIScreenTest {
  protected:
    void SetUp() override {
        UIScreenTest::SetUp();
        LoadGameInEnglish();
        if (HasFatalFailure()) {
            return;
        }
        auto local = std::make_unique<fen::LocalGameServices>();
        services = local.get();
        fen::GameServices::Install(std::move(local));
        services->Initialise({true});
        GoogleCloudManager::SetNotifier(
            [](const std::string& text, float seconds) { ::UIManager::Instance().ShowNotify(text, seconds); });
        // The lobby: a restart destroys the HUD and loads the stage anew.
        registry->LoadMainUI(Scene::Type::GAME);
        camera = &engine->CreateObject("Main Camera").AddComponent<fen::Camera>();
        camera->SetOrthographicSize(20.0f);
        camera->GetTransform().SetLocalPosition({0.0f, 40.0f, -40.0f});
    }
    void TearDown() override {
        ::UIManager::Install(nullptr);
        LocalDatabase::Close();
        UIScreenTest::TearDown();
    }
    void SignIn() {
        services->Authenticate([](bool) {});
        Answer();
    }
    // Delivers the services' answers, a frame apart.
    void Answer() {
        for (int i = 0; i < 6; ++i) {
            services->Pump();
            Step();
        }
    }
    ui::UISetting* OpenSettings() {
        auto* popUp = dynamic_cast<ui::UISetting*>(registry->Open(UI_POPUP::UI_SETTING, true));
        EXPECT_NE(popUp, nullptr);
        return popUp;
    }
    ui::UILanguage* OpenLanguage() {
        auto* popUp = dynamic_cast<ui::UILanguage*>(registry->Open(UI_POPUP::UI_LANGUAGE, true));
        EXPECT_NE(popUp, nullptr);
        return popUp;
    }
    long SoundCount(SOUND_EFFECT_SORT sort) const {
        return std::count_if(Sounds().begin(), Sounds().end(), [&](const auto& s) { return s.second == sort; });
    }
    void TapAt(UIBase& popUp, const char* path) { Tap(CentreOf(popUp.GetTransform(), path)); }
    static PlayerLocalInfoManager& Preferences() { return PlayerLocalInfoManager::Instance(); }
    // The camera in the logo set-up.
    bool LogoCamera() const {
        return camera->OrthographicSize() == 3.6f &&
               camera->GetTransform().LocalPosition() == glm::vec3(0.0f, 0.0f, -10.0f);
    }

    fen::LocalGameServices* services = nullptr;
    fen::Camera* camera = nullptr;
};

TEST_F(SettingsTest, WithNothingStoredBothSlidersStandAtTheMiddleUnderTheirTexts) {
    ui::UISetting* settings = OpenSettings();
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(settings->m_BGMValueSlider.Get(), nullptr);
    ASSERT_NE(settings->m_SFXValueSlider.Get(), nullptr);
    EXPECT_FLOAT_EQ(settings->m_BGMValueSlider->Value(), 0.5f);
    EXPECT_FLOAT_EQ(settings->m_SFXValueSlider->Value(), 0.5f);
    EXPECT_EQ(LabelAt(*settings, "ROOT/TITLE/LBTitle"), Text(55));
    EXPECT_EQ(LabelAt(*settings, "ROOT/BtnLanguage/Background/LBTitle"), Text(58));
    EXPECT_EQ(LabelAt(*settings, "ROOT/BtnUpload/Background/LBTitle"), Text(2011));
    EXPECT_EQ(LabelAt(*settings, "ROOT/BtnDownload/Background/LBTitle"), Text(2008));
    for (const fen::LogRecord& record : capture->Records()) {
        EXPECT_NE(record.level, fen::LogLevel::Error) << record.text;
    }
    registry->CloseAllPopUp();
    Step();

    // Stored volumes are what the sliders show next time.
    Preferences().SetBGMValue(0.25f);
    Preferences().SetSFXValue(0.75f);
    settings = OpenSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_FLOAT_EQ(settings->m_BGMValueSlider->Value(), 0.25f);
    EXPECT_FLOAT_EQ(settings->m_SFXValueSlider->Value(), 0.75f);
}

TEST_F(SettingsTest, TheMusicFollowsTheSliderWhileItIsDraggedAndNothingIsStoredYet) {
    fen::AudioSource* music = SoundManager::Instance().PlayBGM("Sound/BGM/SceneLobby");
    ASSERT_NE(music, nullptr);
    ui::UISetting* settings = OpenSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_FLOAT_EQ(music->Volume(), 0.5f);
    Step();

    // A press near the bar's left end and a drag towards its right end.
    const glm::vec2 centre = CentreOf(settings->GetTransform(), "ROOT/BGM/Slider");
    engine->GetInput().BeginTouch(0, centre + glm::vec2(-160.0f, 0.0f));
    Step();
    const float pressed = settings->m_BGMValueSlider->Value();
    EXPECT_LT(pressed, 0.25f);
    EXPECT_FLOAT_EQ(music->Volume(), pressed);
    engine->GetInput().MoveTouch(0, centre + glm::vec2(120.0f, 0.0f));
    Step();
    const float dragged = settings->m_BGMValueSlider->Value();
    EXPECT_GT(dragged, 0.7f);
    EXPECT_FLOAT_EQ(music->Volume(), dragged);
    engine->GetInput().EndTouch(0, centre + glm::vec2(120.0f, 0.0f));
    Step();
    EXPECT_FLOAT_EQ(Preferences().GetBGMValue(), 0.5f);

    // The effect slider has no handler: the music keeps its volume.
    settings->m_SFXValueSlider->SetValue(0.1f);
    EXPECT_FLOAT_EQ(music->Volume(), dragged);
    EXPECT_FLOAT_EQ(Preferences().GetSFXValue(), 0.5f);
}

TEST_F(SettingsTest, CloseAndContinueStoreBothVolumesAndTheBackKeyStoresNothing) {
    const struct {
        const char* how;  // the button's path, or null for the back key
        bool stores;
    } cases[] = {{"ROOT/BtnClose", true}, {"ROOT/BtnContinue", true}, {nullptr, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how != nullptr ? c.how : "back key");
        Preferences().SetBGMValue(0.5f);
        Preferences().SetSFXValue(0.5f);
        Sounds().clear();
        ui::UISetting* settings = OpenSettings();
        ASSERT_NE(settings, nullptr);
        Step();
        settings->m_BGMValueSlider->SetValue(0.2f);
        settings->m_SFXValueSlider->SetValue(0.9f);
        if (c.how != nullptr) {
            TapAt(*settings, c.how);
        } else {
            EXPECT_TRUE(registry->CloseLastPopUp());
        }
        Step();
        EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_SETTING));
        EXPECT_FLOAT_EQ(Preferences().GetBGMValue(), c.stores ? 0.2f : 0.5f);
        EXPECT_FLOAT_EQ(Preferences().GetSFXValue(), c.stores ? 0.9f : 0.5f);
        // The open sound once more on the buttons, and the close sound either way.
        EXPECT_EQ(SoundCount(SOUND_EFFECT_SORT::UI_OPEN), c.stores ? 2 : 1);
        EXPECT_EQ(SoundCount(SOUND_EFFECT_SORT::UI_CLOSE), 1);
    }
}

TEST_F(SettingsTest, TheExitAsksFirstAndItsOkQuitsUnderTheLoadingPopup) {
    ui::UISetting* settings = OpenSettings();
    ASSERT_NE(settings, nullptr);
    Step();
    TapAt(*settings, "ROOT/BtnExitGame");
    ui::UIMessageBox_Custom* box = Box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->m_lbTitle->Text(), Text(56));
    EXPECT_EQ(box->m_lbContent->Text(), Text(57));
    EXPECT_EQ(box->m_lbOK->Text(), Text(2));
    EXPECT_EQ(box->m_lbCancel->Text(), Text(3));
    box->OnCancel();
    Step();
    EXPECT_FALSE(engine->GetApp().QuitRequested());
    EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_LOADING));
    EXPECT_TRUE(registry->IsShow(UI_POPUP::UI_SETTING));

    TapAt(*settings, "ROOT/BtnExitGame");
    ASSERT_NE(Box(), nullptr);
    Box()->OnOK();
    EXPECT_TRUE(registry->IsShow(UI_POPUP::UI_LOADING));
    EXPECT_TRUE(engine->GetApp().QuitRequested());
}

TEST_F(SettingsTest, TheLanguageButtonOpensTheLanguagePopupWithItsTexts) {
    ui::UISetting* settings = OpenSettings();
    ASSERT_NE(settings, nullptr);
    Step();
    TapAt(*settings, "ROOT/BtnLanguage");
    auto* language = dynamic_cast<ui::UILanguage*>(registry->Get(UI_POPUP::UI_LANGUAGE));
    ASSERT_NE(language, nullptr);
    EXPECT_EQ(LabelAt(*language, "ROOT/BoxTopName/LBTitle"), Text(58));
    EXPECT_EQ(LabelAt(*language, "ROOT/Btn_KR/Background/LBContent"), Text(59));
    EXPECT_EQ(LabelAt(*language, "ROOT/Btn_EN/Background/LBContent"), Text(60));
    EXPECT_TRUE(language->strSelectedLang.empty());
    Step();
    TapAt(*language, "ROOT/BtnClose");
    Step();
    EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_LANGUAGE));
    EXPECT_TRUE(registry->IsShow(UI_POPUP::UI_SETTING));
}

struct LanguageCase {
    const char* current;
    const char* button;
    // The language the button chooses; empty when it is the one in use.
    const char* chosen;
};
void PrintTo(const LanguageCase& c, std::ostream* out) {
    *out << c.button << " while " << c.current;
}
class LanguageChoiceTest : public SettingsTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(LanguageChoiceTest, OnlyAConfirmedOtherLanguageIsStoredAndRestartsIntoTheLobbyBehindTheLogo) {
    const LanguageCase& c = GetParam();
    ASSERT_TRUE(LanguageManager::Instance().ChangeLang(c.current));
    const std::string stored = Preferences().GetSelectedLang();
    ASSERT_NE(OpenSettings(), nullptr);
    ui::UILanguage* language = OpenLanguage();
    ASSERT_NE(language, nullptr);
    Step();
    TapAt(*language, c.button);
    ui::UIMessageBox_Custom* box = Box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->m_lbTitle->Text(), Text(58));
    const bool inUse = std::string(c.chosen).empty();
    EXPECT_EQ(box->m_lbContent->Text(), Text(inUse ? 61 : 62));
    // The language in use gets a single OK; the other one OK and Cancel.
    EXPECT_EQ(box->m_btnOkCenter->ActiveSelf(), inUse);
    EXPECT_EQ(box->m_btnCancel->ActiveSelf(), !inUse);

    if (!inUse) {
        // Cancel first: nothing changes, and the same button asks again.
        box->OnCancel();
        Step();
        EXPECT_EQ(LanguageManager::Instance().LangType(), c.current);
        EXPECT_EQ(Preferences().GetSelectedLang(), stored);
        EXPECT_FALSE(StageChangeManager::Instance().IsChanging());
        TapAt(*language, c.button);
        box = Box();
        ASSERT_NE(box, nullptr);
    }
    box->OnOK();
    if (inUse) {
        Step();
        EXPECT_EQ(LanguageManager::Instance().LangType(), c.current);
        EXPECT_EQ(Preferences().GetSelectedLang(), stored);
        EXPECT_FALSE(StageChangeManager::Instance().IsChanging());
        EXPECT_FALSE(LogoCamera());
        EXPECT_TRUE(registry->IsShow(UI_POPUP::UI_LANGUAGE));
        EXPECT_TRUE(registry->IsShow(UI_POPUP::UI_SETTING));
        return;
    }
    EXPECT_EQ(LanguageManager::Instance().LangType(), c.chosen);
    EXPECT_EQ(Preferences().GetSelectedLang(), c.chosen);
    EXPECT_TRUE(LogoCamera());
    EXPECT_TRUE(StageChangeManager::Instance().IsChanging());
    EXPECT_NE(registry->LoadingGameUI(), nullptr);
    Step();
    EXPECT_TRUE(registry->OpenPopUps().empty());
}

INSTANTIATE_TEST_SUITE_P(Buttons, LanguageChoiceTest,
                         ::testing::Values(LanguageCase{"eng", "ROOT/Btn_EN", ""},
                                           LanguageCase{"kor", "ROOT/Btn_KR", ""},
                                           LanguageCase{"eng", "ROOT/Btn_KR", "kor"},
                                           LanguageCase{"kor", "ROOT/Btn_EN", "eng"}));

TEST_F(SettingsTest, ALanguageNameThatIsRefusedLeavesEverythingAsItWas) {
    ASSERT_NE(OpenSettings(), nullptr);
    ui::UILanguage* language = OpenLanguage();
    ASSERT_NE(language, nullptr);
    const std::string stored = Preferences().GetSelectedLang();
    language->OnChangeLanguage("jpn");
    EXPECT_EQ(language->strSelectedLang, "jpn");
    ASSERT_NE(Box(), nullptr);
    EXPECT_EQ(Box()->m_lbContent->Text(), Text(62));
    Box()->OnOK();
    Step();
    EXPECT_EQ(LanguageManager::Instance().LangType(), "eng");
    EXPECT_EQ(Preferences().GetSelectedLang(), stored);
    EXPECT_FALSE(LogoCamera());
    EXPECT_FALSE(StageChangeManager::Instance().IsChanging());
    EXPECT_TRUE(registry->IsShow(UI_POPUP::UI_LANGUAGE));
    EXPECT_TRUE(registry->IsShow(UI_POPUP::UI_SETTING));
}

TEST_F(SettingsTest, TheCloudBoxesSayWhatHappensInTheirColoursAndCancelAsksNothing) {
    const struct {
        const char* button;
        int title;
        std::string content;
    } cases[] = {
        {"ROOT/BtnUpload", 2015, "[FF0000]" + Text(2014) + "[-]"},
        {"ROOT/BtnDownload", 2016, "[000000]" + Text(2009) + "[-]\n[FF0000]" + Text(2010) + "[-]"},
    };
    SignIn();
    ui::UISetting* settings = OpenSettings();
    ASSERT_NE(settings, nullptr);
    Step();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        TapAt(*settings, c.button);
        ui::UIMessageBox_Custom* box = Box();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->m_lbTitle->Text(), Text(c.title));
        EXPECT_EQ(box->m_lbContent->Text(), c.content);
        EXPECT_EQ(box->m_lbContent->Color(), glm::vec4(1.0f));
        EXPECT_EQ(box->m_lbOK->Text(), Text(2));
        EXPECT_EQ(box->m_lbCancel->Text(), Text(3));
        if (c.content.starts_with("[000000]")) {
            // The black line reads on what lies under it: a contrast of at least 4.5 to 1 by relative luminance.
            fen::Transform* plate = box->GetTransform().Find("ROOT/CONTENT_BACK");
            ASSERT_NE(plate, nullptr);
            EXPECT_TRUE(plate->GetGameObject().ActiveInHierarchy());
            const auto* back = plate->GetGameObject().GetComponent<fen::Sprite>();
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->SpriteName(), "White");
            EXPECT_GE(ContrastRatio(glm::vec3(0.0f) * glm::vec3(box->m_lbContent->Color()), glm::vec3(back->Color())),
                      4.5f);
            const auto under = back->WorldCorners();
            const auto text = box->m_lbContent->WorldCorners();
            EXPECT_LE(under[0].x, text[0].x);
            EXPECT_LE(under[0].y, text[0].y);
            EXPECT_GE(under[2].x, text[2].x);
            EXPECT_GE(under[2].y, text[2].y);
        }
        box->OnCancel();
        Answer();
        EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_LOADING));
        EXPECT_FALSE(GoogleCloudManager::Instance().IsBusy());
        EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_NOTI));
        EXPECT_TRUE(registry->IsShow(UI_POPUP::UI_SETTING));
    }
}

struct CloudCase {
    const char* what;
    bool signedIn;
    bool upload;
    // The services' answer to opening the saved game.
    fen::SavedGameStatus status;
    int toast;  // the result toast, 0 for none
    bool restarts;
};
void PrintTo(const CloudCase& c, std::ostream* out) {
    *out << c.what;
}
class CloudResultTest : public SettingsTest, public ::testing::WithParamInterface<CloudCase> {};

TEST_P(CloudResultTest, TheLoadingPopupCoversTheRequestAndTheResultShows) {
    const CloudCase& c = GetParam();
    if (c.signedIn) {
        SignIn();
        // A backup to restore from.
        std::optional<bool> backedUp;
        GoogleCloudManager::Instance().SaveToCloud([&](bool ok) { backedUp = ok; });
        Answer();
        ASSERT_EQ(backedUp, true);
        services->ScriptNext(Operation::OpenSavedGame, {c.status, true});
    }
    const std::int64_t gems = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO()->USER_GEM;
    ui::UISetting* settings = OpenSettings();
    ASSERT_NE(settings, nullptr);
    Step();
    TapAt(*settings, c.upload ? "ROOT/BtnUpload" : "ROOT/BtnDownload");
    ASSERT_NE(Box(), nullptr);
    Box()->OnOK();
    // Without a signed-in player the answer comes at once.
    EXPECT_EQ(registry->IsShow(UI_POPUP::UI_LOADING), c.signedIn);
    Answer();
    EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_LOADING));
    EXPECT_EQ(StageChangeManager::Instance().IsChanging(), c.restarts);
    if (c.restarts) {
        EXPECT_NE(registry->LoadingGameUI(), nullptr);
        EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_SETTING));
        EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_NOTI));
        return;
    }
    EXPECT_EQ(Toast(), Text(c.toast));
    EXPECT_TRUE(registry->IsShow(UI_POPUP::UI_SETTING));
    EXPECT_EQ(LocalDBPlayerInfo::Instance().DB_PLAYER_INFO()->USER_GEM, gems);
}

// A service that never answers: the loading popup goes with the failure text once a minute of frames has run, with
// no second request needed to notice.
TEST_F(SettingsTest, ARestoreTheServiceNeverAnswersEndsAfterAMinuteOfFrames) {
    SignIn();
    // The root's work of every frame, as the lobby runs it.
    const int hook = engine->AddHook(fen::HookPoint::FrameStart, [] { MainSystem::Instance().Update(); });
    services->SetAnswering(false);
    ui::UISetting* settings = OpenSettings();
    ASSERT_NE(settings, nullptr);
    Step();
    TapAt(*settings, "ROOT/BtnDownload");
    ASSERT_NE(Box(), nullptr);
    Box()->OnOK();
    ASSERT_TRUE(registry->IsShow(UI_POPUP::UI_LOADING));
    Step(1799);
    EXPECT_TRUE(registry->IsShow(UI_POPUP::UI_LOADING));
    EXPECT_TRUE(GoogleCloudManager::Instance().IsBusy());
    Step();
    EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_LOADING));
    EXPECT_FALSE(GoogleCloudManager::Instance().IsBusy());
    EXPECT_EQ(Toast(), Text(2017));
    EXPECT_FALSE(StageChangeManager::Instance().IsChanging());
    engine->RemoveHook(hook);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CloudResultTest,
    ::testing::Values(CloudCase{"upload done", true, true, fen::SavedGameStatus::Success, 2012, false},
                      CloudCase{"upload refused", true, true, fen::SavedGameStatus::InternalError, 2013, false},
                      CloudCase{"upload signed out", false, true, fen::SavedGameStatus::Success, 2013, false},
                      CloudCase{"download done", true, false, fen::SavedGameStatus::Success, 0, true},
                      CloudCase{"download refused", true, false, fen::SavedGameStatus::InternalError, 2017, false},
                      CloudCase{"download signed out", false, false, fen::SavedGameStatus::Success, 2017, false}));

}  // namespace
}  // namespace fen::test
