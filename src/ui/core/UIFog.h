#pragma once
// The fog that covers a stage change: played in before the change, backwards out of it after.

#include <string>

#include "platform/core/Ref.h"
#include "shell/Services/StageFogScreen.h"

namespace fen {
class ClipPlayer;
}

namespace ui {

class UIFog : public ::StageFogScreen {
  public:
    void OnStageChangeStart(ChangeStartAniEndCallback callback) override;
    void OnStageChangeEnd(OnFogEndCallback fogEndCallback) override;
    void PlayAniEnd() override;

    fen::Ref<fen::GameObject> m_gFogRoot;
    fen::Ref<fen::ClipPlayer> m_gFogAni;
    std::string m_strAniName = "UIFogIn";
    bool m_bStartFog = false;
    bool m_EndFog = false;
    ChangeStartAniEndCallback m_ChangeStartAniEndCallback;
    OnFogEndCallback m_FogEndCallback;

  protected:
    void Awake() override;
    void FixedUpdate() override;
};

}  // namespace ui
