#pragma once
// The extra slot counts that relics, the chosen map and the heroes on the field give: the sums the save and the
// utilities need without the battle. The battle's BuffManager answers its slot counts through these. Each sum is
// one running float sum over the source's rows in save order and their entries in list order.

#include "gamedata/Define/Enums.h"

namespace BuffArithmetic {
struct BuffSums;
}

namespace BuffSlotCount {

// The sum of every buff of the kind in the owned relics' rows at their owned counts.
float RelicBuffSum(BUFF_SORT buffSort);
// The sum of every buff of the kind in the chosen map's row.
float MapBuffSum(BUFF_SORT buffSort);
// The sum of every buff of the kind in the rows of the king and of every placed hero at their levels.
float HeroBuffSum(BUFF_SORT buffSort);
// The same sums for every kind asked in `sums`, from one walk of the source's rows.
void AddRelicBuffSums(BuffArithmetic::BuffSums& sums);
void AddMapBuffSums(BuffArithmetic::BuffSums& sums);
void AddHeroBuffSums(BuffArithmetic::BuffSums& sums);

// Each count: the three sums each cut toward zero to a 32-bit integer (at its limits when beyond), then added.
// Extra soldiers of the king's military (KING_SOLDIER_PLUS).
int GetKingAddSolBuffCount();
// Extra heroes the king may lead (KING_HERO_PLUS).
int GetKingAddHeroBuffCount();
// Extra soldiers of each hero's military (HERO_SOLDIER_PLUS).
int GetHeroAddSolBuffCount();

}  // namespace BuffSlotCount
