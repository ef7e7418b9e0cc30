#pragma once
// The calls the HUD makes on the popups of later screens right after opening them. Such a popup takes a call by
// deriving from its line here; the HUD makes the call only when the popup it opened does, so a screen not built yet
// simply opens.

#include <cstdint>

#include "gamedata/Define/Enums.h"
// UIShop_Hero: the hero slot an empty hero card asks the shop's hero tab for.
#include "ui/shop/UIShop_Hero.h"

namespace ui {

// UIStageWave.Init: the stage list fills its pages.
class StageWaveInit {
  public:
    virtual ~StageWaveInit() = default;
    virtual void Init() = 0;
};

// UIShop.Show: the shop shows one tab.
class ShopTabShow {
  public:
    virtual ~ShopTabShow() = default;
    virtual void Show(UI_SHOP_TAP tab) = 0;
};

// UIMapSelect.Init: the map list fills itself.
class MapSelectInit {
  public:
    virtual ~MapSelectInit() = default;
    virtual void Init() = 0;
};

// UITreasureStore.Refresh: the storage shows its level and gems.
class TreasureStoreRefresh {
  public:
    virtual ~TreasureStoreRefresh() = default;
    virtual void Refresh() = 0;
};

// UIHeroMilitaryInfo.Init: the hero information shows that hero.
class HeroMilitaryInfoInit {
  public:
    virtual ~HeroMilitaryInfoInit() = default;
    virtual void Init(std::int64_t i64HeroKind) = 0;
};

}  // namespace ui
