/*
 * Runs the popup that switches the game's language. Awake wires one button per language; a click
 * hands that button's language to OnChangeLanguage, which either reports it as already in use or
 * keeps it and asks. Only the question's OK reaches OnChangeLangOk, which switches, stores and
 * restarts. The click handlers do nothing once the popup is closing.
 */
#include "ui/settings/UILanguage.h"

#include "framework/Language/LanguageManager.h"
#include "framework/Preference/PlayerLocalInfoManager.h"
#include "platform/widgets/Label.h"
#include "shell/Camera/CameraManager.h"
#include "shell/Services/MessageBoxScreen.h"
#include "shell/Services/UIManager.h"
#include "shell/Stage/StageChangeManager.h"
#include "shell/Util/UtilManager.h"
#include "ui/core/UIButtons.h"
#include "ui/popups/PopUpWidgets.h"
#include "ui/popups/PopupLookup.h"

namespace ui {

namespace {

constexpr std::string_view kScreen = "UILanguage";

::UIMessageBox_Custom* OpenMessageBox() {
    // The cast gives null when nothing opened or the popup is of another class, so callers test
    // the result before use.
    return dynamic_cast<::UIMessageBox_Custom*>(::UIManager::Instance().Open(UI_POPUP::MESSAGE_BOX, true));
}

}  // namespace

void UILanguage::Awake() {
    fen::Transform& root = GetTransform();
    m_lbTitle = WakeFind<fen::Label>(root, kScreen, "ROOT/BoxTopName/LBTitle");
    SetLabel(m_lbTitle, TextOf(58));
    m_btnClose = WakeFind(root, kScreen, "ROOT/BtnClose");
    BindClick(m_btnClose.Get(), [this] { OnClickClose(); });
    InitBtn(m_btnKR, "Btn_KR", 59, LangTypeName(LANG_TYPE::kor));
    InitBtn(m_btnEN, "Btn_EN", 60, LangTypeName(LANG_TYPE::eng));
}

void UILanguage::InitBtn(fen::Ref<fen::GameObject>& button, const char* name, int textId, const std::string& language) {
    fen::GameObject* rootObject = WakeFind(GetTransform(), kScreen, "ROOT");
    // Button names are looked up under ROOT. Without ROOT the handle is emptied, and the method
    // returns before any text or click is bound.
    button = rootObject != nullptr ? WakeFind(rootObject->GetTransform(), kScreen, name) : nullptr;
    fen::GameObject* found = button.Get();
    if (found == nullptr) {
        return;
    }
    WakeText(found->GetTransform(), kScreen, "Background/LBContent", TextOf(textId));
    // The language is captured by value, since the click comes long after the caller's string is
    // gone.
    BindClick(found, [this, language] { OnChangeLanguage(language); });
}

void UILanguage::OnChangeLanguage(const std::string& language) {
    if (IsClosing()) {
        return;
    }
    ::UIMessageBox_Custom* box = nullptr;
    // Picking the language in use only gets a notice: strSelectedLang stays untouched and nothing
    // restarts.
    if (language == LanguageManager::Instance().LangType()) {
        if ((box = OpenMessageBox()) != nullptr) {
            box->SetMsgBox(58, 61, 2, -1, nullptr, nullptr, MSGBOX_SORT::OK);
        }
        return;
    }
    // The OK callback takes no argument, so the choice waits here. After a cancel it simply stays
    // until the next choice overwrites it.
    strSelectedLang = language;
    if ((box = OpenMessageBox()) != nullptr) {
        // The box may outlive this popup (every popup closes at once on a restart); its handle tells.
        box->SetMsgBox(
            58, 62, 2, 3,
            [self = fen::Ref<UILanguage>(this)] {
                if (UILanguage* popUp = self.Get()) {
                    popUp->OnChangeLangOk();
                }
            },
            nullptr, MSGBOX_SORT::OK_CANCEL);
    }
}

void UILanguage::OnChangeLangOk() {
    // A refused switch ends here, before the preference is written, so the stored language and the
    // running one do not part.
    if (!LanguageManager::Instance().ChangeLang(strSelectedLang)) {
        return;
    }
    PlayerLocalInfoManager::Instance().SetSelectedLang(strSelectedLang);
    // The logo stays up until the lobby has loaded again; its last load step hides it.
    CameraManager::Instance().InitLogoCam();
    UtilManager::Instance().SetLogo(true);
    ::UIManager::Instance().CloseAllPopUp();
    // CloseAllPopUp takes this popup down too, so nothing of its own is read from there on.
    StageChangeManager::Instance().OnGameStart();
}

void UILanguage::OnClickClose() {
    if (IsClosing()) {
        return;
    }
    Close();
}

}  // namespace ui
