/*
 * Runs the shop window around its tabs. Awake finds each tab by index and binds its click; a click
 * goes through OnClickTab to Show, which hides all lists and then opens one. The tab index is
 * shared by the name table, the title table, m_gTap and UI_SHOP_TAP, so their orders must agree.
 * Rows and tabs call Taking to learn whether their shop still accepts input.
 */
#include "ui/shop/UIShop.h"

#include <string>

#include "battle/units/PlayerMilitaryManager.h"
#include "platform/core/Log.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/ScrollView.h"
#include "shell/Scenario/ScenarioTutorialManager.h"
#include "ui/core/UIButtons.h"
#include "ui/core/UIHelpers.h"
#include "ui/popups/PopUpWidgets.h"
#include "ui/shop/ShopCommon.h"

namespace ui {

namespace {

// Listed in the order of UI_SHOP_TAP, because Show turns its enum value straight into an index;
// the titles below follow the same order.
constexpr const char* kTabNames[UIShop::kTabCount] = {"TAP_GOLD", "TAP_GEM", "TAP_RELIC", "TAP_HERO"};
constexpr int kTabTitleTexts[UIShop::kTabCount] = {11, 12, 13, 14};

}  // namespace

void UIShop::Awake() {
    fen::Transform& root = GetTransform();
    constexpr const char* screen = "UIShop";
    m_btnClose = fen::Ref<fen::GameObject>(BindChild(root, "ROOT/BtnClose", screen));
    BindClick(m_btnClose.Get(), [this] { OnClose(); });
    for (int k = 0; k < kTabCount; ++k) {
        m_gTap[k] = fen::Ref<fen::GameObject>(BindChild(root, std::string("ROOT/START_POS/") + kTabNames[k], screen));
        fen::GameObject* tab = m_gTap[k].Get();
        // A tab missing from the layout keeps an empty handle and gets no click, while the others
        // still work.
        if (tab == nullptr) {
            continue;
        }
        SetLabel(BindWidget<fen::Label>(tab->GetTransform(), "LBTitle", screen), TextOf(kTabTitleTexts[k]));
        BindClick(tab, [this, k] { OnClickTab(k); });
    }
    shop::CloseArrow();
}

UIShop* UIShop::Taking(const fen::Component& part) {
    UIShop* shop = part.GetComponentInParent<UIShop>();
    // A closing shop counts as none, so a caller needs a single null test for both cases.
    return shop != nullptr && !shop->IsClosing() ? shop : nullptr;
}

void UIShop::Show(UI_SHOP_TAP tab) {
    // Negative values and TAP_MAX itself are refused: TAP_MAX equals kTabCount, one past the last
    // tab. The shown tab then stays as it is.
    if (const int index = static_cast<int>(tab); index < 0 || index >= kTabCount) {
        // Hiding every tab for it would leave an empty shop.
        fen::Log::Error("ERROR, UIShop, Show(), no tab " + std::to_string(index));
        return;
    }
    // Hiding comes first because it also hides the tab about to be shown; the other way round
    // would leave no list open.
    DisableAllTab();
    EnableTab(static_cast<int>(tab));
}

void UIShop::DisableAllTab() {
    for (const auto& tab : m_gTap) {
        if (fen::GameObject* object = tab.Get()) {
            // Only the ROOT child is hidden. The tab object and its title stay visible, so it can
            // still be clicked.
            SetShown(FindPath(object->GetTransform(), "ROOT"), false);
            // The open tab is marked by its title's colour, as the hero information popup marks its own.
            if (auto* title = FindComponent<fen::Label>(object->GetTransform(), "LBTitle")) {
                title->SetColor(kTabTitleColor);
            }
        }
    }
}

void UIShop::EnableTab(int iTabIdx) {
    if (iTabIdx < 0 || iTabIdx >= kTabCount) {
        return;
    }
    fen::GameObject* tab = m_gTap[iTabIdx].Get();
    if (tab == nullptr) {
        return;
    }
    SetShown(FindPath(tab->GetTransform(), "ROOT"), true);
    if (auto* title = FindComponent<fen::Label>(tab->GetTransform(), "LBTitle")) {
        title->SetColor(kOpenTabTitleColor);
    }
    // A drag anywhere on the background scrolls the list in view.
    auto* back = FindComponent<fen::DragForwarder>(GetTransform(), "ROOT/BoxBG");
    if (back != nullptr) {
        // Pointed anew at each change of tab; otherwise a drag would go on moving the list that
        // was just hidden.
        back->SetScrollView(FindComponent<fen::ScrollView>(tab->GetTransform(), "ROOT/SCROLL_VIEW"));
    }
}

void UIShop::OnClickTab(int iTabIdx) {
    if (IsClosing()) {
        return;
    }
    Show(static_cast<UI_SHOP_TAP>(iTabIdx));
    shop::CloseArrow();
    PlayUISound(SOUND_EFFECT_SORT::UI_SHOP_CLICK_TAB);
}

void UIShop::OnClose() {
    if (IsClosing()) {
        return;
    }
    // Relics bought take effect on the field at once.
    PlayerMilitaryManager::Instance().RefreshMilitarySolInfo();
    shop::CloseArrow();
    // Sent on each close that gets past the guard, whether or not something was bought.
    ScenarioTutorialManager::Instance().OnEvent(SCENARIO_TUTORIAL_SORT::MILITARY_SOL_EMPLOY_COMMENT);
    Close();
}

}  // namespace ui
