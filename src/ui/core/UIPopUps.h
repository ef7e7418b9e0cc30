#pragma once
// The shared popups: the message box, the toast, the fog and the two loading popups, and two small behaviours that
// layouts carry (a UI object kept over a world object, a position tween played while a button is held).

#include <string>

#include <glm/glm.hpp>

#include "platform/core/Ref.h"
#include "shell/Services/MessageBoxScreen.h"
#include "shell/Services/StageFogScreen.h"
#include "shell/Services/ToastScreen.h"

namespace fen {
class ClipPlayer;
class Label;
class Sprite;
class TweenPosition;
}  // namespace fen

namespace ui {

class UIMessageBox_Custom : public ::MessageBoxScreen {
  public:
    void SetMsgBox(int iTitleKey, int iContentKey, int iOKTextKey, int iCancelTextKey, Callback Ok, Callback Cancel,
                   MSGBOX_SORT sort) override;
    void SetMsgBox(const std::string& strTitle, const std::string& strContent, int iOKTextKey, int iCancelTextKey,
                   Callback Ok, Callback Cancel, MSGBOX_SORT sort) override;
    // The content label's colour; nothing without the label.
    void SetContentColor(glm::vec4 color) override;
    // Once answered the box takes no second answer: its buttons still take the touch but do nothing.
    void OnOK() override;
    void OnCancel() override;

    fen::Ref<fen::GameObject> m_btnOK;
    fen::Ref<fen::Label> m_lbOK;
    fen::Ref<fen::GameObject> m_btnOkCenter;
    fen::Ref<fen::Label> m_lbOKCenter;
    fen::Ref<fen::GameObject> m_btnCancel;
    fen::Ref<fen::Label> m_lbCancel;
    fen::Ref<fen::GameObject> m_btnClose;
    fen::Ref<fen::Label> m_lbTitle;
    fen::Ref<fen::Label> m_lbContent;
    Callback m_OkCallback;
    Callback m_CancelCallback;

  protected:
    void Awake() override;
    void OnDestroy() override;
};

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

// The loading popup: its layout shows the loading state.
class UILoadingBar : public UIBase {};

class UILoadingBarBlack : public UIBase {
  public:
    // Plays the default clip of the first clip player on or below the root.
    void PlayCloseAni();
    void OnAniEnd();
};

// Keeps its object over a world object, on whole UI units.
class UITargetAttach : public fen::Component {
  public:
    void SetTarget(fen::GameObject* target) { m_gTargetObj = target; }
    void ReadFields(const nlohmann::json& fields) override;

    fen::Ref<fen::GameObject> m_gTargetObj;

  protected:
    void Start() override;
    void LateUpdate() override;

  private:
    std::string m_targetName;
};

// Plays the position tween on its own object forwards while the target button is held and backwards on release.
// Template field: "target", the button's path from the layout root.
class UIPressDirection : public fen::Component {
  public:
    void SetPressCallback();
    void OnPressBtn(fen::GameObject& object, bool isPressed);
    void ReadFields(const nlohmann::json& fields) override;

    fen::Ref<fen::GameObject> m_gTargetObj;
    fen::Ref<fen::TweenPosition> m_PressTweenPos;

  protected:
    void Awake() override;

  private:
    std::string m_targetPath;
};

// Moves a UI object onto a world point through the main 3D camera and the main UI camera, on whole units.
void PlaceOverWorldPoint(fen::Transform& transform, glm::vec3 world);

}  // namespace ui
