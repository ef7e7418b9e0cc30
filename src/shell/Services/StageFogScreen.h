#pragma once
// The stage-change fog (UI_FOG), as the shell sees it. Shell code calls it UIFog; the user interface's popup of that
// kind implements it and registers it for its layout, and shell code casts what UIManager::Open gives to it.

#include <functional>

#include "platform/core/Routine.h"
#include "shell/Services/UIBase.h"

class StageFogScreen : public UIBase {
  public:
    using ChangeStartAniEndCallback = std::function<fen::Routine()>;
    using OnFogEndCallback = std::function<void()>;
    // Fog in; once it covers the screen, the callback's routine runs on the fog.
    virtual void OnStageChangeStart(ChangeStartAniEndCallback callback) = 0;
    // Fog out; once it is gone, the callback runs and the fog closes.
    virtual void OnStageChangeEnd(OnFogEndCallback fogEndCallback) = 0;
    // The fully fogged state at once.
    virtual void PlayAniEnd() = 0;
};

using UIFog = StageFogScreen;
