#!/usr/bin/env python3
"""Checks the fifteen game tables under assets/GameData/ against the content rules.

    python3 tools/tablegen/check_tables.py                 check, print every failure as file:line: [rule] text
    python3 tools/tablegen/check_tables.py --rules         list the rules
    python3 tools/tablegen/check_tables.py --list-assets   list every resource path and sprite the rows name
    python3 tools/tablegen/check_tables.py --require-assets   also demand a template file for every path
    python3 tools/tablegen/check_tables.py --root DIR      check the tables of another checkout

It reads the files the way the game's reader does (sections, comment lines, tab-separated cells) but with no
code of the game, so it is the reference for the content test of the C++ build. Exit status 0 when every rule
holds, 1 otherwise.
"""

import argparse
import math
import os
import re
import sys

sys.dont_write_bytecode = True  # keep the tool folder free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from fen_enums import (  # noqa: E402
    BUFF_SORT, DEFENDER_SORT, ENEMY_SORT, HERO_SORTS, HERO_TYPE, RELIC_GRADE, SHOP_TYPE, SOLDIER_SORTS,
    SOUND_EFFECT_SORT)

REPO = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

RULES = {
    "F1": "each table file exists and is valid UTF-8",
    "F2": "each table has exactly one section, \"[Table]\"",
    "F3": "a \"//\" comment line in the section names every column",
    "F4": "every data row has the table's full column count",
    "F5": "no data row starts with \"[\" or \"<\" or a space, and no subsection lines",
    "F6": "integer, real and flag cells are plain numbers (no group separators, no exponent); flags are 0 or 1",
    "F7": "enumeration cells name members exactly",
    "F8": "keys are unique",
    "X1": "the buff and enumeration member lists agree with src/gamedata/Define/Enums.h when it exists",
    "T1": "every text row has Korean and English text; no tabs, carriage returns or unbalanced colour tags",
    "T2": "every text id the screens, tutorial and story use exists in both languages",
    "T3": "texts that the screens fill in carry their placeholders in both languages",
    "T4": "every text id named by a row exists",
    "S1": "system constants: five rows in order, https addresses, KING_BASE_HERO_COUNT a positive integer",
    "H1": "hero kinds run 1..14 without gaps, each with levels 1..10",
    "H2": "kind 1 is the king (KING), kinds 2..14 are heroes (HERO), one per hero sort 11..23; every sort a hero sort",
    "H3": "each hero row lists 1..5 existing soldier kinds, the same on every level",
    "H4": "strLimitHeroComment is sprite+textId+textId with existing texts",
    "H5": "kind 2 costs at most 400 honor and unlocks at stage 0; some heroes unlock later (stage 1..150)",
    "H6": "level prices start at 0 and rise; stats are positive; search range covers attack range",
    "H7": "hero buff lists read under the lenient rule and name Table_Buff ids",
    "SO1": "the soldier table holds exactly the 45 catalogue kinds",
    "SO2": "every soldier sort 1..10 has a kind; every soldier's sort is a soldier sort",
    "SO3": "upgrades name existing kinds, cost more, and every chain ends in 0 without a cycle",
    "SO4": "the king's first soldier kind can be upgraded, and hiring plus upgrading costs at most 1000 gold",
    "SO5": "soldier stats are positive; search range covers attack range",
    "E1": "every enemy sort 1..5 has a kind; shooters (ARCHER, CATAPULTA) name an arrow template",
    "E2": "enemy stats are positive",
    "M1": "enemy militaries name an existing commander and 0 or existing kinds in their twelve spots",
    "ST1": "stages 1..150 without gaps in both stage tables; at least one ship per stage",
    "ST2": "pages: stage s is on page (s-1)/15+1, ten pages of 15",
    "ST3": "no military twice in a stage; every military exists",
    "ST4": "ship speed above 0 and at most 0.2 at 1.5 times speed; intervals not negative; ship templates under Map/Ship/",
    "ST5": "rewards: 1 <= star-1 gold <= star-2 <= star-3; star-3 gold rises; gems per star and page rewards positive and rising; one title per page",
    "D1": "difficulty: every page is stronger than the one before",
    "D2": "difficulty: a stage is 0.8 to 1.6 times as strong as the stage before (story stages and the stage after excepted)",
    "D3": "difficulty: story stages 30, 60, 90, 120, 150 are the strongest of their page and at least 1.8 times the stage before",
    "D4": "difficulty: the stage after a story stage is at least 0.9 times the stage before the story stage",
    "SH1": "shop types exist; the unread columns 9..12 hold 0; titles, comments and sprites exist",
    "SH2": "shop row 1 sells 1000 gold for 1..1500 gems",
    "SH3": "gem packs and the myth-relic pack are offers (column 8 above 0); a relic row sells relics for gems",
    "R1": "at least 12 relics, each with rows for 1, 2 and 3 copies",
    "R2": "relic buff lists follow the strict rule (id|value pairs joined by &, no repeated id) and name Table_Buff ids",
    "R3": "star-1 weights are whole numbers adding up to exactly 100",
    "R4": "at least one star-1 relic is MYTH; star-1 UI orders are unique; a relic keeps one UI order",
    "R5": "the third star-1 relic in UI order is the sword the tutorial points at",
    "B1": "each Table_Buff id equals its BUFF_SORT value",
    "B2": "every buff id used anywhere (9, 10, 26, 71 and 200..210 included) has a Table_Buff row",
    "K1": "king buffs have levels 1..N without gaps and a unique UI order",
    "K2": "king-buff lists read under the lenient rule, are not empty and use no slot kind (9, 10, 26)",
    "K3": "king-buff prices are positive and rise with the level",
    "SL1": "KING_BASE_HERO_COUNT plus the largest KING_HERO_PLUS sum is at most 8",
    "SL2": "the king's soldier count plus the largest KING_SOLDIER_PLUS sum is at most 12",
    "SL3": "a hero's soldier count plus the largest HERO_SOLDIER_PLUS sum is at most 12",
    "MA1": "maps: map 1 free, at least two more for gems, unique UI order, names and templates set",
    "TR1": "treasure storage levels 1..N without gaps, cool times and gems above 0, rising level prices",
    "HE1": "help pages 1..N without gaps, with texts, sprites and icon sizes",
    "EC1": "honor earned by each hero's unlock stage pays for that hero and every earlier one",
    "A1": "with --require-assets, every template path named by a row has a template file under assets/",
}

