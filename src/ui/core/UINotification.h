#pragma once
// The toast: a line of text on a back that fits it, gone when its clip ends.

#include <string>

#include "platform/core/Ref.h"
#include "shell/Services/ToastScreen.h"

namespace fen {
class ClipPlayer;
class Label;
class Sprite;
}  // namespace fen

namespace ui {

class UINotification : public ::ToastScreen {
  public:
    // The duration is not used: the toast lasts as long as its clip.
    void SetNotify(const std::string& strContent, float fDuration) override;

    fen::Ref<fen::Sprite> m_spBack;
    fen::Ref<fen::Label> m_lbContent;
    fen::Ref<fen::ClipPlayer> m_NotiAni;
    bool m_bAniEndCheck = false;

  protected:
    void Awake() override;
    void Update() override;
};

}  // namespace ui
