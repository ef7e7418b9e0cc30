/*
 * Opens, stacks and closes popups, and keeps the main screen and the loading overlay. Open builds
 * a layout under the main UI camera and, if asked, records it twice: in a dictionary by kind for
 * lookups, and in a list in opening order that tells the back key which popup is on top. A record
 * pairs a reference that turns null once the popup is destroyed with the popup's plain address.
 * Destruction waits for the end of the frame, so a closed popup can overlap its replacement, and
 * the address tells the two apart.
 */
#include "ui/core/UIManager.h"

#include <algorithm>

#include "gamedata/Define/EnumInfo.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Template.h"
#include "platform/widgets/Font.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/Panel.h"
#include "platform/widgets/UICamera.h"
#include "platform/widgets/Widget.h"
#include "platform/widgets/WidgetSystem.h"
#include "shell/Services/HelpPagesScreen.h"
#include "shell/Services/HonorAcquiredScreen.h"
#include "shell/Services/RelicAcquiredScreen.h"
#include "shell/Services/RelicPaybackScreen.h"
#include "shell/Services/StageFogScreen.h"
#include "shell/Services/StoryScreen.h"
#include "shell/Services/ToastScreen.h"
#include "shell/Services/TutorialArrowScreen.h"
#include "shell/Services/TutorialStoryScreen.h"
#include "ui/core/UIHelpers.h"

