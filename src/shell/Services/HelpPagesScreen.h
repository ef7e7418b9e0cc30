#pragma once
// The help pages (UI_TUTORIAL), as the shell sees them. Shell code calls it UITutorial; the user interface's popup of
// that kind implements it and registers it for its layout, and shell code casts what UIManager::Open gives to it.

#include "shell/Services/UIBase.h"

class HelpPagesScreen : public UIBase {
  public:
    virtual void Init() = 0;
};

using UITutorial = HelpPagesScreen;
