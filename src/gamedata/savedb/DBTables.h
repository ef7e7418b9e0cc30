/*
 * Plain value types that carry one table row each between the database and the managers' memory.
 * The static Describe() of a type gives the storage templates its table name and columns, so a
 * field takes part in loading and saving only when its descriptor lists it. Rows own their text
 * and hold no pointers, which lets managers copy a row, change the copy and keep it only after a
 * successful write.
 */
#pragma once
// The nine save rows. Each type's name is its table's name; its fields, in order, are the columns, the first the
// primary key. A new row object holds 0, false and empty text.

#include <cstdint>
#include <string>

#include "platform/storage/SqliteTable.h"

struct DBTablePlayerInfo {
    std::int32_t USER_PRIMARY_KEY = 0;
    std::int64_t USER_GEM = 0;
    std::int64_t USER_GOLD = 0;
    std::int32_t LAST_CLEAR_STAGE = 0;
    std::int32_t TREASURE_STORAGE_LEVEL = 0;
    std::int64_t TREASURE_STORAGE_ACCUM_GEM = 0;
    std::int64_t TREASURE_STOARGE_ACCUM_TIME = 0;
    std::int32_t USER_MAP_IDX = 0;
    bool IS_SHOW_TUTORIAL = false;
    std::int32_t MAXIMUM_CLEAR_STAGE = 0;
    bool IS_PLAY_ADVERTISE = false;

    static const fen::TableDescriptor<DBTablePlayerInfo>& Describe();
    // Compares every field, the key included; a field added later joins the comparison by itself.
    friend bool operator==(const DBTablePlayerInfo&, const DBTablePlayerInfo&) = default;
};

struct DBTableHonorInfo {
    std::int32_t USER_PRIMARY_KEY = 0;
    std::int64_t USER_HONOR = 0;
    // Rises with gains and is not lowered by spending: after +50 and then -20 it is up by 50,
    // while USER_HONOR is up by 30.
    std::int64_t USER_ACCUM_HONOR = 0;

    static const fen::TableDescriptor<DBTableHonorInfo>& Describe();
    friend bool operator==(const DBTableHonorInfo&, const DBTableHonorInfo&) = default;
};

struct DBTableHeroInfo {
    std::string HERO_UNIQUE_ID;
    std::int64_t MILITARY_ID = 0;
    // The hero manager holds and finds its rows by this value, not by the primary key.
    std::int64_t HERO_KIND = 0;
    std::int32_t HERO_LEVEL = 0;
    // -1 means no slot. 0 is a real slot, so an unplaced hero needs -1 set explicitly.
    std::int32_t HERO_UI_POS_IDX = 0;
    bool IS_RELIC_EXPLORE = false;
    // Below 1 while IS_RELIC_EXPLORE is still set means the exploration has run out and waits to
    // be ended.
    std::int32_t RELIC_EXPLORE_REMAIN_COUNT = 0;
    bool IS_PROMOTION_EXPLORE = false;
    std::int32_t PROMOTION_EXPLORE_REMAIN_COUNT = 0;
    // False keeps the row and its level, so hiring the same kind again continues from there.
    bool IS_EMPLOYED = false;

    static const fen::TableDescriptor<DBTableHeroInfo>& Describe();
    friend bool operator==(const DBTableHeroInfo&, const DBTableHeroInfo&) = default;
};

struct DBTableSoldierInfo {
    std::string SOLDIER_UNIQUE_ID;
    std::int64_t MILITARY_ID = 0;
    std::int32_t MILITARY_POS_IDX = 0;
    std::int64_t SOL_KIND = 0;
    std::int32_t MILITARY_BATTLE_POS_IDX = 0;

    static const fen::TableDescriptor<DBTableSoldierInfo>& Describe();
    friend bool operator==(const DBTableSoldierInfo&, const DBTableSoldierInfo&) = default;
};

struct DBTableStageInfo {
    std::int32_t CLEAR_STAGE_ID = 0;
    std::int32_t CLAER_STAR = 0;

    static const fen::TableDescriptor<DBTableStageInfo>& Describe();
    friend bool operator==(const DBTableStageInfo&, const DBTableStageInfo&) = default;
};

struct DBTableStagePageRewardInfo {
    std::int32_t STAGE_PAGE_ID = 0;
    bool PAGE_REWARD_GET = false;

    static const fen::TableDescriptor<DBTableStagePageRewardInfo>& Describe();
    friend bool operator==(const DBTableStagePageRewardInfo&, const DBTableStagePageRewardInfo&) = default;
};

struct DBTableRelicInfo {
    std::int32_t RELIC_ID = 0;
    std::int32_t RELIC_COUNT = 0;

    static const fen::TableDescriptor<DBTableRelicInfo>& Describe();
    friend bool operator==(const DBTableRelicInfo&, const DBTableRelicInfo&) = default;
};

struct DBTableUserMapInfo {
    std::int32_t OWN_MAP_ID = 0;

    static const fen::TableDescriptor<DBTableUserMapInfo>& Describe();
    friend bool operator==(const DBTableUserMapInfo&, const DBTableUserMapInfo&) = default;
};

struct DBTableKingBuffInfo {
    std::int32_t BUFF_ID = 0;
    std::int32_t BUFF_LEVEL = 0;

    static const fen::TableDescriptor<DBTableKingBuffInfo>& Describe();
    friend bool operator==(const DBTableKingBuffInfo&, const DBTableKingBuffInfo&) = default;
};
