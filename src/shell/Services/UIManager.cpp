#include "shell/Services/UIManager.h"

#include "platform/core/ProcessState.h"
#include "shell/Services/UIScreens.h"

namespace {

std::shared_ptr<UIManager>& Installed() {
    static auto* installed = [] {
        auto* holder = new std::shared_ptr<UIManager>(std::make_shared<UIManager>());
        fen::ProcessState::RegisterReset("UIManager", [holder] { *holder = std::make_shared<UIManager>(); });
        return holder;
    }();
    return *installed;
}

}  // namespace

UIManager& UIManager::Instance() {
    return *Installed();
}

void UIManager::Install(std::shared_ptr<UIManager> manager) {
    Installed() = manager ? std::move(manager) : std::make_shared<UIManager>();
}

void UIManager::ShowNotify(const std::string& strContent, float fDuration) {
    if (auto* toast = dynamic_cast<UINotification*>(Open(UI_POPUP::UI_NOTI, true))) {
        toast->SetNotify(strContent, fDuration);
    }
}
