#pragma once
// What the shell asks of the popup registry and the screens. The registry itself belongs to the user interface,
// which sits above the shell; it installs its implementation here. Until one is installed the null registry
// answers: no UI camera, no popups, nothing loaded.

#include <functional>
#include <memory>
#include <string>

#include "framework/Stage/Scene.h"
#include "gamedata/Define/Enums.h"

class UIManager {
  public:
    using Callback = std::function<void()>;

    virtual ~UIManager() = default;

    // The installed registry, or the null one.
    static UIManager& Instance();
    // Installs the registry (the user interface does this at start-up); null puts the null one back.
    static void Install(std::shared_ptr<UIManager> manager);

    // The UI toolkit's main UI camera exists.
    virtual bool HasMainUICamera() const { return false; }
    // Loads the title screen (INIT) or the HUD (GAME), replacing the main UI loaded before.
    virtual void LoadMainUI(ORVO::Framework::Stage::Scene::Type eSceneType) { (void)eSceneType; }
    // Opens a popup of the kind; registered when bAddPopUP. False when nothing could be opened.
    virtual bool Open(UI_POPUP eUIPopUp, bool bAddPopUP) {
        (void)eUIPopUp;
        (void)bAddPopUP;
        return false;
    }
    virtual void Close(UI_POPUP popUPKind, bool bCloseSound) {
        (void)popUPKind;
        (void)bCloseSound;
    }
    // Closes the newest popup unless it is the loading popup; true when one was closed.
    virtual bool CloseLastPopUp() { return false; }
    virtual bool IsShow(UI_POPUP popUPKind) {
        (void)popUPKind;
        return false;
    }
    // The registered popups whose root carries a UI panel.
    virtual int GetCurrentPopUpCount() { return 0; }
    // A fog covers the screen (a stage-change fog, registered or not).
    virtual bool IsFogShown() { return false; }
    // Opens the toast (UI_NOTI) with the text for the given seconds (UINotification.SetNotify).
    virtual void ShowNotify(const std::string& strContent, float fDuration) {
        (void)strContent;
        (void)fDuration;
    }
    // Sets up the open message box (UIMessageBox_Custom.SetMsgBox).
    virtual void SetMsgBox(int iTitleKey, int iContentKey, int iOKTextKey, int iCancelTextKey, Callback Ok,
                           Callback Cancel, MSGBOX_SORT sort) {
        (void)iTitleKey;
        (void)iContentKey;
        (void)iOKTextKey;
        (void)iCancelTextKey;
        (void)Ok;
        (void)Cancel;
        (void)sort;
    }
};
