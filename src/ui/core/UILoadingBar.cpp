/*
 * Starts the black loading popup's clip, and closes the popup when OnAniEnd is called.
 */
#include "ui/core/UILoadingBar.h"

#include "platform/animation/ClipPlayer.h"

namespace ui {

void UILoadingBarBlack::PlayCloseAni() {
    if (fen::ClipPlayer* player = GetComponentInChildren<fen::ClipPlayer>()) {
        player->Play();
    }
}

void UILoadingBarBlack::OnAniEnd() {
    Close();
}

}  // namespace ui
