/*
 * Shows a text until its clip has played out: SetNotify fills the label, starts the clip and
 * raises m_bAniEndCheck, and Update closes the toast once the player is idle.
 */
#include "ui/core/UINotification.h"

#include "platform/animation/ClipPlayer.h"
#include "platform/core/GameObject.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/Sprite.h"
#include "ui/core/UIHelpers.h"

namespace ui {

void UINotification::Awake() {
    fen::GameObject* trans = FindPath(GetTransform(), "RootTrans");
    if (trans != nullptr) {
        m_spBack = FindComponent<fen::Sprite>(trans->GetTransform(), "BoxBG");
        m_lbContent = FindComponent<fen::Label>(trans->GetTransform(), "LBContent");
    }
    if (fen::Label* label = m_lbContent.Get()) {
        label->SetText("");
    }
    m_NotiAni = GetComponent<fen::ClipPlayer>();
}

void UINotification::SetNotify(const std::string& strContent, float fDuration) {
    (void)fDuration;
    if (fen::Label* label = m_lbContent.Get()) {
        label->SetText(strContent);
        label->PrintedSize();
        if (fen::Sprite* back = m_spBack.Get()) {
            // The back follows the height of the new text plus a fixed 50: a label 30 high gives a
            // back of 80.
            back->SetHeight(label->Height() + 50);
        }
    }
    if (fen::ClipPlayer* player = m_NotiAni.Get()) {
        player->Stop();
        player->Play();
    }
    m_bAniEndCheck = true;
}

void UINotification::Update() {
    fen::ClipPlayer* player = m_NotiAni.Get();
    // The flag keeps a toast that has not been given its text yet from closing just because its
    // player is idle.
    if (m_bAniEndCheck && player != nullptr && !player->IsPlaying()) {
        m_bAniEndCheck = false;
        Close();
    }
}

}  // namespace ui
