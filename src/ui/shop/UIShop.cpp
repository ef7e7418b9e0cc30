#include "ui/shop/UIShop.h"

#include <any>
#include <memory>
#include <string>
#include <utility>

#include "battle/units/PlayerMilitaryManager.h"
#include "framework/Preference/PlayerLocalInfoManager.h"
#include "gamedata/savedb/LocalDBHonorInfo.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/SaveAction.h"
#include "gamedata/tables/TableShopManager.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/resources/Resources.h"
#include "platform/runtime/Text.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/Sprite.h"
#include "shell/Relic/RelicManager.h"
#include "shell/Scenario/ScenarioTutorialManager.h"
#include "shell/Util/UtilManager.h"
#include "ui/core/UIButtons.h"
#include "ui/core/UIHelpers.h"
#include "ui/popups/PopUpWidgets.h"
#include "ui/scrollgrid/CustomGrid.h"
#include "ui/shop/ShopCommon.h"

namespace ui {

namespace shop {

std::int64_t UserGem() {
    const DBTablePlayerInfo* player = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO();
    return player != nullptr ? player->USER_GEM : 0;
}

std::int64_t UserHonor() {
    const DBTableHonorInfo* honor = LocalDBHonorInfo::Instance().DB_HONOR_INFO();
    return honor != nullptr ? honor->USER_HONOR : 0;
}

::UIMessageBox_Custom* OpenMessageBox() {
    return dynamic_cast<::UIMessageBox_Custom*>(::UIManager::Instance().Open(UI_POPUP::MESSAGE_BOX, true));
}

void CloseArrow() {
    ::UIManager::Instance().Close(UI_POPUP::UI_ARROW, true);
}

::UIArrow* ShownArrow() {
    ::UIManager& registry = ::UIManager::Instance();
    return registry.IsShow(UI_POPUP::UI_ARROW) ? dynamic_cast<::UIArrow*>(registry.Get(UI_POPUP::UI_ARROW)) : nullptr;
}

}  // namespace shop

namespace {

constexpr const char* kTabNames[UIShop::kTabCount] = {"TAP_GOLD", "TAP_GEM", "TAP_RELIC", "TAP_HERO"};
constexpr int kTabTitleTexts[UIShop::kTabCount] = {11, 12, 13, 14};
constexpr const char* kGoldRowLayout = "UI/Prefab/UI_SHOP/UIShopGoldItem";
constexpr const char* kGemRowLayout = "UI/Prefab/UI_SHOP/UIShopGemItem";
constexpr const char* kRelicRowLayout = "UI/Prefab/UI_SHOP/UIShopRelicItem";
// The arrow sits beside the button it points at.
constexpr glm::vec3 kArrowOffset(-75.0f, 0.0f, 0.0f);
// The label of the buttons that take an offer: the offers are granted as they are taken.
constexpr int kOfferButtonText = 45;

// A weak handle per tab kind: it points at the tab that woke last while that one exists.
template <class T>
fen::Ref<T>& TabInstance(const char* name) {
    static auto* instance = [name] {
        auto* ref = new fen::Ref<T>();
        fen::ProcessState::RegisterReset(name, [ref] { *ref = fen::Ref<T>(); });
        return ref;
    }();
    return *instance;
}

fen::Ref<ScrollGrid::CustomGrid> FindGrid(fen::Component& tab, const char* screen) {
    return fen::Ref<ScrollGrid::CustomGrid>(
        BindWidget<ScrollGrid::CustomGrid>(tab.GetTransform(), "ROOT/SCROLL_VIEW/Grid", screen));
}

void InitGrid(const fen::Ref<ScrollGrid::CustomGrid>& grid, const std::vector<const TableShopData*>& rows,
              const char* layout) {
    auto list = std::make_shared<ScrollGrid::GridDataList>();
    for (const TableShopData* row : rows) {
        if (row != nullptr) {
            list->emplace_back(row);
        }
    }
    if (ScrollGrid::CustomGrid* target = grid.Get()) {
        target->Init(std::move(list), fen::Resources::Load<fen::Template>(layout));
    }
}

// The shop row a binding hands over, or null for anything else; false when the binding is refused.
bool TakeShopRow(fen::Component& row, const ScrollGrid::GridArgs* args, const TableShopData*& out) {
    const ScrollGrid::GridItem* item = ScrollGrid::BeginGridRow(row, args);
    if (item == nullptr) {
        return false;
    }
    const auto* data = std::any_cast<const TableShopData*>(item);
    out = data != nullptr ? *data : nullptr;
    return true;
}

void SetSpriteName(const fen::Ref<fen::Sprite>& sprite, std::string_view name) {
    if (fen::Sprite* target = sprite.Get()) {
        target->SetSpriteName(std::string(name));
    }
}

// The single-OK notice of a purchase the gems do not cover.
void ShowShortOfGems() {
    PlayUISound(SOUND_EFFECT_SORT::UI_SHOP_NO_PURCHASE);
    if (auto* box = shop::OpenMessageBox()) {
        box->SetMsgBox(25, 8, 2, -1, nullptr, nullptr, MSGBOX_SORT::OK);
    }
}

void Confirm(const std::string& title, const std::string& content, UIBase::Callback ok) {
    if (auto* box = shop::OpenMessageBox()) {
        box->SetMsgBox(title, content, 2, 3, std::move(ok), nullptr, MSGBOX_SORT::OK_CANCEL);
    }
}

std::string CountContent(int text, const TableShopData& row) {
    return fen::ReplacePlaceholder(TextOf(text), fen::Placeholder::Count, FormatCount(row.FinalReward()));
}

std::string RelicContent(const TableShopData& row) {
    return fen::ReplacePlaceholder(TextOf(52), fen::Placeholder::Comment, TextOf(row.iProductTitle_Txt));
}

}  // namespace

// The popup.

void UIShop::Awake() {
    fen::Transform& root = GetTransform();
    constexpr const char* screen = "UIShop";
    m_btnClose = fen::Ref<fen::GameObject>(BindChild(root, "ROOT/BtnClose", screen));
    BindClick(m_btnClose.Get(), [this] { OnClose(); });
    for (int k = 0; k < kTabCount; ++k) {
        m_gTap[k] = fen::Ref<fen::GameObject>(BindChild(root, std::string("ROOT/START_POS/") + kTabNames[k], screen));
        fen::GameObject* tab = m_gTap[k].Get();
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
    return shop != nullptr && !shop->IsClosing() ? shop : nullptr;
}

void UIShop::Show(UI_SHOP_TAP tab) {
    if (const int index = static_cast<int>(tab); index < 0 || index >= kTabCount) {
        // Hiding every tab for it would leave an empty shop.
        fen::Log::Error("ERROR, UIShop, Show(), no tab " + std::to_string(index));
        return;
    }
    DisableAllTab();
    EnableTab(static_cast<int>(tab));
}

void UIShop::DisableAllTab() {
    for (const auto& tab : m_gTap) {
        if (fen::GameObject* object = tab.Get()) {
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
    ScenarioTutorialManager::Instance().OnEvent(SCENARIO_TUTORIAL_SORT::MILITARY_SOL_EMPLOY_COMMENT);
    Close();
}

// The three lists.

UIShop_Gold* UIShop_Gold::GetInstance() {
    return TabInstance<UIShop_Gold>("ui.UIShop_Gold").Get();
}

void UIShop_Gold::Awake() {
    TabInstance<UIShop_Gold>("ui.UIShop_Gold") = fen::Ref<UIShop_Gold>(this);
    m_Grid = FindGrid(*this, "UIShop_Gold");
    InitDataList();
}

void UIShop_Gold::InitDataList() {
    const std::vector<const TableShopData*> rows = TableShopManager::Instance().GetShopDataList(SHOP_TYPE::GOLD);
    if (rows.empty()) {
        fen::Log::Error("ERROR, InitDataList(), dataList is null");
        return;
    }
    InitGrid(m_Grid, rows, kGoldRowLayout);
}

UIShop_Gem* UIShop_Gem::GetInstance() {
    return TabInstance<UIShop_Gem>("ui.UIShop_Gem").Get();
}

void UIShop_Gem::Awake() {
    TabInstance<UIShop_Gem>("ui.UIShop_Gem") = fen::Ref<UIShop_Gem>(this);
    m_Grid = FindGrid(*this, "UIShop_Gem");
    InitDataList();
}

void UIShop_Gem::InitDataList() {
    const std::vector<const TableShopData*> rows = TableShopManager::Instance().GetShopDataList(SHOP_TYPE::GEM);
    if (rows.empty()) {
        fen::Log::Error("ERROR, InitDataList(), dataList is null");
        return;
    }
    InitGrid(m_Grid, rows, kGemRowLayout);
}

UIShop_Relic* UIShop_Relic::GetInstance() {
    return TabInstance<UIShop_Relic>("ui.UIShop_Relic").Get();
}

void UIShop_Relic::Awake() {
    TabInstance<UIShop_Relic>("ui.UIShop_Relic") = fen::Ref<UIShop_Relic>(this);
    m_Grid = FindGrid(*this, "UIShop_Relic");
    InitDataList();
}

void UIShop_Relic::InitDataList() {
    const TableShopManager& table = TableShopManager::Instance();
    std::vector<const TableShopData*> rows = table.GetShopDataList(SHOP_TYPE::RELIC_MYTH);
    for (const TableShopData* row : table.GetShopDataList(SHOP_TYPE::RELIC)) {
        rows.push_back(row);
    }
    InitGrid(m_Grid, rows, kRelicRowLayout);
}

// Gold and gem rows.

void UIShop_CurrencyItem::BindRow(const char* infoRoot, const char* screen) {
    fen::Transform& root = GetTransform();
    const std::string info(infoRoot);
    m_spSell = fen::Ref<fen::Sprite>(BindWidget<fen::Sprite>(root, info + "/Sprite", screen));
    m_lbReward = fen::Ref<fen::Label>(BindWidget<fen::Label>(root, info + "/LBValue", screen));
    m_btnBuy = fen::Ref<fen::GameObject>(BindChild(root, "BTN_INFO/BtnBuy", screen));
    m_lbBuyValue = fen::Ref<fen::Label>(BindWidget<fen::Label>(root, "BTN_INFO/BtnBuy/ROOT/LBPrice", screen));
    m_tEventInfoRoot = fen::Ref<fen::GameObject>(BindChild(root, "EVENT_INFO", screen));
    m_lbEventReward = fen::Ref<fen::Label>(BindWidget<fen::Label>(root, "EVENT_INFO/LBEventValue", screen));
    BindClick(m_btnBuy.Get(), [this] { OnClickBuy(); });
}

void UIShop_CurrencyItem::SetGridData(const ScrollGrid::GridArgs* args) {
    if (TakeShopRow(*this, args, m_TableShopData)) {
        Refresh();
    }
}

void UIShop_CurrencyItem::Refresh() {
    const TableShopData* row = m_TableShopData;
    if (row == nullptr) {
        return;
    }
    SetSpriteName(m_spSell, row->strUISpriteName.View());
    // The normal amount, also when the event amount is the one granted.
    SetLabel(m_lbReward, FormatCount(row->i64Reward));
    SetLabel(m_lbBuyValue, PriceText(*row));
    const bool event = row->i64EventReward > 0;
    SetShown(m_tEventInfoRoot, event);
    if (event) {
        SetLabel(m_lbEventReward, FormatCount(row->i64EventReward));
    }
}

std::string UIShop_GoldItem::PriceText(const TableShopData& row) const {
    return FormatCount(row.iNeedGem);
}

void UIShop_GoldItem::OnClickBuy() {
    const TableShopData* row = m_TableShopData;
    if (row == nullptr || UIShop::Taking(*this) == nullptr) {
        return;
    }
    // The first gold row ends its tutorial step on every press, bought or not.
    if (row->iShopIdx == 1) {
        shop::CloseArrow();
        ScenarioTutorialManager::Instance().OnTutorialEnd(SCENARIO_TUTORIAL_SORT::SHOW_ARROW_GOLD_1000);
    }
    if (shop::UserGem() < row->iNeedGem) {
        ShowShortOfGems();
        return;
    }
    Confirm(TextOf(25), CountContent(26, *row), [row] { OnBuyGold(*row); });
}

void UIShop_GoldItem::OnBuyGold(const TableShopData& row) {
    if (shop::UserGem() < row.iNeedGem) {
        fen::Log::Error("ERROR, OnBuyGold(), not enough gems : " + std::to_string(row.iShopIdx));
        return;
    }
    SaveAction action("a gold purchase");
    LocalDBPlayerInfo::Instance().UpdateGem(-static_cast<std::int64_t>(row.iNeedGem));
    LocalDBPlayerInfo::Instance().UpdateGold(row.FinalReward());
    if (action.Commit()) {
        PlayUISound(SOUND_EFFECT_SORT::UI_SHOP_OK_GOLD);
    }
}

void UIShop_GoldItem::LateUpdate() {
    const TableShopData* row = m_TableShopData;
    fen::GameObject* button = m_btnBuy.Get();
    if (row == nullptr || row->iShopIdx != 1 || button == nullptr) {
        return;
    }
    ::UIArrow* arrow = shop::ShownArrow();
    if (arrow == nullptr || PlayerLocalInfoManager::Instance().IsScenarioTutorialPlayed(
                                static_cast<int>(SCENARIO_TUTORIAL_SORT::SHOW_ARROW_GOLD_1000_BUY))) {
        return;
    }
    arrow->UpdatePos(button->GetTransform().Position(), kArrowOffset);
}

std::string UIShop_GemItem::PriceText(const TableShopData&) const {
    return TextOf(kOfferButtonText);
}

void UIShop_GemItem::OnClickBuy() {
    const TableShopData* row = m_TableShopData;
    if (row == nullptr || UIShop::Taking(*this) == nullptr) {
        return;
    }
    // An offer takes no gems: no balance to check.
    Confirm(TextOf(27), CountContent(28, *row), [row] { OnBuyGem(*row); });
}

void UIShop_GemItem::OnBuyGem(const TableShopData& row) {
    UtilManager::Instance().OnCashBuy({CASH_OFFER_SORT::GEM_PACK, &row, nullptr});
}

// Relic rows.

void UIShop_RelicItem::Awake() {
    fen::Transform& root = GetTransform();
    constexpr const char* screen = "UIShop_RelicItem";
    m_spSell = fen::Ref<fen::Sprite>(BindWidget<fen::Sprite>(root, "RELIC_INFO/Sprite", screen));
    m_lbTitle = fen::Ref<fen::Label>(BindWidget<fen::Label>(root, "RELIC_INFO/LBTitle", screen));
    m_lbComment = fen::Ref<fen::Label>(BindWidget<fen::Label>(root, "RELIC_INFO/LBComment", screen));
    m_btnBuy_Gem = fen::Ref<fen::GameObject>(BindChild(root, "BTN_INFO/BtnBuy_Gem", screen));
    m_lbBuyValue_Gem = fen::Ref<fen::Label>(BindWidget<fen::Label>(root, "BTN_INFO/BtnBuy_Gem/ROOT/LBPrice", screen));
    m_btnBuy_Dollar = fen::Ref<fen::GameObject>(BindChild(root, "BTN_INFO/BtnBuy_Dollar", screen));
    m_lbBuyValue_Dollar =
        fen::Ref<fen::Label>(BindWidget<fen::Label>(root, "BTN_INFO/BtnBuy_Dollar/ROOT/LBPrice", screen));
    SetLabel(m_lbBuyValue_Dollar, TextOf(kOfferButtonText));
    BindClick(m_btnBuy_Gem.Get(), [this] { OnClickBuyByGem(); });
    BindClick(m_btnBuy_Dollar.Get(), [this] { OnClickBuyByDollar(); });
}

void UIShop_RelicItem::SetGridData(const ScrollGrid::GridArgs* args) {
    if (TakeShopRow(*this, args, m_TableShopData)) {
        Refresh();
    }
}

void UIShop_RelicItem::Refresh() {
    const TableShopData* row = m_TableShopData;
    if (row == nullptr) {
        return;
    }
    SetSpriteName(m_spSell, row->strUISpriteName.View());
    SetLabel(m_lbTitle, TextOf(row->iProductTitle_Txt));
    SetLabel(m_lbComment, TextOf(row->iProductComment_Txt));
    SetLabel(m_lbBuyValue_Gem, FormatCount(row->iNeedGem));
    SetShown(m_btnBuy_Gem, row->iNeedGem > 0);
    SetShown(m_btnBuy_Dollar, row->fNeedInAppPurchase > 0.0f);
}

void UIShop_RelicItem::OnClickBuyByGem() {
    const TableShopData* row = m_TableShopData;
    if (row == nullptr || UIShop::Taking(*this) == nullptr) {
        return;
    }
    if (shop::UserGem() < row->iNeedGem) {
        ShowShortOfGems();
        return;
    }
    Confirm(TextOf(53), RelicContent(*row), [row] { OnBuyRelic(*row); });
}

void UIShop_RelicItem::OnBuyRelic(const TableShopData& row) {
    if (shop::UserGem() < row.iNeedGem) {
        fen::Log::Error("ERROR, OnBuyRelic(), not enough gems : " + std::to_string(row.iShopIdx));
        return;
    }
    // The relic manager takes the gems and draws the relics; the sound follows a purchase that was saved.
    if (RelicManager::Instance().OnBuyRelic(row)) {
        PlayUISound(SOUND_EFFECT_SORT::UI_SHOP_OK_RELIC);
    }
}

void UIShop_RelicItem::OnClickBuyByDollar() {
    const TableShopData* row = m_TableShopData;
    if (row == nullptr || UIShop::Taking(*this) == nullptr) {
        return;
    }
    Confirm(TextOf(53), RelicContent(*row), [row] { OnBuyRelicDollar(*row); });
}

void UIShop_RelicItem::OnBuyRelicDollar(const TableShopData& row) {
    UtilManager::Instance().OnCashBuy({CASH_OFFER_SORT::MYTH_RELIC_PACK, &row, nullptr});
}

}  // namespace ui
