#include "shell/Services/UIBase.h"

#include "shell/Services/UIManager.h"

void UIBase::Close() {
    m_bClosing = true;
    StartCoroutine(DeferredClose());
}

fen::Routine UIBase::DeferredClose() {
    co_yield nullptr;
    // The routine ends with the object, so a popup destroyed meanwhile closes nothing.
    UIManager::Instance().CloseOwn(*this, m_bCloseSound);
}

void UIBase::OnDestroy() {
    UIManager::Instance().OnPopUpDestroyed(*this);
}
