#pragma once
// What the shell asks of the popup registry and the screens. The registry itself belongs to the user interface,
// which sits above the shell; it installs its implementation here. Until one is installed the null registry
// answers: no UI camera, no popups, nothing loaded. The shell calls it UIManager.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/Stage/Scene.h"
#include "gamedata/Define/Enums.h"

namespace fen {
class GameObject;
}
class UIBase;

class ScreenRegistry {
  public:
    using Callback = std::function<void()>;

    // How far a popup's widgets and panels are lifted above the popups below it.
    static constexpr int m_iPOPUP_WIDGET_Depth_Distance = 100;
    static constexpr int m_iPOPUP_PANEL_Depth_Distance = 50;

    virtual ~ScreenRegistry() = default;

    // The installed registry, or the null one.
    static ScreenRegistry& Instance();
    // Installs the registry (the user interface does this at start-up); null puts the null one back.
    static void Install(std::shared_ptr<ScreenRegistry> manager);

    // The UI toolkit's main UI camera exists.
    virtual bool HasMainUICamera() const { return false; }
    // Loads the title screen (INIT) or the HUD (GAME), replacing the main UI loaded before.
    virtual void LoadMainUI(ORVO::Framework::Stage::Scene::Type eSceneType) { (void)eSceneType; }
    // Opens a popup of the kind; registered and lifted when bAddPopUP. Null when nothing could be opened.
    virtual UIBase* Open(UI_POPUP eUIPopUp, bool bAddPopUP) {
        (void)eUIPopUp;
        (void)bAddPopUP;
        return nullptr;
    }
    // Has the popup's layout read ahead, so that opening it later only builds it; nothing is opened or logged.
    virtual void ReadAhead(UI_POPUP eUIPopUp) { (void)eUIPopUp; }
    // The registered popup of the kind; null when none (or when it no longer exists).
    virtual UIBase* Get(UI_POPUP popUPKind) {
        (void)popUPKind;
        return nullptr;
    }
    virtual bool IsShow(UI_POPUP popUPKind) {
        (void)popUPKind;
        return false;
    }
    virtual void Close(UI_POPUP popUPKind, bool bCloseSound) {
        (void)popUPKind;
        (void)bCloseSound;
    }
    // Closes the newest popup unless it is the loading popup; true when one was closed.
    virtual bool CloseLastPopUp() { return false; }
    virtual void CloseAllPopUp() {}
    // The registered popups whose root carries a UI panel.
    virtual int GetCurrentPopUpCount() { return 0; }
    // Lifts the panels and widgets of a popup just registered above the popups already open.
    virtual void SetPopUP_UI_Depth(fen::GameObject* root) { (void)root; }
    virtual int GetCurrentMaxPopUpDepth() { return 0; }
    // The game-start loading overlay: made once and kept outside the registry.
    virtual void OpenGameLoding() {}
    // The overlay's "Camera/ROOT"; null without an overlay.
    virtual fen::GameObject* GetLoadingGameUIRoot() { return nullptr; }
    virtual void DestroyGameLoading() {}
    virtual void CloseGameLoading() {}
    virtual void FadeLoadingUI(bool bOpenLoadingUI) { (void)bOpenLoadingUI; }
    // A fog covers the screen (a registered UI_FOG, or the game-start fog under the overlay).
    virtual bool IsFogShown() { return false; }
    // A popup's destroy hook: the registry forgets it when it still holds this very instance.
    virtual void OnPopUpDestroyed(UIBase& popUp) { (void)popUp; }
    // A popup's deferred close: closes its kind only while the registry still holds this very instance.
    virtual void CloseOwn(UIBase& popUp, bool bCloseSound) {
        (void)popUp;
        (void)bCloseSound;
    }
    // A plain account of what the player sees, one line each (the script's `ui` line): the main screen, the open
    // popups in opening order with their kinds, and every active label below them with its path and text.
    virtual std::vector<std::string> DescribeScreens() const { return {"ui: no popup registry"}; }

    // Opens the toast (UI_NOTI) with the text (UINotification.SetNotify).
    void ShowNotify(const std::string& strContent, float fDuration);
};

using UIManager = ScreenRegistry;