# Text ids the screens, the tutorial and the story read, with the placeholders they fill in.
REQUIRED_TEXTS = {
    1: "quit box content", 2: "OK label", 3: "Cancel label", 4: "title screen start button", 5: "quit box title",
    6: "hero not hired (content)", 7: "hero not hired (title)", 8: "not enough gems", 9: "hire hero (title)",
    10: "hire hero (content)", 11: "shop tab gold", 12: "shop tab gems", 13: "shop tab relics",
    14: "shop tab heroes", 15: "stat HP", 16: "stat attack", 17: "stat attack speed", 18: "stat attack range",
    19: "stat move speed", 20: "stat knock-back", 21: "stat soldier count", 22: "hero explanation: buffs title",
    23: "deploy hero button", 24: "withdraw hero button", 25: "buy gold (title)", 26: "buy gold (content)",
    27: "gem pack (title)", 28: "gem pack (content)", 29: "battle button", 30: "reincarnation title",
    31: "normal reincarnation line 1", 32: "normal reincarnation line 2", 33: "confirm caption",
    34: "stage start (content)", 35: "stage start (title)", 36: "stage list: reincarnation reward",
    37: "victory title", 38: "defeat title", 39: "defeat: gold shop button", 40: "page reward title",
    41: "treasure storage title", 42: "treasure level", 43: "treasure gems per drop", 44: "treasure stored gems",
    45: "treasure collect button", 46: "treasure upgrade (title)", 47: "treasure upgrade (content)",
    48: "treasure collected (content)", 49: "close button / review cancel", 50: "hero information title",
    51: "relic tab", 52: "buy relic (content)", 53: "buy relic (title)", 54: "relic pay-back label",
    55: "settings title", 56: "quit (title)", 57: "quit (content)", 58: "language", 59: "Korean button",
    60: "English button", 61: "language already in use", 62: "change language (content)",
    63: "first hire (title)", 64: "first hire (content)", 65: "hire soldier (title)", 66: "hire soldier (content)",
    67: "not enough gold", 68: "stat heroes led", 69: "formation title", 70: "military tab", 71: "dismiss button",
    72: "dismiss soldier (content)", 73: "relic exploration button", 74: "relic exploration (content)",
    75: "withdraw while on relic exploration", 76: "promotion exploration (content)",
    77: "withdraw while on promotion exploration", 78: "promotion exploration button",
    79: "hero explanation: military title", 84: "map use button", 85: "map in use button", 88: "map bonus title",
    89: "buy map (content)", 90: "buy map (title)", 91: "stat block", 96: "stat special", 97: "not enough honor",
    98: "formation front label", 99: "help title",
    2002: "review prompt", 2003: "stage not ready", 2004: "retreat button", 2007: "retreat (content)",
    2008: "cloud restore button", 2009: "cloud restore (content)", 2010: "cloud restore warning",
    2011: "cloud backup button", 2012: "cloud backup done", 2013: "cloud backup failed",
    2014: "cloud backup warning", 2015: "cloud backup (title)", 2016: "cloud restore (title)",
    2017: "cloud restore failed", 2018: "not signed in", 2019: "high-class reincarnation line 1",
    2020: "high-class reincarnation line 2", 2023: "locked hero button", 2026: "advert offer line 1",
    2027: "advert offer line 2", 2028: "no video available", 2029: "advert: this reward",
    2030: "advert: largest reward", 2031: "king-buff tab", 2047: "soldier catalogue button",
    2050: "advert removal title", 2051: "advert removal subtitle", 2052: "advert removal gems",
    3003: "lobby help button", 3004: "lobby reincarnation button", 3005: "lobby settings button",
    3006: "lobby map button", 3007: "lobby shop button", 3008: "lobby treasure button", 3009: "lobby ranking button",
    3101: "last page of the opening story",
}
REQUIRED_TEXTS.update({i: "tutorial page" for i in range(3120, 3142)})
REQUIRED_TEXTS.update({i: "story page" for i in range(3500, 3538)})
PLACEHOLDERS = {
    26: ["@count@"], 28: ["@count@"], 35: ["@count@"], 47: ["@count@"], 48: ["@count@"], 89: ["@count@"],
    64: ["@count@", "@name@"], 66: ["@count@", "@name@"], 50: ["@name@"], 52: ["@comment@"],
}

CATALOGUE_KINDS = (list(range(3, 12)) + list(range(101, 105)) + list(range(201, 210)) + list(range(301, 306)) +
                   list(range(401, 410)) + list(range(501, 510)))
STAGE_COUNT = 150
PAGE_SIZE = 15
STORY_STAGES = [30, 60, 90, 120, 150]
MILITARY_SOLDIER_MAX = 12
MILITARY_HERO_MAX = 8
START_HONOR = 400
SYSTEM_CONSTANT_NAMES = ["UPDATE_APP_ANDROID", "UPDATE_APP_IOS", "REVIEW_APP_ANDROID", "REVIEW_APP_IOS",
                         "KING_BASE_HERO_COUNT"]
SLOT_KINDS = {9: "KING_HERO_PLUS", 10: "KING_SOLDIER_PLUS", 26: "HERO_SOLDIER_PLUS"}

# Column layouts: (name, type) where type is int, real, flag, str, or an enumeration dict.
I, R, FL, S = "int", "real", "flag", "str"
LAYOUT = {
    "Table_Text": [("i32Index", I), ("strKorText", S), ("strEngText", S)],
    "Table_SystemConstant": [("strName", S), ("strValue", S)],
    "Table_Soldier": [
        ("i64Kind", I), ("strName", S), ("iNameTxtIdx", I), ("i64HP", I), ("fBlockRate", R), ("i64Attack", I),
        ("fAttackSpeed", R), ("fSearchRange", R), ("bSearchBackStep", FL), ("bSearchMove", FL),
        ("bAttackReturnTile", FL), ("fAttackRange", R), ("bAttackMove", FL), ("fAttackKnockBack", R),
        ("fMoveSpeed", R), ("fMoveAniSpeed", R), ("iGold", I), ("i64EmployGold", I), ("i64UpgradeKind", I),
        ("strPrefabPath", S), ("sortType", DEFENDER_SORT), ("strSolPortrait", S),
        ("eSOUND_ATTACK", SOUND_EFFECT_SORT), ("eSOUND_ATTACKED", SOUND_EFFECT_SORT),
        ("eSOUND_ATTACK_BLOCKED", SOUND_EFFECT_SORT), ("eSOUND_WALK", SOUND_EFFECT_SORT)],
    "Table_Hero": [
        ("i64Kind", I), ("strName", S), ("iNameTxtIdx", I), ("iMilitaryTxtIdx", I), ("eHeroType", HERO_TYPE),
        ("iMilitarySolTypeList", S), ("i32Level", I), ("i64HP", I), ("fBlockRate", R), ("i64Attack", I),
        ("fAttackSpeed", R), ("fSearchRange", R), ("bSearchBackStep", FL), ("bSearchMove", FL),
        ("bAttackReturnTile", FL), ("fAttackRange", R), ("bAttackMove", FL), ("fAttackKnockBack", R),
        ("fMoveSpeed", R), ("fMoveAniSpeed", R), ("iSoldierCount", I), ("iUpgradeNeedGem", I),
        ("i64EmployHonorPoint", I), ("buffDic", S), ("iBuffTxtIdx", I), ("i32LimitHeroStage", I),
        ("strLimitHeroComment", S), ("strPrefabPath", S), ("sortType", DEFENDER_SORT), ("strUIPortrait", S),
        ("eSOUND_WALK", SOUND_EFFECT_SORT)],
    "Table_SoldierEnemy": [
        ("i64Kind", I), ("strName", S), ("i64HP", I), ("fBlockRate", R), ("i64Attack", I), ("fAttackSpeed", R),
        ("fSearchRange", R), ("bSearchBackStep", FL), ("bSearchMove", FL), ("fAttackRange", R), ("bAttackMove", FL),
        ("fAttackKnockBack", R), ("fMoveSpeed", R), ("fMoveAniSpeed", R), ("iGold", I), ("strPrefabPath", S),
        ("strArrowPrefabPath", S), ("sortType", ENEMY_SORT), ("eSOUND_ATTACK", SOUND_EFFECT_SORT),
        ("eSOUND_ATTACK_BLOCKED", SOUND_EFFECT_SORT)],
    "Table_EnemyMilitary": [("i64MilitaryID", I), ("strComment", S), ("i64CommanderID", I)] +
                           [("i64ArrSolID_%d" % i, I) for i in range(MILITARY_SOLDIER_MAX)],
    "Table_StageSpawn": [("i64StageID", I), ("strComment", S), ("fSpawnInterval", R),
                         ("i64SpawnEnemyMilitaryID", I), ("fShipSpeed", R), ("strShipPrefabPath", S)],
    "Table_Shop": [
        ("iShopIdx", I), ("strComment", S), ("eShopType", SHOP_TYPE), ("strUISpriteName", S), ("i64Reward", I),
        ("i64EventReward", I), ("iNeedGem", I), ("iParameter", I), ("fNeedInAppPurchase", R), ("iUnused_9", I),
        ("iUnused_10", I), ("iUnused_11", I), ("iUnused_12", I), ("iProductTitle_Txt", I),
        ("iProductComment_Txt", I)],
    "Table_StageReward": [
        ("iStageID", I), ("iUIPage", I), ("i64RewardGold_Star_1", I), ("i64RewardGold_Star_2", I),
        ("i64RewardGold_Star_3", I), ("i64RewardGemAccum", I), ("i64RewardClearWave", I), ("i32StageTitleIdx", I),
        ("iUnused_8", I), ("iUnused_9", I)],
    "Table_TreasureStorage": [("iLevel", I), ("i64GiveGem", I), ("i64UpgradeNeedGem", I), ("iGiveCoolTime", I)],
    "Table_Relic": [
        ("iItemid", I), ("iStartCount", I), ("buffDic", S), ("strComment", S), ("iCommentText", I), ("iNameTxt", I),
        ("eGrade", RELIC_GRADE), ("fRatio", R), ("strUIPortrait", S), ("iUIOrder", I)],
    "Table_Buff": [("iBuffID", I), ("eBUFF_SORT", BUFF_SORT), ("strComment", S)],
    "Table_Map": [
        ("iMapIdx", I), ("iMapTxtIdx", I), ("strMapSpriteName", S), ("buffDic", S), ("iMapBuffTxtIdx", I),
        ("strBuffComment", S), ("iUIOrder", I), ("strPrefabPath", S), ("iPriceGem", I)],
    "Table_Tutorial": [
        ("iIdx", I), ("strKingSpriteName", S), ("strTitleIconName", S), ("iIconSizeX", I), ("iIconSizeY", I),
        ("iTitleTxtIdx", I), ("iCommentTxtIdx", I)],
    "Table_Buff_King": [
        ("iKingBuffID", I), ("strComment", S), ("iBufftxt", I), ("iBuffLevel", I), ("buffDic", S),
        ("i64UpgradeNeedGem", I), ("i64UpgradeNeedGold", I), ("i32UIOrder", I)],
}
LOAD_ORDER = ["Table_Text", "Table_SystemConstant", "Table_Soldier", "Table_Hero", "Table_SoldierEnemy",
              "Table_EnemyMilitary", "Table_StageSpawn", "Table_Shop", "Table_StageReward", "Table_TreasureStorage",
              "Table_Relic", "Table_Buff", "Table_Map", "Table_Tutorial", "Table_Buff_King"]

