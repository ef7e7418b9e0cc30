/*
 * Holds the steps the shop's tabs and rows would otherwise repeat: reading balances, filling a
 * grid, taking a row back out of it and asking about a purchase. InitGrid and TakeShopRow are two
 * ends of one path: the first wraps each table row's pointer in a grid item, the second unwraps it
 * when the grid binds a row. The message helpers do nothing when the box cannot be opened.
 */
#include "ui/shop/ShopCommon.h"

#include <any>
#include <memory>
#include <utility>

#include "gamedata/savedb/LocalDBHonorInfo.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/tables/TableShopManager.h"
#include "platform/resources/Resources.h"
#include "platform/runtime/Text.h"
#include "platform/widgets/Sprite.h"
#include "ui/core/UIButtons.h"
#include "ui/core/UIHelpers.h"
#include "ui/popups/PopUpWidgets.h"
#include "ui/scrollgrid/CustomGrid.h"
#include "ui/scrollgrid/GridRow.h"

namespace ui::shop {

std::int64_t UserGem() {
    const DBTablePlayerInfo* player = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO();
    // Without a player record the balance reads as 0, so callers need no null check of their own.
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
    // IsShow is asked first, so an arrow that is registered but not showing is not handed out.
    return registry.IsShow(UI_POPUP::UI_ARROW) ? dynamic_cast<::UIArrow*>(registry.Get(UI_POPUP::UI_ARROW)) : nullptr;
}

fen::Ref<ScrollGrid::CustomGrid> FindGrid(fen::Component& tab, const char* screen) {
    // The path starts at the tab, so every list tab has to keep its grid at this same place in its
    // layout.
    return fen::Ref<ScrollGrid::CustomGrid>(
        BindWidget<ScrollGrid::CustomGrid>(tab.GetTransform(), "ROOT/SCROLL_VIEW/Grid", screen));
}

void InitGrid(const fen::Ref<ScrollGrid::CustomGrid>& grid, const std::vector<const TableShopData*>& rows,
              const char* layout) {
    auto list = std::make_shared<ScrollGrid::GridDataList>();
    for (const TableShopData* row : rows) {
        if (row != nullptr) {
            // The item holds only the pointer, so the table row must outlive the list.
            list->emplace_back(row);
        }
    }
    if (ScrollGrid::CustomGrid* target = grid.Get()) {
        target->Init(std::move(list), fen::Resources::Load<fen::Template>(layout));
    }
}

bool TakeShopRow(fen::Component& row, const ScrollGrid::GridArgs* args, const TableShopData*& out) {
    const ScrollGrid::GridItem* item = ScrollGrid::BeginGridRow(row, args);
    // A refused binding leaves out unchanged, and the caller should keep what it shows.
    if (item == nullptr) {
        return false;
    }
    // The pointer form of any_cast gives null on a type mismatch instead of throwing. The type
    // must be exactly the one InitGrid stores, const included: an item holding a plain
    // TableShopData* would give null.
    const auto* data = std::any_cast<const TableShopData*>(item);
    out = data != nullptr ? *data : nullptr;
    return true;
}

void SetSpriteName(const fen::Ref<fen::Sprite>& sprite, std::string_view name) {
    if (fen::Sprite* target = sprite.Get()) {
        target->SetSpriteName(std::string(name));
    }
}

void ShowShortOfGems() {
    PlayUISound(SOUND_EFFECT_SORT::UI_SHOP_NO_PURCHASE);
    if (auto* box = OpenMessageBox()) {
        box->SetMsgBox(25, 8, 2, -1, nullptr, nullptr, MSGBOX_SORT::OK);
    }
}

void Confirm(const std::string& title, const std::string& content, UIBase::Callback ok) {
    if (auto* box = OpenMessageBox()) {
        // If no box opened, ok is dropped without being run, so no question means no purchase.
        box->SetMsgBox(title, content, 2, 3, std::move(ok), nullptr, MSGBOX_SORT::OK_CANCEL);
    }
}

std::string CountContent(int text, const TableShopData& row) {
    return fen::ReplacePlaceholder(TextOf(text), fen::Placeholder::Count, FormatCount(row.FinalReward()));
}

std::string RelicContent(const TableShopData& row) {
    // Two lookups: the product title is itself a text number, and its text replaces the
    // placeholder inside text 52.
    return fen::ReplacePlaceholder(TextOf(52), fen::Placeholder::Comment, TextOf(row.iProductTitle_Txt));
}

}  // namespace ui::shop
