/*
 * Ties the save's row structs to their SQLite tables: each descriptor pairs column names with
 * member pointers and marks the key column. The templates in LocalDBBase need only the row type,
 * since the type's own Describe() leads them to the table's name and columns. The strings are the
 * names a stored save uses, so changing one would no longer match a table that already exists.
 */
#include "gamedata/savedb/DBTables.h"

using fen::Column;
using fen::Default;
using fen::PrimaryKey;
using fen::TableDescriptor;

// The Default values belong to the columns; a row object made in code starts from the header's
// initializers instead. A new DBTablePlayerInfo therefore holds storage level 0, map 0 and
// IS_PLAY_ADVERTISE false, not 1, 1 and true, until code sets them.
const TableDescriptor<DBTablePlayerInfo>& DBTablePlayerInfo::Describe() {
    using R = DBTablePlayerInfo;
    // Built on the first call, which C++ makes thread-safe for a local static, and never deleted,
    // so the returned reference stays valid even while other statics are destroyed at exit. The
    // other descriptors are held the same way.
    static const auto* table = new TableDescriptor<R>(
        "DBTablePlayerInfo",
        {Column("USER_PRIMARY_KEY", &R::USER_PRIMARY_KEY, PrimaryKey), Column("USER_GEM", &R::USER_GEM),
         Column("USER_GOLD", &R::USER_GOLD), Column("LAST_CLEAR_STAGE", &R::LAST_CLEAR_STAGE),
         Column("TREASURE_STORAGE_LEVEL", &R::TREASURE_STORAGE_LEVEL, Default(1)),
         Column("TREASURE_STORAGE_ACCUM_GEM", &R::TREASURE_STORAGE_ACCUM_GEM, Default(0)),
         Column("TREASURE_STOARGE_ACCUM_TIME", &R::TREASURE_STOARGE_ACCUM_TIME),
         Column("USER_MAP_IDX", &R::USER_MAP_IDX, Default(1)), Column("IS_SHOW_TUTORIAL", &R::IS_SHOW_TUTORIAL),
         Column("MAXIMUM_CLEAR_STAGE", &R::MAXIMUM_CLEAR_STAGE),
         Column("IS_PLAY_ADVERTISE", &R::IS_PLAY_ADVERTISE, Default(true))});
    return *table;
}

const TableDescriptor<DBTableHonorInfo>& DBTableHonorInfo::Describe() {
    using R = DBTableHonorInfo;
    static const auto* table = new TableDescriptor<R>(
        "DBTableHonorInfo", {Column("USER_PRIMARY_KEY", &R::USER_PRIMARY_KEY, PrimaryKey),
                             Column("USER_HONOR", &R::USER_HONOR), Column("USER_ACCUM_HONOR", &R::USER_ACCUM_HONOR)});
    return *table;
}

// The key is HERO_UNIQUE_ID, not HERO_KIND, so the table itself does not stop two rows from
// sharing a kind; the hero manager settles that when it loads.
const TableDescriptor<DBTableHeroInfo>& DBTableHeroInfo::Describe() {
    using R = DBTableHeroInfo;
    static const auto* table = new TableDescriptor<R>(
        "DBTableHeroInfo",
        {Column("HERO_UNIQUE_ID", &R::HERO_UNIQUE_ID, PrimaryKey), Column("MILITARY_ID", &R::MILITARY_ID),
         Column("HERO_KIND", &R::HERO_KIND), Column("HERO_LEVEL", &R::HERO_LEVEL),
         Column("HERO_UI_POS_IDX", &R::HERO_UI_POS_IDX), Column("IS_RELIC_EXPLORE", &R::IS_RELIC_EXPLORE),
         Column("RELIC_EXPLORE_REMAIN_COUNT", &R::RELIC_EXPLORE_REMAIN_COUNT),
         Column("IS_PROMOTION_EXPLORE", &R::IS_PROMOTION_EXPLORE),
         Column("PROMOTION_EXPLORE_REMAIN_COUNT", &R::PROMOTION_EXPLORE_REMAIN_COUNT),
         Column("IS_EMPLOYED", &R::IS_EMPLOYED)});
    return *table;
}

// As with the player row, a new object holds 0 in MILITARY_BATTLE_POS_IDX although the column is
// declared with Default 1.
const TableDescriptor<DBTableSoldierInfo>& DBTableSoldierInfo::Describe() {
    using R = DBTableSoldierInfo;
    static const auto* table = new TableDescriptor<R>(
        "DBTableSoldierInfo",
        {Column("SOLDIER_UNIQUE_ID", &R::SOLDIER_UNIQUE_ID, PrimaryKey), Column("MILITARY_ID", &R::MILITARY_ID),
         Column("MILITARY_POS_IDX", &R::MILITARY_POS_IDX), Column("SOL_KIND", &R::SOL_KIND),
         Column("MILITARY_BATTLE_POS_IDX", &R::MILITARY_BATTLE_POS_IDX, Default(1))});
    return *table;
}

const TableDescriptor<DBTableStageInfo>& DBTableStageInfo::Describe() {
    using R = DBTableStageInfo;
    static const auto* table = new TableDescriptor<R>(
        "DBTableStageInfo",
        {Column("CLEAR_STAGE_ID", &R::CLEAR_STAGE_ID, PrimaryKey), Column("CLAER_STAR", &R::CLAER_STAR)});
    return *table;
}

const TableDescriptor<DBTableStagePageRewardInfo>& DBTableStagePageRewardInfo::Describe() {
    using R = DBTableStagePageRewardInfo;
    static const auto* table = new TableDescriptor<R>(
        "DBTableStagePageRewardInfo",
        {Column("STAGE_PAGE_ID", &R::STAGE_PAGE_ID, PrimaryKey), Column("PAGE_REWARD_GET", &R::PAGE_REWARD_GET)});
    return *table;
}

const TableDescriptor<DBTableRelicInfo>& DBTableRelicInfo::Describe() {
    using R = DBTableRelicInfo;
    static const auto* table = new TableDescriptor<R>(
        "DBTableRelicInfo", {Column("RELIC_ID", &R::RELIC_ID, PrimaryKey), Column("RELIC_COUNT", &R::RELIC_COUNT)});
    return *table;
}

// The key is the only column, so the presence of a row is all the information this table holds.
const TableDescriptor<DBTableUserMapInfo>& DBTableUserMapInfo::Describe() {
    using R = DBTableUserMapInfo;
    static const auto* table =
        new TableDescriptor<R>("DBTableUserMapInfo", {Column("OWN_MAP_ID", &R::OWN_MAP_ID, PrimaryKey)});
    return *table;
}

const TableDescriptor<DBTableKingBuffInfo>& DBTableKingBuffInfo::Describe() {
    using R = DBTableKingBuffInfo;
    static const auto* table = new TableDescriptor<R>(
        "DBTableKingBuffInfo", {Column("BUFF_ID", &R::BUFF_ID, PrimaryKey), Column("BUFF_LEVEL", &R::BUFF_LEVEL)});
    return *table;
}
