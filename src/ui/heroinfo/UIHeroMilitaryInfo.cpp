/*
 * Runs the information popup of one commander. Awake registers the popup as the current instance
 * and wires the buttons and tabs, then Init stores the commander and passes it on to the stat
 * panel and the soldiers' tab. Switching tabs hides all pages first and then shows one. OnClose
 * recomputes soldier data before closing, and OnDestroy brings the battle screen's hero column and
 * soldier order up to date. Click handlers do nothing once the popup is closing.
 */
#include "ui/heroinfo/UIHeroMilitaryInfo.h"

#include <string_view>

#include "battle/units/PlayerMilitaryManager.h"
#include "battle/waves/BattleUtilManager.h"
#include "gamedata/tables/TableHeroManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/runtime/Text.h"
#include "platform/widgets/Label.h"
#include "shell/Services/UIHud.h"
#include "shell/Services/UIManager.h"
#include "ui/core/UIButtons.h"
#include "ui/core/UIHelpers.h"
#include "ui/heroinfo/UIHeroMilitaryInfo_Military.h"
#include "ui/heroinfo/UIHeroMilitaryItem.h"
#include "ui/heroinfo/UISolIllustration.h"
#include "ui/popups/PopUpWidgets.h"

namespace ui {

namespace {

constexpr std::string_view kScreen = "UIHeroMilitaryInfo";
// The order must follow UI_HERO_MILITARY_TAP, because m_gTap is filled by position here and read
// by enum value in Init and Show. kTabTexts runs in the same order: index 1 is the MILITARY path
// with text 70.
constexpr const char* kTabPaths[] = {"ROOT/TAP/RELIC", "ROOT/TAP/MILITARY", "ROOT/TAP/KING_BUFF"};
constexpr int kTabTexts[] = {51, 70, 2031};
constexpr int kTabCount = static_cast<int>(UI_HERO_MILITARY_TAP::MAX);

fen::Label* TabLabel(fen::GameObject* tab) {
    return tab != nullptr ? FindComponent<fen::Label>(tab->GetTransform(), "Background/LBTitle") : nullptr;
}

// The page is a child of the tab object, so hiding the page leaves the tab's button and label in
// place.
fen::GameObject* TabPage(fen::GameObject* tab) {
    return tab != nullptr ? FindPath(tab->GetTransform(), "ROOT") : nullptr;
}

}  // namespace

fen::Ref<UIHeroMilitaryInfo>& UIHeroMilitaryInfo::m_sInstance() {
    // Allocated once and not deleted, so the pointer held by the reset callback stays valid for
    // the whole process. The reset empties the reference and keeps the object.
    static auto* instance = [] {
        auto* ref = new fen::Ref<UIHeroMilitaryInfo>();
        fen::ProcessState::RegisterReset("ui.UIHeroMilitaryInfo", [ref] { *ref = fen::Ref<UIHeroMilitaryInfo>(); });
        return ref;
    }();
    return *instance;
}

UIHeroMilitaryInfo* UIHeroMilitaryInfo::GetInstance() {
    return m_sInstance().Get();
}

std::string UIHeroMilitaryInfo::TITLE() const {
    const fen::Label* title = m_lbTitle.Get();
    return title != nullptr ? title->Text() : std::string();
}

void UIHeroMilitaryInfo::Awake() {
    m_sInstance() = fen::Ref<UIHeroMilitaryInfo>(this);
    fen::Transform& root = GetTransform();
    m_btnClose = BindChild(root, "ROOT/BtnClose", kScreen);
    BindClick(m_btnClose.Get(), [this] { OnClose(); });
    SetLabel(BindWidget<fen::Label>(root, "ROOT/BtnClose/Background/LBTitle", kScreen), TextOf(49));
    m_btnSol_Illustration = BindChild(root, "ROOT/TAP/BtnSolIllustration", kScreen);
    BindClick(m_btnSol_Illustration.Get(), [this] { OnClickSolIllustartion(); });
    SetLabel(BindWidget<fen::Label>(root, "ROOT/TAP/BtnSolIllustration/Background/LBTitle", kScreen), TextOf(2047));
    m_lbTitle = BindWidget<fen::Label>(root, "ROOT/TITLE/LBTitle", kScreen);
    for (int i = 0; i < kTabCount; ++i) {
        fen::GameObject* tab = BindChild(root, kTabPaths[i], kScreen);
        m_gTap[static_cast<std::size_t>(i)] = tab;
        SetLabel(TabLabel(tab), TextOf(kTabTexts[i]));
        // The index is captured by value, since the handler runs long after the loop variable is
        // gone.
        BindClick(tab, [this, i] { OnClickTab(i); });
    }
}

void UIHeroMilitaryInfo::OnDestroy() {
    // A popup opened before this one went keeps its own registration.
    if (m_sInstance().Get() == this) {
        m_sInstance() = fen::Ref<UIHeroMilitaryInfo>();
    }
    if (::UIMilitaryHeroRoot* column = ::UIMilitaryHeroRoot::GetInstance()) {
        column->RefreshHeroBtn();
    }
    // Uses the commander stored by Init, so it has to run while this object's fields are still
    // alive.
    BattleUtilManager::Instance().SortSoldierUIPosIdx(
        PlayerMilitaryManager::Instance().GetMilitaryByMilitaryID(m_i64HeroKind));
    UIBase::OnDestroy();
}

void UIHeroMilitaryInfo::Init(std::int64_t i64HeroKind) {
    m_i64HeroKind = i64HeroKind;
    // Comes before the table lookup, so a commander without a table row still gets a popup with
    // exactly one page open.
    Show(static_cast<int>(UI_HERO_MILITARY_TAP::RELIC));
    // The level-1 row serves here because only the commander's name is taken from it.
    const TableHeroData* heroData = TableHeroManager::Instance().GetHeroData(i64HeroKind, 1);
    if (heroData == nullptr) {
        fen::Log::Error("ERROR, heroData is null");
        return;
    }
    SetLabel(m_lbTitle, fen::Replace(TextOf(50), fen::Placeholder::Name, TextOf(heroData->iNameTxtIdx)));
    m_gHeroInfoRoot = BindChild(GetTransform(), "ROOT/HERO_INFO", kScreen);
    if (fen::GameObject* panel = m_gHeroInfoRoot.Get()) {
        if (auto* item = panel->GetComponent<UIHeroMilitaryItem>()) {
            item->Init(i64HeroKind);
        }
    }
    // The component sits on the tab object and not on its page, so it is reached although the
    // RELIC page is the one showing.
    fen::GameObject* military = m_gTap[static_cast<std::size_t>(UI_HERO_MILITARY_TAP::MILITARY)].Get();
    if (auto* tab = military != nullptr ? military->GetComponent<UIHeroMilitaryInfo_Military>() : nullptr) {
        tab->Init(i64HeroKind);
    }
}

void UIHeroMilitaryInfo::DisableAllTab() {
    for (const fen::Ref<fen::GameObject>& tab : m_gTap) {
        if (fen::GameObject* page = TabPage(tab.Get())) {
            page->SetActive(false);
        }
        if (fen::Label* label = TabLabel(tab.Get())) {
            label->SetColor(kTabColor);
        }
    }
}

void UIHeroMilitaryInfo::EnableTab(int tab) {
    if (tab < 0 || tab >= kTabCount) {
        return;
    }
    fen::GameObject* object = m_gTap[static_cast<std::size_t>(tab)].Get();
    if (fen::GameObject* page = TabPage(object)) {
        page->SetActive(true);
    }
    if (fen::Label* label = TabLabel(object)) {
        label->SetColor(kSelectedTabColor);
    }
}

void UIHeroMilitaryInfo::Show(int tab) {
    DisableAllTab();
    EnableTab(tab);
}

void UIHeroMilitaryInfo::OnClickTab(int iTabIdx) {
    if (IsClosing()) {
        return;
    }
    Show(iTabIdx);
    PlayUISound(SOUND_EFFECT_SORT::UI_HERO_INFO_TAP_CLICK);
    ::UIManager::Instance().Close(UI_POPUP::UI_ARROW, true);
}

void UIHeroMilitaryInfo::OnClose() {
    if (IsClosing()) {
        return;
    }
    // Has to come before Close, after which IsClosing turns further clicks away.
    PlayerMilitaryManager::Instance().RefreshMilitarySolInfo();
    Close();
}

void UIHeroMilitaryInfo::OnClickSolIllustartion() {
    if (IsClosing()) {
        return;
    }
    // The cast also covers a failed opening: a null result stays null and Init is skipped.
    if (auto* catalogue =
            dynamic_cast<UISolIllustration*>(::UIManager::Instance().Open(UI_POPUP::UI_SOL_ILLUSTRATION, true))) {
        catalogue->Init();
    }
}

}  // namespace ui