INT_RE = re.compile(r"^-?[0-9]+$")
REAL_RE = re.compile(r"^-?[0-9]+(\.[0-9]+)?$")
COLOUR_TAG_RE = re.compile(r"\[[0-9A-Fa-f]{6}\]")


class Report:
    def __init__(self):
        self.failures = []
        self.checked = set()

    def fail(self, rule, where, text):
        self.failures.append("%s: [%s] %s" % (where, rule, text))

    def rule(self, rule):
        self.checked.add(rule)


class Row:
    def __init__(self, table, line, cells):
        self.table = table
        self.line = line
        self.cells = cells
        self.values = {}

    @property
    def where(self):
        return "%s:%d" % (self.table.relpath, self.line)

    def __getitem__(self, name):
        return self.values[name]


class Table:
    def __init__(self, name, path):
        self.name = name
        self.path = path
        self.relpath = os.path.relpath(path, REPO)
        self.rows = []

    @property
    def where(self):
        return "%s:1" % self.relpath


def line_kind(line):
    """The reader's line kinds: blank, comment, section, subsection or data."""
    if line == "":
        return "blank"
    stripped = line.lstrip(" \ufeff")
    if stripped == "":
        return "data"
    first = stripped[0]
    if first == "\0":
        return "blank"
    if stripped.startswith("//") or first in "#;":
        return "comment"
    if first == "<":
        return "subsection"
    if first == "[":
        return "section"
    if first == "\t" and all(c == "" for c in stripped.split("\t")):
        return "blank"
    return "data"


def convert(report, row, name, kind, text):
    if kind == I:
        if not INT_RE.match(text):
            report.fail("F6", row.where, "%s: %r is not an integer" % (name, text))
            return 0
        return int(text)
    if kind == R:
        if not REAL_RE.match(text):
            report.fail("F6", row.where, "%s: %r is not a plain real number" % (name, text))
            return 0.0
        return float(text)
    if kind == FL:
        if text not in ("0", "1"):
            report.fail("F6", row.where, "%s: flag %r is neither 0 nor 1" % (name, text))
        return text == "1"
    if kind == S:
        return text
    if text not in kind:
        report.fail("F7", row.where, "%s: %r names no member" % (name, text))
    return text


def load_table(report, name):
    layout = LAYOUT[name]
    path = os.path.join(REPO, "assets", "GameData", name.lower() + ".txt")
    table = Table(name, path)
    report.rule("F1")
    if not os.path.isfile(path):
        report.fail("F1", table.relpath, "file missing")
        return table
    data = open(path, "rb").read()
    try:
        text = data.decode("utf-8-sig")
    except UnicodeDecodeError as error:
        report.fail("F1", table.where, "not UTF-8: %s" % error)
        return table
    lines = text.replace("\r\n", "\n").replace("\r", "\n").split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    sections = []
    in_section = False
    named = False
    for number, line in enumerate(lines, 1):
        kind = line_kind(line)
        where = "%s:%d" % (table.relpath, number)
        if kind == "section":
            sections.append((number, line.lstrip(" \ufeff").split("\t")[0]))
            in_section = len(sections) == 1 and sections[0][1] == "[Table]"
            continue
        if kind == "subsection":
            report.fail("F5", where, "subsection line")
            continue
        if not in_section:
            if kind == "data":
                report.fail("F2", where, "data row outside the [Table] section")
            continue
        if kind == "comment":
            names = line.lstrip("/ ").split("\t")
            if [n.strip() for n in names] == [c for c, _ in layout]:
                named = True
            continue
        if kind != "data":
            continue
        if line[0] in " \ufeff":
            report.fail("F5", where, "data row starts with a space")
        cells = line.split("\t")
        row = Row(table, number, cells)
        if len(cells) != len(layout):
            report.fail("F4", where, "%d cells, the table has %d columns" % (len(cells), len(layout)))
            continue
        if cells[0][:1] in ("[", "<"):
            report.fail("F5", where, "column 0 starts with %r" % cells[0][:1])
        for (column, kind_), cell in zip(layout, cells):
            row.values[column] = convert(report, row, column, kind_, cell)
        table.rows.append(row)
    for rule in ("F2", "F3", "F4", "F5", "F6", "F7"):
        report.rule(rule)
    if len(sections) != 1 or sections[0][1] != "[Table]":
        report.fail("F2", table.where, "sections %s, expected exactly one [Table]" % [s for _, s in sections])
    if not named:
        report.fail("F3", table.where, "no comment line naming the %d columns" % len(layout))
    return table


def keyed(report, table, *columns):
    report.rule("F8")
    out = {}
    for row in table.rows:
        key = tuple(row[c] for c in columns) if len(columns) > 1 else row[columns[0]]
        if key in out:
            report.fail("F8", row.where, "key %r repeats line %d" % (key, out[key].line))
            continue
        out[key] = row
    return out


