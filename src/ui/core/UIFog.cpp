/*
 * Plays the fog clip and reports its end by polling: the two stage-change calls start the clip,
 * raise a flag and keep a callback, and FixedUpdate runs that callback once the player has
 * stopped.
 */
#include "ui/core/UIFog.h"

#include "platform/animation/ClipPlayer.h"
#include "platform/core/GameObject.h"
#include "ui/core/UIHelpers.h"

namespace ui {

void UIFog::Awake() {
    m_gFogRoot = FindPath(GetTransform(), "FOG_ROOT");
    m_gFogAni = m_gFogRoot ? m_gFogRoot->GetComponent<fen::ClipPlayer>() : nullptr;
}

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
            // Starting at the end with speed -1 runs the clip backwards, so the fog clears.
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
            // Jumps straight to the clip's last moment, with the forward speed restored.
            state->SetTime(state->Length());
            player->Play(m_strAniName);
        }
    }
}

void UIFog::FixedUpdate() {
    fen::ClipPlayer* player = m_gFogAni.Get();
    if (player != nullptr && m_bStartFog && !player->IsPlaying()) {
        // Lowered before the callback, so it starts only once.
        m_bStartFog = false;
        if (m_ChangeStartAniEndCallback) {
            StartCoroutine(m_ChangeStartAniEndCallback());
        }
    }
    // Fetched again, as the callback may have changed what the Ref points to.
    player = m_gFogAni.Get();
    if (player != nullptr && m_EndFog && !player->IsPlaying()) {
        m_EndFog = false;
        if (m_FogEndCallback) {
            m_FogEndCallback();
        }
        Close();
    }
}

}  // namespace ui