namespace ui {

namespace {

// Indexed by the numeric value of UI_POPUP, so the order must match the enum: a new kind needs its
// path at the same position and a larger array size.
constexpr std::array<std::string_view, 30> kPopUpPaths = {
    "UI/Prefab/UIMessageBox",
    "UI/Prefab/UILoading",
    "UI/Prefab/UILoading_Black",
    "UI/Prefab/UI_SETTING/UISetting",
    "UI/Prefab/Soldier/UIDivideSolClass",
    "UI/Prefab/Soldier/UISolUpgradeClass",
    "UI/Prefab/UI_SHOP/UIShop",
    "UI/Prefab/UIReincarnation",
    "UI/Prefab/UI_STAGE_WAVE/UIStageWave",
    "UI/Prefab/UI_RESULT/UIResultVictory",
    "UI/Prefab/UI_RESULT/UIResultDefeat",
    "UI/Prefab/UI_STAGE_WAVE/UIStagePageReward",
    "UI/Prefab/UI_TREASURE_STORE/UITreasureStore",
    "UI/Prefab/UI_ACQUIRE/UIAcquire",
    "UI/Prefab/UI_ACQUIRE/UIAcquireHonor",
    "UI/Prefab/UI_MILITARY_INFO/UIHeroMlitaryInfo",
    "UI/Prefab/UI_RELIC_REWARD/UIRelicReward",
    "UI/Prefab/UI_LANGUAGE/UILanguage",
    "UI/Prefab/UINotification",
    "UI/Prefab/UI_FOG/UIFog",
    "UI/Prefab/UI_MAP_SELECT/UIMapSelect",
    "UI/Prefab/UI_HERO_EXPLAIN",
    "UI/Prefab/UI_LIMIT_HERO/UILimitHeroExplain",
    "UI/Prefab/UI_TUTORIAL/UITutorial",
    "UI/Prefab/UI_SCENARIO/UIScenario",
    "UI/Prefab/UI_SCENARIO_TUTORIAL/UIScenarioTutorial",
    "UI/Prefab/UI_ARROW/UIArrow",
    "UI/Prefab/UI_ADVERTISE/UIAdvertise",
    "UI/Prefab/UI_SOL_ILLUSTRATION/UISolIllustration",
    "UI/Prefab/UI_ADVERTISE_STOP_MSG_BOX/UIAdvertiseStopMsgBox",
};

bool Alive(const fen::Ref<UIBase>& popUp) {
    return static_cast<bool>(popUp);
}

// Climbs from the object towards root, putting each name in front of the path. Root's own name is
// left out, so LBTitle under ROOT gives "ROOT/LBTitle" and root itself gives an empty string.
std::string PathBelow(const fen::Transform& root, const fen::Transform& object) {
    std::string path;
    for (const fen::Transform* t = &object; t != nullptr && t != &root; t = t->Parent()) {
        path = path.empty() ? t->GetGameObject().Name() : t->GetGameObject().Name() + "/" + path;
    }
    return path;
}

void DescribeLabels(const fen::GameObject& screen, std::vector<std::string>& out) {
    for (fen::Label* label : screen.GetComponentsInChildren<fen::Label>()) {
        if (label->IsActiveAndEnabled()) {
            out.push_back("ui label " + PathBelow(screen.GetTransform(), label->GetTransform()) + " : " +
                          label->Text());
        }
    }
}

}  // namespace

// The range check covers enum values outside the table: -1 or 30 gives no path, and callers treat
// that as nothing to load.
std::optional<std::string_view> UIManager::LayoutPath(UI_POPUP kind) {
    const auto value = static_cast<int>(kind);
    if (value < 0 || value >= static_cast<int>(kPopUpPaths.size())) {
        return std::nullopt;
    }
    return kPopUpPaths[static_cast<std::size_t>(value)];
}

std::optional<std::string_view> UIManager::MainLayoutPath(ORVO::Framework::Stage::Scene::Type type) {
    using Type = ORVO::Framework::Stage::Scene::Type;
    switch (type) {
        case Type::INIT:
            return "UI/Main/UIInit";
        case Type::GAME:
            return "UI/Main/UIInGame";
        default:
            return std::nullopt;
    }
}

bool UIManager::HasMainUICamera() const {
    return fen::UICamera::Main() != nullptr;
}

// A scene type without a layout returns before anything is touched, so the current screen stays.
void UIManager::LoadMainUI(ORVO::Framework::Stage::Scene::Type eSceneType) {
    const std::optional<std::string_view> path = MainLayoutPath(eSceneType);
    if (!path) {
        return;
    }
    // The old screen goes immediately, not at the end of the frame, so the two never stand side by
    // side. If making the new one fails, no main screen is left.
    if (fen::GameObject* old = m_MainUI.Get()) {
        fen::DestroyImmediate(old);
    }
    m_MainUI.Reset();
    const auto layout = fen::Resources::Load<fen::Template>(*path);
    fen::GameObject* made = fen::Instantiate(layout, kMainUIPosition, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (made == nullptr) {
        fen::Log::Error(std::string("ERROR, UIManager, LoadMainUI(), ui is null, SceneType : ") +
                        (eSceneType == ORVO::Framework::Stage::Scene::Type::INIT ? "INIT" : "GAME"));
        return;
    }
    m_MainUI = made;
}

void UIManager::ReadAhead(UI_POPUP eUIPopUp) {
    const std::optional<std::string_view> path = LayoutPath(eUIPopUp);
    fen::Resources* resources = fen::Resources::Get();
    if (path && resources != nullptr) {
        resources->Prefetch<fen::Template>(*path);
    }
}

// Draws a popup's likely characters into the font before it opens. It reads the layout's stored
// form without creating objects, gathers the distinct label sizes and draws the printable set once
// for each: labels of 24, 24 and 30 lead to two passes.
void UIManager::DrawGlyphsAhead(UI_POPUP kind) {
    const std::optional<std::string_view> path = LayoutPath(kind);
    fen::Resources* resources = fen::Resources::Get();
    fen::WidgetSystem* widgets = fen::WidgetSystem::Find(fen::Engine::Get());
    fen::Font* font = widgets != nullptr ? widgets->MadeFont() : nullptr;
    // Only for a layout read ahead, and where glyphs are drawn at all.
    if (!path || resources == nullptr || !resources->IsAhead<fen::Template>(*path) || font == nullptr ||
        !font->DrawsGlyphs()) {
        return;
    }
    const auto layout = fen::Resources::Load<fen::Template>(*path);
    const fen::TemplateForm* form = layout ? layout->Form() : nullptr;
    if (form == nullptr) {
        return;
    }
    std::vector<int> sizes;
    for (const fen::TemplateForm::Component& component : form->components) {
        if (component.type != "Label") {
            continue;
        }
        // A missing or non-integer fontSize counts as the label's default size, so that size gets
        // drawn ahead too.
        const auto field = component.entry.find("fontSize");
        const int size = field != component.entry.end() && field->is_number_integer() ? field->get<int>()
                                                                                      : fen::Label::kDefaultFontSize;
        if (std::find(sizes.begin(), sizes.end(), size) == sizes.end()) {
            sizes.push_back(size);
        }
    }
    // Built on the first call and kept: the 94 ASCII characters from '!' to '~'. Space is left
    // out, having nothing to draw.
    static const std::string kPrintable = [] {
        std::string characters;
        for (char c = '!'; c <= '~'; ++c) {
            characters += c;
        }
        return characters;
    }();
    for (int size : sizes) {
        font->DrawAhead(kPrintable, size);
    }
}

// Returns the new popup, or null when the kind has no path or the layout yields no UIBase. A kind
// that is already open is closed first, with its sound, so the dictionary holds at most one popup
// of each kind.
UIBase* UIManager::Open(UI_POPUP eUIPopUp, bool bAddPopUP) {
    if (m_PopUpDic.contains(eUIPopUp)) {
        Close(eUIPopUp, true);
    }
    const std::optional<std::string_view> path = LayoutPath(eUIPopUp);
    if (!path) {
        return nullptr;
    }
    fen::UICamera* camera = fen::UICamera::Main();
    const auto layout = fen::Resources::Load<fen::Template>(*path);
    fen::GameObject* made = nullptr;
    if (layout) {
        if (camera == nullptr) {
            // Nothing to put it under: it still opens, at the top level, so its caller's set-up goes on.
            fen::Log::Error("ERROR, UIManager, LoadPopUpUI(), no main UI camera, strUIPath : " + std::string(*path));
        }
        made = fen::Instantiate(*layout, camera != nullptr ? &camera->GetTransform() : nullptr);
    }
    UIBase* popUp = made != nullptr ? made->GetComponent<UIBase>() : nullptr;
    if (popUp == nullptr) {
        // Without a UIBase the object could be neither recorded nor returned, so it is removed at
        // once instead of being left on screen.
        if (made != nullptr) {
            fen::DestroyImmediate(made);
        }
        fen::Log::Error("ERROR, UIManager, LoadPopUpUI(), ui is null, strUIPath : " + std::string(*path));
        return nullptr;
    }
    made->GetTransform().SetLocalPosition(glm::vec3(0.0f));
    made->GetTransform().SetLocalScale(glm::vec3(1.0f));
    // With bAddPopUP false the popup stays out of both records: Get, IsShow and the back key don't
    // see it, and its depths stay as laid out.
    if (bAddPopUP) {
        popUp->m_PopUP = eUIPopUp;
        m_PopUpDic[eUIPopUp] = Entry{popUp, popUp};
        m_PopUpList.push_back(Entry{popUp, popUp});
        SetPopUP_UI_Depth(made);
    }
    if (popUp->IS_OPEN_SOUND()) {
        PlayUISound(SOUND_EFFECT_SORT::UI_OPEN);
    }
    return popUp;
}

UIBase* UIManager::Get(UI_POPUP popUPKind) {
    auto found = m_PopUpDic.find(popUPKind);
    return found != m_PopUpDic.end() ? found->second.popUp.Get() : nullptr;
}

// Looks only for the key, while Get also needs the popup to be alive, so a caller about to use the
// popup should test Get's result.
bool UIManager::IsShow(UI_POPUP popUPKind) {
    return m_PopUpDic.contains(popUPKind);
}

// Closing a kind that isn't recorded does nothing and plays no sound.
void UIManager::Close(UI_POPUP popUPKind, bool bCloseSound) {
    auto found = m_PopUpDic.find(popUPKind);
    if (found == m_PopUpDic.end()) {
        return;
    }
    const Entry entry = found->second;
    if (UIBase* popUp = entry.popUp.Get()) {
        std::erase_if(m_PopUpList, [&](const Entry& e) { return e.identity == entry.identity; });
        // It stays until the end of the frame: no answer in between (a box keeps its Cancel for its destruction).
        popUp->SetClosing();
        fen::Destroy(&popUp->GetGameObject());
    }
    // The record goes now although the object lives on until the end of the frame, so the same
    // kind can be opened again straight away.
    m_PopUpDic.erase(found);
    if (bCloseSound) {
        PlayUISound(SOUND_EFFECT_SORT::UI_CLOSE);
    }
}

void UIManager::Prune() {
    std::erase_if(m_PopUpList, [](const Entry& e) { return !Alive(e.popUp); });
    std::erase_if(m_PopUpDic, [](const auto& item) { return !Alive(item.second.popUp); });
}

bool UIManager::CloseLastPopUp() {
    // A popup destroyed by other means would otherwise hide the real top one from the back key.
    Prune();
    if (m_PopUpList.empty()) {
        return false;
    }
    UIBase* last = m_PopUpList.back().popUp.Get();
    // With the loading popup on top nothing closes, not even the popups beneath it, and the caller
    // gets false.
    if (last == nullptr || !last->m_PopUP || *last->m_PopUP == UI_POPUP::UI_LOADING) {
        return false;
    }
    Close(*last->m_PopUP, true);
    return true;
}

void UIManager::CloseAllPopUp() {
    // Works on a copy because Close erases from m_PopUpList, which would upset a loop over the
    // list itself.
    const std::vector<Entry> open = m_PopUpList;
    for (const Entry& entry : open) {
        UIBase* popUp = entry.popUp.Get();
        if (popUp != nullptr && popUp->m_PopUP) {
            Close(*popUp->m_PopUP, true);
        }
    }
}

// Counts only popups with a panel on the same object as their UIBase; a panel further down doesn't
// count.
int UIManager::GetCurrentPopUpCount() {
    int count = 0;
    for (const auto& [kind, entry] : m_PopUpDic) {
        if (UIBase* popUp = entry.popUp.Get(); popUp != nullptr && popUp->GetComponent<fen::Panel>() != nullptr) {
            ++count;
        }
    }
    return count;
}

// Starts from 0, so the result is 0 with no popups open and never negative, even if panel depths
// are.
int UIManager::GetCurrentMaxPopUpDepth() {
    int depth = 0;
    for (const auto& [kind, entry] : m_PopUpDic) {
        UIBase* popUp = entry.popUp.Get();
        fen::Panel* panel = popUp != nullptr ? popUp->GetComponent<fen::Panel>() : nullptr;
        if (panel != nullptr && panel->Depth() >= depth) {
            depth = panel->Depth();
        }
    }
    return depth;
}

void UIManager::SetPopUP_UI_Depth(fen::GameObject* root) {
    if (root == nullptr) {
        fen::Log::Error("ERROR, UIManager, SetPopUP_UI_Depth(), ui is null");
        return;
    }
    // Read once before any depth changes, so all panels move by one amount and keep their order
    // among themselves. If the highest recorded panel is at 50, a panel laid out at 2 ends at 52
    // plus the panel distance. Open records the popup first, so its own root panel counts here as
    // well.
    const int base = GetCurrentMaxPopUpDepth();
    for (fen::Panel* panel : root->GetComponentsInChildren<fen::Panel>()) {
        panel->SetDepth(base + m_iPOPUP_PANEL_Depth_Distance + panel->Depth());
    }
    for (fen::Widget* widget : root->GetComponentsInChildren<fen::Widget>()) {
        widget->SetDepth(base + m_iPOPUP_WIDGET_Depth_Distance + widget->Depth());
    }
}

void UIManager::OpenGameLoding() {
    // Made on first use and then only switched on again. It is created without a parent, apart
    // from the main screen that LoadMainUI replaces.
    if (!m_gLoadingGameUI) {
        m_gLoadingGameUI = fen::Instantiate(fen::Resources::Load<fen::Template>(kLoadingGamePath));
    }
    if (fen::GameObject* overlay = m_gLoadingGameUI.Get()) {
        overlay->SetActive(true);
    }
}

fen::GameObject* UIManager::GetLoadingGameUIRoot() {
    fen::GameObject* overlay = m_gLoadingGameUI.Get();
    return overlay != nullptr ? FindPath(overlay->GetTransform(), "Camera/ROOT") : nullptr;
}

void UIManager::DestroyGameLoading() {
    if (fen::GameObject* overlay = m_gLoadingGameUI.Get()) {
        fen::Destroy(overlay);
    }
    // Cleared now because Destroy takes effect later: an OpenGameLoding in the same frame then
    // makes a new overlay instead of reusing the dying one.
    m_gLoadingGameUI.Reset();
}

bool UIManager::IsFogShown() {
    if (Get(UI_POPUP::UI_FOG) != nullptr) {
        return true;
    }
    // Fog can also be part of the loading overlay, where it has no popup record.
    fen::GameObject* overlay = m_gLoadingGameUI.Get();
    return overlay != nullptr && overlay->GetComponentInChildren<::UIFog>() != nullptr;
}

// Drops the records of a popup however it was destroyed. When Open has replaced a kind, the old
// popup arrives here after the new one was recorded; the address comparison keeps the new record
// in place.
void UIManager::OnPopUpDestroyed(UIBase& popUp) {
    if (popUp.m_PopUP) {
        auto found = m_PopUpDic.find(*popUp.m_PopUP);
        if (found != m_PopUpDic.end() && found->second.identity == &popUp) {
            m_PopUpDic.erase(found);
        }
    }
    std::erase_if(m_PopUpList, [&](const Entry& e) { return e.identity == &popUp; });
}

void UIManager::CloseOwn(UIBase& popUp, bool bCloseSound) {
    if (!popUp.m_PopUP) {
        return;
    }
    auto found = m_PopUpDic.find(*popUp.m_PopUP);
    // A popup that was already closed or replaced fails this test, so it can't close its successor
    // by kind.
    if (found != m_PopUpDic.end() && found->second.identity == &popUp) {
        Close(*popUp.m_PopUP, bCloseSound);
    }
}

// Oldest first, the top popup last; records whose popup is gone are skipped.
std::vector<UIBase*> UIManager::OpenPopUps() const {
    std::vector<UIBase*> out;
    for (const Entry& entry : m_PopUpList) {
        if (UIBase* popUp = entry.popUp.Get()) {
            out.push_back(popUp);
        }
    }
    return out;
}

// Builds plain text lines: the main screen's name or "none", its visible labels, then each
// recorded popup in opening order followed by its own visible labels.
std::vector<std::string> UIManager::DescribeScreens() const {
    std::vector<std::string> out;
    fen::GameObject* main = MainUI();
    out.push_back("ui main " + (main != nullptr ? main->Name() : std::string("none")));
    if (main != nullptr) {
        for (fen::Label* label : main->GetComponentsInChildren<fen::Label>()) {
            // The popups under the main UI camera are listed on their own below.
            if (label->IsActiveAndEnabled() && label->GetComponentInParent<UIBase>() == nullptr) {
                out.push_back("ui label " + PathBelow(main->GetTransform(), label->GetTransform()) + " : " +
                              label->Text());
            }
        }
    }
    for (UIBase* popUp : OpenPopUps()) {
        const std::string kind = popUp->m_PopUP ? std::string(EnumName(*popUp->m_PopUP)) : std::string("none");
        out.push_back("ui popup " + kind + " " + popUp->GetGameObject().Name());
        DescribeLabels(popUp->GetGameObject(), out);
    }
    return out;
}

}  // namespace ui