def lenient_buffs(text):
    """Buff pairs as the lenient rule reads them; raises ValueError for a malformed number."""
    pairs = []
    seen = set()
    for piece in text.strip('"').split("&"):
        parts = piece.split("|")
        if len(parts) < 2:
            continue
        buff_id, value = int(parts[0]), float(parts[1])
        if buff_id not in seen:
            seen.add(buff_id)
            pairs.append((buff_id, value))
    return pairs


def strict_buffs(text):
    """Buff pairs as the strict rule reads them; raises ValueError where the game's load would fail."""
    if text == "":
        raise ValueError("empty list")
    pairs = []
    seen = set()
    for piece in text.split("&"):
        parts = piece.split("|")
        if len(parts) < 2:
            raise ValueError("piece %r has no bar" % piece)
        buff_id, value = int(parts[0]), float(parts[1])
        if buff_id in seen:
            raise ValueError("buff %d repeats" % buff_id)
        seen.add(buff_id)
        pairs.append((buff_id, value))
    return pairs


def enum_header_members():
    """The enumerations of the C++ side, or None when the header is not there."""
    path = os.path.join(REPO, "src", "gamedata", "Define", "Enums.h")
    if not os.path.isfile(path):
        return None
    text = open(path, encoding="utf-8").read()
    out = {}
    for match in re.finditer(r"#define FEN_ENUM_([A-Za-z_]+)\(X\)((?:\s*\\\s*X\([^)]*\))+)", text):
        out[match.group(1)] = {m.group(1): int(m.group(2))
                               for m in re.finditer(r"X\(\s*([A-Za-z_0-9]+)\s*,\s*(-?\d+)\s*\)", match.group(2))}
    return out


# ---------------------------------------------------------------------------------------------------------


