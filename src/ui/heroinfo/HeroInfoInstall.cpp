/*
 * Ties the class names used in layouts to the component types of the hero information popup: the
 * popup itself, its stat panel, the soldiers' tab and the two exploration panels. The strings must
 * stay equal to the names the layouts use.
 */
#include "ui/heroinfo/HeroInfoInstall.h"

#include "platform/resources/ComponentRegistry.h"
#include "ui/heroinfo/UIHeroMilitaryInfo.h"
#include "ui/heroinfo/UIHeroMilitaryInfo_Military.h"
#include "ui/heroinfo/UIHeroMilitaryItem.h"

namespace ui {

void RegisterHeroInfoComponents() {
    using fen::ComponentRegistry;
    ComponentRegistry::Register<UIHeroMilitaryInfo>("UIHeroMilitaryInfo");
    ComponentRegistry::Register<UIHeroMilitaryItem>("UIHeroMilitaryItem");
    ComponentRegistry::Register<UIHeroMilitaryInfo_Military>("UIHeroMilitaryInfo_Military");
    ComponentRegistry::Register<UIHeroMilitaryInfo_Military_RelicExplore>("UIHeroMilitaryInfo_Military_RelicExplore");
    ComponentRegistry::Register<UIHeroMilitaryInfo_Military_PromotionExplore>(
        "UIHeroMilitaryInfo_Military_PromotionExplore");
}

}  // namespace ui
