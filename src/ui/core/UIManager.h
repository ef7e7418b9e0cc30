#pragma once
// The popup registry: opens every popup by kind from its layout under the main UI camera, keeps them by kind and in
// opening order, lifts each new one above the others, closes them with their sounds, swaps the main screen of the
// stage and keeps the game-loading overlay. Installed as the shell's UIManager at start-up.

#include <array>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "shell/Services/UIBase.h"
#include "shell/Services/UIManager.h"

namespace ui {

class UIManager : public ::ScreenRegistry {
  public:
    // The layout of each popup kind, by value 0..29.
    static std::optional<std::string_view> LayoutPath(UI_POPUP kind);
    // The main screen's layout of a stage type; none for the other types.
    static std::optional<std::string_view> MainLayoutPath(ORVO::Framework::Stage::Scene::Type type);
    static constexpr std::string_view kLoadingGamePath = "UI/Prefab/UILoadingGame";
    // Starts drawing ahead, before the popup first opens, the glyphs its labels are sure to need whatever they show:
    // the digits, Latin letters and signs, at each font size its layout gives them. Only for a layout read ahead,
    // which is loaded here.
    static void DrawGlyphsAhead(UI_POPUP kind);
    // Where main screens are placed, away from the popups' view.
    static constexpr glm::vec3 kMainUIPosition{-1000.0f, 1000.0f, 0.0f};

    bool HasMainUICamera() const override;
    void LoadMainUI(ORVO::Framework::Stage::Scene::Type eSceneType) override;
    UIBase* Open(UI_POPUP eUIPopUp, bool bAddPopUP) override;
    void ReadAhead(UI_POPUP eUIPopUp) override;
    UIBase* Get(UI_POPUP popUPKind) override;
    bool IsShow(UI_POPUP popUPKind) override;
    void Close(UI_POPUP popUPKind, bool bCloseSound) override;
    bool CloseLastPopUp() override;
    void CloseAllPopUp() override;
    int GetCurrentPopUpCount() override;
    void SetPopUP_UI_Depth(fen::GameObject* root) override;
    int GetCurrentMaxPopUpDepth() override;
    void OpenGameLoding() override;
    fen::GameObject* GetLoadingGameUIRoot() override;
    void DestroyGameLoading() override;
    void CloseGameLoading() override {}
    void FadeLoadingUI(bool bOpenLoadingUI) override { (void)bOpenLoadingUI; }
    bool IsFogShown() override;
    void OnPopUpDestroyed(UIBase& popUp) override;
    void CloseOwn(UIBase& popUp, bool bCloseSound) override;
    std::vector<std::string> DescribeScreens() const override;

    fen::GameObject* MainUI() const { return m_MainUI.Get(); }
    fen::GameObject* LoadingGameUI() const { return m_gLoadingGameUI.Get(); }
    // The open popups in opening order, dead entries left out.
    std::vector<UIBase*> OpenPopUps() const;

  private:
    // A popup as registered: its handle, and its address to recognise it in its own destroy hook.
    struct Entry {
        fen::Ref<UIBase> popUp;
        const UIBase* identity = nullptr;
    };
    void Prune();

    fen::Ref<fen::GameObject> m_MainUI;
    std::map<UI_POPUP, Entry> m_PopUpDic;
    std::vector<Entry> m_PopUpList;
    fen::Ref<fen::GameObject> m_gLoadingGameUI;
};

}  // namespace ui
