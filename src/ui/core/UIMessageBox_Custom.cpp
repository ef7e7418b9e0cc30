/*
 * Runs a box that asks for one answer: Awake looks up the layout's parts, SetMsgBox fills them and
 * stores the two callbacks, and the first click settles the outcome. OnOK and OnCancel share the
 * closing flag, so whichever comes first locks out the other. OnDestroy handles a box that goes
 * away without a click, and tells the cases apart by whether the cancel callback is still stored.
 * SetMsgBox has to come after Awake, as it writes through the handles found there.
 */
#include "ui/core/UIMessageBox_Custom.h"

#include "gamedata/tables/TextTableManager.h"
#include "platform/core/GameObject.h"
#include "platform/widgets/Label.h"
#include "shell/Services/UIManager.h"
#include "ui/core/UIButtons.h"
#include "ui/core/UIHelpers.h"

namespace ui {

namespace {

std::string Text(int index) {
    return TextTableManager::Instance().GetTextByIndex(index);
}

// Takes null, so a button missing from the layout just yields no label and Awake needs no check
// for each one.
fen::Label* LabelOf(fen::GameObject* object, std::string_view path) {
    return object != nullptr ? FindComponent<fen::Label>(object->GetTransform(), path) : nullptr;
}

void SetText(const fen::Ref<fen::Label>& label, const std::string& text) {
    if (fen::Label* shown = label.Get()) {
        shown->SetText(text);
    }
}

void SetActive(const fen::Ref<fen::GameObject>& object, bool active) {
    if (fen::GameObject* found = object.Get()) {
        found->SetActive(active);
    }
}

}  // namespace

// Without ROOT the handles stay empty and the setters skip their widgets. Both OK buttons lead to
// one handler, and the close button counts as Cancel.
void UIMessageBox_Custom::Awake() {
    fen::GameObject* root = FindPath(GetTransform(), "ROOT");
    if (root == nullptr) {
        return;
    }
    fen::Transform& rootTransform = root->GetTransform();
    m_btnOK = FindDeep(rootTransform, "Btn_OK");
    m_lbOK = LabelOf(m_btnOK.Get(), "Background/LBContent");
    m_btnOkCenter = FindDeep(rootTransform, "Btn_OKCenter");
    m_lbOKCenter = LabelOf(m_btnOkCenter.Get(), "Background/LBContent");
    m_btnCancel = FindDeep(rootTransform, "Btn_Cancel");
    m_lbCancel = LabelOf(m_btnCancel.Get(), "Background/LBContent");
    m_btnClose = FindDeep(rootTransform, "BtnClose");
    fen::GameObject* top = FindDeep(rootTransform, "BoxTopName");
    m_lbTitle = LabelOf(top, "LBTitle");
    fen::GameObject* content = FindDeep(rootTransform, "LB_Content");
    m_lbContent = content != nullptr ? content->GetComponent<fen::Label>() : nullptr;
    BindClick(m_btnOK.Get(), [this] { OnOK(); });
    BindClick(m_btnOkCenter.Get(), [this] { OnOK(); });
    BindClick(m_btnCancel.Get(), [this] { OnCancel(); });
    BindClick(m_btnClose.Get(), [this] { OnCancel(); });
}

// Only the title and content become text here; the button ids are passed on because the other
// overload looks them up.
void UIMessageBox_Custom::SetMsgBox(int iTitleKey, int iContentKey, int iOKTextKey, int iCancelTextKey, Callback Ok,
                                    Callback Cancel, MSGBOX_SORT sort) {
    SetMsgBox(Text(iTitleKey), Text(iContentKey), iOKTextKey, iCancelTextKey, std::move(Ok), std::move(Cancel), sort);
}

void UIMessageBox_Custom::SetMsgBox(const std::string& strTitle, const std::string& strContent, int iOKTextKey,
                                    int iCancelTextKey, Callback Ok, Callback Cancel, MSGBOX_SORT sort) {
    SetText(m_lbTitle, strTitle);
    // The title's bar goes with an empty title (id -1): an empty red bar reads as a fault.
    if (fen::Label* title = m_lbTitle.Get(); title != nullptr && title->GetTransform().Parent() != nullptr) {
        title->GetTransform().Parent()->GetGameObject().SetActive(!strTitle.empty());
    }
    SetText(m_lbContent, strContent);
    SetText(m_lbOK, Text(iOKTextKey));
    SetText(m_lbOKCenter, Text(iOKTextKey));
    SetText(m_lbCancel, Text(iCancelTextKey));
    m_OkCallback = std::move(Ok);
    m_CancelCallback = std::move(Cancel);
    // OK shows Btn_OKCenter alone and OK_CANCEL shows the pair; another value leaves the buttons
    // as they were. The close button is not switched here, so the Cancel callback matters even for
    // an OK box.
    if (sort == MSGBOX_SORT::OK) {
        SetActive(m_btnOK, false);
        SetActive(m_btnCancel, false);
        SetActive(m_btnOkCenter, true);
    } else if (sort == MSGBOX_SORT::OK_CANCEL) {
        SetActive(m_btnOK, true);
        SetActive(m_btnCancel, true);
        SetActive(m_btnOkCenter, false);
    }
}

void UIMessageBox_Custom::SetContentColor(glm::vec4 color) {
    if (fen::Label* content = m_lbContent.Get()) {
        content->SetColor(color);
    }
}

void UIMessageBox_Custom::OnOK() {
    if (IsClosing()) {
        return;
    }
    // Raised before the callback runs, so a click that arrives during the action stops at the
    // check above.
    SetClosing();
    PlayUISound(SOUND_EFFECT_SORT::UI_BTN_CLICK);
    // Both answers are dropped before the action runs, so nothing can answer this box again.
    Callback ok = std::move(m_OkCallback);
    m_OkCallback = nullptr;
    m_CancelCallback = nullptr;
    if (ok) {
        ok();
    }
    PlayUISound(SOUND_EFFECT_SORT::UI_OPEN);
    Close();
}

void UIMessageBox_Custom::OnCancel() {
    if (IsClosing()) {
        return;
    }
    SetClosing();
    PlayUISound(SOUND_EFFECT_SORT::UI_BTN_CLICK);
    Callback cancel = std::move(m_CancelCallback);
    // Cleared by hand, since moving from a callback need not leave it empty, and OnDestroy would
    // run whatever remained.
    m_CancelCallback = nullptr;
    m_OkCallback = nullptr;
    if (cancel) {
        cancel();
    }
    PlayUISound(SOUND_EFFECT_SORT::UI_OPEN);
    Close();
}

void UIMessageBox_Custom::OnDestroy() {
    // Closed without an answer (the back key, a new box of its kind): that counts as Cancel.
    Callback cancel = std::move(m_CancelCallback);
    // After OnOK or OnCancel both are already empty, so an answered box does not report Cancel as
    // well.
    m_CancelCallback = nullptr;
    m_OkCallback = nullptr;
    if (cancel) {
        cancel();
    }
    ::UIManager::Instance().Close(UI_POPUP::UI_ARROW, true);
    UIBase::OnDestroy();
}

}  // namespace ui
