/*
 * Makes the shop, its tabs, its rows and the limited hero explanation known to the component
 * registry. It has to run before a layout that names one of them is built.
 */
#include "ui/shop/ShopInstall.h"

#include "platform/resources/ComponentRegistry.h"
#include "ui/shop/UIShop.h"
#include "ui/shop/UIShop_Gem.h"
#include "ui/shop/UIShop_GemItem.h"
#include "ui/shop/UIShop_Gold.h"
#include "ui/shop/UIShop_GoldItem.h"
#include "ui/shop/UIShop_Hero.h"
#include "ui/shop/UIShop_Relic.h"
#include "ui/shop/UIShop_RelicItem.h"

namespace ui {

void RegisterShopComponents() {
    using fen::ComponentRegistry;
    ComponentRegistry::Register<UIShop>("UIShop");
    ComponentRegistry::Register<UIShop_Gold>("UIShop_Gold");
    ComponentRegistry::Register<UIShop_Gem>("UIShop_Gem");
    ComponentRegistry::Register<UIShop_Relic>("UIShop_Relic");
    ComponentRegistry::Register<UIShop_Hero>("UIShop_Hero");
    ComponentRegistry::Register<UIShop_GoldItem>("UIShop_GoldItem");
    ComponentRegistry::Register<UIShop_GemItem>("UIShop_GemItem");
    ComponentRegistry::Register<UIShop_RelicItem>("UIShop_RelicItem");
    // This class and the next have no header of their own in the list above; their declarations
    // arrive through the other shop headers. Each string must stay exactly as the layouts spell
    // it.
    ComponentRegistry::Register<UIShop_HeroItem>("UIShop_HeroItem");
    ComponentRegistry::Register<UILimitHeroExplain>("UILimitHeroExplain");
}

}  // namespace ui
