// Every text the game can put into a label of the shipped layouts, in Korean and in English, laid out with the real
// font through the label's own layout and overflow rule: a label of fixed height must hold all the lines its text
// needs without cutting a word; a label that grows with its text must stay inside what holds it. The texts come
// from the tables the screens read (names, comments, prices, levels), the fixed text ids the screens show, and the
// largest amounts a player reaches.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "battle/buffs/BuffManager.h"
#include "gamedata/Define/DefineManager.h"
#include "gamedata/savedb/LocalDBKingBuffManager.h"
#include "gamedata/savedb/LocalDBRelicManager.h"
#include "gamedata/tables/SystemConstantTableManager.h"
#include "gamedata/tables/TableBuffKingManager.h"
#include "gamedata/tables/TableHeroManager.h"
#include "gamedata/tables/TableMapManager.h"
#include "gamedata/tables/TableRelicManager.h"
#include "gamedata/tables/TableShopManager.h"
#include "gamedata/tables/TableSoldierManager.h"
#include "gamedata/tables/TableStageRewardManager.h"
#include "gamedata/tables/TableTreasureStoargeManager.h"
#include "gamedata/tables/TableTutorialManager.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Parse.h"
#include "platform/runtime/Text.h"
#include "platform/widgets/Font.h"
#include "platform/widgets/TextLayout.h"
#include "shell/Util/UtilManager.h"
#include "ui/UITestSupport.h"

