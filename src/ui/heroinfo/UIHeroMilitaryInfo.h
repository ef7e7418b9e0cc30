#pragma once
// The information popup of one commander, the king or a hero: its stat panel above and three tabs below (the relic
// collection, the commander's soldiers with the explorations, the king buffs), and a button to the soldier
// catalogue. The tabs and the catalogue read the open popup through GetInstance.

#include <array>
#include <cstdint>
#include <string>

#include <glm/vec4.hpp>

#include "gamedata/Define/Enums.h"
#include "platform/core/Ref.h"
#include "shell/Services/UIBase.h"
#include "ui/core/UIHelpers.h"
#include "ui/hud/HudPopUps.h"

namespace fen {
class GameObject;
class Label;
}  // namespace fen

namespace ui {

class UIHeroMilitaryInfo : public UIBase, public HeroMilitaryInfoInit {
  public:
    static constexpr glm::vec4 kSelectedTabColor = kOpenTabTitleColor;
    static constexpr glm::vec4 kTabColor = kTabTitleColor;

    // The popup that woke last; null once that one is gone.
    static UIHeroMilitaryInfo* GetInstance();

    // Fills the popup for a commander; called once, right after the popup opened. The RELIC tab shows first.
    void Init(std::int64_t i64HeroKind) override;
    // A tab button's click: the switch with its sound, and the tutorial arrow closed.
    void OnClickTab(int iTabIdx);
    // The same switch without sound and without touching the arrow.
    void Show(int tab);
    // Hides every tab's page and blackens every tab label.
    void DisableAllTab();
    // Shows that tab's page with its label lit; nothing for an index out of range.
    void EnableTab(int tab);
    // The close button: the units' battle stats computed anew, then the deferred close.
    void OnClose();
    // Opens the soldier catalogue above this popup.
    void OnClickSolIllustartion();

    // The label's current text.
    std::string TITLE() const;
    fen::GameObject* HERO_INFO_ROOT() const { return m_gHeroInfoRoot.Get(); }
    std::int64_t HERO_KIND() const { return m_i64HeroKind; }

    std::string TypeName() const override { return "UIHeroMilitaryInfo"; }

    fen::Ref<fen::GameObject> m_btnClose;
    fen::Ref<fen::GameObject> m_btnSol_Illustration;
    fen::Ref<fen::Label> m_lbTitle;
    std::array<fen::Ref<fen::GameObject>, static_cast<std::size_t>(UI_HERO_MILITARY_TAP::MAX)> m_gTap;
    fen::Ref<fen::GameObject> m_gHeroInfoRoot;
    std::int64_t m_i64HeroKind = -1;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    static fen::Ref<UIHeroMilitaryInfo>& m_sInstance();
};

}  // namespace ui
