#pragma once
// The toast (UI_NOTI), as the shell sees it; it lasts as long as its clip, whatever the duration. Shell code calls it
// UINotification; the user interface's popup of that kind implements it and registers it for its layout, and shell code
// casts what UIManager::Open gives to it.

#include <string>

#include "shell/Services/UIBase.h"

class ToastScreen : public UIBase {
  public:
    virtual void SetNotify(const std::string& strContent, float fDuration) = 0;
};

using UINotification = ToastScreen;
