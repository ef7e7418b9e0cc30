/*
 * Drives the shared popups and two layout behaviours, mostly by starting something and acting when
 * it ends. The message box waits for a click, while the toast and the fog raise a flag when they
 * start a clip and poll the player until it stops. The callbacks they are given are stored in
 * members and run from the click, the poll or the destroy hook, so the order of clearing, calling
 * and closing matters. The behaviours read their target from the layout's fields, then follow it
 * on screen or listen to its presses. Widgets are held through handles that are checked at each
 * use, so a layout may lack some of them.
 */
#include "ui/core/UIPopUps.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "gamedata/tables/TextTableManager.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/Sprite.h"
#include "platform/widgets/Tween.h"
#include "platform/widgets/UICamera.h"
#include "platform/widgets/UIEventListener.h"
#include "shell/Services/UIManager.h"
#include "ui/core/UIButtons.h"
#include "ui/core/UIHelpers.h"

namespace ui {

namespace {

std::string Text(int index) {
    return TextTableManager::Instance().GetTextByIndex(index);
}

fen::Label* LabelOf(fen::GameObject* object, std::string_view path) {
    return object != nullptr ? FindComponent<fen::Label>(object->GetTransform(), path) : nullptr;
}

void SetText(const fen::Ref<fen::Label>& label, const std::string& text) {
    if (fen::Label* shown = label.Get()) {
        shown->SetText(text);
    }
}

void SetActive(const fen::Ref<fen::GameObject>& object, bool active) {
    if (fen::GameObject* found = object.Get()) {
        found->SetActive(active);
    }
}

// Round half to even, as the UI places followers on whole units.
float RoundEven(float value) {
    // Relies on the default floating-point rounding mode, in which 12.5 gives 12 and 13.5 gives
    // 14; std::round would give 13 for the first.
    return std::nearbyint(value);
}

}  // namespace

// Goes from the world to the main camera's viewport and from there into the UI camera's world.
// Both cameras are needed; without either one the transform stays where it was.
void PlaceOverWorldPoint(fen::Transform& transform, glm::vec3 world) {
    fen::Camera* camera = fen::Camera::Main();
    fen::UICamera* uiCamera = fen::UICamera::Main();
    if (camera == nullptr || uiCamera == nullptr) {
        return;
    }
    const glm::vec3 viewport = camera->WorldToViewportPoint(world);
    // Only x and y carry over. The depth seen by the 3D camera means nothing to the UI camera, so
    // it is replaced by 0.
    transform.SetPosition(uiCamera->ViewportToWorldPoint(glm::vec3(viewport.x, viewport.y, 0.0f)));
    const glm::vec3 local = transform.LocalPosition();
    // Rounded in local space, because whole units count relative to the parent: a local position
    // of (100.4, 20.6) becomes (100, 21). The local z is reset to 0 too.
    transform.SetLocalPosition(glm::vec3(RoundEven(local.x), RoundEven(local.y), 0.0f));
}

// Message box.

void UIMessageBox_Custom::Awake() {
    // Everything below hangs on ROOT. If it is missing, no button is bound and the handles stay
    // empty, which the setters tolerate.
    fen::GameObject* root = FindPath(GetTransform(), "ROOT");
    if (root == nullptr) {
        return;
    }
    fen::Transform& rootTransform = root->GetTransform();
    m_btnOK = FindDeep(rootTransform, "Btn_OK");
    m_lbOK = LabelOf(m_btnOK.Get(), "Background/LBContent");
    m_btnOkCenter = FindDeep(rootTransform, "Btn_OKCenter");
    m_lbOKCenter = LabelOf(m_btnOkCenter.Get(), "Background/LBContent");
    m_btnCancel = FindDeep(rootTransform, "Btn_Cancel");
    m_lbCancel = LabelOf(m_btnCancel.Get(), "Background/LBContent");
    m_btnClose = FindDeep(rootTransform, "BtnClose");
    fen::GameObject* top = FindDeep(rootTransform, "BoxTopName");
    m_lbTitle = LabelOf(top, "LBTitle");
    fen::GameObject* content = FindDeep(rootTransform, "LB_Content");
    m_lbContent = content != nullptr ? content->GetComponent<fen::Label>() : nullptr;
    BindClick(m_btnOK.Get(), [this] { OnOK(); });
    BindClick(m_btnOkCenter.Get(), [this] { OnOK(); });
    BindClick(m_btnCancel.Get(), [this] { OnCancel(); });
    // Closing by this button is a Cancel, so it runs the cancel callback and not just the close.
    BindClick(m_btnClose.Get(), [this] { OnCancel(); });
}

void UIMessageBox_Custom::SetMsgBox(int iTitleKey, int iContentKey, int iOKTextKey, int iCancelTextKey, Callback Ok,
                                    Callback Cancel, MSGBOX_SORT sort) {
    // The button ids stay numbers here, since the overload called turns them into text itself.
    SetMsgBox(Text(iTitleKey), Text(iContentKey), iOKTextKey, iCancelTextKey, std::move(Ok), std::move(Cancel), sort);
}

void UIMessageBox_Custom::SetMsgBox(const std::string& strTitle, const std::string& strContent, int iOKTextKey,
                                    int iCancelTextKey, Callback Ok, Callback Cancel, MSGBOX_SORT sort) {
    SetText(m_lbTitle, strTitle);
    // The title's bar goes with an empty title (id -1): an empty red bar reads as a fault.
    if (fen::Label* title = m_lbTitle.Get(); title != nullptr && title->GetTransform().Parent() != nullptr) {
        title->GetTransform().Parent()->GetGameObject().SetActive(!strTitle.empty());
    }
    SetText(m_lbContent, strContent);
    SetText(m_lbOK, Text(iOKTextKey));
    // Both OK buttons get the text whatever the sort is, so only their visibility has to be chosen
    // below.
    SetText(m_lbOKCenter, Text(iOKTextKey));
    SetText(m_lbCancel, Text(iCancelTextKey));
    // Setting the box again replaces the earlier callbacks without running them.
    m_OkCallback = std::move(Ok);
    m_CancelCallback = std::move(Cancel);
    // A sort other than these two changes no button. The close button is left alone in both cases,
    // so an OK box may still end through OnCancel.
    if (sort == MSGBOX_SORT::OK) {
        SetActive(m_btnOK, false);
        SetActive(m_btnCancel, false);
        SetActive(m_btnOkCenter, true);
    } else if (sort == MSGBOX_SORT::OK_CANCEL) {
        SetActive(m_btnOK, true);
        SetActive(m_btnCancel, true);
        SetActive(m_btnOkCenter, false);
    }
}

void UIMessageBox_Custom::SetContentColor(glm::vec4 color) {
    if (fen::Label* content = m_lbContent.Get()) {
        content->SetColor(color);
    }
}

void UIMessageBox_Custom::OnOK() {
    if (IsClosing()) {
        return;
    }
    // Must come before the callback: a second click while the action runs then returns at the
    // check above.
    SetClosing();
    PlayUISound(SOUND_EFFECT_SORT::UI_BTN_CLICK);
    // Both answers are dropped before the action runs, so nothing can answer this box again.
    Callback ok = std::move(m_OkCallback);
    // A moved-from callback is not sure to be empty, so it is nulled explicitly.
    m_OkCallback = nullptr;
    m_CancelCallback = nullptr;
    if (ok) {
        ok();
    }
    PlayUISound(SOUND_EFFECT_SORT::UI_OPEN);
    // The action has run by now, so it still found this box open.
    Close();
}

void UIMessageBox_Custom::OnCancel() {
    if (IsClosing()) {
        return;
    }
    SetClosing();
    PlayUISound(SOUND_EFFECT_SORT::UI_BTN_CLICK);
    Callback cancel = std::move(m_CancelCallback);
    // Emptied before the call, so that OnDestroy finds nothing left and Cancel is reported once.
    m_CancelCallback = nullptr;
    m_OkCallback = nullptr;
    if (cancel) {
        cancel();
    }
    PlayUISound(SOUND_EFFECT_SORT::UI_OPEN);
    Close();
}

void UIMessageBox_Custom::OnDestroy() {
    // Closed without an answer (the back key, a new box of its kind): that counts as Cancel.
    Callback cancel = std::move(m_CancelCallback);
    // Only a box that went away unanswered still holds a cancel callback here; OnOK and OnCancel
    // both clear it first.
    m_CancelCallback = nullptr;
    m_OkCallback = nullptr;
    if (cancel) {
        cancel();
    }
    ::UIManager::Instance().Close(UI_POPUP::UI_ARROW, true);
    UIBase::OnDestroy();
}

// Toast.

void UINotification::Awake() {
    fen::GameObject* trans = FindPath(GetTransform(), "RootTrans");
    if (trans != nullptr) {
        m_spBack = FindComponent<fen::Sprite>(trans->GetTransform(), "BoxBG");
        m_lbContent = FindComponent<fen::Label>(trans->GetTransform(), "LBContent");
    }
    // Blanks whatever text the layout carries, so it is not seen before SetNotify.
    SetText(m_lbContent, "");
    m_NotiAni = GetComponent<fen::ClipPlayer>();
}

void UINotification::SetNotify(const std::string& strContent, float fDuration) {
    (void)fDuration;
    if (fen::Label* label = m_lbContent.Get()) {
        label->SetText(strContent);
        label->PrintedSize();
        if (fen::Sprite* back = m_spBack.Get()) {
            // Read after the new text is set, so the back fits it: a label 40 high gives a back of
            // 90.
            back->SetHeight(label->Height() + 50);
        }
    }
    if (fen::ClipPlayer* player = m_NotiAni.Get()) {
        // Ends a run left over from an earlier text, so the new one gets its own run of the clip.
        player->Stop();
        player->Play();
    }
    m_bAniEndCheck = true;
}

void UINotification::Update() {
    fen::ClipPlayer* player = m_NotiAni.Get();
    // An idle player alone is not enough, as it is also idle before the first SetNotify. The flag
    // drops first, so Close is called once for each run.
    if (m_bAniEndCheck && player != nullptr && !player->IsPlaying()) {
        m_bAniEndCheck = false;
        Close();
    }
}

// Fog.

void UIFog::Awake() {
    m_gFogRoot = FindPath(GetTransform(), "FOG_ROOT");
    m_gFogAni = m_gFogRoot ? m_gFogRoot->GetComponent<fen::ClipPlayer>() : nullptr;
}

// Only starts the clip and notes the wait; the callback runs from FixedUpdate once the player has
// stopped.
void UIFog::OnStageChangeStart(ChangeStartAniEndCallback callback) {
    if (fen::ClipPlayer* player = m_gFogAni.Get()) {
        player->Play();
    }
    m_bStartFog = true;
    m_ChangeStartAniEndCallback = std::move(callback);
}

void UIFog::OnStageChangeEnd(OnFogEndCallback fogEndCallback) {
    if (fen::ClipPlayer* player = m_gFogAni.Get()) {
        if (fen::ClipState* state = player->GetState(m_strAniName)) {
            // Plays the named clip backwards. The time has to start at the end, as a reversed clip
            // has nothing left to play at 0: one of 2 seconds runs from 2 down to 0. If the player
            // has no such clip, nothing starts and FixedUpdate finishes as soon as the player is
            // idle.
            state->SetSpeed(-1.0f);
            state->SetTime(state->Length());
            player->Play(m_strAniName);
        }
    }
    m_EndFog = true;
    m_FogEndCallback = std::move(fogEndCallback);
}

void UIFog::PlayAniEnd() {
    if (fen::ClipPlayer* player = m_gFogAni.Get()) {
        if (fen::ClipState* state = player->GetState(m_strAniName)) {
            state->SetSpeed(1.0f);
            state->SetTime(state->Length());
            player->Play(m_strAniName);
        }
    }
}

void UIFog::FixedUpdate() {
    fen::ClipPlayer* player = m_gFogAni.Get();
    if (player != nullptr && m_bStartFog && !player->IsPlaying()) {
        // Lowered before the callback, so the stage change is started once and not on each later
        // step. The callback returns a routine, which runs as a coroutine of this fog.
        m_bStartFog = false;
        if (m_ChangeStartAniEndCallback) {
            StartCoroutine(m_ChangeStartAniEndCallback());
        }
    }
    // Fetched again because the callback above may have changed or destroyed the player, or
    // started the closing clip.
    player = m_gFogAni.Get();
    if (player != nullptr && m_EndFog && !player->IsPlaying()) {
        m_EndFog = false;
        if (m_FogEndCallback) {
            // Runs before Close, so the fog still exists while the listener reacts.
            m_FogEndCallback();
        }
        Close();
    }
}

// Loading popups.

void UILoadingBarBlack::PlayCloseAni() {
    // Starts the clip and returns at once; the popup stays open until OnAniEnd is called.
    if (fen::ClipPlayer* player = GetComponentInChildren<fen::ClipPlayer>()) {
        player->Play();
    }
}

void UILoadingBarBlack::OnAniEnd() {
    Close();
}

// World follower.

void UITargetAttach::ReadFields(const nlohmann::json& fields) {
    // A missing field or one that is not a string is skipped, leaving the name empty and the
    // target to SetTarget.
    if (auto found = fields.find("target"); found != fields.end() && found->is_string()) {
        m_targetName = found->get<std::string>();
    }
}

void UITargetAttach::Start() {
    // A target set beforehand wins over the layout's name. The search is made once, so an object
    // created later under that name is not picked up.
    if (!m_gTargetObj && !m_targetName.empty()) {
        m_gTargetObj = fen::GameObject::Find(m_targetName);
    }
}

void UITargetAttach::LateUpdate() {
    // With no target the object keeps its last place.
    if (fen::GameObject* target = m_gTargetObj.Get()) {
        PlaceOverWorldPoint(GetTransform(), target->GetTransform().Position());
    }
}

void UIPressDirection::ReadFields(const nlohmann::json& fields) {
    if (auto found = fields.find("target"); found != fields.end() && found->is_string()) {
        m_targetPath = found->get<std::string>();
    }
}

void UIPressDirection::Awake() {
    // The path is resolved from the root of this object's own tree, and only if no target is set
    // yet.
    if (!m_gTargetObj && !m_targetPath.empty()) {
        if (fen::Transform* found = GetTransform().Root().Find(m_targetPath)) {
            m_gTargetObj = &found->GetGameObject();
        }
    }
    m_PressTweenPos = GetGameObject().GetComponent<fen::TweenPosition>();
    if (fen::TweenPosition* tween = m_PressTweenPos.Get()) {
        // Kept off so that the first press, not the opening of the layout, sets it moving.
        tween->SetEnabled(false);
    }
    SetPressCallback();
}

void UIPressDirection::SetPressCallback() {
    fen::GameObject* target = m_gTargetObj.Get();
    if (target == nullptr || target->GetComponent<fen::Button>() == nullptr) {
        return;
    }
    // The listener sits on the target and may outlive this component, so it holds a handle and
    // checks it instead of capturing this.
    fen::Ref<UIPressDirection> self = this;
    fen::UIEventListener::Get(*target).onPress.AddListener([self](fen::GameObject& object, bool isPressed) {
        if (UIPressDirection* alive = self.Get()) {
            alive->OnPressBtn(object, isPressed);
        }
    });
}

void UIPressDirection::OnPressBtn(fen::GameObject& object, bool isPressed) {
    (void)object;
    fen::TweenPosition* tween = m_PressTweenPos.Get();
    if (tween == nullptr) {
        return;
    }
    if (isPressed) {
        tween->PlayForward();
    } else {
        tween->PlayReverse();
    }
}

}  // namespace ui
