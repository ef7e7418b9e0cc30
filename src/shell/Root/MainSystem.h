#pragma once
// The main system's share of each frame: the back key and the flush of the save's changed rows; and the fixed
// step, late frame and quit.

#include "framework/Singleton.h"

class MainSystem : public Singleton<MainSystem> {
    friend class Singleton<MainSystem>;
    MainSystem() = default;

  public:
    // The camera's logo set-up; always true.
    bool Init();
    void Update();
    void FixedUpdate();
    void UpdateDisableNaviUI();
    void LateUpdate() { UpdateDisableNaviUI(); }
    void QuitGame();
    // Pause or focus loss: what must not be lost if the system ends the application now.
    void SaveOnSuspend();

    void OnClick_Quit_MSGBOX_OK();
    void OnClick_Quit_MSGBOX_CANCEL();

    float m_fNaviDisableTime = 0.0f;

  private:
    void UpdateClosePopUpBackButton();
};
