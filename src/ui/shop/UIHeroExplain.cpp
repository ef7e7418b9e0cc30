/*
 * Fills the hero explanation from a table row, swapping in the row for the hero's saved level when
 * there is one, and writes two fixed titles with the texts that row points to.
 */
#include "ui/shop/UIHeroExplain.h"

#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/tables/TableHeroManager.h"
#include "platform/widgets/Label.h"
#include "ui/popups/PopUpWidgets.h"

namespace ui {

void UIHeroExplain::Init(const TableHeroData* heroData) {
    if (heroData == nullptr) {
        return;
    }
    // A hired hero explains its current level.
    if (const DBTableHeroInfo* saved = LocalDBHeroManager::Instance().GetHeroInfo(heroData->i64Kind)) {
        // If the table has no row for the saved kind and level, the row passed in stays in use, so
        // the popup is still filled.
        if (const TableHeroData* atLevel =
                TableHeroManager::Instance().GetHeroData(saved->HERO_KIND, saved->HERO_LEVEL)) {
            heroData = atLevel;
        }
    }
    fen::Transform& root = GetTransform();
    constexpr const char* screen = "UIHeroExplain";
    SetLabel(BindWidget<fen::Label>(root, "ROOT/COMMENT/LBTitle_Military", screen), TextOf(79));
    SetLabel(BindWidget<fen::Label>(root, "ROOT/COMMENT/LBValue_Military", screen), TextOf(heroData->iMilitaryTxtIdx));
    SetLabel(BindWidget<fen::Label>(root, "ROOT/COMMENT/LBTitle_Buff", screen), TextOf(22));
    SetLabel(BindWidget<fen::Label>(root, "ROOT/COMMENT/LBValue_Buff", screen), TextOf(heroData->iBuffTxtIdx));
}

}  // namespace ui
