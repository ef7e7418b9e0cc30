/*
 * Ties layout names to the component types of the relic tab, the king-buff tab and the soldier
 * catalogue. Each of the three is registered together with the item type that draws its single
 * lines.
 */
#include "ui/heroinfo/HeroTabsInstall.h"

#include "platform/resources/ComponentRegistry.h"
#include "ui/heroinfo/UIHeroMilitaryInfo_KingBuff.h"
#include "ui/heroinfo/UIHeroMilitaryInfo_Relic.h"
#include "ui/heroinfo/UISolIllustration.h"

namespace ui {

void RegisterHeroTabComponents() {
    using fen::ComponentRegistry;
    ComponentRegistry::Register<UIHeroMilitaryInfo_Relic>("UIHeroMilitaryInfo_Relic");
    ComponentRegistry::Register<UIRelicItem>("UIRelicItem");
    ComponentRegistry::Register<UIHeroMilitaryInfo_KingBuff>("UIHeroMilitaryInfo_KingBuff");
    ComponentRegistry::Register<UIKingBuffItem>("UIKingBuffItem");
    ComponentRegistry::Register<UISolIllustration>("UISolIllustration");
    ComponentRegistry::Register<UISolIllustrationItem>("UISolIllustrationItem");
}

}  // namespace ui
