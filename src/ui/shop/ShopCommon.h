#pragma once
// What the shop's tabs and rows share: the balances, the message box, the tutorial arrow, the lists' grids and the
// purchase questions.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ProcessState.h"
#include "platform/core/Ref.h"
#include "shell/Services/MessageBoxScreen.h"
#include "shell/Services/TutorialArrowScreen.h"
#include "shell/Services/UIBase.h"
#include "shell/Services/UIManager.h"
#include "ui/scrollgrid/GridTypes.h"

namespace fen {
class Component;
class Sprite;
}  // namespace fen
namespace ScrollGrid {
class CustomGrid;
}  // namespace ScrollGrid
class TableShopData;

namespace ui::shop {

// The label of the buttons that take an offer: the offers are granted as they are taken.
constexpr int kOfferButtonText = 45;

std::int64_t UserGem();
std::int64_t UserHonor();
// The shared message box, opened; null when it cannot be had.
::UIMessageBox_Custom* OpenMessageBox();
// Closes the tutorial arrow with its sound; nothing when it is not open.
void CloseArrow();
// The open tutorial arrow; null when none.
::UIArrow* ShownArrow();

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

// The grid of a list tab.
fen::Ref<ScrollGrid::CustomGrid> FindGrid(fen::Component& tab, const char* screen);
// Fills the grid with the rows (null rows skipped), each made from the layout.
void InitGrid(const fen::Ref<ScrollGrid::CustomGrid>& grid, const std::vector<const TableShopData*>& rows,
              const char* layout);
// The shop row a binding hands over, or null for anything else; false when the binding is refused.
bool TakeShopRow(fen::Component& row, const ScrollGrid::GridArgs* args, const TableShopData*& out);
void SetSpriteName(const fen::Ref<fen::Sprite>& sprite, std::string_view name);
// The single-OK notice of a purchase the gems do not cover.
void ShowShortOfGems();
// The OK-or-cancel question of a purchase; only its OK runs ok.
void Confirm(const std::string& title, const std::string& content, UIBase::Callback ok);
// The text with the row's reward count in it.
std::string CountContent(int text, const TableShopData& row);
// The relic question, naming the row's product.
std::string RelicContent(const TableShopData& row);

}  // namespace ui::shop