namespace fen::test {
namespace {

// Picks the column that TextIn reads from the text table. It is separate from the language the
// game is set to: the test switches the game to English, yet still reads the Korean texts through
// this value.
enum class Lang { Korean, English };

const char* LangName(Lang lang) {
    return lang == Lang::Korean ? "Korean" : "English";
}

// One candidate text for a label. The id only serves the failure line, with one exception: the
// test compares it with the wording that LayoutText gives, so that wording has to stay the same in
// both places.
struct Shown {
    std::string id;  // what the text is, for the failure line
    std::string text;
};
using Texts = std::vector<Shown>;
// The texts a label can show, given the language and the text the layout gives it.
using Source = std::function<Texts(Lang, const std::string& layoutText)>;

// The largest amount of gold, gems or honor the fit allows for: nine digits with their separators.
constexpr std::int64_t kLargestAmount = 999'999'999;

// Reads the language's column straight from the row instead of asking for the language in use, so
// one run can check both languages. An id without a row gives an empty string, which the test then
// reports as an empty text.
std::string TextIn(int id, Lang lang) {
    const auto* row = TextTableManager::Instance().Rows().Find(id);
    if (row == nullptr) {
        return {};
    }
    return std::string(lang == Lang::Korean ? (*row)->strKorText.View() : (*row)->strEngText.View());
}

// Writes a whole number with group separators and no decimals, so 999999999 takes eleven
// characters, as in 999,999,999. Rules whose label shows bare digits use std::to_string instead,
// because the separators add width.
std::string Count(std::int64_t value) {
    return fen::Format("{0:n0}", value);
}

// Sources ----------------------------------------------------------------------------------------------------------

Source Ids(std::vector<int> ids) {
    // The list is captured by value, since the returned function is kept in a rule long after the
    // argument is gone. The table is read when the function runs, not when the rule is built.
    return [ids](Lang lang, const std::string&) {
        Texts out;
        for (int id : ids) {
            out.push_back({"text " + std::to_string(id), TextIn(id, lang)});
        }
        return out;
    };
}

// Both ends of the range belong to it, and the extra ids come first. IdRange(3500, 3537, {3101})
// gives 3101 followed by the 38 ids from 3500 to 3537.
Source IdRange(int first, int last, std::vector<int> more = {}) {
    std::vector<int> ids = std::move(more);
    for (int id = first; id <= last; ++id) {
        ids.push_back(id);
    }
    return Ids(std::move(ids));
}

// The same texts in both languages (numbers, marks).
Source Plain(std::vector<Shown> texts) {
    return [texts](Lang, const std::string&) { return texts; };
}

// Hands back the text the layout file itself gives the label, for labels such as arrows and plus
// signs that the rules tie to no table. The id string is compared in the test, where it lets a
// label that is empty in its layout pass.
Source LayoutText() {
    return [](Lang, const std::string& layoutText) { return Texts{{"the layout's own text", layoutText}}; };
}

Source Amount() {
    return Plain({{"the largest amount", Count(kLargestAmount)}});
}

// Runs the sources in order with the same language and layout text and puts their results one
// after the other. This lets one label take texts of different origins, such as the prices of a
// table followed by the word MAX.
Source Join(std::vector<Source> sources) {
    return [sources](Lang lang, const std::string& layoutText) {
        Texts out;
        for (const Source& source : sources) {
            const Texts part = source(lang, layoutText);
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    };
}

// Turns a table key into text for the failure line. The two overloads let FromRows serve tables
// keyed by a number as well as the relic table, whose key is a pair: item 12 with one star reads
// as "12 star 1".
std::string KeyName(std::int64_t key) {
    return std::to_string(key);
}
std::string KeyName(const RelicKey& key) {
    return std::to_string(key.iItemid) + " star " + std::to_string(key.iStartCount);
}

// Builds a source that walks a whole table. The rows come through a function pointer that is
// called each time the source runs, so the table's content at that moment counts. The callback
// gets the output list, the language, a name such as "soldier 5" and the row, and may add no text,
// one or several.
template <class Rows, class Each>
Source FromRows(const char* table, const Rows& (*rows)(), Each each) {
    return [table, rows, each](Lang lang, const std::string&) {
        Texts out;
        for (const auto& [key, row] : rows()) {
            each(out, lang, std::string(table) + " " + KeyName(key), *row);
        }
        return out;
    };
}

// Tables of levels per key (heroes, king buffs): every level row of every key.
template <class Rows, class Each>
Source FromLevels(const char* table, const Rows& (*rows)(), Each each) {
    return [table, rows, each](Lang lang, const std::string&) {
        Texts out;
        for (const auto& [key, levels] : rows()) {
            for (const auto& [level, row] : levels) {
                each(out, lang, std::string(table) + " " + std::to_string(key) + " level " + std::to_string(level),
                     *row);
            }
        }
        return out;
    };
}

// These small functions exist because FromRows and FromLevels take a pointer to a plain function
// returning the rows, and a singleton's member function does not fit that parameter. The row type
// is deduced from the pointer, so no caller has to spell it out.
const auto& HeroRows() {
    return TableHeroManager::Instance().Rows();
}
const auto& KingBuffRows() {
    return TableBuffKingManager::Instance().Rows();
}

template <class Each>
Source FromHeroes(Each each) {
    return FromLevels("hero", &HeroRows, each);
}

template <class Each>
Source FromKingBuffs(Each each) {
    return FromLevels("king buff", &KingBuffRows, each);
}

const auto& SoldierRows() {
    return TableSoldierManager::Instance().Rows();
}
const auto& RelicRows() {
    return TableRelicManager::Instance().Rows();
}
const auto& MapRows() {
    return TableMapManager::Instance().Rows();
}
const auto& ShopRows() {
    return TableShopManager::Instance().Rows();
}
const auto& StageRows() {
    return TableStageRewardManager::Instance().Rows();
}
const auto& TreasureRows() {
    return TableTreasureStoargeManager::Instance().Rows();
}
const auto& HelpRows() {
    return TableTutorialManager::Instance().Rows();
}

// Adds the text with its id in the description, for example "hero 3 level 1 name (text 4100)", so
// a failure line leads straight to the text row to shorten. An id missing from the table still
// adds an entry, an empty one, which the test reports.
void AddText(Texts& out, Lang lang, const std::string& what, int id) {
    out.push_back({what + " (text " + std::to_string(id) + ")", TextIn(id, lang)});
}

Source SoldierNames() {
    return FromRows("soldier", &SoldierRows, [](Texts& out, Lang lang, const std::string& what, const auto& row) {
        AddText(out, lang, what + " name", row.iNameTxtIdx);
    });
}

Source HeroNames() {
    return FromHeroes([](Texts& out, Lang lang, const std::string& what, const TableHeroData& row) {
        // Rows exist for each level of a hero, and the level 1 row stands for the hero here, so a
        // name is laid out once per hero and language instead of once per level.
        if (row.i32Level == 1) {
            AddText(out, lang, what + " name", row.iNameTxtIdx);
        }
    });
}

Source HeroLevels() {
    return FromHeroes([](Texts& out, Lang, const std::string& what, const TableHeroData& row) {
        out.push_back({what, std::to_string(row.i32Level)});
    });
}

// "current/maximum" hit points, the maximum with buffs that double the table's.
Source HeroHitPoints(bool kingOnly) {
    return FromHeroes([kingOnly](Texts& out, Lang, const std::string& what, const TableHeroData& row) {
        if (!kingOnly || row.eHeroType == HERO_TYPE::KING) {
            // Doubling stands in for the buffs: a table value of 4500 is checked as "9000/9000".
            // Current and maximum are given the same number because a full bar is the longest text
            // of the pair.
            const std::string hp = std::to_string(row.i64HP * 2);
            out.push_back({what + " hit points", hp + "/" + hp});
        }
    });
}

Source HeroLevelUpPrices() {
    // The prices are written without separators, and MAX is joined on as a further text, since it
    // takes the price's place in the same label at the top level.
    return Join({FromHeroes([](Texts& out, Lang, const std::string& what, const TableHeroData& row) {
                     out.push_back({what + " level-up gems", std::to_string(row.iUpgradeNeedGem)});
                 }),
                 Plain({{"the top level", "MAX"}})});
}

// A stat line's value as the stat panels write it; whole stats plainly, the others in their general form.
Source HeroStat(const std::string& stat) {
    // The stat's name is captured by value and compared for each row. The names are those of the
    // label objects in the layouts, which lets Rules build the label path and the source from one
    // string.
    return FromHeroes([stat](Texts& out, Lang, const std::string& what, const TableHeroData& row) {
        std::string value;
        if (stat == "HP") {
            value = std::to_string(row.i64HP);
        } else if (stat == "BLOCK") {
            value = fen::FormatValue(row.fBlockRate);
        } else if (stat == "ATTACK") {
            value = std::to_string(row.i64Attack);
        } else if (stat == "ATTACK_SPEED") {
            value = fen::FormatValue(row.fAttackSpeed);
        } else if (stat == "ATTACK_RANGE") {
            value = fen::FormatValue(row.fAttackRange);
        } else if (stat == "MOVE_SPEED") {
            value = fen::FormatValue(row.fMoveSpeed);
        } else if (stat == "KNOCK_BACK") {
            value = fen::FormatValue(row.fAttackKnockBack);
        } else if (stat == "SOL_COUNT") {
            value = std::to_string(row.iSoldierCount);
        } else {
            // Reached by HERO_COUNT, the one remaining name that Rules passes in. The value is a
            // system constant and not part of the row, so each hero row yields the same number. A
            // new stat name needs its own branch above, or it would be given this number.
            value = std::to_string(SystemConstantTableManager::Instance().KING_BASE_HERO_COUNT);
        }
        out.push_back({what + " " + stat, value});
    });
}

// A buff's bonus on a stat line as the stat panels write it, shown only above 0; the save holds every relic three
// times and every king buff at its top level, so the bonuses are the largest a player reaches.
Source HeroBonus(const std::string& stat) {
    // Asks the buff manager for the buffed value and subtracts the table's value. The manager is
    // read when the source runs, so the relics and king buffs must be in the save before the test
    // starts on the labels; Rules itself may be built at any time after that or before.
    return FromHeroes([stat](Texts& out, Lang, const std::string& what, const TableHeroData& row) {
        const BuffManager& buffs = BuffManager::Instance();
        const HERO_TYPE type = row.eHeroType;
        const DEFENDER_TYPE hero = DEFENDER_TYPE::HERO;
        // Takes whole and fractional bonuses alike. An empty format writes the general form, while
        // "N1" writes one decimal, so a bonus of 1.5 becomes "+1.5". A bonus of 0 adds nothing,
        // and a label whose rows all have none is then left with no text to check, which is not a
        // failure.
        const auto add = [&](auto bonus, std::string_view format) {
            if (bonus > 0) {
                out.push_back({what + " " + stat + " bonus", "+" + fen::FormatValue(bonus, format)});
            }
        };
        if (stat == "HP") {
            add(buffs.GetHPValueByBuff(row.i64HP, hero, type, row.sortType, row.i64Kind) - row.i64HP, {});
        } else if (stat == "BLOCK") {
            add(buffs.GetBlockValueByBuff(row.fBlockRate, hero, type, row.sortType, row.i64Kind) - row.fBlockRate,
                "N1");
        } else if (stat == "ATTACK") {
            add(buffs.GetAttackValueByBuff(row.i64Attack, hero, type, row.sortType, row.i64Kind) - row.i64Attack, {});
        } else if (stat == "ATTACK_SPEED") {
            add(buffs.GetAttackSpeedValueByBuff(row.fAttackSpeed, hero, type, row.sortType, row.i64Kind) -
                    row.fAttackSpeed,
                "N1");
        } else if (stat == "ATTACK_RANGE") {
            add(buffs.GetAttackRangeValueByBuff(row.fAttackRange, hero, type, row.sortType, row.i64Kind) -
                    row.fAttackRange,
                "N1");
        } else if (stat == "MOVE_SPEED") {
            add(buffs.GetMoveSpeedValueByBuff(row.fMoveSpeed, hero, type, row.sortType, row.i64Kind) - row.fMoveSpeed,
                "N1");
        } else if (stat == "KNOCK_BACK") {
            add(buffs.GetKnockValueByBuff(row.fAttackKnockBack, hero, type, row.sortType, row.i64Kind) -
                    row.fAttackKnockBack,
                {});
        } else if (stat == "SOL_COUNT") {
            // The soldier count comes from a different buff for the king than for the other
            // heroes, and it is already a bonus, so nothing is subtracted here.
            add(type == HERO_TYPE::KING ? buffs.GetKingAddSolBuffCount() : buffs.GetHeroAddSolBuffCount(), {});
        } else if (stat == "HERO_COUNT" && type == HERO_TYPE::KING) {
            add(buffs.GetKingAddHeroBuffCount(), {});
        }
    });
}

// The soldier catalogue's value line: the soldier's stat in white, the bonus the king's buffs add in red.
Source CatalogueValue(const std::string& stat) {
    // Soldiers are asked about with hero type NONE and the king's soldier kind, so the buff
    // manager answers for soldiers under the king. Whole stats are turned into floats to let one
    // format line serve them all.
    return FromRows("soldier", &SoldierRows, [stat](Texts& out, Lang, const std::string& what, const auto& row) {
        const BuffManager& buffs = BuffManager::Instance();
        constexpr DEFENDER_TYPE kSoldier = DEFENDER_TYPE::SOLDIER;
        constexpr HERO_TYPE kNone = HERO_TYPE::NONE;
        const std::int64_t king = DefineManager::Instance().KING_SOL_KIND;
        float base = 0.0f;
        float buffed = 0.0f;
        if (stat == "HP") {
            base = static_cast<float>(row.i64HP);
            buffed = static_cast<float>(buffs.GetHPValueByBuff(row.i64HP, kSoldier, kNone, row.sortType, king));
        } else if (stat == "BLOCK") {
            base = row.fBlockRate;
            buffed = buffs.GetBlockValueByBuff(row.fBlockRate, kSoldier, kNone, row.sortType, king);
        } else if (stat == "KNOCKBACK") {
            base = row.fAttackKnockBack;
            buffed = buffs.GetKnockValueByBuff(row.fAttackKnockBack, kSoldier, kNone, row.sortType, king);
        } else if (stat == "ATTACK") {
            base = static_cast<float>(row.i64Attack);
            buffed = static_cast<float>(buffs.GetAttackValueByBuff(row.i64Attack, kSoldier, kNone, row.sortType, king));
        } else if (stat == "ATTACK_SPEED") {
            base = row.fAttackSpeed;
            buffed = buffs.GetAttackSpeedValueByBuff(row.fAttackSpeed, kSoldier, kNone, row.sortType, king);
        } else {
            base = row.fAttackRange;
            buffed = buffs.GetAttackRangeValueByBuff(row.fAttackRange, kSoldier, kNone, row.sortType, king);
        }
        // The colour marks are part of the text, as the label parses them itself. The bonus is
        // written even when it is 0: a base of 100 without a buff reads as 100 followed by two
        // spaces and +0.0.
        out.push_back({what + " " + stat, "[FFFFFF]" + fen::FormatValue(base) + "[-][FF0000]  +" +
                                              fen::FormatValue(buffed - base, "N1") + "[-]"});
    });
}

// The message box's titles and contents, as every screen that opens one fills it.
Source BoxTitles() {
    // One label serves each box the game opens, so all titles are gathered into a single source. A
    // second rule for the same label would make the test report it as named twice.
    return Join({Ids({5, 7, 9, 25, 27, 41, 46, 53, 56, 58, 63, 65, 90, 2015, 2016}),
                 FromRows("stage", &StageRows, [](Texts& out, Lang lang, const std::string& what, const auto& row) {
                     // The page number goes into the text's placeholder and the stage number is
                     // appended at the end. Page 3 with stage 25 puts 3 in the placeholder and
                     // "-25" after the whole text.
                     out.push_back(
                         {what + " title (text 35)", fen::ReplacePlaceholder(TextIn(35, lang), fen::Placeholder::Count,
                                                                             std::to_string(row.iUIPage)) +
                                                         "-" + std::to_string(row.iStageID)});
                 })});
}

Source BoxContents() {
    // Makes a source for a text with an amount in it. The largest amount is filled in, since a
    // sentence that fits with nine digits and separators is the widest case the check allows for.
    const auto counted = [](int id) {
        return [id](Lang lang, const std::string&) {
            return Texts{{"text " + std::to_string(id) + " with the largest amount",
                          fen::ReplacePlaceholder(TextIn(id, lang), fen::Placeholder::Count, Count(kLargestAmount))}};
        };
    };
    // Fills in a soldier's price and then the name, in the language under test. Each soldier is
    // tried, because the longest name and the highest price need not belong to the same row.
    const auto soldierAsk = [](int id) {
        return FromRows("soldier", &SoldierRows, [id](Texts& out, Lang lang, const std::string& what, const auto& row) {
            std::string text =
                fen::ReplacePlaceholder(TextIn(id, lang), fen::Placeholder::Count, Count(row.i64EmployGold));
            text = fen::ReplacePlaceholder(text, fen::Placeholder::Name, TextIn(row.iNameTxtIdx, lang));
            out.push_back({what + " in text " + std::to_string(id), text});
        });
    };
    // These questions are put together from marked-up pieces. The first holds a line break between
    // its black and its red part, so it needs at least two lines whatever the width.
    const Source restore = [](Lang lang, const std::string&) {
        return Texts{{"the restore question (texts 2009 and 2010)",
                      "[000000]" + TextIn(2009, lang) + "[-]\n[FF0000]" + TextIn(2010, lang) + "[-]"},
                     {"the backup question (text 2014)", "[FF0000]" + TextIn(2014, lang) + "[-]"}};
    };
    return Join({Ids({1, 6, 8, 10, 34, 57, 61, 62, 72, 74, 75, 76, 77, 97, 2002, 2003, 2007}), counted(26), counted(28),
                 counted(47), counted(48), counted(89), soldierAsk(64), soldierAsk(66),
                 FromRows("shop", &ShopRows,
                          [](Texts& out, Lang lang, const std::string& what, const auto& row) {
                              out.push_back({what + " in text 52",
                                             fen::ReplacePlaceholder(TextIn(52, lang), fen::Placeholder::Comment,
                                                                     TextIn(row.iProductTitle_Txt, lang))});
                          }),
                 restore});
}

// The rules: which texts each label of each layout can show. A label path below the layout's root; "*" stands for
// one path step (the numbered slots and rows).
struct Rule {
    // The layout file relative to the assets folder, with forward slashes. The test compares it
    // for equality with the path it finds on disk, so the spelling and case must match exactly.
    std::string layout;
    std::string path;
    Source texts;
};

// Builds the list that ties labels to sources. The order of the entries has no meaning: each label
// must be matched by exactly one rule and each rule must match at least one label. Adding,
// renaming or removing a label in a layout therefore calls for a change here too. The table-backed
// sources run later, when the test reaches the label.
std::vector<Rule> Rules() {
    const std::string hud = "Camera/UI_MAIN_ROOT/";
    std::vector<Rule> rules;
    const auto add = [&rules](const char* layout, std::string path, Source texts) {
        rules.push_back({layout, std::move(path), std::move(texts)});
    };

    const char* in = "UI/Main/UIInGame.json";
    add(in, hud + "TOP_LEFT/KING_INFO/LEVEL/LBValue", HeroLevels());
    add(in, hud + "TOP_LEFT/KING_INFO/BTN_INFO/BtnHero/LBInfo", LayoutText());
    add(in, hud + "TOP_LEFT/KING_INFO/HP/LBHp", HeroHitPoints(true));
    add(in, hud + "TOP_LEFT/*/LBArrow", LayoutText());
    for (const char* amount : {"BtnHonor", "BtnGoldShop", "BtnGemShop"}) {
        add(in, hud + "TOP_RIGHT/" + amount + "/LBValue", Amount());
    }
    // Each button of the top right corner shows one fixed caption, so a button's name and its text
    // id are enough to make its rule.
    const std::pair<const char*, int> captions[] = {
        {"BtnRank", 3009}, {"BtnTutorial", 3003}, {"BtnShop", 3007},          {"BtnSetting", 3005},
        {"BtnMap", 3006},  {"BtnTreasure", 3008}, {"BtnReincarnation", 3004}, {"BtnRetreat", 2004}};
    for (const auto& [button, id] : captions) {
        add(in, hud + "TOP_RIGHT/" + button + "/Background/LBValue", Ids({id}));
    }
    // The longest form is what matters here: x1.5 is wider than x1, and the waiting time below is
    // given as 59:59 because four digits are its widest shape.
    add(in, hud + "TOP_RIGHT/BtnTimer/Background/LBValue", Plain({{"speed 1", "x1"}, {"speed 1.5", "x1.5"}}));
    add(in, hud + "TOP_RIGHT/BtnAdvertise/Background/LBValue", Plain({{"the longest wait", "59:59"}}));
    add(in, hud + "TOP_RIGHT/BtnWave/Background/Label", Ids({29}));
    add(in, hud + "TOP/LBWave", Plain({{"the last stage", "Stage 150"}}));
    const std::string card = hud + "MILITARY_HERO_ROOT/BTN_START_POS/*/";
    add(in, card + "EXIST/HERO_INFO/BTN_INFO/BtnHeroInfo/LBInfo", LayoutText());
    add(in, card + "EXIST/HERO_INFO/LEVEL/LBValue", HeroLevels());
    add(in, card + "EXIST/HERO_INFO/HP/LBHp", HeroHitPoints(false));
    add(in, card + "NOT_EXIST/BtnHeroShop/LBPlus", LayoutText());
    const std::string slot = hud + "MILITARY_SOLDIER_ROOT/BTN_START_POS/*/";
    add(in, slot + "NOT_EXIST_SOL/UINotExistSolBtn/LBPlus", LayoutText());
    add(in, slot + "EXIST_SOL/UIOwnSolBtn/LBTitle", SoldierNames());

    add("UI/Main/UIInit.json", "BtnGameStart/LBValue", Ids({4}));

    // Kept in a variable because the two soldier windows show the same prices. Each rule gets its
    // own copy of the source.
    const Source soldierPrices =
        FromRows("soldier", &SoldierRows, [](Texts& out, Lang, const std::string& what, const auto& row) {
            out.push_back({what + " price", Count(row.i64EmployGold)});
        });
    for (const char* layout : {"UI/Prefab/Soldier/UIDivideSolClass.json", "UI/Prefab/Soldier/UISolUpgradeClass.json"}) {
        add(layout, "ROOT/BTN_START_POS/*/LBTitle", SoldierNames());
        add(layout, "ROOT/BTN_START_POS/*/PRICE_ROOT/LBValue", soldierPrices);
    }

    const char* box = "UI/Prefab/UIMessageBox.json";
    add(box, "ROOT/BoxTopName/LBTitle", BoxTitles());
    add(box, "ROOT/LB_Content", BoxContents());
    // The star covers the buttons of the box, so each button is checked with all three captions,
    // even a caption that some box gives to another button only.
    add(box, "ROOT/*/Background/LBContent", Ids({2, 3, 49}));
    add("UI/Prefab/UINotification.json", "RootTrans/LBContent", Ids({8, 67, 2012, 2013, 2017, 2028}));

    const char* rein = "UI/Prefab/UIReincarnation.json";
    add(rein, "ROOT/LBTitle", Ids({30}));
    add(rein, "ROOT/NORMAL/LBContent_1", Ids({31}));
    add(rein, "ROOT/NORMAL/LBContent_2", Ids({32}));
    add(rein, "ROOT/HIGH_CLASS/LBContent_1", Ids({2019}));
    add(rein, "ROOT/HIGH_CLASS/LBContent_2", Ids({2020}));
    add(rein, "ROOT/*/REWARD_INFO/LBValue", Amount());
    add(rein, "ROOT/*/BtnOK/ROOT/LBValue", Ids({33}));

    // This label gets the amount as bare digits, 999999999, and not in the separated form that
    // Amount gives.
    add("UI/Prefab/UI_ACQUIRE/UIAcquireHonor.json", "ROOT/LBValue",
        Plain({{"the largest honor", std::to_string(kLargestAmount)}}));
    const char* advert = "UI/Prefab/UI_ADVERTISE/UIAdvertise.json";
    add(advert, "ROOT/INFO/LBContent_1", Ids({2026}));
    add(advert, "ROOT/INFO/LBContent_2", Ids({2027}));
    add(advert, "ROOT/INFO/REWARD_INFO_1/LBComment", Ids({2029}));
    add(advert, "ROOT/INFO/REWARD_INFO_2/LBComment", Ids({2030}));
    // The star stands for one step, so this matches ROOT/INFO/REWARD_INFO_1/LBValue but not
    // ROOT/INFO/BtnOK/ROOT/LBValue, which has one step more and needs its own rule below.
    add(advert, "ROOT/INFO/*/LBValue", [](Lang, const std::string&) {
        return Texts{{"the advert's gems", std::to_string(UtilManager::Instance().GetAdvertiseRewardGem())},
                     {"the advert's most gems", std::to_string(UtilManager::Instance().GetMaxAdvertiseRewardGem())}};
    });
    add(advert, "ROOT/INFO/BtnCancel/ROOT/LBValue", Ids({3}));
    add(advert, "ROOT/INFO/BtnOK/ROOT/LBValue", Ids({2}));
    const char* stop = "UI/Prefab/UI_ADVERTISE_STOP_MSG_BOX/UIAdvertiseStopMsgBox.json";
    add(stop, "ROOT/LBTitle", Ids({2050}));
    add(stop, "ROOT/LBSubTitle", Ids({2051}));
    add(stop, "ROOT/LBGemValue", Ids({2052}));

    const char* explain = "UI/Prefab/UI_HERO_EXPLAIN.json";
    add(explain, "ROOT/COMMENT/LBTitle_Military", Ids({79}));
    add(explain, "ROOT/COMMENT/LBTitle_Buff", Ids({22}));
    add(explain, "ROOT/COMMENT/LBValue_Military",
        FromHeroes([](Texts& out, Lang lang, const std::string& what, const TableHeroData& row) {
            AddText(out, lang, what + " military", row.iMilitaryTxtIdx);
        }));
    add(explain, "ROOT/COMMENT/LBValue_Buff",
        FromHeroes([](Texts& out, Lang lang, const std::string& what, const TableHeroData& row) {
            AddText(out, lang, what + " buffs", row.iBuffTxtIdx);
        }));
    const char* language = "UI/Prefab/UI_LANGUAGE/UILanguage.json";
    add(language, "ROOT/BoxTopName/LBTitle", Ids({58}));
    add(language, "ROOT/Btn_KR/Background/LBContent", Ids({59}));
    add(language, "ROOT/Btn_EN/Background/LBContent", Ids({60}));
    // The comment column is cut at the plus signs, and rows that do not give exactly three parts
    // add no text. A value of the form "x+2024+2025" gives text 2024 for part 1 and text 2025 for
    // part 2. A part that is not a number is passed over as well.
    const auto limitPart = [](std::size_t part) {
        return FromHeroes([part](Texts& out, Lang lang, const std::string& what, const TableHeroData& row) {
            const std::vector<std::string> parts = fen::Split(row.strLimitHeroComment.View(), '+');
            if (parts.size() == 3) {
                if (const auto id = fen::TryParseInt32(parts[part])) {
                    AddText(out, lang, what + " limit", *id);
                }
            }
        });
    };
    add("UI/Prefab/UI_LIMIT_HERO/UILimitHeroExplain.json", "ROOT/LBComment", limitPart(1));
    add("UI/Prefab/UI_LIMIT_HERO/UILimitHeroExplain.json", "ROOT/LBLimit", limitPart(2));

    const char* map = "UI/Prefab/UI_MAP_SELECT/UIMapSelectItem.json";
    add(map, "MAP_NAME_ROOT/LBMapName",
        FromRows("map", &MapRows, [](Texts& out, Lang lang, const std::string& what, const auto& row) {
            AddText(out, lang, what + " name", row.iMapTxtIdx);
        }));
    add(map, "BUFF_INFO/LBTitle", Ids({88}));
    add(map, "BUFF_INFO/LBContent",
        FromRows("map", &MapRows, [](Texts& out, Lang lang, const std::string& what, const auto& row) {
            // A text id of 0 or less means that the map has no buff, and a dash is shown in its
            // place. Looking the id up anyway would add an empty text and fail the test.
            if (row.iMapBuffTxtIdx > 0) {
                AddText(out, lang, what + " buff", row.iMapBuffTxtIdx);
            } else {
                out.push_back({what + " without a buff", " - "});
            }
        }));
    add(map, "BTN_INFO/BtnBuy/ROOT/LBPrice",
        FromRows("map", &MapRows, [](Texts& out, Lang, const std::string& what, const auto& row) {
            out.push_back({what + " price", Count(row.iPriceGem)});
        }));
    add(map, "BTN_INFO/BtnPutOn/ROOT/LBComent", Ids({84}));
    add(map, "BTN_INFO/BtnPutOnIng/ROOT/LBComent", Ids({85}));

    const char* kingBuff = "UI/Prefab/UI_MILITARY_INFO/KING_BUFF/UIKingBuffItem.json";
    add(kingBuff, "ROOT/COMMENT/LBValue",
        FromKingBuffs([](Texts& out, Lang lang, const std::string& what, const TableBuffKingData& row) {
            AddText(out, lang, what + " comment", row.iBufftxt);
        }));
    add(kingBuff, "ROOT/LEVEL_TITLE/LBValue",
        FromKingBuffs([](Texts& out, Lang, const std::string& what, const TableBuffKingData& row) {
            out.push_back({what, "LV " + std::to_string(row.iBuffLevel)});
        }));
    add(kingBuff, "ROOT/BUFF_VALUE/LBValue",
        FromKingBuffs([](Texts& out, Lang, const std::string& what, const TableBuffKingData& row) {
            // The cast drops any fraction of the buff's value, so 12.5 is laid out as "+12".
            out.push_back({what + " value", "+" + std::to_string(static_cast<std::int64_t>(row.GetBuffValue()))});
        }));
    add(kingBuff, "ROOT/LEVEL_UP_BTN/BtnLevelUp_GEM/ROOT/LBPrice",
        Join({FromKingBuffs([](Texts& out, Lang, const std::string& what, const TableBuffKingData& row) {
                  out.push_back({what + " gems", std::to_string(row.i64UpgradeNeedGem)});
              }),
              Plain({{"the top level", "MAX"}})}));
    add(kingBuff, "ROOT/LEVEL_UP_BTN/BtnLevelUp_GOLD/ROOT/LBPrice",
        Join({FromKingBuffs([](Texts& out, Lang, const std::string& what, const TableBuffKingData& row) {
                  out.push_back({what + " gold", std::to_string(row.i64UpgradeNeedGold)});
              }),
              Plain({{"the top level", "MAX"}})}));

    // Used for the title of the military window and again for the soldier catalogue. The hero's
    // name is put into text 50, so the check covers the combined length in each language.
    const Source militaryTitles =
        FromHeroes([](Texts& out, Lang lang, const std::string& what, const TableHeroData& row) {
            if (row.i32Level == 1) {
                out.push_back({what + " in text 50", fen::ReplacePlaceholder(TextIn(50, lang), fen::Placeholder::Name,
                                                                             TextIn(row.iNameTxtIdx, lang))});
            }
        });
    const std::pair<const char*, int> statTitles[] = {
        {"HP", 15},         {"BLOCK", 91},      {"ATTACK", 16},    {"ATTACK_SPEED", 17}, {"ATTACK_RANGE", 18},
        {"MOVE_SPEED", 19}, {"KNOCK_BACK", 20}, {"SOL_COUNT", 21}, {"HERO_COUNT", 68},   {"EXPLAIN", 96}};
    const char* info = "UI/Prefab/UI_MILITARY_INFO/UIHeroMlitaryInfo.json";
    const char* shopHero = "UI/Prefab/UI_SHOP/UIShopHeroItem.json";
    // The stat panel appears in two layouts with the same inner structure. In the military window
    // it lies below ROOT/HERO_INFO, while in the shop's row it starts at the layout's root, hence
    // the empty prefix.
    for (const auto& [layout, base] :
         {std::pair{info, std::string("ROOT/HERO_INFO/")}, std::pair{shopHero, std::string()}}) {
        add(layout, base + "POTRAIT/LBName", HeroNames());
        add(layout, base + "LEVEL_INFO/LBLevel_Info", HeroLevels());
        add(layout, base + "LEVEL_INFO/BtnLevelUp/ROOT/LBPrice", HeroLevelUpPrices());
        for (const auto& [stat, id] : statTitles) {
            const std::string name = stat;
            // The layout comparison is between pointers, not characters. It holds because the pair
            // copies the pointer held in shopHero; writing the path out again as a literal here
            // would not be sure to compare equal.
            if (name == "HERO_COUNT" && layout == shopHero) {
                continue;  // the shop's rows are heroes, never the king
            }
            add(layout, base + "STAT_INFO/TITLE/" + stat, Ids({id}));
            // EXPLAIN is a heading with neither a value nor a bonus beside it. Without this test
            // HeroStat would take it for a hero count.
            if (name != "EXPLAIN") {
                add(layout, base + "STAT_INFO/VALUE/" + stat, HeroStat(stat));
                add(layout, base + "BUFF_INFO/VALUE/" + stat, HeroBonus(stat));
            }
        }
    }
    add(info, "ROOT/TITLE/LBTitle", militaryTitles);
    add(info, "ROOT/BtnClose/Background/LBTitle", Ids({49}));
    add(info, "ROOT/TAP/RELIC/Background/LBTitle", Ids({51}));
    add(info, "ROOT/TAP/MILITARY/Background/LBTitle", Ids({70}));
    add(info, "ROOT/TAP/KING_BUFF/Background/LBTitle", Ids({2031}));
    add(info, "ROOT/TAP/BtnSolIllustration/Background/LBTitle", Ids({2047}));
    // The star stands for the numbered comment rows, and each of them is checked with each relic's
    // comment, since any relic can land in any row of the list's window.
    add(info, "ROOT/TAP/RELIC/ROOT/SCROLL_VIEW/COMMENT/*/LBComment",
        FromRows("relic", &RelicRows, [](Texts& out, Lang lang, const std::string& what, const auto& row) {
            AddText(out, lang, what + " comment", row.iCommentText);
        }));
    add(info, "ROOT/TAP/MILITARY/ROOT/TITLE/LBTitle", Ids({69}));
    add(info, "ROOT/TAP/MILITARY/ROOT/FIRE/BtnFire/Background/LBTitle", Ids({71}));
    add(info, "ROOT/TAP/MILITARY/ROOT/GRID/*/LBTitle", Plain({{"slot 12", "12"}}));
    add(info, "ROOT/TAP/MILITARY/ROOT/GRID/*/SOL_INFO/UIOwnSolBtn/LBTitle", SoldierNames());
    add(info, "ROOT/TAP/MILITARY/ROOT/LBFront", Ids({98}));
    add(info, "ROOT/TAP/MILITARY/ROOT/RELIC_EXPLORE/BtnRelicExplore/Background/LBTitle", Ids({73}));
    add(info, "ROOT/TAP/MILITARY/ROOT/PROMOTION_EXPLORE/BtnExplore/Background/LBTitle", Ids({78}));
    add("UI/Prefab/UI_MILITARY_INFO/UIRelicItem.json", "*/LBTitle",
        FromRows("relic", &RelicRows, [](Texts& out, Lang lang, const std::string& what, const auto& row) {
            AddText(out, lang, what + " name", row.iNameTxt);
        }));
    add("UI/Prefab/UI_MILITARY_INFO/UIRelicItem.json", "*/LBNew", LayoutText());

    const char* relicReward = "UI/Prefab/UI_RELIC_REWARD/UIRelicReward.json";
    add(relicReward, "ROOT/BtnOK/LBValue", Ids({33}));
    add(relicReward, "ROOT/REWARD_INFO/LBValue", Amount());
    add(relicReward, "LBValue", Ids({54}));
    const char* defeat = "UI/Prefab/UI_RESULT/UIResultDefeat.json";
    add(defeat, "ROOT/LBTitle", Ids({38}));
    add(defeat, "ROOT/BtnReinCarnation/LBValue", Ids({30}));
    add(defeat, "ROOT/BtnStoreGold/LBValue", Ids({39}));
    add(defeat, "ROOT/BtnOK/LBValue", Ids({33}));
    const char* victory = "UI/Prefab/UI_RESULT/UIResultVictory.json";
    add(victory, "ROOT/LBTitle", Ids({37}));
    add(victory, "ROOT/REWARD_INFO/LBValue", Amount());
    add(victory, "ROOT/BtnOK/LBValue", Ids({33}));
    // The rule adds text 3101 from outside the story's own range, so that it is laid out in this
    // window along with the rest.
    add("UI/Prefab/UI_SCENARIO/UIScenario.json", "ROOT/LBComment", IdRange(3500, 3537, {3101}));
    add("UI/Prefab/UI_SCENARIO_TUTORIAL/UIScenarioTutorial.json", "ROOT/LBComment", IdRange(3120, 3141));

    const char* setting = "UI/Prefab/UI_SETTING/UISetting.json";
    add(setting, "ROOT/TITLE/LBTitle", Ids({55}));
    add(setting, "ROOT/BtnLanguage/Background/LBTitle", Ids({58}));
    add(setting, "ROOT/BtnUpload/Background/LBTitle", Ids({2011}));
    add(setting, "ROOT/BtnDownload/Background/LBTitle", Ids({2008}));

    const char* shop = "UI/Prefab/UI_SHOP/UIShop.json";
    add(shop, "ROOT/START_POS/TAP_GOLD/LBTitle", Ids({11}));
    add(shop, "ROOT/START_POS/TAP_GEM/LBTitle", Ids({12}));
    add(shop, "ROOT/START_POS/TAP_RELIC/LBTitle", Ids({13}));
    add(shop, "ROOT/START_POS/TAP_HERO/LBTitle", Ids({14}));
    const Source shopRewards =
        FromRows("shop", &ShopRows, [](Texts& out, Lang, const std::string& what, const auto& row) {
            out.push_back({what + " reward", Count(row.i64Reward)});
        });
    const Source shopEvents =
        FromRows("shop", &ShopRows, [](Texts& out, Lang, const std::string& what, const auto& row) {
            out.push_back({what + " event reward", Count(row.i64EventReward)});
        });
    const Source shopGems = FromRows("shop", &ShopRows, [](Texts& out, Lang, const std::string& what, const auto& row) {
        out.push_back({what + " price", Count(row.iNeedGem)});
    });
    add("UI/Prefab/UI_SHOP/UIShopGemItem.json", "GEM_INFO/LBValue", shopRewards);
    add("UI/Prefab/UI_SHOP/UIShopGemItem.json", "EVENT_INFO/LBEventValue", shopEvents);
    add("UI/Prefab/UI_SHOP/UIShopGemItem.json", "BTN_INFO/BtnBuy/ROOT/LBPrice", Ids({45}));
    add("UI/Prefab/UI_SHOP/UIShopGoldItem.json", "GOLD_INFO/LBValue", shopRewards);
    add("UI/Prefab/UI_SHOP/UIShopGoldItem.json", "EVENT_INFO/LBEventValue", shopEvents);
    add("UI/Prefab/UI_SHOP/UIShopGoldItem.json", "BTN_INFO/BtnBuy/ROOT/LBPrice", shopGems);
    add(shopHero, "BTN_INFO/BtnBuy/ROOT/LBPrice",
        FromHeroes([](Texts& out, Lang, const std::string& what, const TableHeroData& row) {
            out.push_back({what + " honor", Count(row.i64EmployHonorPoint)});
        }));
    add(shopHero, "BTN_INFO/BtnPutOn/ROOT/LBComent", Ids({23}));
    add(shopHero, "BTN_INFO/BtnPutOff/ROOT/LBComent", Ids({24}));
    add(shopHero, "BTN_INFO/BtnLimit/ROOT/LBComent", Ids({2023}));
    const char* shopRelic = "UI/Prefab/UI_SHOP/UIShopRelicItem.json";
    add(shopRelic, "RELIC_INFO/LBTitle",
        FromRows("shop", &ShopRows, [](Texts& out, Lang lang, const std::string& what, const auto& row) {
            // Rows with no title text are passed over here, and those with no comment below,
            // because the source covers the whole shop table. Keeping them would look up id 0 and
            // report an empty text.
            if (row.iProductTitle_Txt > 0) {
                AddText(out, lang, what + " title", row.iProductTitle_Txt);
            }
        }));
    add(shopRelic, "RELIC_INFO/LBComment",
        FromRows("shop", &ShopRows, [](Texts& out, Lang lang, const std::string& what, const auto& row) {
            if (row.iProductComment_Txt > 0) {
                AddText(out, lang, what + " comment", row.iProductComment_Txt);
            }
        }));
    add(shopRelic, "BTN_INFO/BtnBuy_Gem/ROOT/LBPrice", shopGems);
    add(shopRelic, "BTN_INFO/BtnBuy_Dollar/ROOT/LBPrice", Ids({45}));

    const char* catalogue = "UI/Prefab/UI_SOL_ILLUSTRATION/UISolIllustration.json";
    add(catalogue, "ROOT/TITLE/LBTitle", militaryTitles);
    add(catalogue, "ROOT/BtnClose/Background/LBTitle", Ids({49}));
    const char* catalogueItem = "UI/Prefab/UI_SOL_ILLUSTRATION/UISolIllustrationItem.json";
    add(catalogueItem, "*/TITLE/LBTitle", SoldierNames());
    const std::pair<const char*, int> catalogueStats[] = {{"HP", 15},     {"BLOCK", 91},        {"KNOCKBACK", 20},
                                                          {"ATTACK", 16}, {"ATTACK_SPEED", 17}, {"ATTACK_RANGE", 18}};
    for (const auto& [stat, id] : catalogueStats) {
        add(catalogueItem, std::string("*/STAT/") + stat + "/TITLE/LBTitle", Ids({id}));
        add(catalogueItem, std::string("*/STAT/") + stat + "/VALUE/LBTitle", CatalogueValue(stat));
    }

    const char* pageReward = "UI/Prefab/UI_STAGE_WAVE/UIStagePageReward.json";
    add(pageReward, "ROOT/LBTitle", Ids({40}));
    add(pageReward, "ROOT/REWARD_INFO/LBValue", Amount());
    add(pageReward, "ROOT/BtnOK/LBValue", Ids({33}));
    const char* stages = "UI/Prefab/UI_STAGE_WAVE/UIStageWave.json";
    add(stages, "ROOT/LBTitle",
        FromRows("stage", &StageRows, [](Texts& out, Lang lang, const std::string& what, const auto& row) {
            AddText(out, lang, what + " page title", row.i32StageTitleIdx);
        }));
    // Two stars in a row stand for two nested steps, the row and the slot in it. Three digits are
    // the widest stage number, so the last stage speaks for the others.
    add(stages, "ROOT/GRID/*/*/LBStage", Plain({{"stage 150", "150"}}));
    add(stages, "ROOT/PAGE_GRID/*/LBPage", LayoutText());
    add(stages, "ROOT/REIN_CARNATION/LBTitle", Ids({36}));
    add(stages, "ROOT/REIN_CARNATION/LBReward", Amount());
    add(stages, "ROOT/CLEAR_REWARD/LBReward",
        FromRows("stage", &StageRows, [](Texts& out, Lang, const std::string& what, const auto& row) {
            out.push_back({what + " page reward", Count(row.i64RewardClearWave)});
        }));

    const char* treasure = "UI/Prefab/UI_TREASURE_STORE/UITreasureStore.json";
    add(treasure, "ROOT/LBTitle", Ids({41}));
    add(treasure, "ROOT/LEVEL/TITLE_INFO/LBTitle", Ids({42}));
    add(treasure, "ROOT/LEVEL/TITLE_INFO/LBValue",
        FromRows("treasure level", &TreasureRows, [](Texts& out, Lang, const std::string& what, const auto& row) {
            out.push_back({what, std::to_string(row.iLevel)});
            // Each level is also tried with the mark of the top level under it, so the check does
            // not need to know which row is the last. Level 10 gives "10" and then a two-line text
            // with (MAX) in the second line.
            out.push_back({what + " at the top", std::to_string(row.iLevel) + "\n(MAX)"});
        }));
    add(treasure, "ROOT/LEVEL/BTN_INFO/BtnLevelUp/ROOT/LBPrice",
        FromRows("treasure level", &TreasureRows, [](Texts& out, Lang, const std::string& what, const auto& row) {
            out.push_back({what + " price", Count(row.i64UpgradeNeedGem)});
        }));
    add(treasure, "ROOT/GIVE/LBTitle", Ids({43}));
    // Here the star is only the start of a name: the pattern takes a label directly below GIVE
    // whose name ends in LBValue. The label inside NEXT lies one step deeper and is not matched,
    // so it has a rule of its own after this one.
    add(treasure, "ROOT/GIVE/*LBValue",
        FromRows("treasure level", &TreasureRows, [](Texts& out, Lang, const std::string& what, const auto& row) {
            out.push_back({what + " gems", Count(row.i64GiveGem)});
        }));
    add(treasure, "ROOT/GIVE/NEXT/LBValue",
        FromRows("treasure level", &TreasureRows, [](Texts& out, Lang, const std::string& what, const auto& row) {
            out.push_back({what + " gems", Count(row.i64GiveGem)});
        }));
    add(treasure, "ROOT/ACCUM/TITLE_INFO/LBTitle", Ids({44}));
    add(treasure, "ROOT/ACCUM/REWARD_INFO/LBValue", Amount());
    add(treasure, "ROOT/ACCUM/BtnAcquire/ROOT/LBValue", Ids({45}));
    add(treasure, "ROOT/TIME/LBValue",
        FromRows("treasure level", &TreasureRows, [](Texts& out, Lang, const std::string& what, const auto& row) {
            const std::int64_t seconds = row.iGiveCoolTime;
            // Minutes and seconds are written without leading zeros, so a wait of 605 seconds
            // becomes "10:5" and one of 600 seconds "10:0".
            out.push_back({what + " wait", std::to_string(seconds / 60) + ":" + std::to_string(seconds % 60)});
        }));

    const char* help = "UI/Prefab/UI_TUTORIAL/UITutorial.json";
    add(help, "ROOT/TITLE/LBTitle", Ids({99}));
    add(help, "ROOT/LBTitle",
        FromRows("help page", &HelpRows, [](Texts& out, Lang lang, const std::string& what, const auto& row) {
            AddText(out, lang, what + " title", row.iTitleTxtIdx);
        }));
    add(help, "ROOT/LBComment",
        FromRows("help page", &HelpRows, [](Texts& out, Lang lang, const std::string& what, const auto& row) {
            AddText(out, lang, what + " comment", row.iCommentTxtIdx);
        }));
    // The last page of all is the widest case, with the same number on both sides. The count is
    // read when the source runs.
    add(help, "ROOT/LBPage", [](Lang, const std::string&) {
        const std::string count = std::to_string(TableTutorialManager::Instance().GetMaxCount());
        return Texts{{"the last page", count + " / " + count}};
    });
    add(help, "ROOT/*/Background/LBContent", LayoutText());
    return rules;
}

// A growing label's back, which the screen sizes to the label's height plus its padding.
struct GrowingBack {
    const char* layout;
    const char* label;
    const char* back;
    // Added to the label's grown height before the check, in layout units. It has to be the
    // padding the screen itself uses, otherwise the test measures a different box from the one the
    // player sees.
    int padding;
};
// Lists the labels whose back grows along with them. A growing label not named here is measured on
// its own height, without padding, and any sprite around it counts as a fixed frame.
constexpr GrowingBack kGrowingBacks[] = {
    {"UI/Prefab/UINotification.json", "RootTrans/LBContent", "RootTrans/BoxBG", 50},
    {"UI/Prefab/UI_SCENARIO/UIScenario.json", "ROOT/LBComment", "ROOT/SPComment", 70},
    {"UI/Prefab/UI_SCENARIO_TUTORIAL/UIScenarioTutorial.json", "ROOT/LBComment", "ROOT/SPComment", 70},
};

bool PathMatches(std::string_view pattern, std::string_view path) {
    while (true) {
        // With no slash left, find gives npos, and the minimum turns that into the end of the
        // string. The last step is then cut out like the others.
        const std::size_t pEnd = std::min(pattern.find('/'), pattern.size());
        const std::size_t sEnd = std::min(path.find('/'), path.size());
        const std::string_view p = pattern.substr(0, pEnd);
        const std::string_view s = path.substr(0, sEnd);
        const bool step = p == "*" || p == s || (p.size() > 1 && p.front() == '*' && s.ends_with(p.substr(1)));
        if (!step) {
            return false;
        }
        // At the last step of either side, both must have ended. This rejects a path that goes
        // deeper than its pattern, and also makes sure that the prefixes removed below are still
        // there.
        if (pEnd == pattern.size() || sEnd == path.size()) {
            return pEnd == pattern.size() && sEnd == path.size();
        }
        pattern.remove_prefix(pEnd + 1);
        path.remove_prefix(sEnd + 1);
    }
}

struct WidgetRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    // Allows half a unit of overhang on each side, so rounding in the layouts does not count: an
    // edge at 360.4 still lies inside one at 360, an edge at 360.6 does not.
    bool Contains(const WidgetRect& other) const {
        constexpr float kSlack = 0.5f;
        return other.min.x >= min.x - kSlack && other.min.y >= min.y - kSlack && other.max.x <= max.x + kSlack &&
               other.max.y <= max.y + kSlack;
    }
    float Area() const { return (max.x - min.x) * (max.y - min.y); }
};

// Reads a pivot in the forms a layout may use: absent, which means the centre, a pair of numbers,
// or a name. It is given as a fraction of the size counted from the bottom left, so "TopLeft"
// becomes (0, 1) and "Left" becomes (0, 0.5).
glm::vec2 PivotOf(const nlohmann::json& component) {
    const auto found = component.find("pivot");
    if (found == component.end()) {
        return {0.5f, 0.5f};
    }
    if (found->is_array() && found->size() == 2) {
        return {(*found)[0].get<float>(), (*found)[1].get<float>()};
    }
    const std::string name = found->get<std::string>();
    glm::vec2 pivot{0.5f, 0.5f};
    if (name.find("Left") != std::string::npos) {
        pivot.x = 0.0f;
    } else if (name.find("Right") != std::string::npos) {
        pivot.x = 1.0f;
    }
    if (name.starts_with("Top")) {
        pivot.y = 1.0f;
    } else if (name.starts_with("Bottom")) {
        pivot.y = 0.0f;
    }
    return pivot;
}

// Places a rectangle so that its pivot point lies at the given position. With a pivot of (0.5, 1)
// at the origin, a size of 200 by 50 runs from (-100, -50) to (100, 0). A taller label thus grows
// downwards from a top pivot, and equally both ways from a centred one.
WidgetRect RectAt(glm::vec2 at, glm::vec2 pivot, float width, float height) {
    const glm::vec2 min = at - pivot * glm::vec2(width, height);
    return {min, min + glm::vec2(width, height)};
}

// One label of a layout, with where it sits.
struct LabelSpot {
    std::string path;  // below the layout's root
    // The whole component is kept, because the test feeds it to a real label later and reads the
    // size, pivot and text from it again.
    nlohmann::json component;
    glm::vec2 position{0.0f};  // in the root's space
};

struct SpriteSpot {
    std::string path;
    WidgetRect rect;
};

struct LayoutSpots {
    std::vector<LabelSpot> labels;
    std::vector<SpriteSpot> sprites;
};

// Collects the labels and sprites of a node and its descendants. The position is passed by value,
// so what a node adds reaches its children but not its siblings: a child at (100, 50) with its own
// child at (-20, 10) puts the latter at (80, 60). Only positions are summed, not scale or
// rotation, and hidden nodes are visited like the others.
void Walk(const nlohmann::json& node, const std::string& path, glm::vec2 at, LayoutSpots& out) {
    if (const auto transform = node.find("transform"); transform != node.end()) {
        if (const auto position = transform->find("position"); position != transform->end()) {
            at += glm::vec2((*position)[0].get<float>(), (*position)[1].get<float>());
        }
    }
    if (const auto components = node.find("components"); components != node.end()) {
        for (const nlohmann::json& component : *components) {
            const std::string type = component.value("type", "");
            if (type == "Label") {
                out.labels.push_back({path, component, at});
            } else if (type == "Sprite") {
                // A sprite is needed only as a possible frame, so its rectangle is worked out at
                // once. The size falls back to 100 by 100, the same default the test uses for
                // labels.
                out.sprites.push_back({path, RectAt(at, PivotOf(component), component.value("width", 100.0f),
                                                    component.value("height", 100.0f))});
            }
        }
    }
    if (const auto children = node.find("children"); children != node.end()) {
        for (const nlohmann::json& child : *children) {
            const std::string name = child.value("name", "");
            // The root's own name never enters the path, and its children start without a slash.
            // The rules are written in that form.
            Walk(child, path.empty() ? name : path + "/" + name, at, out);
        }
    }
}

// Where a label cuts a word: a line that starts inside a word, not after a space or a line break.
bool CutsAWord(const std::string& text, const TextLayout& layout) {
    const std::vector<MarkedChar> chars = ParseMarkup(text);
    std::vector<char32_t> shown;
    std::vector<bool> afterBreak;
    bool broke = false;
    for (const MarkedChar& c : chars) {
        if (c.code == '\n') {
            // A line break gets no entry of its own, so that the positions in the list agree with
            // the glyph indices. The flag lasts until the next visible character, which covers
            // several breaks in a row.
            broke = true;
            continue;
        }
        shown.push_back(c.code);
        afterBreak.push_back(broke);
        broke = false;
    }
    float lineTop = 0.0f;
    for (const LaidGlyph& glyph : layout.glyphs) {
        // Glyphs at or above the current line's top belong to a line already dealt with. The first
        // glyph that lies lower opens a new line, so just one glyph per line is examined.
        if (glyph.origin.y <= lineTop) {
            continue;
        }
        lineTop = glyph.origin.y;
        const auto index = static_cast<std::size_t>(glyph.index);
        if (index > 0 && index < shown.size() && !afterBreak[index] && shown[index - 1] != ' ') {
            return true;
        }
    }
    return false;
}

// The width of the text's widest word at the label's size, for the failure line.
int WidestWord(const std::string& text, const GlyphMetrics& metrics) {
    std::vector<MarkedChar> word;
    float widest = 0.0f;
    const auto measure = [&] {
        if (!word.empty()) {
            widest = std::max(widest, LayOutText(word, metrics, {}).printedSize.x);
            word.clear();
        }
    };
    for (const MarkedChar& c : ParseMarkup(text)) {
        if (c.code == ' ' || c.code == '\n') {
            measure();
        } else {
            word.push_back(c);
        }
    }
    // The last word has no space after it and would otherwise go unmeasured.
    measure();
    return static_cast<int>(std::ceil(widest));
}

class TextFitTest : public UIScreenTest {};

TEST_F(TextFitTest, EveryTextFitsItsLabelInBothLanguages) {
    ASSERT_FALSE(FindDefaultFontFile().empty()) << "the game's font is not installed";
    LoadGameInEnglish();
    // The fullest save: every relic held three times, every king buff at its top level.
    for (const auto& [key, row] : TableRelicManager::Instance().Rows()) {
        // The table has a row for each star count of a relic. Taking only the rows with one star
        // adds each relic three times in all, instead of three times for each of its star rows.
        for (int copy = 0; copy < 3 && key.iStartCount == 1; ++copy) {
            LocalDBRelicManager::Instance().AddRelic(key.iItemid);
        }
    }
    for (const auto& [id, levels] : TableBuffKingManager::Instance().Rows()) {
        std::int32_t top = 0;
        for (const auto& [level, row] : levels) {
            // Looks through all levels for the highest one, so the result does not depend on the
            // order of the rows.
            top = std::max(top, level);
        }
        LocalDBKingBuffManager::Instance().UpdageKingBuffLevelUP(id, top);
    }
    Font& font = WidgetSystem::Find(*engine)->GetFont();
    ASSERT_TRUE(font.Loaded());
    const std::vector<Rule> rules = Rules();
    std::vector<bool> ruleUsed(rules.size(), false);
    // The design area of 1280 by 720 with its origin in the centre, matching the positions that
    // Walk adds up from the layout's root.
    const WidgetRect screen{{-640.0f, -360.0f}, {640.0f, 360.0f}};

    // Problems are collected and reported at the end, so that one run names each text that does
    // not fit instead of stopping at the first.
    std::vector<std::string> failures;
    int checked = 0;
    const std::filesystem::path assets = SourceAssetsDir();
    std::vector<std::filesystem::path> files;
    // Takes in each layout file below the UI folder, including those without a rule so far. A new
    // layout with a label therefore fails the test until Rules says what the label shows.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(assets / "UI")) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            files.push_back(entry.path());
        }
    }
    // A directory is listed in no fixed order. Sorting keeps the failure list the same from run to
    // run.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
        const std::string layout = std::filesystem::relative(file, assets).generic_string();
        std::ifstream in(file);
        const nlohmann::json root = nlohmann::json::parse(in);
        LayoutSpots spots;
        Walk(root, "", {0.0f, 0.0f}, spots);
        for (const LabelSpot& spot : spots.labels) {
            std::vector<std::size_t> matching;
            for (std::size_t r = 0; r < rules.size(); ++r) {
                if (layout == rules[r].layout && PathMatches(rules[r].path, spot.path)) {
                    matching.push_back(r);
                }
            }
            // No match means that nobody has said what the label shows; several matches leave open
            // which source counts. In both cases the label is not measured, and rules that clash
            // here are not marked as used, so they turn up again at the end unless they match
            // another label alone.
            if (matching.size() != 1) {
                failures.push_back(layout + " " + spot.path + ": " +
                                   (matching.empty() ? "no rule says which texts this label shows"
                                                     : "more than one rule names this label"));
                continue;
            }
            ruleUsed[matching.front()] = true;
            // A real label is made and filled from the layout's fields, so the font size and
            // overflow rule under test are the label's own and not a copy of its logic.
            Label& label = engine->CreateObject(spot.path).AddComponent<Label>();
            label.ReadFields(spot.component);
            const int width = spot.component.value("width", 100);
            const int height = spot.component.value("height", 100);
            const bool grows = label.GetOverflow() == Label::Overflow::ResizeHeight;
            const GrowingBack* back = nullptr;
            for (const GrowingBack& b : kGrowingBacks) {
                if (layout == b.layout && spot.path == b.label) {
                    back = &b;
                }
            }
            // What holds a growing label: the smallest sprite around it (its own back aside), else the screen.
            WidgetRect hold = screen;
            const WidgetRect start =
                RectAt(spot.position, PivotOf(spot.component), static_cast<float>(width), static_cast<float>(height));
            for (const SpriteSpot& sprite : spots.sprites) {
                // The label's own back is left out because it grows with the text; taken as the
                // frame at its authored size, it would make longer texts fail. Among the other
                // sprites of the layout that enclose the label as authored, the one with the
                // smallest area wins, wherever it sits in the tree.
                if ((back == nullptr || sprite.path != back->back) && sprite.rect.Contains(start) &&
                    sprite.rect.Area() < hold.Area()) {
                    hold = sprite.rect;
                }
            }
            const std::string layoutText = spot.component.value("text", "");
            for (Lang lang : {Lang::Korean, Lang::English}) {
                for (const Shown& shown : rules[matching.front()].texts(lang, layoutText)) {
                    ++checked;
                    const std::string where = layout + " " + spot.path + " [" + shown.id + ", " + LangName(lang) +
                                              "] \"" + shown.text + "\": ";
                    if (shown.text.empty()) {
                        // An empty text is accepted only when the rule says that the label keeps
                        // its layout text and the layout has none. An empty text from any other
                        // source points to a missing row or an unfilled column.
                        if (layoutText.empty() && shown.id == "the layout's own text") {
                            continue;
                        }
                        failures.push_back(where + "the text is empty");
                        continue;
                    }
                    // The label is used again for each text, and a growing one changes its height
                    // with the text. Setting the authored size first keeps the height of one text
                    // from carrying over to the next.
                    label.SetDimensions(width, height);
                    label.SetText(shown.text);
                    TextLayoutOptions options;
                    // Only the width is set as a limit, so this layout has as many lines as the
                    // text needs. It is the measure against which the label's own result is held.
                    options.maxWidth = static_cast<float>(width);
                    const TextLayout full =
                        LayOutText(ParseMarkup(shown.text), font.Metrics(label.FontSize()), options);
                    if (CutsAWord(shown.text, full)) {
                        failures.push_back(where + "a word " +
                                           std::to_string(WidestWord(shown.text, font.Metrics(label.FontSize()))) +
                                           " wide is cut at the label's width " + std::to_string(width));
                    }
                    if (!grows) {
                        // A label of fixed height drops the lines it has no room for. If the text
                        // needs three lines and the label reports two, the third would not be
                        // seen.
                        if (label.LineCount() < full.lineCount) {
                            failures.push_back(where + "needs " + std::to_string(full.lineCount) +
                                               " lines, the label holds " + std::to_string(label.LineCount()));
                        }
                        continue;
                    }
                    // For a label with a growing back it is the back that must stay inside the
                    // frame. A label grown to 120 with a padding of 70 is checked at a height of
                    // 190.
                    const float grown = static_cast<float>(label.Height()) + (back != nullptr ? back->padding : 0);
                    // The padded box is placed by the label's own pivot: with a centred one, a
                    // padding of 70 adds 35 above and 35 below, and with a top one it all goes
                    // below.
                    const WidgetRect rect =
                        RectAt(spot.position, PivotOf(spot.component), static_cast<float>(width), grown);
                    if (!hold.Contains(rect)) {
                        failures.push_back(where + "grows to " + std::to_string(static_cast<int>(grown)) +
                                           " high, past what holds it");
                    }
                }
            }
        }
    }
    for (std::size_t r = 0; r < rules.size(); ++r) {
        // Catches a misspelt path and a rule whose label has since been renamed or removed, which
        // would otherwise go unnoticed.
        if (!ruleUsed[r]) {
            failures.push_back(rules[r].layout + " " + rules[r].path + ": the rule names no label");
        }
    }
    // Guards against a run that passes because it had almost nothing to look at, for example when
    // tables come up empty and their sources yield no texts.
    EXPECT_GT(checked, 1000);
    for (const std::string& failure : failures) {
        ADD_FAILURE() << failure;
    }
}

}  // namespace
}  // namespace fen::test
