/*
 * Sends Instance() and Install() through one service slot, and shows the toast through whichever
 * registry that slot holds.
 */
#include "shell/Services/UIManager.h"

#include "platform/core/ServiceSlot.h"
#include "shell/Services/ToastScreen.h"

namespace {

using Slot = fen::ServiceSlot<ScreenRegistry, ScreenRegistry, "UIManager">;

}  // namespace

ScreenRegistry& ScreenRegistry::Instance() {
    return Slot::Get();
}

void ScreenRegistry::Install(std::shared_ptr<ScreenRegistry> manager) {
    Slot::Install(std::move(manager));
}

void ScreenRegistry::ShowNotify(const std::string& strContent, float fDuration) {
    // The null registry's Open gives null, so the cast fails and the text is dropped.
    if (auto* toast = dynamic_cast<UINotification*>(Open(UI_POPUP::UI_NOTI, true))) {
        toast->SetNotify(strContent, fDuration);
    }
}
