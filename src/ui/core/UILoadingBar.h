#pragma once
// The two loading popups: the plain one and the black one that closes on its own clip.

#include "shell/Services/UIBase.h"

namespace ui {

// The loading popup: its layout shows the loading state.
class UILoadingBar : public UIBase {};

class UILoadingBarBlack : public UIBase {
  public:
    // Plays the default clip of the first clip player on or below the root.
    void PlayCloseAni();
    void OnAniEnd();
};

}  // namespace ui
