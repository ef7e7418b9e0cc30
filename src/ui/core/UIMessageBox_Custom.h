#pragma once
// The shared message box: a title, a text and OK or OK and Cancel, each answer given once.

#include <string>

#include <glm/glm.hpp>

#include "platform/core/Ref.h"
#include "shell/Services/MessageBoxScreen.h"

namespace fen {
class Label;
}

namespace ui {

class UIMessageBox_Custom : public ::MessageBoxScreen {
  public:
    void SetMsgBox(int iTitleKey, int iContentKey, int iOKTextKey, int iCancelTextKey, Callback Ok, Callback Cancel,
                   MSGBOX_SORT sort) override;
    void SetMsgBox(const std::string& strTitle, const std::string& strContent, int iOKTextKey, int iCancelTextKey,
                   Callback Ok, Callback Cancel, MSGBOX_SORT sort) override;
    // The content label's colour; nothing without the label.
    void SetContentColor(glm::vec4 color) override;
    // Once answered the box takes no second answer: its buttons still take the touch but do nothing.
    void OnOK() override;
    void OnCancel() override;

    fen::Ref<fen::GameObject> m_btnOK;
    fen::Ref<fen::Label> m_lbOK;
    fen::Ref<fen::GameObject> m_btnOkCenter;
    fen::Ref<fen::Label> m_lbOKCenter;
    fen::Ref<fen::GameObject> m_btnCancel;
    fen::Ref<fen::Label> m_lbCancel;
    fen::Ref<fen::GameObject> m_btnClose;
    fen::Ref<fen::Label> m_lbTitle;
    fen::Ref<fen::Label> m_lbContent;
    Callback m_OkCallback;
    Callback m_CancelCallback;

  protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace ui
