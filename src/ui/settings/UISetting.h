#pragma once
// The settings popup (UI_SETTING): the music and effect volumes, the way out of the game, the language popup, and
// the cloud backup and restore of the progress.

#include "platform/core/Ref.h"
#include "shell/Services/UIBase.h"

namespace fen {
class GameObject;
class Slider;
}  // namespace fen

namespace ui {

class UISetting : public UIBase {
  public:
    // Close and continue: both volumes stored, then closed.
    void OnClose();
    // Asks before quitting.
    void OnClickExitGameBtn();
    static void OnExitGame();
    void OnClickLanguage();
    // The music playing follows the slider at once, so the player hears the volume while dragging.
    void OnChangeBGMValue();
    // Upload: asked first, then the loading popup covers the screen until the result comes. The answers and
    // results need nothing of the popup, which the player may have closed meanwhile.
    void OnClickSave();
    static void OnClickSaveOk();
    static void OnSaveResult(bool ok);
    // Download: asked first; a restore restarts into the lobby.
    void OnClickLoad();
    static void OnClickLoadOk();
    static void OnLoadResult(bool ok);

    fen::Ref<fen::GameObject> m_btnClose;
    fen::Ref<fen::GameObject> m_btnContinue;
    fen::Ref<fen::GameObject> m_btnExit;
    fen::Ref<fen::GameObject> m_btnLanguage;
    fen::Ref<fen::GameObject> m_btnSave;
    fen::Ref<fen::GameObject> m_btnLoad;
    fen::Ref<fen::Slider> m_BGMValueSlider;
    fen::Ref<fen::Slider> m_SFXValueSlider;

  protected:
    void Awake() override;
};

}  // namespace ui
