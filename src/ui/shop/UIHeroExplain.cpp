#include "ui/shop/UIHeroExplain.h"

namespace ui {

void UIHeroExplain::Init(const TableHeroData* heroData) {
    if (heroData == nullptr) {
        return;
    }
}

}  // namespace ui