def check(report, require_assets=False):
    tables = {name: load_table(report, name) for name in LOAD_ORDER}

    # Enumerations against the C++ header.
    report.rule("X1")
    header = enum_header_members()
    if header is not None:
        for name, members in (("BUFF_SORT", BUFF_SORT), ("SOUND_EFFECT_SORT", SOUND_EFFECT_SORT),
                              ("DEFENDER_SORT", DEFENDER_SORT), ("ENEMY_SORT", ENEMY_SORT),
                              ("HERO_TYPE", HERO_TYPE), ("SHOP_TYPE", SHOP_TYPE), ("RELIC_GRADE", RELIC_GRADE)):
            if header.get(name) != members:
                report.fail("X1", "tools/tablegen/fen_enums.py:1", "%s differs from Enums.h" % name)

    texts = keyed(report, tables["Table_Text"], "i32Index")
    report.rule("T1")
    for row in tables["Table_Text"].rows:
        for column in ("strKorText", "strEngText"):
            value = row[column]
            if value.strip() == "" or value == "(null)":
                report.fail("T1", row.where, "text %d has no %s" % (row["i32Index"], column))
            if len(COLOUR_TAG_RE.findall(value)) != value.count("[-]"):
                report.fail("T1", row.where, "text %d: %s colour tags and [-] do not pair" % (row["i32Index"], column))
    report.rule("T2")
    report.rule("T3")
    for text_id in sorted(REQUIRED_TEXTS):
        if text_id not in texts:
            report.fail("T2", tables["Table_Text"].where, "text %d (%s) is missing" % (text_id, REQUIRED_TEXTS[text_id]))
            continue
        for mark in PLACEHOLDERS.get(text_id, []):
            for column in ("strKorText", "strEngText"):
                if mark not in texts[text_id][column]:
                    report.fail("T3", texts[text_id].where, "text %d %s lacks %s" % (text_id, column, mark))

    report.rule("T4")

    def need_text(row, text_id, what, allow_none=False):
        if allow_none and text_id <= 0:
            return
        if text_id not in texts:
            report.fail("T4", row.where, "%s names text %d, which the text table lacks" % (what, text_id))

    assets = {"template": set(), "sprite": set()}

    def template(path, kind):
        assets["template"].add((kind, path))

    def sprite(row, name, what):
        if name.strip() == "" or name == "(null)":
            report.fail("H6" if row.table.name == "Table_Hero" else "SH1", row.where, "%s is empty" % what)
        assets["sprite"].add(name)

    # System constants.
    report.rule("S1")
    constants = tables["Table_SystemConstant"].rows
    if [r["strName"] for r in constants] != SYSTEM_CONSTANT_NAMES:
        report.fail("S1", tables["Table_SystemConstant"].where,
                    "rows %s, expected %s" % ([r["strName"] for r in constants], SYSTEM_CONSTANT_NAMES))
    for position, row in enumerate(constants):
        if position < 4 and not row["strValue"].startswith("https://"):
            report.fail("S1", row.where, "%s is not an https address" % row["strName"])
        if position == 4 and not (INT_RE.match(row["strValue"]) and int(row["strValue"]) > 0):
            report.fail("S1", row.where, "KING_BASE_HERO_COUNT %r is not a positive integer" % row["strValue"])
    king_base_heroes = int(constants[4]["strValue"]) if len(constants) > 4 and INT_RE.match(constants[4]["strValue"]) else 0

    # Buffs.
    buffs = keyed(report, tables["Table_Buff"], "iBuffID")
    report.rule("B1")
    for row in tables["Table_Buff"].rows:
        if BUFF_SORT.get(row["eBUFF_SORT"]) != row["iBuffID"]:
            report.fail("B1", row.where, "buff %d is %s (%s)" % (row["iBuffID"], row["eBUFF_SORT"],
                                                                  BUFF_SORT.get(row["eBUFF_SORT"])))
    report.rule("B2")
    for needed in [9, 10, 26, 71] + list(range(200, 211)):
        if needed not in buffs:
            report.fail("B2", tables["Table_Buff"].where, "buff %d has no row" % needed)

    def need_buffs(row, pairs, rule):
        for buff_id, _ in pairs:
            if buff_id not in buffs:
                report.fail("B2", row.where, "buff %d is not in Table_Buff" % buff_id)

    # Soldiers.
    soldiers = keyed(report, tables["Table_Soldier"], "i64Kind")
    report.rule("SO1")
    if sorted(soldiers) != sorted(CATALOGUE_KINDS):
        missing = sorted(set(CATALOGUE_KINDS) - set(soldiers))
        extra = sorted(set(soldiers) - set(CATALOGUE_KINDS))
        report.fail("SO1", tables["Table_Soldier"].where, "missing kinds %s, extra kinds %s" % (missing, extra))
    report.rule("SO2")
    sorts_seen = set()
    for row in tables["Table_Soldier"].rows:
        if row["sortType"] not in SOLDIER_SORTS:
            report.fail("SO2", row.where, "soldier %d has sort %s" % (row["i64Kind"], row["sortType"]))
        sorts_seen.add(row["sortType"])
        need_text(row, row["iNameTxtIdx"], "soldier name")
        template("Character/Soldier/" + row["strPrefabPath"], "soldier")
        sprite(row, row["strSolPortrait"], "portrait")
    for sort in SOLDIER_SORTS:
        if sort not in sorts_seen:
            report.fail("SO2", tables["Table_Soldier"].where, "no soldier of sort %s" % sort)
    report.rule("SO3")
    for kind, row in soldiers.items():
        up = row["i64UpgradeKind"]
        if up != 0:
            if up not in soldiers:
                report.fail("SO3", row.where, "upgrade %d of soldier %d does not exist" % (up, kind))
            elif soldiers[up]["i64EmployGold"] <= row["i64EmployGold"]:
                report.fail("SO3", row.where, "upgrade %d costs no more than %d" % (up, kind))
        seen = [kind]
        while up != 0 and up in soldiers:
            if up in seen:
                report.fail("SO3", row.where, "upgrade chain %s loops" % (seen + [up]))
                break
            seen.append(up)
            up = soldiers[up]["i64UpgradeKind"]
    report.rule("SO5")
    for row in tables["Table_Soldier"].rows:
        check_stats(report, row, "SO5", employ=True)

    # Heroes.
    heroes = keyed(report, tables["Table_Hero"], "i64Kind", "i32Level")
    kinds = []
    for row in tables["Table_Hero"].rows:
        if row["i64Kind"] not in kinds:
            kinds.append(row["i64Kind"])
    report.rule("H1")
    if kinds != list(range(1, len(kinds) + 1)) or len(kinds) != 14:
        report.fail("H1", tables["Table_Hero"].where, "hero kinds in file order %s, expected 1..14" % kinds)
    for kind in kinds:
        levels = [r["i32Level"] for r in tables["Table_Hero"].rows if r["i64Kind"] == kind]
        if levels != list(range(1, 11)):
            report.fail("H1", tables["Table_Hero"].where, "hero %d has levels %s, expected 1..10" % (kind, levels))
    report.rule("H2")
    hero_sorts = {}
    for row in tables["Table_Hero"].rows:
        expected = "KING" if row["i64Kind"] == 1 else "HERO"
        if row["eHeroType"] != expected:
            report.fail("H2", row.where, "hero %d is %s, expected %s" % (row["i64Kind"], row["eHeroType"], expected))
        if row["sortType"] not in HERO_SORTS:
            report.fail("H2", row.where, "hero %d has sort %s" % (row["i64Kind"], row["sortType"]))
        if row["i64Kind"] != 1:
            hero_sorts.setdefault(row["sortType"], set()).add(row["i64Kind"])
    for sort in HERO_SORTS:
        if len(hero_sorts.get(sort, ())) != 1:
            report.fail("H2", tables["Table_Hero"].where,
                        "sort %s is used by heroes %s, expected exactly one" % (sort, sorted(hero_sorts.get(sort, ()))))
    report.rule("H3")
    report.rule("H4")
    report.rule("H6")
    report.rule("H7")
    first_lists = {}
    for row in tables["Table_Hero"].rows:
        kind = row["i64Kind"]
        text = row["iMilitarySolTypeList"]
        try:
            sol_list = [int(p) for p in text.split("|")]
            if any(not INT_RE.match(p) for p in text.split("|")):
                raise ValueError(text)
        except ValueError:
            report.fail("H3", row.where, "soldier list %r is not a bar list of integers" % text)
            sol_list = []
        if not 1 <= len(sol_list) <= 5:
            report.fail("H3", row.where, "soldier list %r holds %d kinds" % (text, len(sol_list)))
        for sol in sol_list:
            if sol not in soldiers:
                report.fail("H3", row.where, "soldier kind %d is not in Table_Soldier" % sol)
        first_lists.setdefault(kind, sol_list)
        if sol_list != first_lists[kind]:
            report.fail("H3", row.where, "hero %d lists other soldiers than at level 1" % kind)
        parts = row["strLimitHeroComment"].split("+")
        if len(parts) != 3 or parts[0] == "" or not all(INT_RE.match(p) for p in parts[1:]):
            report.fail("H4", row.where, "limit comment %r is not sprite+id+id" % row["strLimitHeroComment"])
        else:
            sprite(row, parts[0], "limit sprite")
            need_text(row, int(parts[1]), "limit explanation")
            need_text(row, int(parts[2]), "limit condition")
        need_text(row, row["iNameTxtIdx"], "hero name")
        need_text(row, row["iMilitaryTxtIdx"], "hero military text")
        need_text(row, row["iBuffTxtIdx"], "hero buff text")
        template("Character/Hero/" + row["strPrefabPath"], "hero")
        sprite(row, row["strUIPortrait"], "portrait")
        check_stats(report, row, "H6")
        try:
            need_buffs(row, lenient_buffs(row["buffDic"]), "H7")
        except ValueError as error:
            report.fail("H7", row.where, "buff list %r: %s" % (row["buffDic"], error))
    for kind in kinds:
        rows = [r for r in tables["Table_Hero"].rows if r["i64Kind"] == kind]
        gems = [r["iUpgradeNeedGem"] for r in rows]
        if gems[0] != 0 or any(b <= a for a, b in zip(gems[1:], gems[2:])) or any(g <= 0 for g in gems[1:]):
            report.fail("H6", rows[0].where, "hero %d level prices %s do not start at 0 and rise" % (kind, gems))
        if any(r["i64HP"] <= p["i64HP"] or r["i64Attack"] < p["i64Attack"] for p, r in zip(rows, rows[1:])):
            report.fail("H6", rows[0].where, "hero %d does not grow with its level" % kind)
    report.rule("H5")
    if (2, 1) in heroes:
        for level in range(1, 11):
            row = heroes.get((2, level))
            if row and (row["i64EmployHonorPoint"] > 400 or row["i32LimitHeroStage"] != 0):
                report.fail("H5", row.where, "hero 2 costs %d honor, unlocks at %d" %
                            (row["i64EmployHonorPoint"], row["i32LimitHeroStage"]))
    limits = [r["i32LimitHeroStage"] for r in tables["Table_Hero"].rows]
    if not any(limit > 0 for limit in limits):
        report.fail("H5", tables["Table_Hero"].where, "no hero unlocks later by stage")
    for row in tables["Table_Hero"].rows:
        if not 0 <= row["i32LimitHeroStage"] <= STAGE_COUNT:
            report.fail("H5", row.where, "unlock stage %d is outside 0..150" % row["i32LimitHeroStage"])
        if row["i64Kind"] != 1 and row["i64EmployHonorPoint"] <= 0:
            report.fail("H5", row.where, "hero %d is free" % row["i64Kind"])

    report.rule("SO4")
    king = heroes.get((1, 1))
    if king is not None and first_lists.get(1):
        first = first_lists[1][0]
        if first in soldiers:
            up = soldiers[first]["i64UpgradeKind"]
            if up == 0 or up not in soldiers:
                report.fail("SO4", king.where, "the king's first soldier kind %d has no upgrade" % first)
            else:
                cost = soldiers[first]["i64EmployGold"] + soldiers[up]["i64EmployGold"]
                if cost > 1000:
                    report.fail("SO4", king.where, "hiring %d and upgrading it to %d costs %d gold" % (first, up, cost))

    # Enemies and their militaries.
    enemies = keyed(report, tables["Table_SoldierEnemy"], "i64Kind")
    report.rule("E1")
    report.rule("E2")
    enemy_sorts = set()
    for row in tables["Table_SoldierEnemy"].rows:
        enemy_sorts.add(row["sortType"])
        template("Character_Enemy/Soldier/" + row["strPrefabPath"], "enemy")
        if row["sortType"] in ("ARCHER", "CATAPULTA"):
            if row["strArrowPrefabPath"].strip() == "":
                report.fail("E1", row.where, "shooter %d has no arrow template" % row["i64Kind"])
        if row["strArrowPrefabPath"]:
            template("Character_Enemy/Arrow/" + row["strArrowPrefabPath"], "enemy projectile")
        check_stats(report, row, "E2")
    for sort, value in ENEMY_SORT.items():
        if value > 0 and sort not in enemy_sorts:
            report.fail("E1", tables["Table_SoldierEnemy"].where, "no enemy of sort %s" % sort)
    militaries = keyed(report, tables["Table_EnemyMilitary"], "i64MilitaryID")
    report.rule("M1")
    military_units = {}
    for mid, row in militaries.items():
        units = [row["i64CommanderID"]] + [row["i64ArrSolID_%d" % i] for i in range(MILITARY_SOLDIER_MAX)
                                           if row["i64ArrSolID_%d" % i] > 0]
        if row["i64CommanderID"] not in enemies:
            report.fail("M1", row.where, "commander %d of military %d does not exist" % (row["i64CommanderID"], mid))
        for i in range(MILITARY_SOLDIER_MAX):
            kind = row["i64ArrSolID_%d" % i]
            if kind < 0 or (kind > 0 and kind not in enemies):
                report.fail("M1", row.where, "spot %d of military %d names kind %d" % (i, mid, kind))
        military_units[mid] = [u for u in units if u in enemies]

    # Stages.
    spawn_by_stage = {}
    for row in tables["Table_StageSpawn"].rows:
        spawn_by_stage.setdefault(row["i64StageID"], []).append(row)
    rewards = keyed(report, tables["Table_StageReward"], "iStageID")
    report.rule("ST1")
    if sorted(spawn_by_stage) != list(range(1, STAGE_COUNT + 1)):
        report.fail("ST1", tables["Table_StageSpawn"].where, "spawn stages are not exactly 1..150")
    if sorted(rewards) != list(range(1, STAGE_COUNT + 1)):
        report.fail("ST1", tables["Table_StageReward"].where, "reward stages are not exactly 1..150")
    report.rule("ST2")
    for stage, row in rewards.items():
        if row["iUIPage"] != (stage - 1) // PAGE_SIZE + 1:
            report.fail("ST2", row.where, "stage %d is on page %d" % (stage, row["iUIPage"]))
    report.rule("ST3")
    report.rule("ST4")
    for stage, rows in spawn_by_stage.items():
        seen = {}
        for row in rows:
            mid = row["i64SpawnEnemyMilitaryID"]
            if mid in seen:
                report.fail("ST3", row.where, "military %d already sails in stage %d (line %d)" % (mid, stage, seen[mid]))
            seen[mid] = row.line
            if mid not in militaries:
                report.fail("ST3", row.where, "military %d does not exist" % mid)
            if not (row["fShipSpeed"] > 0 and row["fShipSpeed"] * 1.5 <= 0.2):
                report.fail("ST4", row.where, "ship speed %s" % row["fShipSpeed"])
            if row["fSpawnInterval"] < 0:
                report.fail("ST4", row.where, "negative interval")
            if not row["strShipPrefabPath"].startswith("Map/Ship/"):
                report.fail("ST4", row.where, "ship template %r is not under Map/Ship/" % row["strShipPrefabPath"])
            template(row["strShipPrefabPath"], "ship")
    report.rule("ST5")
    previous = None
    page_rows = {}
    for stage in sorted(rewards):
        row = rewards[stage]
        g1, g2, g3 = row["i64RewardGold_Star_1"], row["i64RewardGold_Star_2"], row["i64RewardGold_Star_3"]
        if not 1 <= g1 <= g2 <= g3:
            report.fail("ST5", row.where, "gold %d/%d/%d does not rise with the stars" % (g1, g2, g3))
        if previous is not None and previous["iStageID"] not in STORY_STAGES and \
                g3 < previous["i64RewardGold_Star_3"]:
            report.fail("ST5", row.where, "three-star gold falls from %d" % previous["i64RewardGold_Star_3"])
        if row["i64RewardGemAccum"] < 1 or (previous and row["i64RewardGemAccum"] < previous["i64RewardGemAccum"]):
            report.fail("ST5", row.where, "gems per star %d" % row["i64RewardGemAccum"])
        if row["iUnused_8"] != 0 or row["iUnused_9"] != 0:
            report.fail("ST5", row.where, "the unread columns 8 and 9 are not 0")
        need_text(row, row["i32StageTitleIdx"], "page title")
        page_rows.setdefault(row["iUIPage"], []).append(row)
        previous = row
    last_page_gems = 0
    for page in sorted(page_rows):
        rows = page_rows[page]
        if len({r["i64RewardClearWave"] for r in rows}) != 1 or len({r["i32StageTitleIdx"] for r in rows}) != 1:
            report.fail("ST5", rows[0].where, "page %d rows disagree on the page reward or title" % page)
        if rows[0]["i64RewardClearWave"] <= last_page_gems:
            report.fail("ST5", rows[0].where, "page %d reward %d does not rise" % (page, rows[0]["i64RewardClearWave"]))
        last_page_gems = rows[0]["i64RewardClearWave"]

    # Difficulty.
    strength = {}
    for stage, rows in spawn_by_stage.items():
        units = [u for r in rows for u in military_units.get(r["i64SpawnEnemyMilitaryID"], [])]
        hp = sum(enemies[u]["i64HP"] for u in units)
        dps = sum(enemies[u]["i64Attack"] * enemies[u]["fAttackSpeed"] for u in units)
        strength[stage] = float(hp) * dps
    for rule in ("D1", "D2", "D3", "D4"):
        report.rule(rule)
    if sorted(strength) == list(range(1, STAGE_COUNT + 1)):
        spawn_where = {s: rows[0].where for s, rows in spawn_by_stage.items()}
        means = [sum(strength[s] for s in range(p * PAGE_SIZE + 1, (p + 1) * PAGE_SIZE + 1)) / PAGE_SIZE
                 for p in range(STAGE_COUNT // PAGE_SIZE)]
        for page in range(1, len(means)):
            if means[page] <= means[page - 1]:
                report.fail("D1", spawn_where[page * PAGE_SIZE + 1], "page %d is not stronger than page %d" %
                            (page + 1, page))
        for stage in range(2, STAGE_COUNT + 1):
            ratio = strength[stage] / max(strength[stage - 1], 1.0)
            if stage in STORY_STAGES:
                page_start = (stage - 1) // PAGE_SIZE * PAGE_SIZE + 1
                others = [strength[s] for s in range(page_start, stage)]
                if ratio < 1.8 or strength[stage] <= max(others):
                    report.fail("D3", spawn_where[stage], "story stage %d is only %.2f times stage %d" %
                                (stage, ratio, stage - 1))
            elif stage - 1 in STORY_STAGES:
                if strength[stage] < 0.9 * strength[stage - 2]:
                    report.fail("D4", spawn_where[stage], "stage %d drops below stage %d" % (stage, stage - 2))
            elif not 0.8 <= ratio <= 1.6:
                report.fail("D2", spawn_where[stage], "stage %d is %.2f times stage %d" % (stage, ratio, stage - 1))

    # Shop.
    shop = keyed(report, tables["Table_Shop"], "iShopIdx")
    report.rule("SH1")
    for row in tables["Table_Shop"].rows:
        if any(row["iUnused_%d" % i] != 0 for i in range(9, 13)):
            report.fail("SH1", row.where, "columns 9..12 are not 0")
        need_text(row, row["iProductTitle_Txt"], "shop title")
        need_text(row, row["iProductComment_Txt"], "shop comment")
        sprite(row, row["strUISpriteName"], "shop sprite")
        if row["fNeedInAppPurchase"] < 0 or row["iNeedGem"] < 0:
            report.fail("SH1", row.where, "negative price")
    report.rule("SH2")
    gold_row = shop.get(1)
    if gold_row is None or gold_row["eShopType"] != "GOLD":
        report.fail("SH2", tables["Table_Shop"].where, "shop row 1 is not a gold row")
    else:
        final = gold_row["i64EventReward"] if gold_row["i64EventReward"] != 0 else gold_row["i64Reward"]
        if final != 1000 or not 1 <= gold_row["iNeedGem"] <= 1500 or gold_row["fNeedInAppPurchase"] > 0:
            report.fail("SH2", gold_row.where, "shop row 1 grants %d gold for %d gems" % (final, gold_row["iNeedGem"]))
    report.rule("SH3")
    by_type = {}
    for row in tables["Table_Shop"].rows:
        by_type.setdefault(row["eShopType"], []).append(row)
    for row in by_type.get("GOLD", []):
        if row["iNeedGem"] <= 0 or row["i64Reward"] <= 0:
            report.fail("SH3", row.where, "gold row without a gem price or amount")
    for row in by_type.get("GEM", []):
        if row["fNeedInAppPurchase"] <= 0 or row["i64Reward"] <= 0:
            report.fail("SH3", row.where, "gem pack is not an offer or grants nothing")
    for row in by_type.get("RELIC_MYTH", []):
        if row["fNeedInAppPurchase"] <= 0 or row["iParameter"] < 1 or row["iNeedGem"] != 0:
            report.fail("SH3", row.where, "myth-relic pack is not an offer of at least one relic")
    for row in by_type.get("RELIC", []):
        if row["iNeedGem"] <= 0 or row["iParameter"] < 1:
            report.fail("SH3", row.where, "relic row without a gem price or relics")
    for needed in ("GEM", "RELIC", "RELIC_MYTH"):
        if not by_type.get(needed):
            report.fail("SH3", tables["Table_Shop"].where, "no %s row" % needed)

    # Relics.
    relics = keyed(report, tables["Table_Relic"], "iItemid", "iStartCount")
    relic_ids = []
    for row in tables["Table_Relic"].rows:
        if row["iItemid"] not in relic_ids:
            relic_ids.append(row["iItemid"])
    report.rule("R1")
    report.rule("R2")
    if len(relic_ids) < 12:
        report.fail("R1", tables["Table_Relic"].where, "%d relics, at least 12 wanted" % len(relic_ids))
    relic_pairs = {}
    for rid in relic_ids:
        stars = sorted(r["iStartCount"] for r in tables["Table_Relic"].rows if r["iItemid"] == rid)
        if stars != [1, 2, 3]:
            report.fail("R1", tables["Table_Relic"].where, "relic %d has rows %s, expected 1, 2, 3" % (rid, stars))
    for row in tables["Table_Relic"].rows:
        try:
            pairs = strict_buffs(row["buffDic"])
            need_buffs(row, pairs, "R2")
            relic_pairs[(row["iItemid"], row["iStartCount"])] = pairs
        except ValueError as error:
            report.fail("R2", row.where, "buff list %r: %s" % (row["buffDic"], error))
        need_text(row, row["iNameTxt"], "relic name")
        need_text(row, row["iCommentText"], "relic comment")
        sprite(row, row["strUIPortrait"], "relic sprite")
    report.rule("R3")
    star1 = [r for r in tables["Table_Relic"].rows if r["iStartCount"] == 1]
    weights = [r["fRatio"] for r in star1]
    if any(w != math.floor(w) or w < 0 for w in weights) or sum(int(w) for w in weights) != 100:
        report.fail("R3", tables["Table_Relic"].where, "star-1 weights %s add up to %s" % (weights, sum(weights)))
    report.rule("R4")
    if not any(r["eGrade"] == "MYTH" for r in star1):
        report.fail("R4", tables["Table_Relic"].where, "no star-1 MYTH relic")
    orders = [r["iUIOrder"] for r in star1]
    if len(set(orders)) != len(orders):
        report.fail("R4", tables["Table_Relic"].where, "star-1 UI orders repeat: %s" % sorted(orders))
    for row in tables["Table_Relic"].rows:
        first = relics.get((row["iItemid"], 1))
        if first is not None and (first["iUIOrder"] != row["iUIOrder"] or first["eGrade"] != row["eGrade"] or
                                  first["iNameTxt"] != row["iNameTxt"]):
            report.fail("R4", row.where, "relic %d changes its order, grade or name with the copies" % row["iItemid"])
    report.rule("R5")
    by_order = sorted(star1, key=lambda r: (r["iUIOrder"], r["iItemid"]))
    if len(by_order) < 3 or "sword" not in by_order[2]["strComment"].lower():
        report.fail("R5", tables["Table_Relic"].where, "the third relic in UI order is not a sword")

    # King buffs.
    king_buffs = keyed(report, tables["Table_Buff_King"], "iKingBuffID", "iBuffLevel")
    report.rule("K1")
    report.rule("K2")
    report.rule("K3")
    king_ids = []
    for row in tables["Table_Buff_King"].rows:
        if row["iKingBuffID"] not in king_ids:
            king_ids.append(row["iKingBuffID"])
        try:
            pairs = lenient_buffs(row["buffDic"])
        except ValueError as error:
            report.fail("K2", row.where, "buff list %r: %s" % (row["buffDic"], error))
            pairs = []
        if not pairs:
            report.fail("K2", row.where, "king buff without buffs")
        for buff_id, _ in pairs:
            if buff_id in SLOT_KINDS:
                report.fail("K2", row.where, "king buff uses slot kind %s, which king buffs do not add" %
                            SLOT_KINDS[buff_id])
        need_buffs(row, pairs, "K2")
        need_text(row, row["iBufftxt"], "king buff text")
    ui_orders = {}
    for kid in king_ids:
        rows = [r for r in tables["Table_Buff_King"].rows if r["iKingBuffID"] == kid]
        if sorted(r["iBuffLevel"] for r in rows) != list(range(1, len(rows) + 1)):
            report.fail("K1", rows[0].where, "king buff %d levels are not 1..N" % kid)
        if len({r["i32UIOrder"] for r in rows}) != 1:
            report.fail("K1", rows[0].where, "king buff %d changes its UI order" % kid)
        ui_orders.setdefault(rows[0]["i32UIOrder"], []).append(kid)
        rows.sort(key=lambda r: r["iBuffLevel"])
        for column in ("i64UpgradeNeedGem", "i64UpgradeNeedGold"):
            values = [r[column] for r in rows]
            if any(v <= 0 for v in values) or any(b <= a for a, b in zip(values, values[1:])):
                report.fail("K3", rows[0].where, "king buff %d %s %s" % (kid, column, values))
    for order, ids in ui_orders.items():
        if len(ids) > 1:
            report.fail("K1", tables["Table_Buff_King"].where, "king buffs %s share UI order %d" % (ids, order))

    # Maps.
    maps = keyed(report, tables["Table_Map"], "iMapIdx")
    report.rule("MA1")
    map_pairs = {}
    if 1 not in maps or maps[1]["iPriceGem"] != 0:
        report.fail("MA1", tables["Table_Map"].where, "map 1 is missing or not free")
    if sum(1 for idx, r in maps.items() if idx != 1 and r["iPriceGem"] > 0) < 2:
        report.fail("MA1", tables["Table_Map"].where, "fewer than two maps for gems")
    if len({r["iUIOrder"] for r in tables["Table_Map"].rows}) != len(tables["Table_Map"].rows):
        report.fail("MA1", tables["Table_Map"].where, "map UI orders repeat")
    for row in tables["Table_Map"].rows:
        need_text(row, row["iMapTxtIdx"], "map name")
        need_text(row, row["iMapBuffTxtIdx"], "map buff text", allow_none=True)
        if row["strPrefabPath"].strip() == "":
            report.fail("MA1", row.where, "map without a template")
        template("Map/" + row["strPrefabPath"], "map (and its navigation scene)")
        sprite(row, row["strMapSpriteName"], "map sprite")
        try:
            map_pairs[row["iMapIdx"]] = lenient_buffs(row["buffDic"])
            need_buffs(row, map_pairs[row["iMapIdx"]], "MA1")
        except ValueError as error:
            report.fail("MA1", row.where, "buff list %r: %s" % (row["buffDic"], error))

    # Slot counts: relics at their best row, the best map, every hero at its best level; each source truncated.
    for rule in ("SL1", "SL2", "SL3"):
        report.rule(rule)

    def slot_sum(buff_id):
        relic_total = 0.0
        for rid in relic_ids:
            relic_total += max([sum(v for b, v in relic_pairs.get((rid, s), []) if b == buff_id) for s in (1, 2, 3)])
        map_best = max([sum(v for b, v in pairs if b == buff_id) for pairs in map_pairs.values()] or [0.0])
        hero_total = 0.0
        for kind in kinds:
            best = 0.0
            for row in tables["Table_Hero"].rows:
                if row["i64Kind"] == kind:
                    try:
                        best = max(best, sum(v for b, v in lenient_buffs(row["buffDic"]) if b == buff_id))
                    except ValueError:
                        pass
            hero_total += best
        return int(relic_total) + int(map_best) + int(hero_total)

    hero_table = tables["Table_Hero"]
    if king_base_heroes + slot_sum(9) > MILITARY_HERO_MAX:
        report.fail("SL1", hero_table.where, "the king may lead %d + %d heroes" % (king_base_heroes, slot_sum(9)))
    king_soldiers = max([r["iSoldierCount"] for r in hero_table.rows if r["i64Kind"] == 1] or [0])
    if king_soldiers + slot_sum(10) > MILITARY_SOLDIER_MAX:
        report.fail("SL2", hero_table.where, "the king may lead %d + %d soldiers" % (king_soldiers, slot_sum(10)))
    hero_soldiers = max([r["iSoldierCount"] for r in hero_table.rows if r["i64Kind"] != 1] or [0])
    if hero_soldiers + slot_sum(26) > MILITARY_SOLDIER_MAX:
        report.fail("SL3", hero_table.where, "a hero may lead %d + %d soldiers" % (hero_soldiers, slot_sum(26)))

    # Treasure storage and help pages.
    treasure = keyed(report, tables["Table_TreasureStorage"], "iLevel")
    report.rule("TR1")
    if sorted(treasure) != list(range(1, len(treasure) + 1)) or not treasure:
        report.fail("TR1", tables["Table_TreasureStorage"].where, "levels are not 1..N")
    last = 0
    for level in sorted(treasure):
        row = treasure[level]
        if row["iGiveCoolTime"] <= 0 or row["i64GiveGem"] <= 0:
            report.fail("TR1", row.where, "level %d gives nothing or has no cool time" % level)
        if level > 1 and row["i64UpgradeNeedGem"] <= last:
            report.fail("TR1", row.where, "level %d price does not rise" % level)
        last = row["i64UpgradeNeedGem"]
    pages = keyed(report, tables["Table_Tutorial"], "iIdx")
    report.rule("HE1")
    if sorted(pages) != list(range(1, len(pages) + 1)) or not pages:
        report.fail("HE1", tables["Table_Tutorial"].where, "help pages are not 1..N")
    for row in tables["Table_Tutorial"].rows:
        need_text(row, row["iTitleTxtIdx"], "help title")
        need_text(row, row["iCommentTxtIdx"], "help text")
        if row["iIconSizeX"] <= 0 or row["iIconSizeY"] <= 0:
            report.fail("HE1", row.where, "icon size")
        for name in (row["strKingSpriteName"], row["strTitleIconName"]):
            if name.strip() == "":
                report.fail("HE1", row.where, "empty sprite name")
            assets["sprite"].add(name)

    # Honor: by each hero's unlock stage the honor earned so far pays for it and for every hero before it.
    report.rule("EC1")
    earned = {0: START_HONOR}
    for stage in range(1, STAGE_COUNT + 1):
        gold = rewards[stage]["i64RewardGold_Star_3"] if stage in rewards else 0
        earned[stage] = earned[stage - 1] + 2 * gold
    spent = 0
    for kind in sorted(kinds, key=lambda k: (heroes[(k, 1)]["i32LimitHeroStage"], k) if (k, 1) in heroes else (0, k)):
        row = heroes.get((kind, 1))
        if row is None or kind == 1:
            continue
        spent += row["i64EmployHonorPoint"]
        if spent > earned.get(row["i32LimitHeroStage"], 0):
            report.fail("EC1", row.where, "by stage %d %d honor is earned, hiring up to hero %d costs %d" %
                        (row["i32LimitHeroStage"], earned.get(row["i32LimitHeroStage"], 0), kind, spent))

    report.rule("A1")
    if require_assets:
        present = set()
        for root, _, files in os.walk(os.path.join(REPO, "assets")):
            for name in files:
                rel = os.path.relpath(os.path.join(root, name), os.path.join(REPO, "assets"))
                present.add(os.path.splitext(rel.replace(os.sep, "/"))[0].lower())
        for kind, path in sorted(assets["template"]):
            if path.lower() not in present:
                report.fail("A1", "assets/%s.json" % path, "%s template missing" % kind)
    return assets


def check_stats(report, row, rule, employ=False):
    name = "i64Kind"
    if row["i64HP"] <= 0 or row["i64Attack"] < 0:
        report.fail(rule, row.where, "%d: HP %d, attack %d" % (row[name], row["i64HP"], row["i64Attack"]))
    if not 0 <= row["fBlockRate"] <= 100:
        report.fail(rule, row.where, "%d: block rate %s" % (row[name], row["fBlockRate"]))
    if row["fAttackSpeed"] <= 0 or row["fMoveSpeed"] <= 0 or row["fMoveAniSpeed"] <= 0:
        report.fail(rule, row.where, "%d: speeds must be above 0" % row[name])
    if row["fAttackRange"] <= 0 or row["fSearchRange"] < row["fAttackRange"]:
        report.fail(rule, row.where, "%d: search range %s below attack range %s" %
                    (row[name], row["fSearchRange"], row["fAttackRange"]))
    if row["fAttackKnockBack"] < 0:
        report.fail(rule, row.where, "%d: negative knock-back" % row[name])
    if employ and row["i64EmployGold"] <= 0:
        report.fail(rule, row.where, "%d: hiring is free" % row[name])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--rules", action="store_true", help="list the rules and exit")
    parser.add_argument("--list-assets", action="store_true", help="list the paths and sprites the rows name")
    parser.add_argument("--require-assets", action="store_true", help="demand a template file for every path")
    parser.add_argument("--root", help="repository root to check (default: this checkout)")
    args = parser.parse_args()
    if args.root:
        global REPO
        REPO = os.path.abspath(args.root)
    if args.rules:
        for rule, text in RULES.items():
            print("%-4s %s" % (rule, text))
        return 0
    report = Report()
    assets = check(report, require_assets=args.require_assets)
    if args.list_assets:
        for kind, path in sorted(assets["template"], key=lambda kp: (kp[0], kp[1])):
            print("template  %-32s %s" % (kind, path))
        for name in sorted(assets["sprite"]):
            print("sprite    %s" % name)
    for line in report.failures:
        print(line)
    unknown = report.checked - set(RULES)
    if unknown:
        print("internal: rules without a description: %s" % sorted(unknown))
        return 1
    if report.failures:
        print("%d failure(s)" % len(report.failures), file=sys.stderr)
        return 1
    print("tables OK: %d rules hold" % len(report.checked), file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
