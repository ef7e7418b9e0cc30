#pragma once
// RelicManager: grants relics. It draws them, marks the ones the player did not own, adds them to the save up to the
// limit of copies, pays every copy beyond it back in gold and hands the grant to the relic popup queue.

#include <vector>

#include "framework/Singleton.h"

class TableRelicData;
class TableShopData;

class RelicManager : public Singleton<RelicManager> {
    friend class Singleton<RelicManager>;
    RelicManager() = default;

  public:
    // The relic a finished relic exploration brings: one drawn by weight among the one-copy relics.
    // False when nothing was granted (no relic drawn, or the save did not take it).
    bool OnRelicExploreEnd();
    // The shop's relic row once the player confirmed it: its price in gems, then its number of relics drawn by
    // weight. False, with nothing taken or granted, when the gems do not reach the price, a draw yields no relic or
    // the save did not take the purchase.
    bool OnBuyRelic(const TableShopData& shopData);
    // The shop's myth-relic offer: its number of myth relics, each equally likely, at no gem cost. False, with
    // nothing granted, when a draw yields no relic.
    bool OnBuyMythRelic(const TableShopData& shopData);
    // Where the three end: the new marks, the counts, the gold for the copies beyond the limit and the popups of
    // a drawn list, in its order, saved as one before any popup shows. Null grants nothing. False, with nothing
    // granted, marked or shown, when the save did not take it.
    bool OnRelicAcquire(const std::vector<const TableRelicData*>* randRelicDataList);
};
