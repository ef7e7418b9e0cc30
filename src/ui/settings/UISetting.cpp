/*
 * Drives the settings popup: it shows the stored volumes, and asks before it quits, saves to the
 * cloud or loads from it. The music slider acts on the playing source while it moves, but both
 * volumes reach the preferences only in OnClose. A cloud action runs from click to question, from
 * its OK to the request, and from the request to a result handler; the loading popup is open
 * between the last two. The steps after the question are static, so they hold no pointer to this
 * popup.
 */
#include "ui/settings/UISetting.h"

#include <string>

#include "framework/Preference/PlayerLocalInfoManager.h"
#include "gamedata/cloudsave/GoogleCloudManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/App.h"
#include "platform/widgets/ProgressBar.h"
#include "shell/Services/MessageBoxScreen.h"
#include "shell/Services/UIManager.h"
#include "shell/Sound/SoundManager.h"
#include "shell/Stage/StageChangeManager.h"
#include "ui/core/UIButtons.h"
#include "ui/core/UIHelpers.h"
#include "ui/popups/PopUpWidgets.h"
#include "ui/popups/PopupLookup.h"

namespace ui {

namespace {

constexpr std::string_view kScreen = "UISetting";
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

::UIMessageBox_Custom* OpenMessageBox() {
    // Null when nothing opened or the popup is of another class; each caller then skips its
    // question, and the action behind it does not run.
    return dynamic_cast<::UIMessageBox_Custom*>(::UIManager::Instance().Open(UI_POPUP::MESSAGE_BOX, true));
}

// The loading popup covers the screen while a cloud request runs.
void OpenLoading() {
    ::UIManager::Instance().Open(UI_POPUP::UI_LOADING, true);
}

void CloseLoading() {
    ::UIManager::Instance().Close(UI_POPUP::UI_LOADING, true);
}

}  // namespace

void UISetting::Awake() {
    fen::Transform& root = GetTransform();
    WakeText(root, kScreen, "ROOT/TITLE/LBTitle", TextOf(55));
    m_btnClose = WakeFind(root, kScreen, "ROOT/BtnClose");
    m_btnContinue = WakeFind(root, kScreen, "ROOT/BtnContinue");
    m_btnExit = WakeFind(root, kScreen, "ROOT/BtnExitGame");
    m_btnLanguage = WakeFind(root, kScreen, "ROOT/BtnLanguage");
    m_btnSave = WakeFind(root, kScreen, "ROOT/BtnUpload");
    m_btnLoad = WakeFind(root, kScreen, "ROOT/BtnDownload");
    BindClick(m_btnClose.Get(), [this] { OnClose(); });
    BindClick(m_btnContinue.Get(), [this] { OnClose(); });
    BindClick(m_btnExit.Get(), [this] { OnClickExitGameBtn(); });
    BindClick(m_btnLanguage.Get(), [this] { OnClickLanguage(); });
    BindClick(m_btnSave.Get(), [this] { OnClickSave(); });
    BindClick(m_btnLoad.Get(), [this] { OnClickLoad(); });
    // The captions need the button handles found above; a button that was not found is skipped.
    // Only the first entry spells out std::pair, which fixes the element type for the other two.
    for (const auto& [button, text] : {std::pair{&m_btnLanguage, 58}, {&m_btnSave, 2011}, {&m_btnLoad, 2008}}) {
        if (fen::GameObject* object = button->Get()) {
            WakeText(object->GetTransform(), kScreen, "Background/LBTitle", TextOf(text));
        }
    }

    const PlayerLocalInfoManager& preferences = PlayerLocalInfoManager::Instance();
    m_BGMValueSlider = WakeFind<fen::Slider>(root, kScreen, "ROOT/BGM/Slider");
    m_SFXValueSlider = WakeFind<fen::Slider>(root, kScreen, "ROOT/SFX/Slider");
    // The handler first, so setting the stored volume already reaches the music playing.
    if (fen::Slider* music = m_BGMValueSlider.Get()) {
        music->onChange.AddListener([this] { OnChangeBGMValue(); });
        music->SetValue(preferences.GetBGMValue());
    }
    // The effects slider gets no listener, so moving it changes nothing until OnClose reads its
    // value.
    if (fen::Slider* effects = m_SFXValueSlider.Get()) {
        effects->SetValue(preferences.GetSFXValue());
    }
}

void UISetting::OnClose() {
    // Close and continue both lead here, and a second click while the popup is closing must not
    // store and close again.
    if (IsClosing()) {
        return;
    }
    PlayUISound(SOUND_EFFECT_SORT::UI_OPEN);
    PlayerLocalInfoManager& preferences = PlayerLocalInfoManager::Instance();
    // A slider that was not found leaves its stored volume as it was instead of overwriting it
    // with a default.
    if (const fen::Slider* music = m_BGMValueSlider.Get()) {
        preferences.SetBGMValue(music->Value());
    }
    if (const fen::Slider* effects = m_SFXValueSlider.Get()) {
        preferences.SetSFXValue(effects->Value());
    }
    Close();
}

void UISetting::OnClickExitGameBtn() {
    if (IsClosing()) {
        return;
    }
    if (::UIMessageBox_Custom* box = OpenMessageBox()) {
        // OnExitGame is static and can be passed as a plain function, so the answer does not
        // depend on this popup still existing.
        box->SetMsgBox(56, 57, 2, 3, &UISetting::OnExitGame, nullptr, MSGBOX_SORT::OK_CANCEL);
    }
}

void UISetting::OnExitGame() {
    // Unlike the cloud requests, nothing here closes the loading popup again, because the
    // application is on its way out.
    OpenLoading();
    // The application's quit hook saves what must outlive the session.
    fen::App::Get().Quit();
}

void UISetting::OnClickLanguage() {
    if (IsClosing()) {
        return;
    }
    ::UIManager::Instance().Open(UI_POPUP::UI_LANGUAGE, true);
}

void UISetting::OnChangeBGMValue() {
    const fen::Slider* music = m_BGMValueSlider.Get();
    fen::AudioSource* playing = SoundManager::Instance().GetBGMSound();
    // Either can be missing, for example when no music is playing; the slider then still keeps its
    // value for OnClose to store.
    if (music != nullptr && playing != nullptr) {
        playing->SetVolume(music->Value());
    }
}

void UISetting::OnClickSave() {
    if (IsClosing()) {
        return;
    }
    if (::UIMessageBox_Custom* box = OpenMessageBox()) {
        // The content is red from its opening tag up to the closing [-]; the title carries no tag.
        box->SetMsgBox(TextOf(2015), "[FF0000]" + TextOf(2014) + "[-]", 2, 3, &UISetting::OnClickSaveOk, nullptr,
                       MSGBOX_SORT::OK_CANCEL);
        // Only the colour tags colour the text.
        box->SetContentColor(kWhite);
    }
}

void UISetting::OnClickSaveOk() {
    // Loading must open before the request starts. OnSaveResult is what closes it, so a result
    // that came back at once would otherwise close nothing and leave the screen covered.
    OpenLoading();
    GoogleCloudManager::Instance().SaveToCloud(&UISetting::OnSaveResult);
}

void UISetting::OnSaveResult(bool ok) {
    // Closed before the result is looked at, so a failed save uncovers the screen just as a good
    // one does.
    CloseLoading();
    ::UIManager::Instance().ShowNotify(TextOf(ok ? 2012 : 2013), 3.0f);
}

void UISetting::OnClickLoad() {
    if (IsClosing()) {
        return;
    }
    if (::UIMessageBox_Custom* box = OpenMessageBox()) {
        // Two lines, each with its own colour: text 2009 in black, then text 2010 in red. Each [-]
        // ends its colour before the next one starts.
        const std::string content = "[000000]" + TextOf(2009) + "[-]\n[FF0000]" + TextOf(2010) + "[-]";
        box->SetMsgBox(TextOf(2016), content, 2, 3, &UISetting::OnClickLoadOk, nullptr, MSGBOX_SORT::OK_CANCEL);
        box->SetContentColor(kWhite);
        // The black line needs a light plate under it to be read on the box's dark panel.
        if (fen::GameObject* plate = FindPath(box->GetTransform(), "ROOT/CONTENT_BACK")) {
            plate->SetActive(true);
        }
    }
}

void UISetting::OnClickLoadOk() {
    // Same order as for saving: the loading popup first, then the request whose result closes it.
    OpenLoading();
    GoogleCloudManager::Instance().LoadFromCloud(&UISetting::OnLoadResult);
}

void UISetting::OnLoadResult(bool ok) {
    CloseLoading();
    // A failed load leaves the session and the open popups as they are and only shows a notice for
    // three seconds. Only a successful one goes on to the restart below.
    if (!ok) {
        ::UIManager::Instance().ShowNotify(TextOf(2017), 3.0f);
        return;
    }
    StageChangeManager::Instance().OnGameStart();
    ::UIManager::Instance().CloseAllPopUp();
}

}  // namespace ui
