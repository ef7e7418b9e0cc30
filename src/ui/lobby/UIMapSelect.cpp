/*
 * Lists the maps, sells them for gems and switches the one in use. The popup hands the table's
 * maps to a scroll grid, whose rows take their map through SetGridData and derive their buttons
 * from the player's save. A purchase or a switch therefore writes the save first and redraws the
 * rows afterwards. The popup notes the map in use when it wakes and compares it again when it is
 * destroyed, which is what triggers the restart.
 */
#include "ui/lobby/UIMapSelect.h"

#include <memory>
#include <string>
#include <vector>

#include "gamedata/savedb/LocalDBInfoManager.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/LocalDBUserMapManager.h"
#include "gamedata/tables/TableMapManager.h"
#include "platform/core/Log.h"
#include "platform/resources/Resources.h"
#include "platform/runtime/Text.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/Sprite.h"
#include "shell/Services/MessageBoxScreen.h"
#include "shell/Services/UIManager.h"
#include "shell/Stage/StageChangeManager.h"
#include "ui/core/UIButtons.h"
#include "ui/core/UIHelpers.h"
#include "ui/popups/PopUpWidgets.h"
#include "ui/scrollgrid/CustomGrid.h"

namespace ui {

namespace {

constexpr const char* kRowLayout = "UI/Prefab/UI_MAP_SELECT/UIMapSelectItem";

// -1 stands for no player row; OnDestroy reads it as having no starting map to compare with.
std::int32_t UserMapIdx() {
    const DBTablePlayerInfo* player = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO();
    return player != nullptr ? player->USER_MAP_IDX : -1;
}

// Without a player row the balance counts as 0, so a map with a price above 0 cannot be bought.
std::int64_t UserGem() {
    const DBTablePlayerInfo* player = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO();
    return player != nullptr ? player->USER_GEM : 0;
}

// The open map popup, or null when none is open or it is already going.
UIMapSelect* OpenMapSelect() {
    // A closing popup counts as none, which makes the rows' buy and put-on clicks do nothing while
    // it goes away.
    auto* popUp = dynamic_cast<UIMapSelect*>(UIManager::Instance().Get(UI_POPUP::UI_MAP_SELECT));
    return popUp != nullptr && !popUp->IsClosing() ? popUp : nullptr;
}

::UIMessageBox_Custom* OpenMessageBox() {
    return dynamic_cast<::UIMessageBox_Custom*>(UIManager::Instance().Open(UI_POPUP::MESSAGE_BOX, true));
}

}  // namespace

// Map list.

void UIMapSelect::Awake() {
    fen::Transform& root = GetTransform();
    constexpr const char* screen = "UIMapSelect";
    m_btnClose = BindChild(root, "ROOT/BtnClose", screen);
    BindClick(m_btnClose.Get(), [this] { OnClose(); });
    m_iStartUserMapIdx = UserMapIdx();
    auto* view = BindWidget<fen::ScrollView>(root, "ROOT/SCROLL_VIEW", screen);
    if (auto* back = BindWidget<fen::DragForwarder>(root, "ROOT/BoxBG", screen)) {
        back->SetScrollView(view);
    }
    m_Grid = BindWidget<ScrollGrid::CustomGrid>(root, "ROOT/SCROLL_VIEW/Grid", screen);
    // Comes last because InitDataList returns without filling anything until m_Grid is bound.
    InitDataList();
}

void UIMapSelect::InitDataList() {
    ScrollGrid::CustomGrid* grid = m_Grid.Get();
    if (grid == nullptr) {
        return;
    }
    auto list = std::make_shared<ScrollGrid::GridDataList>();
    for (const TableMapData* map : TableMapManager::Instance().GetDataListByUIOrder()) {
        if (map != nullptr) {
            // The entry holds exactly a const TableMapData*; the any_cast in SetGridData has to
            // name this same type, or the row finds no map.
            list->emplace_back(map);
        }
    }
    grid->Init(std::move(list), fen::Resources::Load<fen::Template>(kRowLayout));
}

void UIMapSelect::RefreshGridList() {
    ScrollGrid::CustomGrid* grid = m_Grid.Get();
    if (grid == nullptr) {
        return;
    }
    // Reaches just the rows that exist now; a row given a map later reads the save itself, as
    // SetGridData ends in Refresh.
    for (UIMapSelectItem* item : grid->GetComponentsInChildren<UIMapSelectItem>()) {
        item->Refresh();
    }
}

void UIMapSelect::OnClose() {
    if (IsClosing()) {
        return;
    }
    PlayUISound(SOUND_EFFECT_SORT::UI_OPEN);
    Close();
}

void UIMapSelect::OnDestroy() {
    // The saved index decides, not the button pressed. Woken with map 3 in use, putting on map 5
    // makes the two differ and restarts; ending on map 3 again does not.
    UIBase::OnDestroy();
    // However the popup went: a new map is loaded by restarting into the lobby.
    if (m_iStartUserMapIdx != -1 && UserMapIdx() != m_iStartUserMapIdx) {
        StageChangeManager::Instance().OnGameStart();
    }
}

// One map row.

void UIMapSelectItem::Awake() {
    fen::Transform& root = GetTransform();
    constexpr const char* screen = "UIMapSelectItem";
    m_spMap = BindWidget<fen::Sprite>(root, "SPMapSprite", screen);
    m_lbMapName = BindWidget<fen::Label>(root, "MAP_NAME_ROOT/LBMapName", screen);
    m_lbBuffTitle = BindWidget<fen::Label>(root, "BUFF_INFO/LBTitle", screen);
    m_lbBuffContent = BindWidget<fen::Label>(root, "BUFF_INFO/LBContent", screen);
    // This title and the two button captions below are the same for every map, so they are set
    // once here and Refresh leaves them alone.
    SetLabel(m_lbBuffTitle, TextOf(88));
    m_btnItem[BUY] = BindChild(root, "BTN_INFO/BtnBuy", screen);
    m_btnItem[PUT_ON] = BindChild(root, "BTN_INFO/BtnPutOn", screen);
    m_btnItem[PUT_ON_ING] = BindChild(root, "BTN_INFO/BtnPutOnIng", screen);
    m_lbPrice = BindWidget<fen::Label>(root, "BTN_INFO/BtnBuy/ROOT/LBPrice", screen);
    SetLabel(BindWidget<fen::Label>(root, "BTN_INFO/BtnPutOn/ROOT/LBComent", screen), TextOf(84));
    SetLabel(BindWidget<fen::Label>(root, "BTN_INFO/BtnPutOnIng/ROOT/LBComent", screen), TextOf(85));
    // The handlers read m_CurrentData when pressed, so one binding serves the row for whatever map
    // it is showing by then.
    BindClick(m_btnItem[BUY].Get(), [this] { OnClick_MapBuy(); });
    BindClick(m_btnItem[PUT_ON].Get(), [this] { OnClick_MapPutOn(); });
    BindClick(m_btnItem[PUT_ON_ING].Get(), [this] { OnClick_MapPutOnIng(); });
}

void UIMapSelectItem::SetGridData(const ScrollGrid::GridArgs* args) {
    const ScrollGrid::GridItem* item = ScrollGrid::BeginGridRow(*this, args);
    if (item == nullptr) {
        return;
    }
    // The pointer form of any_cast gives null for another type instead of throwing. A wrong type
    // and a stored null both end below, with the row keeping its earlier map.
    const auto* map = std::any_cast<const TableMapData*>(item);
    if (map == nullptr || *map == nullptr) {
        fen::Log::Error("ERROR, UISearchPopUpListItem Stage Param is null");
        return;
    }
    m_CurrentData = *map;
    Refresh();
}

void UIMapSelectItem::Refresh() {
    const TableMapData* map = m_CurrentData;
    if (map == nullptr) {
        return;
    }
    if (fen::Sprite* picture = m_spMap.Get()) {
        picture->SetSpriteName(std::string(map->strMapSpriteName.View()));
    }
    SetLabel(m_lbMapName, TextOf(map->iMapTxtIdx));
    // A buff text index of 0 or less means the map has no buff text, and a dash is shown.
    SetLabel(m_lbBuffContent, map->iMapBuffTxtIdx > 0 ? TextOf(map->iMapBuffTxtIdx) : std::string(" - "));
    RefreshBtn();
}

void UIMapSelectItem::RefreshBtn() {
    const TableMapData* map = m_CurrentData;
    if (map == nullptr) {
        return;
    }
    // All hidden first, since a reused row may still show the button of its previous map.
    for (const auto& button : m_btnItem) {
        SetShown(button, false);
    }
    if (LocalDBUserMapManager::Instance().IsOwnMap(map->iMapIdx)) {
        // With maps 1 and 2 owned and 2 in use, row 2 shows PUT_ON_ING and row 1 PUT_ON; an
        // unowned map 3 goes on to BUY and its price.
        SetShown(m_btnItem[map->iMapIdx == UserMapIdx() ? PUT_ON_ING : PUT_ON], true);
        return;
    }
    SetShown(m_btnItem[BUY], true);
    SetLabel(m_lbPrice, FormatCount(map->iPriceGem));
}

void UIMapSelectItem::OnClick_MapBuy() {
    const TableMapData* map = m_CurrentData;
    if (map == nullptr || OpenMapSelect() == nullptr) {
        return;
    }
    PlayUISound(SOUND_EFFECT_SORT::UI_OPEN);
    // A balance equal to the price is enough: with a price of 100, 100 gems go on to the question
    // and 99 get the OK-only box.
    if (UserGem() < map->iPriceGem) {
        PlayUISound(SOUND_EFFECT_SORT::UI_SHOP_NO_PURCHASE);
        if (auto* box = OpenMessageBox()) {
            box->SetMsgBox(-1, 8, 2, -1, nullptr, nullptr, MSGBOX_SORT::OK);
        }
        return;
    }
    if (auto* box = OpenMessageBox()) {
        const std::string content =
            fen::ReplacePlaceholder(TextOf(89), fen::Placeholder::Count, FormatCount(map->iPriceGem));
        // The row may show another map by the time the box is answered: the answer buys the map it was asked for.
        fen::Ref<UIMapSelectItem> self(this);
        box->SetMsgBox(
            TextOf(90), content, 2, 3,
            [self, map] {
                if (UIMapSelectItem* row = self.Get(); row != nullptr && row->m_CurrentData == map) {
                    row->OnBuyMap();
                }
            },
            nullptr, MSGBOX_SORT::OK_CANCEL);
    }
}

void UIMapSelectItem::OnBuyMap() {
    const TableMapData* map = m_CurrentData;
    // Ownership is tested again at the answer, so a map that became owned while the box was open
    // is not paid for twice.
    if (map == nullptr || LocalDBUserMapManager::Instance().IsOwnMap(map->iMapIdx)) {
        return;
    }
    // The balance is checked again at the answer; the price and the map are stored together.
    if (UserGem() < map->iPriceGem) {
        fen::Log::Error("ERROR, UIMapSelectItem, OnBuyMap() : not enough gems for map " + std::to_string(map->iMapIdx));
        return;
    }
    // When the purchase is not stored, the rows keep their state and no redraw is needed.
    if (!LocalDBInfoManager::Instance().BuyMap(map->iMapIdx, map->iPriceGem)) {
        return;
    }
    // The popup may have gone while the box was open; the purchase stands and there are no rows to
    // redraw.
    if (UIMapSelect* popUp = OpenMapSelect()) {
        popUp->RefreshGridList();
    }
}

void UIMapSelectItem::OnClick_MapPutOn() {
    const TableMapData* map = m_CurrentData;
    UIMapSelect* popUp = OpenMapSelect();
    if (map == nullptr || popUp == nullptr) {
        return;
    }
    PlayUISound(SOUND_EFFECT_SORT::UI_OPEN);
    // The save has to change before the popup closes, because OnDestroy compares the saved index
    // with the starting one to decide on the restart.
    LocalDBPlayerInfo::Instance().UpdateUserMapIdx(map->iMapIdx);
    popUp->RefreshGridList();
    UIManager::Instance().Close(UI_POPUP::UI_MAP_SELECT, true);
}

// The map is already in use, so the press only makes its sound and the popup stays open.
void UIMapSelectItem::OnClick_MapPutOnIng() {
    PlayUISound(SOUND_EFFECT_SORT::UI_OPEN);
}

}  // namespace ui
