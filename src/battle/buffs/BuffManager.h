#pragma once
// BuffManager: a player unit's battle stats from its table stats, the buildings' buffed hit points and the extra
// slot counts. Every call reads the current save and tables; hit points asked again while nothing they are worked
// out from changed (the saved relics, map, heroes and king buffs, the tables: see BuffRevision) are the answer kept
// from before, as the HUD asks for them every frame. Sources always go relics, map, heroes, king buffs.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "battle/buffs/BuffCommonProcessor.h"
#include "battle/buffs/BuffHeroOnlyProcessor.h"
#include "framework/Singleton.h"
#include "gamedata/Define/Enums.h"
#include "gamedata/savedb/BuffRevision.h"

class BuffManager : public Singleton<BuffManager> {
    friend class Singleton<BuffManager>;
    BuffManager();

  public:
    // Flat per source, then the squad percent steps, then percent per source.
    std::int64_t GetAttackValueByBuff(std::int64_t i64OriginAttack, DEFENDER_TYPE eDEFENDER_TYPE, HERO_TYPE eHERO_TYPE,
                                      DEFENDER_SORT eDEFENDER_SORT, std::int64_t i64MilitaryHeroKind) const;
    std::int64_t GetHPValueByBuff(std::int64_t i64OriginHP, DEFENDER_TYPE eDEFENDER_TYPE, HERO_TYPE eHERO_TYPE,
                                  DEFENDER_SORT eDEFENDER_SORT, std::int64_t i64MilitaryHeroKind) const;
    float GetAttackSpeedValueByBuff(float fOriginAttackSpeed, DEFENDER_TYPE eDEFENDER_TYPE, HERO_TYPE eHERO_TYPE,
                                    DEFENDER_SORT eDEFENDER_SORT, std::int64_t i64MilitaryHeroKind) const;
    float GetAttackRangeValueByBuff(float fOriginValue, DEFENDER_TYPE eDEFENDER_TYPE, HERO_TYPE eHERO_TYPE,
                                    DEFENDER_SORT eDEFENDER_SORT, std::int64_t i64MilitaryHeroKind) const;
    float GetMoveSpeedValueByBuff(float fOriginValue, DEFENDER_TYPE eDEFENDER_TYPE, HERO_TYPE eHERO_TYPE,
                                  DEFENDER_SORT eDEFENDER_SORT, std::int64_t i64MilitaryHeroKind) const;
    float GetKnockValueByBuff(float fOriginalKnockBack, DEFENDER_TYPE eDEFENDER_TYPE, HERO_TYPE eHERO_TYPE,
                              DEFENDER_SORT eDEFENDER_SORT, std::int64_t i64MilitaryHeroKind) const;
    // A block rate in percent.
    float GetBlockValueByBuff(float fOriginBlockValue, DEFENDER_TYPE eDEFENDER_TYPE, HERO_TYPE eHERO_TYPE,
                              DEFENDER_SORT eDEFENDER_SORT, std::int64_t i64MilitaryHeroKind) const;
    std::int64_t GetBuildingHPValueByBuff(std::int64_t i64OriginValue) const;
    // Relic, map and hero sums of the kind, each cut to a 32-bit integer, added; king buffs do not count.
    int GetKingAddSolBuffCount() const;
    int GetKingAddHeroBuffCount() const;
    int GetHeroAddSolBuffCount() const;

  private:
    // The four sources in their order: relics, map, heroes, king buffs.
    template <class F>
    void EachSource(F&& f) const {
        f(*m_BuffRelicProc);
        f(*m_BuffMapProc);
        f(*m_BuffHeroProc);
        f(*m_BuffKingProc);
    }

    std::unique_ptr<BuffHeroOnlyProcessor> m_BuffHeroOnlyProc;
    std::unique_ptr<BuffRelicProcessor> m_BuffRelicProc;
    std::unique_ptr<BuffMapProcessor> m_BuffMapProc;
    std::unique_ptr<BuffKingProcessor> m_BuffKingProc;
    std::unique_ptr<BuffHeroProcessor> m_BuffHeroProc;

    // The revision of the saved rows the sources and the squad buffs read (the save managers count every write to
    // them), the tables' read count, the king's kind and the chosen map, against the kept ones, keeping the new
    // ones; true when all were the same. A frame with nothing changed costs this compare.
    bool SameInputs() const;
    struct HPAnswer {
        std::int64_t origin;
        DEFENDER_TYPE type;
        HERO_TYPE heroType;
        DEFENDER_SORT sort;
        std::int64_t heroKind;
        std::int64_t value;
    };
    // The inputs the kept answers were worked out from.
    mutable std::optional<BuffRevision::Inputs> m_keptInputs;
    mutable std::vector<HPAnswer> m_hpAnswers;
};
