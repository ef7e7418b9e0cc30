#pragma once
// The advert popups: the offer of gems for a rewarded video, and the offer to switch banner and interstitial
// adverts off for 3000 gems.

#include "platform/core/Ref.h"
#include "shell/Services/UIBase.h"

namespace fen {
class GameObject;
class Label;
}  // namespace fen

namespace ui {

class UIAdvertise : public UIBase {
  public:
    // Closes the offer; later taps do nothing.
    void OnClickCancel();
    // Asks for a video; without one the toast says so and the offer stays open, with one the offer closes.
    void OnClickOK();

  protected:
    void Awake() override;
};

class UIAdvertiseStopMsgBox : public UIBase {
  public:
    // Adverts off and the gems, then closed.
    void OnOK();
    // Closed with nothing granted.
    void OnClose();

    fen::Ref<fen::GameObject> m_btnOK;
    fen::Ref<fen::GameObject> m_btnClose;
    fen::Ref<fen::Label> m_lbTitle;
    fen::Ref<fen::Label> m_lbSubTitle;

  protected:
    void Awake() override;
};

}  // namespace ui
