#pragma once
// The shop: four tabs (gold for gems, gem packs, relics for gems with the myth-relic pack, heroes for honor), one
// list shown at a time. Every purchase asks in the message box first; only its OK spends and grants, and it checks
// the balance again, since the gems may have gone between the question and the answer.

#include <array>
#include <cstdint>
#include <string>

#include "gamedata/Define/Enums.h"
#include "platform/core/Ref.h"
#include "shell/Services/UIBase.h"
#include "ui/hud/HudPopUps.h"
#include "ui/scrollgrid/GridRow.h"

namespace fen {
class GameObject;
class Label;
class Sprite;
}  // namespace fen
namespace ScrollGrid {
class CustomGrid;
}
class TableShopData;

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

// The three lists of this file: each builds its rows once, when it wakes with the popup.
class UIShop_Gold : public fen::Component {
  public:
    static UIShop_Gold* GetInstance();
    void InitDataList();
    std::string TypeName() const override { return "UIShop_Gold"; }
    fen::Ref<ScrollGrid::CustomGrid> m_Grid;

  protected:
    void Awake() override;
};

class UIShop_Gem : public fen::Component {
  public:
    static UIShop_Gem* GetInstance();
    void InitDataList();
    std::string TypeName() const override { return "UIShop_Gem"; }
    fen::Ref<ScrollGrid::CustomGrid> m_Grid;

  protected:
    void Awake() override;
};

class UIShop_Relic : public fen::Component {
  public:
    static UIShop_Relic* GetInstance();
    // The myth-relic rows first, then the relic rows.
    void InitDataList();
    std::string TypeName() const override { return "UIShop_Relic"; }
    fen::Ref<ScrollGrid::CustomGrid> m_Grid;

  protected:
    void Awake() override;
};

// What a gold row and a gem row share: a picture, the amount, a buy button with its price, the event box.
class UIShop_CurrencyItem : public fen::Component, public ScrollGrid::IGridRow {
  public:
    void SetGridData(const ScrollGrid::GridArgs* args) override;
    void Refresh();
    virtual void OnClickBuy() = 0;

    const TableShopData* m_TableShopData = nullptr;
    fen::Ref<fen::Sprite> m_spSell;
    fen::Ref<fen::Label> m_lbReward;
    fen::Ref<fen::GameObject> m_btnBuy;
    fen::Ref<fen::Label> m_lbBuyValue;
    fen::Ref<fen::GameObject> m_tEventInfoRoot;
    fen::Ref<fen::Label> m_lbEventReward;

  protected:
    void BindRow(const char* infoRoot, const char* screen);
    // The price label's text.
    virtual std::string PriceText(const TableShopData& row) const = 0;
};

class UIShop_GoldItem : public UIShop_CurrencyItem {
  public:
    void OnClickBuy() override;
    // The OK of the buy box.
    static void OnBuyGold(const TableShopData& row);
    std::string TypeName() const override { return "UIShop_GoldItem"; }

  protected:
    void Awake() override { BindRow("GOLD_INFO", "UIShop_GoldItem"); }
    // The tutorial arrow follows the first row's buy button until its step starts.
    void LateUpdate() override;
    std::string PriceText(const TableShopData& row) const override;
};

class UIShop_GemItem : public UIShop_CurrencyItem {
  public:
    void OnClickBuy() override;
    static void OnBuyGem(const TableShopData& row);
    std::string TypeName() const override { return "UIShop_GemItem"; }

  protected:
    void Awake() override { BindRow("GEM_INFO", "UIShop_GemItem"); }
    std::string PriceText(const TableShopData& row) const override;
};

class UIShop_RelicItem : public fen::Component, public ScrollGrid::IGridRow {
  public:
    void SetGridData(const ScrollGrid::GridArgs* args) override;
    void Refresh();
    void OnClickBuyByGem();
    void OnClickBuyByDollar();
    // The OKs of the two boxes.
    static void OnBuyRelic(const TableShopData& row);
    static void OnBuyRelicDollar(const TableShopData& row);
    std::string TypeName() const override { return "UIShop_RelicItem"; }

    const TableShopData* m_TableShopData = nullptr;
    fen::Ref<fen::Sprite> m_spSell;
    fen::Ref<fen::Label> m_lbTitle;
    fen::Ref<fen::Label> m_lbComment;
    fen::Ref<fen::GameObject> m_btnBuy_Gem;
    fen::Ref<fen::Label> m_lbBuyValue_Gem;
    fen::Ref<fen::GameObject> m_btnBuy_Dollar;
    fen::Ref<fen::Label> m_lbBuyValue_Dollar;

  protected:
    void Awake() override;
};

}  // namespace ui
