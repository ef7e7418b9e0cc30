#pragma once
// The shop: four tabs (gold for gems, gem packs, relics for gems with the myth-relic pack, heroes for honor), one
// list shown at a time. Every purchase asks in the message box first; only its OK spends and grants, and it checks
// the balance again, since the gems may have gone between the question and the answer.

#include <array>
#include <string>

#include "gamedata/Define/Enums.h"
#include "platform/core/Ref.h"
#include "shell/Services/UIBase.h"
#include "ui/hud/HudPopUps.h"

namespace fen {
class GameObject;
}  // namespace fen

namespace ui {

class UIShop : public UIBase, public ShopTabShow {
  public:
    static constexpr int kTabCount = static_cast<int>(UI_SHOP_TAP::TAP_MAX);

    // Shows one tab's list, the others hidden; the background's drag scrolls the shown one.
    void Show(UI_SHOP_TAP tab) override;
    void OnClickTab(int iTabIdx);
    void OnClose();
    void DisableAllTab();
    void EnableTab(int iTabIdx);

    // The shop a row or tab sits in while it takes input; null once it is answered or closing.
    static UIShop* Taking(const fen::Component& part);

    std::string TypeName() const override { return "UIShop"; }

    fen::Ref<fen::GameObject> m_btnClose;
    std::array<fen::Ref<fen::GameObject>, kTabCount> m_gTap;

  protected:
    void Awake() override;
};

}  // namespace ui
