#pragma once
// The shared message box (MESSAGE_BOX), as the shell sees it. Shell code calls it UIMessageBox_Custom; the user
// interface's popup of that kind implements it and registers it for its layout, and shell code casts what
// UIManager::Open gives to it.

#include <string>

#include <glm/vec4.hpp>

#include "gamedata/Define/Enums.h"
#include "shell/Services/UIBase.h"

class MessageBoxScreen : public UIBase {
  public:
    // Texts by text id (an id the table lacks gives an empty text); both actions replace earlier ones.
    virtual void SetMsgBox(int iTitleKey, int iContentKey, int iOKTextKey, int iCancelTextKey, Callback Ok,
                           Callback Cancel, MSGBOX_SORT sort) = 0;
    virtual void SetMsgBox(const std::string& strTitle, const std::string& strContent, int iOKTextKey,
                           int iCancelTextKey, Callback Ok, Callback Cancel, MSGBOX_SORT sort) = 0;
    virtual void SetContentColor(glm::vec4 color) = 0;
    virtual void OnOK() = 0;
    virtual void OnCancel() = 0;
};

using UIMessageBox_Custom = MessageBoxScreen;
