#!/usr/bin/env python3
"""Writes the fifteen game tables under assets/GameData/ from the numbers below.

Run it from anywhere: `python3 tools/tablegen/gen_tables.py` (`--out DIR` writes elsewhere, `--strength`
prints the enemy strength of every stage). The output is deterministic (no clock, no
random generator, fixed row order), so running it again rewrites the same bytes. Edit this file and the text
modules beside it, never the generated tables; then run check_tables.py.
"""

import math
import os
import sys

sys.dont_write_bytecode = True  # keep the tool folder free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from fen_enums import BUFF_SORT  # noqa: E402
from texts_ui import STORY_TEXTS, TUTORIAL_TEXTS, UI_TEXTS  # noqa: E402

REPO = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT_DIR = os.path.join(REPO, "assets", "GameData")

BUFF_ID = {name: value for name, value in BUFF_SORT.items() if value > 0}

# ---------------------------------------------------------------------------------------------------------
# Small helpers


def fnum(value):
    """A number as the tables write it: plain digits, a point, no exponent and no group separators."""
    if isinstance(value, bool):
        raise TypeError("flags are written with flag()")
    if isinstance(value, int):
        return str(value)
    text = "%.4f" % value
    text = text.rstrip("0").rstrip(".")
    return "0" if text in ("", "-0") else text


def flag(value):
    return "1" if value else "0"


def round_to(value, step):
    return int(step * round(float(value) / step))


def price(value):
    """Prices rounded to a readable step that grows with the amount."""
    if value < 1000:
        return max(10, round_to(value, 10))
    if value < 10000:
        return round_to(value, 50)
    return round_to(value, 500)


def buff_cell(pairs):
    return "&".join("%d|%s" % (buff_id, fnum(value)) for buff_id, value in pairs)


TEXTS = {}


def add_text(text_id, ko, en):
    if text_id in TEXTS:
        raise ValueError("text id %d written twice" % text_id)
    TEXTS[text_id] = (ko, en)
    return text_id


# ---------------------------------------------------------------------------------------------------------
# Buff descriptions, made from the buff's effect kind so that every list in every table reads the same way.

BUFF_TARGET = {
    "SOLDIER": ("모든 아군", "All units"),
    "INFANTRY": ("보병", "Infantry"),
    "HERO": ("영웅", "Heroes"),
    "KING": ("국왕", "The king"),
    "SPEAR": ("창병", "Spearmen"),
    "ARCHER": ("궁병과 석궁병", "Archers and crossbowmen"),
    "CAVALRY": ("기병", "Cavalry"),
    "DEFENDER": ("방패병", "Shield infantry"),
    "BUILDING": ("건물", "Buildings"),
}
BUFF_STAT = {
    "ATTACK": ("공격력", "attack"),
    "HP": ("체력", "HP"),
    "BLOCKRATE": ("방어율", "block rate"),
    "ATTACKSPEED": ("공격 속도", "attack speed"),
    "ATTACKRANGE": ("사거리", "range"),
    "KNOCKBACK": ("밀쳐내기", "knock-back"),
    "MOVESPEED": ("이동 속도", "move speed"),
}
SQUAD_BUFF = {
    200: (("소속 군대 병사", "Own military's soldiers"), "HP", True),
    201: (("소속 군대 병사", "Own military's soldiers"), "ATTACK", True),
    202: (("소속 군대 병사", "Own military's soldiers"), "ATTACK", True),
    203: (("소속 군대 병사", "Own military's soldiers"), "HP", True),
    204: (("소속 군대 병사", "Own military's soldiers"), "KNOCKBACK", False),
    205: (("소속 군대 병사", "Own military's soldiers"), "ATTACKSPEED", False),
    206: (("소속 군대 석궁병", "Own military's crossbowmen"), "ATTACK", True),
    207: (("소속 군대 병사", "Own military's soldiers"), "ATTACK", True),
    208: (("소속 군대 병사", "Own military's soldiers"), "BLOCKRATE", False),
    209: (("영웅 자신", "The hero's own"), "ATTACK", True),
    210: (("영웅 자신", "The hero's own"), "ATTACK", True),
}


def describe_buff(buff_id, value):
    """One line (Korean, English) for one buff of a list."""
    v = fnum(value)
    if buff_id == BUFF_ID["KING_HERO_PLUS"]:
        return ("국왕이 이끄는 영웅 +%s" % v, "Heroes the king leads +%s" % v)
    if buff_id == BUFF_ID["KING_SOLDIER_PLUS"]:
        return ("국왕 군대의 병사 칸 +%s" % v, "King's military: soldier slots +%s" % v)
    if buff_id == BUFF_ID["HERO_SOLDIER_PLUS"]:
        return ("모든 영웅 군대의 병사 칸 +%s" % v, "Every hero's military: soldier slots +%s" % v)
    if buff_id in SQUAD_BUFF:
        (ko_t, en_t), stat, percent = SQUAD_BUFF[buff_id]
        unit = "%" if percent else ""
        return ("%s %s +%s%s" % (ko_t, BUFF_STAT[stat][0], v, unit),
                "%s: %s +%s%s" % (en_t, BUFF_STAT[stat][1], v, unit))
    name = [n for n, i in BUFF_ID.items() if i == buff_id][0]
    parts = name.split("_")
    target, stat, kind = parts[0], parts[1], parts[-1]
    unit = "%" if kind == "PERCENT" else ""
    ko_t, en_t = BUFF_TARGET[target]
    ko_s, en_s = BUFF_STAT[stat]
    return ("%s %s +%s%s" % (ko_t, ko_s, v, unit), "%s: %s +%s%s" % (en_t, en_s, v, unit))


def describe_buffs(pairs):
    lines = [describe_buff(i, v) for i, v in pairs]
    return ("\n".join(l[0] for l in lines), "\n".join(l[1] for l in lines))


# ---------------------------------------------------------------------------------------------------------
# Soldiers: five upgrade lines of nine steps. A line may change class as it climbs.

# Stats of a class at step 1. hp/atk grow by SOLDIER_GROWTH per step.
SOLDIER_CLASS = {
    "INFANTRY": dict(hp=60, block=10, atk=6, aspd=1.0, search=7.0, rng=1.6, knock=40, move=3.5, ani=1.0,
                     back=0, smove=1, ret=1, amove=1,
                     snd=("ATTACK_INFANTRY", "ATTACKED_INFANTRY", "BLOCK_INFANTRY", "WALK_INFANTRY")),
    "SHIELD_INFANTRY": dict(hp=80, block=25, atk=5, aspd=0.9, search=7.0, rng=1.6, knock=30, move=3.2, ani=1.0,
                            back=0, smove=1, ret=1, amove=1,
                            snd=("ATTACK_INFANTRY", "ATTACKED_INFANTRY", "BLOCK_INFANTRY", "WALK_INFANTRY")),
    "TWOHANDED": dict(hp=70, block=5, atk=10, aspd=0.8, search=7.0, rng=2.0, knock=120, move=3.4, ani=1.0,
                      back=0, smove=1, ret=1, amove=1,
                      snd=("ATTACK_INFANTRY", "ATTACKED_INFANTRY", "BLOCK_INFANTRY", "WALK_INFANTRY")),
    "SPEAR": dict(hp=55, block=8, atk=7, aspd=0.95, search=7.5, rng=2.4, knock=60, move=3.5, ani=1.0,
                  back=0, smove=1, ret=1, amove=1,
                  snd=("ATTACK_SPEAR", "ATTACKED_SPEAR", "BLOCK_SEPAR", "WALK_INFANTRY")),
    "POLEARM": dict(hp=65, block=10, atk=9, aspd=0.85, search=7.5, rng=2.8, knock=90, move=3.3, ani=1.0,
                    back=0, smove=1, ret=1, amove=1,
                    snd=("ATTACK_SPEAR", "ATTACKED_SPEAR", "BLOCK_SEPAR", "WALK_INFANTRY")),
    "ARCHER": dict(hp=40, block=3, atk=6, aspd=1.0, search=11.0, rng=9.0, knock=0, move=3.6, ani=1.0,
                   back=0, smove=1, ret=1, amove=0,
                   snd=("ATTACK_ARROW", "ATTACKED_ARROW", "BLOCK_ARROW", "WALK_INFANTRY")),
    "CROSSBOW": dict(hp=45, block=5, atk=9, aspd=0.7, search=11.0, rng=10.0, knock=20, move=3.3, ani=1.0,
                     back=0, smove=1, ret=1, amove=0,
                     snd=("ATTACK_ARROW", "ATTACKED_ARROW", "BLOCK_ARROW", "WALK_INFANTRY")),
    "CAVALRY": dict(hp=90, block=8, atk=9, aspd=1.0, search=9.0, rng=2.0, knock=150, move=5.5, ani=1.2,
                    back=0, smove=1, ret=0, amove=1,
                    snd=("ATTACK_INFANTRY", "ATTACKED_CAVALRY", "BLOCK_INFANTRY", "WALK_CAVALRY")),
    "CAVALRY_SPEAR": dict(hp=100, block=8, atk=12, aspd=0.9, search=9.0, rng=2.6, knock=200, move=5.2, ani=1.2,
                          back=0, smove=1, ret=0, amove=1,
                          snd=("ATTACK_SPEAR", "ATTACKED_CAVALRY", "BLOCK_SEPAR", "WALK_CAVALRY")),
    "STAFF": dict(hp=110, block=30, atk=0, aspd=1.0, search=7.0, rng=1.8, knock=60, move=3.4, ani=1.0,
                  back=0, smove=1, ret=1, amove=1,
                  snd=("ATTACK_INFANTRY", "ATTACKED_INFANTRY", "BLOCK_INFANTRY", "WALK_INFANTRY")),
}
SOLDIER_GROWTH = 1.38
SOLDIER_PRICE_GROWTH = 1.75

# (kind, class, designer name, Korean name, English name) per step; lines start at the base kinds.
SOLDIER_LINES = [
    (100, [
        (3, "INFANTRY", "Militia", "민병", "Militia"),
        (4, "INFANTRY", "Footman", "보병", "Footman"),
        (5, "INFANTRY", "Swordsman", "검병", "Swordsman"),
        (6, "SHIELD_INFANTRY", "Shieldbearer", "방패병", "Shieldbearer"),
        (7, "SHIELD_INFANTRY", "Guardsman", "근위 방패병", "Guardsman"),
        (8, "SHIELD_INFANTRY", "BulwarkGuard", "성벽 수호병", "Bulwark Guard"),
        (9, "TWOHANDED", "Greatswordsman", "대검병", "Greatsword"),
        (10, "TWOHANDED", "Blademaster", "검술 대가", "Blademaster"),
        (11, "TWOHANDED", "RoyalChampion", "왕실 용사", "Royal Champion"),
    ]),
    (110, [
        (101, "SPEAR", "SpearLevy", "징집 창병", "Spear Levy"),
        (102, "SPEAR", "Spearman", "창병", "Spearman"),
        (103, "SPEAR", "Pikeman", "장창병", "Pikeman"),
        (104, "SPEAR", "PhalanxGuard", "밀집 창병", "Phalanx Guard"),
        (301, "POLEARM", "Halberdier", "도끼창병", "Halberdier"),
        (302, "POLEARM", "GlaiveGuard", "언월도병", "Glaive Guard"),
        (303, "POLEARM", "PoleaxeVeteran", "노련한 장병기병", "Poleaxe Veteran"),
        (304, "POLEARM", "PikeWarden", "장창 수호자", "Pike Warden"),
        (305, "POLEARM", "IronHalberd", "강철 도끼창병", "Iron Halberd"),
    ]),
    (120, [
        (201, "ARCHER", "Hunter", "사냥꾼", "Hunter"),
        (202, "ARCHER", "Bowman", "궁병", "Bowman"),
        (203, "ARCHER", "Longbowman", "장궁병", "Longbowman"),
        (204, "ARCHER", "Marksman", "명사수", "Marksman"),
        (205, "ARCHER", "Ranger", "순찰 궁수", "Ranger"),
        (206, "ARCHER", "Sharpshooter", "저격 궁수", "Sharpshooter"),
        (207, "ARCHER", "EagleEye", "매의 눈 궁수", "Eagle Eye"),
        (208, "ARCHER", "StormArcher", "폭풍 궁수", "Storm Archer"),
        (209, "ARCHER", "RoyalArcher", "왕실 궁수", "Royal Archer"),
    ]),
    (150, [
        (401, "CAVALRY", "ScoutRider", "정찰 기병", "Scout Rider"),
        (402, "CAVALRY", "LightHorse", "경기병", "Light Horse"),
        (403, "CAVALRY", "Horseman", "기마병", "Horseman"),
        (404, "CAVALRY", "Knight", "기사", "Knight"),
        (405, "CAVALRY", "HeavyKnight", "중기사", "Heavy Knight"),
        (406, "CAVALRY_SPEAR", "Lancer", "창기병", "Lancer"),
        (407, "CAVALRY_SPEAR", "HeavyLancer", "중창기병", "Heavy Lancer"),
        (408, "CAVALRY_SPEAR", "StormLancer", "돌격 창기병", "Storm Lancer"),
        (409, "CAVALRY_SPEAR", "RoyalLancer", "왕실 창기병", "Royal Lancer"),
    ]),
    (80, [
        (501, "STAFF", "FenConscript", "늪지 징집병", "Fen Conscript"),
        (502, "STAFF", "StaffWarden", "봉술 수비병", "Staff Warden"),
        (503, "STAFF", "WatchSergeant", "경비 하사", "Watch Sergeant"),
        (504, "CROSSBOW", "CrossbowRecruit", "신병 석궁수", "Crossbow Recruit"),
        (505, "CROSSBOW", "Crossbowman", "석궁병", "Crossbow Guard"),
        (506, "CROSSBOW", "Arbalest", "쇠뇌병", "Arbalest"),
        (507, "CROSSBOW", "HeavyArbalest", "중쇠뇌병", "Heavy Arbalest"),
        (508, "CROSSBOW", "SiegeCrossbow", "공성 쇠뇌병", "Siege Crossbow"),
        (509, "CROSSBOW", "RoyalArbalist", "왕실 쇠뇌병", "Royal Arbalist"),
    ]),
]


def soldier_text_id(kind):
    return 20000 + kind


def soldier_prefab(kind, designer):
    return "Sol_%03d_%s" % (kind, designer)


def build_soldiers():
    rows = []
    info = {}
    for first_price, line in SOLDIER_LINES:
        for step, (kind, cls, designer, ko, en) in enumerate(line, 1):
            base = SOLDIER_CLASS[cls]
            g = SOLDIER_GROWTH ** (step - 1)
            hp = int(round(base["hp"] * g))
            atk = int(round(base["atk"] * g))
            block = min(60.0, base["block"] + 1.5 * (step - 1))
            aspd = round(base["aspd"] + 0.02 * (step - 1), 2)
            rng = base["rng"] + (0.2 * (step - 1) if cls in ("ARCHER", "CROSSBOW") else 0.0)
            search = max(base["search"], rng + 2.0)
            knock = int(round(base["knock"] * 1.06 ** (step - 1)))
            move = round(base["move"] + 0.05 * (step - 1), 2)
            cost = price(first_price * SOLDIER_PRICE_GROWTH ** (step - 1))
            upgrade = line[step][0] if step < len(line) else 0
            text_id = add_text(soldier_text_id(kind), ko, en)
            snd = base["snd"]
            rows.append([
                str(kind), designer, str(text_id), str(hp), fnum(block), str(atk), fnum(aspd), fnum(search),
                flag(base["back"]), flag(base["smove"]), flag(base["ret"]), fnum(rng), flag(base["amove"]),
                fnum(knock), fnum(move), fnum(base["ani"]), "0", str(cost), str(upgrade),
                soldier_prefab(kind, designer), cls, "Portrait_Sol_%03d" % kind, snd[0], snd[1], snd[2], snd[3],
            ])
            info[kind] = dict(cls=cls, cost=cost, upgrade=upgrade, step=step, hp=hp, atk=atk, aspd=aspd)
    rows.sort(key=lambda r: int(r[0]))
    return rows, info


SOLDIER_COLUMNS = [
    "i64Kind", "strName", "iNameTxtIdx", "i64HP", "fBlockRate", "i64Attack", "fAttackSpeed", "fSearchRange",
    "bSearchBackStep", "bSearchMove", "bAttackReturnTile", "fAttackRange", "bAttackMove", "fAttackKnockBack",
    "fMoveSpeed", "fMoveAniSpeed", "iGold", "i64EmployGold", "i64UpgradeKind", "strPrefabPath", "sortType",
    "strSolPortrait", "eSOUND_ATTACK", "eSOUND_ATTACKED", "eSOUND_ATTACK_BLOCKED", "eSOUND_WALK",
]

# ---------------------------------------------------------------------------------------------------------
# Heroes: the king and thirteen heroes, ten levels each.

HERO_ARCHETYPE = {
    "melee": dict(hp=300, atk=14, block=15, aspd=1.0, search=9.0, rng=2.0, knock=120, move=4.0, amove=1),
    "ranged": dict(hp=200, atk=12, block=8, aspd=1.0, search=12.0, rng=10.0, knock=30, move=4.0, amove=0),
    "mage": dict(hp=220, atk=20, block=5, aspd=0.8, search=11.0, rng=8.0, knock=80, move=3.8, amove=0),
}

LEVELS = range(1, 11)
HERO_SOLDIERS = [3, 4, 4, 5, 5, 6, 6, 7, 7, 8]
KING_SOLDIERS = [4, 5, 5, 6, 6, 7, 7, 8, 8, 9]
LEVEL_GEM_COST = [0, 100, 200, 350, 550, 800, 1100, 1500, 2000, 2700]


def lv(values):
    """A per-level value list from level 1 to level 10."""
    values = list(values)
    assert len(values) == 10
    return values


def ramp(first, last, digits=0):
    out = []
    for i in range(10):
        v = first + (last - first) * i / 9.0
        out.append(int(round(v)) if digits == 0 else round(v, digits))
    return out


# Buff lists per hero as (buff id, per-level values); a value of 0 leaves the buff out at that level.
HEROES = [
    dict(kind=1, type="KING", sort="HERO_NAILLIA", arche="melee", designer="King", prefab="Hero_01_King",
         name=("오스윈 왕", "King Oswin"), mult=1.0, growth=1.25, honor=0, limit=0,
         base=dict(hp=400, atk=18, block=20, knock=120),
         sols=[3, 101, 201], soltype=("보병, 창병, 궁병을 이끕니다.", "Leads infantry, spearmen and archers."),
         buffs=[(BUFF_ID["SOLDIER_HP_PLUS_PERCENT"], lv([1, 1, 2, 2, 3, 3, 4, 4, 5, 5]))],
         lock=("국왕은 언제나 군대의 선두에 섭니다.", "The king always leads from the front."),
         cond=("처음부터 함께합니다.", "With you from the start.")),
    dict(kind=2, type="HERO", sort="HERO_GYEONSEUBDAEJANG", arche="melee", designer="Apprentice",
         prefab="Hero_02_Apprentice", name=("견습대장 테오", "Theo, Apprentice Captain"), mult=1.0, honor=300,
         limit=0, sols=[3, 101, 501],
         soltype=("보병, 창병, 늪지 징집병을 이끕니다.", "Leads infantry, spearmen and fen conscripts."),
         buffs=[(BUFF_ID["SOLDIER_ATTACK_PLUS_VALUE"], lv([1, 1, 1, 2, 2, 2, 3, 3, 3, 4])),
                (BUFF_ID["HERO_SOLDIER_PLUS"], lv([0, 0, 0, 0, 0, 0, 0, 0, 0, 1]))],
         lock=("테오는 언제든 폐하를 도울 준비가 되어 있습니다.", "Theo is always ready to serve."),
         cond=("바로 고용할 수 있습니다.", "Can be hired at once.")),
    dict(kind=3, type="HERO", sort="HERO_SUBIDAEJANG", arche="melee", designer="Garrison",
         prefab="Hero_03_Garrison", name=("수비대장 브란", "Brann, Garrison Captain"), mult=1.1, honor=600,
         limit=5, sols=[3, 6, 101, 501], tweak=dict(hp=1.3, atk=0.8, block=15),
         soltype=("보병, 방패병, 창병, 늪지 징집병을 이끕니다.", "Leads infantry, shieldbearers, spearmen and fen conscripts."),
         buffs=[(200, ramp(10, 30)), (BUFF_ID["BUILDING_HP_PLUS_VALUE"], ramp(20, 200))],
         lock=("브란은 성벽 안쪽을 지키고 있습니다. 해안이 안전해지면 합류합니다.",
               "Brann guards the inner walls and joins once the shore is safe."),
         cond=("스테이지 5를 클리어하면 고용할 수 있습니다.", "Clear stage 5 to hire him.")),
    dict(kind=4, type="HERO", sort="HERO_GONGGYEOGDAEJANG", arche="melee", designer="Vanguard",
         prefab="Hero_04_Vanguard", name=("공격대장 키라", "Keira, Vanguard Captain"), mult=1.25, honor=1100,
         limit=10, sols=[3, 101, 401], tweak=dict(atk=1.2),
         soltype=("보병, 창병, 기병을 이끕니다.", "Leads infantry, spearmen and cavalry."),
         buffs=[(201, ramp(10, 30))],
         lock=("키라는 먼 해안에서 약탈자를 쫓고 있습니다.", "Keira is hunting raiders on the far shore."),
         cond=("스테이지 10을 클리어하면 고용할 수 있습니다.", "Clear stage 10 to hire her.")),
    dict(kind=5, type="HERO", sort="HERO_GAICHYEO", arche="ranged", designer="Windarcher",
         prefab="Hero_05_Windarcher", name=("바람궁수 렌", "Wren the Windarcher"), mult=1.4, honor=1700,
         limit=15, sols=[201, 202, 501],
         soltype=("궁병과 늪지 징집병을 이끕니다.", "Leads archers and fen conscripts."),
         buffs=[(205, ramp(0.05, 0.25, 2)), (BUFF_ID["ARCHER_ATTACK_PLUS_PERCENT"], ramp(2, 10))],
         lock=("렌은 갈대밭에 숨어 적의 배를 살피고 있습니다.", "Wren is watching the enemy ships from the reeds."),
         cond=("스테이지 15를 클리어하면 고용할 수 있습니다.", "Clear stage 15 to hire her.")),
    dict(kind=6, type="HERO", sort="HERO_NAILLIA", arche="melee", designer="Swordswoman",
         prefab="Hero_06_Swordswoman", name=("늪지의 검사 마렌", "Maren, Fen Swordswoman"), mult=1.6, honor=2400,
         limit=20, sols=[4, 5, 102, 401], tweak=dict(hp=0.9, aspd=1.2),
         soltype=("보병, 창병, 기병을 이끕니다.", "Leads infantry, spearmen and cavalry."),
         buffs=[(BUFF_ID["INFANTRY_ATTACK_PLUS_PERCENT"], ramp(3, 15)),
                (BUFF_ID["INFANTRY_MOVESPEED_PLUS_VALUE"], ramp(0.1, 0.3, 2))],
         lock=("마렌은 늪 깊은 곳에서 수련 중입니다.", "Maren is training deep in the marsh."),
         cond=("스테이지 20을 클리어하면 고용할 수 있습니다.", "Clear stage 20 to hire her.")),
    dict(kind=7, type="HERO", sort="HERO_GUIDON", arche="melee", designer="BannerKnight",
         prefab="Hero_07_BannerKnight", name=("기수 기사 코르빈", "Corvin, Banner Knight"), mult=2.0, honor=4000,
         limit=30, sols=[5, 103, 402, 403], tweak=dict(hp=1.2),
         soltype=("검병, 장창병, 기병을 이끕니다.", "Leads swordsmen, pikemen and cavalry."),
         buffs=[(BUFF_ID["SOLDIER_HP_PLUS_VALUE"], ramp(5, 50)),
                (BUFF_ID["KING_HERO_PLUS"], lv([0, 0, 0, 0, 0, 0, 0, 0, 0, 1]))],
         lock=("코르빈은 왕실 깃발을 지키며 내륙에 머물러 있습니다.", "Corvin guards the royal banner inland."),
         cond=("스테이지 30을 클리어하면 고용할 수 있습니다.", "Clear stage 30 to hire him.")),
    dict(kind=8, type="HERO", sort="HERO_lAITO", arche="melee", designer="Stonebreaker",
         prefab="Hero_08_Stonebreaker", name=("망치전사 하겐", "Hagen the Stonebreaker"), mult=2.5, honor=6500,
         limit=40, sols=[5, 6, 7, 104], tweak=dict(atk=1.3, aspd=0.8, knock=2.0),
         soltype=("검병, 방패병, 밀집 창병을 이끕니다.", "Leads swordsmen, shield infantry and phalanx guards."),
         buffs=[(204, ramp(20, 100)), (BUFF_ID["INFANTRY_KNOCKBACK_PLUS_PERCENT"], ramp(5, 25))],
         lock=("하겐은 채석장에서 성벽을 보수하고 있습니다.", "Hagen is mending the walls at the quarry."),
         cond=("스테이지 40을 클리어하면 고용할 수 있습니다.", "Clear stage 40 to hire him.")),
    dict(kind=9, type="HERO", sort="HERO_KEULLEMO", arche="ranged", designer="BoltMaster",
         prefab="Hero_09_BoltMaster", name=("석궁대가 에다", "Edda the Bolt Master"), mult=3.2, honor=9500,
         limit=50, sols=[504, 505, 506, 203], tweak=dict(atk=1.2, aspd=0.8),
         soltype=("석궁병과 장궁병을 이끕니다.", "Leads crossbowmen and longbowmen."),
         buffs=[(206, ramp(10, 40)), (BUFF_ID["ARCHER_ATTACKRANGE_PLUS_VALUE"], ramp(0.2, 1.0, 2))],
         lock=("에다는 망루에서 새 석궁을 시험하고 있습니다.", "Edda is testing new crossbows in the watchtower."),
         cond=("스테이지 50을 클리어하면 고용할 수 있습니다.", "Clear stage 50 to hire her.")),
    dict(kind=10, type="HERO", sort="HERO_LYUI", arche="melee", designer="TidePriestess",
         prefab="Hero_10_TidePriestess", name=("조수의 사제 리오라", "Liora, Tide Priestess"), mult=4.0, honor=13000,
         limit=60, sols=[7, 104, 301, 204, 404],
         soltype=("방패병, 창병, 도끼창병, 궁병, 기병을 이끕니다.",
                  "Leads shield infantry, spearmen, halberdiers, archers and cavalry."),
         buffs=[(202, ramp(5, 20)), (203, ramp(5, 20))],
         lock=("리오라는 조수의 사원에서 기도를 올리고 있습니다.", "Liora is praying at the temple of the tides."),
         cond=("스테이지 60을 클리어하면 고용할 수 있습니다.", "Clear stage 60 to hire her.")),
    dict(kind=11, type="HERO", sort="HERO_YOMI", arche="ranged", designer="Huntress",
         prefab="Hero_11_Huntress", name=("늪지 사냥꾼 세이블", "Sable, Marsh Huntress"), mult=5.5, honor=23000,
         limit=75, sols=[205, 206, 404, 405],
         soltype=("궁병과 기병을 이끕니다.", "Leads archers and cavalry."),
         buffs=[(207, ramp(10, 35)), (BUFF_ID["CAVALRY_ATTACK_PLUS_PERCENT"], ramp(3, 15))],
         lock=("세이블은 남쪽 모래언덕에서 적의 흔적을 쫓고 있습니다.", "Sable is tracking the enemy across the southern dunes."),
         cond=("스테이지 75를 클리어하면 고용할 수 있습니다.", "Clear stage 75 to hire her.")),
    dict(kind=12, type="HERO", sort="HERO_HIRO", arche="melee", designer="Greatsword",
         prefab="Hero_12_Greatsword", name=("대검사 로데릭", "Roderick the Greatsword"), mult=7.5, honor=37000,
         limit=90, sols=[8, 9, 302, 406], tweak=dict(hp=1.1, atk=1.5, aspd=0.85, rng=2.4),
         soltype=("방패병, 대검병, 언월도병, 창기병을 이끕니다.",
                  "Leads shield infantry, greatswordsmen, glaive guards and lancers."),
         buffs=[(BUFF_ID["HERO_ATTACK_PLUS_PERCENT"], ramp(3, 15)),
                (BUFF_ID["HERO_HP_PLUS_PERCENT"], ramp(3, 15))],
         lock=("로데릭은 결투 대회에 나가 있습니다.", "Roderick is away at the dueling grounds."),
         cond=("스테이지 90을 클리어하면 고용할 수 있습니다.", "Clear stage 90 to hire him.")),
    dict(kind=13, type="HERO", sort="HERO_PENTAD", arche="melee", designer="ShieldLord",
         prefab="Hero_13_ShieldLord", name=("방패 군주 알라릭", "Alaric, Shield Lord"), mult=10.0, honor=60000,
         limit=105, sols=[8, 303, 507, 406], tweak=dict(hp=1.6, atk=0.8, block=25),
         soltype=("방패병, 장병기병, 쇠뇌병, 창기병을 이끕니다.",
                  "Leads shield infantry, poleaxe veterans, arbalests and lancers."),
         buffs=[(208, ramp(3, 15)), (209, ramp(10, 50)), (BUFF_ID["DEFENDER_HP_PLUS_PERCENT"], ramp(3, 15))],
         lock=("알라릭은 북쪽 요새를 지키고 있습니다.", "Alaric holds the northern fort."),
         cond=("스테이지 105를 클리어하면 고용할 수 있습니다.", "Clear stage 105 to hire him.")),
    dict(kind=14, type="HERO", sort="HERO_GOLLUMAN", arche="mage", designer="StormMage",
         prefab="Hero_14_StormMage", name=("폭풍 마법사 모르웬", "Morwen the Storm Mage"), mult=13.0, honor=95000,
         limit=120, sols=[9, 304, 207, 407, 508],
         soltype=("대검병, 장창 수호자, 매의 눈 궁수, 중창기병, 공성 쇠뇌병을 이끕니다.",
                  "Leads greatswordsmen, pike wardens, eagle eyes, heavy lancers and siege crossbows."),
         buffs=[(210, ramp(10, 60)), (BUFF_ID["SOLDIER_ATTACK_PLUS_PERCENT"], ramp(2, 10))],
         lock=("모르웬은 안개의 비밀을 연구하고 있습니다.", "Morwen is studying the secret of the mist."),
         cond=("스테이지 120을 클리어하면 고용할 수 있습니다.", "Clear stage 120 to hire her.")),
]

HERO_COLUMNS = [
    "i64Kind", "strName", "iNameTxtIdx", "iMilitaryTxtIdx", "eHeroType", "iMilitarySolTypeList", "i32Level",
    "i64HP", "fBlockRate", "i64Attack", "fAttackSpeed", "fSearchRange", "bSearchBackStep", "bSearchMove",
    "bAttackReturnTile", "fAttackRange", "bAttackMove", "fAttackKnockBack", "fMoveSpeed", "fMoveAniSpeed",
    "iSoldierCount", "iUpgradeNeedGem", "i64EmployHonorPoint", "buffDic", "iBuffTxtIdx", "i32LimitHeroStage",
    "strLimitHeroComment", "strPrefabPath", "sortType", "strUIPortrait", "eSOUND_WALK",
]


def build_heroes():
    rows = []
    for h in HEROES:
        kind = h["kind"]
        arche = dict(HERO_ARCHETYPE[h["arche"]])
        arche.update(h.get("base", {}))
        tweak = h.get("tweak", {})
        mult = h["mult"]
        growth = h.get("growth", 1.15)
        name_id = add_text(10000 + kind, *h["name"])
        soltype_id = add_text(10100 + kind, *h["soltype"])
        lock_id = add_text(10200 + kind, *h["lock"])
        cond_id = add_text(10300 + kind, *h["cond"])
        cost_factor = 1.5 if kind == 1 else 1.0 + 0.15 * (kind - 2)
        for level in LEVELS:
            g = growth ** (level - 1)
            hp = int(round(arche["hp"] * tweak.get("hp", 1.0) * mult * g))
            atk = int(round(arche["atk"] * tweak.get("atk", 1.0) * mult * g))
            block = arche["block"] + tweak.get("block", 0) + 0.5 * (level - 1)
            aspd = round(arche["aspd"] * tweak.get("aspd", 1.0) + 0.01 * (level - 1), 3)
            rng = tweak.get("rng", arche["rng"])
            search = max(arche["search"], rng + 2.0)
            knock = int(round(arche["knock"] * tweak.get("knock", 1.0) * 1.02 ** (level - 1)))
            soldiers = (KING_SOLDIERS if kind == 1 else HERO_SOLDIERS)[level - 1]
            gem = 0 if level == 1 else price(LEVEL_GEM_COST[level - 1] * cost_factor)
            pairs = [(bid, values[level - 1]) for bid, values in h["buffs"] if values[level - 1] != 0]
            buff_txt = add_text(11000 + kind * 100 + level, *describe_buffs(pairs))
            rows.append([
                str(kind), h["designer"], str(name_id), str(soltype_id), h["type"],
                "|".join(str(k) for k in h["sols"]), str(level), str(hp), fnum(block), str(atk), fnum(aspd),
                fnum(search), "0", "1", "1", fnum(rng), flag(arche["amove"]), fnum(knock), fnum(arche["move"]),
                "1", str(soldiers), str(gem), str(h["honor"]), buff_cell(pairs), str(buff_txt), str(h["limit"]),
                "Icon_Lock+%d+%d" % (lock_id, cond_id), h["prefab"], h["sort"], "Portrait_Hero_%02d" % kind,
                "WALK_INFANTRY",
            ])
    return rows


# ---------------------------------------------------------------------------------------------------------
# Enemies: one kind per class and strength tier (1..11), captains, horse captains and five warlords.

ENEMY_TIERS = range(1, 12)
ENEMY_GROWTH = 1.42

ENEMY_CLASS = {
    # code: (kind base, sort, designer, template, arrow, stats)
    "A": (1100, "ARCHER", "ReaverArcher", "Enemy_Archer", "Arrow_Enemy",
          dict(hp=30, block=2, atk=4, aspd=0.85, search=10.0, rng=8.0, knock=0, move=3.1, ani=1.0, amove=0,
               snd=("ATTACK_ARROW", "BLOCK_ARROW"))),
    "I": (1200, "INFANTRY", "Reaver", "Enemy_Infantry", "",
          dict(hp=45, block=5, atk=4, aspd=0.9, search=8.0, rng=1.6, knock=30, move=3.0, ani=1.0, amove=1,
               snd=("ATTACK_INFANTRY", "BLOCK_INFANTRY"))),
    "S": (1300, "SPEAR", "ReaverSpear", "Enemy_Spear", "",
          dict(hp=40, block=5, atk=5, aspd=0.9, search=8.0, rng=2.4, knock=50, move=3.0, ani=1.0, amove=1,
               snd=("ATTACK_SPEAR", "BLOCK_SEPAR"))),
    "C": (1400, "CAVALRY", "ReaverRider", "Enemy_Cavalry", "",
          dict(hp=70, block=5, atk=6, aspd=0.95, search=9.0, rng=2.0, knock=100, move=4.8, ani=1.2, amove=1,
               snd=("ATTACK_SPEAR", "BLOCK_INFANTRY"))),
    "K": (1500, "CATAPULTA", "ReaverCatapult", "Enemy_Catapult", "Stone_Catapult",
          dict(hp=80, block=0, atk=10, aspd=0.5, search=14.0, rng=13.0, knock=80, move=2.0, ani=1.0, amove=0,
               snd=("ATTACK_CATAPULTA", "BLOCK_ARROW"))),
    "CAP": (1600, "INFANTRY", "ReaverCaptain", "Enemy_Captain", "",
            dict(hp=120, block=12, atk=7, aspd=0.9, search=9.0, rng=1.8, knock=60, move=3.0, ani=1.0, amove=1,
                 snd=("ATTACK_INFANTRY", "BLOCK_INFANTRY"))),
    "HCAP": (1700, "CAVALRY", "ReaverHorseCaptain", "Enemy_HorseCaptain", "",
             dict(hp=160, block=10, atk=9, aspd=0.95, search=10.0, rng=2.0, knock=120, move=4.8, ani=1.2, amove=1,
                  snd=("ATTACK_SPEAR", "BLOCK_INFANTRY"))),
}

# Warlords of the story stages: (kind, stage, tier, sort, designer, hp x, atk x, sounds)
BOSSES = [
    (1901, 30, 3, "INFANTRY", "SkarnRaiderChief", 8.0, 2.5, ("ATTACK_INFANTRY", "BLOCK_INFANTRY")),
    (1902, 60, 5, "SPEAR", "VorraTidecaller", 9.0, 2.5, ("ATTACK_SPEAR", "BLOCK_SEPAR")),
    (1903, 90, 7, "CAVALRY", "KheshHorseLord", 9.0, 2.8, ("ATTACK_SPEAR", "BLOCK_INFANTRY")),
    (1904, 120, 9, "INFANTRY", "GravemawWarden", 10.0, 3.0, ("ATTACK_INFANTRY", "BLOCK_INFANTRY")),
    (1905, 150, 11, "SPEAR", "TheDrownedKing", 12.0, 3.0, ("ATTACK_SPEAR", "BLOCK_SEPAR")),
]

ENEMY_COLUMNS = [
    "i64Kind", "strName", "i64HP", "fBlockRate", "i64Attack", "fAttackSpeed", "fSearchRange", "bSearchBackStep",
    "bSearchMove", "fAttackRange", "bAttackMove", "fAttackKnockBack", "fMoveSpeed", "fMoveAniSpeed", "iGold",
    "strPrefabPath", "strArrowPrefabPath", "sortType", "eSOUND_ATTACK", "eSOUND_ATTACK_BLOCKED",
]


def enemy_band(tier):
    """Enemy looks change every few tiers; kinds of one band share a template."""
    return 1 if tier <= 4 else (2 if tier <= 8 else 3)


def enemy_kind(code, tier):
    return ENEMY_CLASS[code][0] + tier


def build_enemies():
    rows = []
    boss_rows = []
    stats = {}
    for code, (base_kind, sort, designer, template, arrow, s) in ENEMY_CLASS.items():
        for tier in ENEMY_TIERS:
            g = ENEMY_GROWTH ** (tier - 1)
            kind = base_kind + tier
            hp = int(round(s["hp"] * g))
            atk = int(round(s["atk"] * g))
            aspd = round(s["aspd"] + 0.015 * (tier - 1), 3)
            rows.append([
                str(kind), "%s_T%d" % (designer, tier), str(hp), fnum(s["block"] + 1.0 * (tier - 1)), str(atk),
                fnum(aspd), fnum(s["search"]), "0", "1", fnum(s["rng"]), flag(s["amove"]), fnum(s["knock"]),
                fnum(round(s["move"] + 0.03 * (tier - 1), 2)), fnum(s["ani"]), "0",
                "%s_%d" % (template, enemy_band(tier)), arrow, sort, s["snd"][0], s["snd"][1],
            ])
            stats[kind] = dict(hp=hp, atk=atk, aspd=aspd)
    cap = ENEMY_CLASS["CAP"][5]
    for number, (kind, stage, tier, sort, designer, hp_x, atk_x, snd) in enumerate(BOSSES, 1):
        g = ENEMY_GROWTH ** (tier - 1)
        hp = int(round(cap["hp"] * g * hp_x))
        atk = int(round(cap["atk"] * g * atk_x))
        move = 4.5 if sort == "CAVALRY" else 3.0
        boss = [
            str(kind), designer, str(hp), "20", str(atk), "0.9", "10", "0", "1", "2.4", "1", "250", fnum(move),
            "1", "0", "Enemy_Boss_%d" % number, "", sort, snd[0], snd[1],
        ]
        rows.append(boss)
        boss_rows.append(boss)
        stats[kind] = dict(hp=hp, atk=atk, aspd=0.9)
    rows.sort(key=lambda r: int(r[0]))
    return rows, stats, boss_rows


# Enemy militaries are made per stage and ship: a commander and up to twelve soldiers whose classes follow the
# ship's theme and whose tiers follow the stage (the next tier joins in the second half of every page).

STAGE_COUNT = 150
PAGE_SIZE = 15
STORY_STAGES = {30: 1, 60: 2, 90: 3, 120: 4, 150: 5}
UNIT_GROWTH = 1.021  # the enemy's head count grows about 2% a stage
STORY_BUMP = 1.15  # story stages bring more troops and a warlord's ship

SHIP_SMALL = "Map/Ship/Ship_Raider"
SHIP_LARGE = "Map/Ship/Ship_Galley"
SHIP_BOSS = "Map/Ship/Ship_Flagship"

CLASS_WEIGHT = {"I": 5.0, "S": 3.0, "A": 2.0, "C": 2.0, "K": 1.0}
THEMES = ["mixed", "I", "S", "A", "C", "K"]
THEME_NAME = {"mixed": "warband", "I": "shield line", "S": "spear band", "A": "archer band", "C": "riders",
              "K": "siege team"}
FORMATION_ORDER = "ISCAK"  # melee in the inner ring, shooters and catapults behind

MILITARY_COLUMNS = ["i64MilitaryID", "strComment", "i64CommanderID"] + ["i64ArrSolID_%d" % i for i in range(12)]
SPAWN_COLUMNS = ["i64StageID", "strComment", "fSpawnInterval", "i64SpawnEnemyMilitaryID", "fShipSpeed",
                 "strShipPrefabPath"]


def army_strength(kinds, stats):
    """Total hit points times total damage per second: how long an army lasts and how fast it kills."""
    hp = sum(stats[k]["hp"] for k in kinds)
    dps = sum(stats[k]["atk"] * stats[k]["aspd"] for k in kinds)
    return float(hp) * dps


def split_evenly(total, parts):
    base, extra = divmod(total, parts)
    return [base + (1 if i < extra else 0) for i in range(parts)]


def compose(soldiers, theme, page):
    """Soldier classes of one ship by largest remainder over the page's class weights."""
    weights = dict(CLASS_WEIGHT)
    if page < 2:
        weights["C"] = 0.0
    if page < 3 or soldiers < 4:
        weights["K"] = 0.0
    if theme != "mixed" and weights.get(theme, 0) > 0:
        weights[theme] *= 4.0
    total = sum(weights.values())
    share = {c: soldiers * w / total for c, w in weights.items()}
    counts = {c: int(math.floor(v)) for c, v in share.items()}
    catapult_cap = 1 if page < 6 else 2
    counts["K"] = min(counts["K"], catapult_cap)
    order = sorted(share, key=lambda c: (-(share[c] - math.floor(share[c])), FORMATION_ORDER.index(c)))
    while sum(counts.values()) < soldiers:
        for c in order:
            if sum(counts.values()) >= soldiers:
                break
            if weights[c] <= 0 or (c == "K" and counts["K"] >= catapult_cap):
                continue
            counts[c] += 1
    return [c for c in FORMATION_ORDER for _ in range(counts[c])]


STRENGTH_GROWTH = 1.0915  # the enemy's strength grows about 9% a stage


def stage_army(stage, head_count, stats):
    """The regular ships of a stage for a given head count: (military rows, [(strength, id, size)], kinds)."""
    page = (stage - 1) // PAGE_SIZE + 1
    pos = (stage - 1) % PAGE_SIZE
    ship_size = min(13, 4 + page)
    ships = max(1, int(round(head_count / float(ship_size))))
    sizes = split_evenly(max(head_count, 3 * ships), ships)
    share = min(1.0, max(0.0, (pos - 4) / 10.0))
    low, high = page, min(max(ENEMY_TIERS), page + 1)
    themes = [t for t in THEMES if not (t == "C" and page < 2) and not (t == "K" and page < 3)]
    rows, ship_list, all_kinds = [], [], []
    for index, size in enumerate(sizes):
        soldiers = min(12, size - 1)
        theme = themes[(stage + index * 2) % len(themes)] if (stage > 1 or index > 0) else "I"
        classes = compose(soldiers, theme, page)
        high_count = int(round(share * len(classes)))
        kinds = [enemy_kind(c, high if k < high_count else low) for k, c in enumerate(classes)]
        commander = "HCAP" if theme == "C" else "CAP"
        commander_kind = enemy_kind(commander, high if share >= 0.5 else low)
        mid = stage * 100 + index + 1
        comment = "Stage %d, %s of %d" % (stage, THEME_NAME[theme], len(kinds) + 1)
        rows.append([str(mid), comment, str(commander_kind)] + [str(k) for k in kinds] + ["0"] * (12 - len(kinds)))
        ship_list.append((army_strength([commander_kind] + kinds, stats), mid, len(kinds) + 1))
        all_kinds += [commander_kind] + kinds
    return rows, ship_list, all_kinds


def build_waves(stats, boss_rows):
    """Militaries and ship rows of every stage; fills in the warlords' stats from the armies they lead."""
    military_rows = []
    spawn_rows = []
    strengths = {}
    first = army_strength(stage_army(1, 4, stats)[2], stats)
    for stage in range(1, STAGE_COUNT + 1):
        page = (stage - 1) // PAGE_SIZE + 1
        story = STORY_STAGES.get(stage)
        target = first * STRENGTH_GROWTH ** (stage - 1) * (STORY_BUMP if story else 1.0)
        guess = int(round(4.0 * UNIT_GROWTH ** (stage - 1) * (STORY_BUMP if story else 1.0)))
        best = None
        for head_count in range(max(3, guess - 4), guess + 5):
            rows, ship_list, kinds = stage_army(stage, head_count, stats)
            score = abs(math.log(army_strength(kinds, stats) / target))
            if best is None or score < best[0] - 1e-9:
                best = (score, rows, ship_list, kinds)
        _, rows, ship_list, kinds = best
        military_rows += rows
        # Weaker ships first, so that each battle builds up; a warlord comes last.
        ship_list.sort()
        if story:
            boss = boss_rows[story - 1]
            # A warlord outlasts six captains of its tier (or a third of the army it leads) and hits like three.
            captain = stats[enemy_kind("CAP", BOSSES[story - 1][2])]
            regular_hp = sum(stats[k]["hp"] for k in kinds)
            boss_hp = int(round(max(6 * captain["hp"], 0.35 * regular_hp)))
            boss_atk = int(round(3 * captain["atk"]))
            boss[2], boss[4] = str(boss_hp), str(boss_atk)
            stats[int(boss[0])] = dict(hp=boss_hp, atk=boss_atk, aspd=0.9)
            high = min(max(ENEMY_TIERS), page + 1)
            escort = min(12, max(4, int(round(len(kinds) * 0.25))))
            escort_kinds = [enemy_kind(c, high) for c in compose(escort, "mixed", page)]
            mid = stage * 100 + 99
            military_rows.append([str(mid), "Stage %d, warlord %s" % (stage, boss[1]), boss[0]] +
                                 [str(k) for k in escort_kinds] + ["0"] * (12 - len(escort_kinds)))
            ship_list.append((0.0, mid, -1))
            kinds = kinds + [int(boss[0])] + escort_kinds
        strengths[stage] = army_strength(kinds, stats)
        speed = round(0.07 + 0.0002 * (stage - 1), 4)
        for index, (_, mid, size) in enumerate(ship_list):
            boss_ship = size < 0
            interval = 3.0 if index == 0 else (12.0 if boss_ship else round(max(5.0, 14.0 - 0.05 * stage), 2))
            ship = SHIP_BOSS if boss_ship else (SHIP_SMALL if size <= 7 else SHIP_LARGE)
            spawn_rows.append([str(stage), "Stage %d ship %d" % (stage, index + 1), fnum(interval), str(mid),
                               fnum(0.06 if boss_ship else speed), ship])
    military_rows.sort(key=lambda r: int(r[0]))
    return military_rows, spawn_rows, strengths


PAGE_TITLES = [
    ("늪지 항구", "Fen Harbor"),
    ("호박 늪", "Amber Marsh"),
    ("갈매기 절벽", "Gull Cliffs"),
    ("폭풍 감시 고지", "Stormwatch Heights"),
    ("소금 모래언덕", "Salt Dunes"),
    ("남쪽 모래언덕", "Southern Dunes"),
    ("갈대물 삼각주", "Reedwater Delta"),
    ("안개섬", "Mist Isle"),
    ("난파선 여울", "Wreck Shallows"),
    ("잠긴 심해", "The Drowned Deep"),
]
PAGE_REWARD_GEMS = [400, 600, 800, 1000, 1300, 1600, 2000, 2400, 2900, 3500]
REWARD_COLUMNS = [
    "iStageID", "iUIPage", "i64RewardGold_Star_1", "i64RewardGold_Star_2", "i64RewardGold_Star_3",
    "i64RewardGemAccum", "i64RewardClearWave", "i32StageTitleIdx", "iUnused_8", "iUnused_9",
]


def stage_gold(stage):
    gold = 120 * 1.031 ** (stage - 1)
    if stage in STORY_STAGES:
        gold *= 2
    return round_to(gold, 10)


def build_rewards():
    for page, (ko, en) in enumerate(PAGE_TITLES, 1):
        add_text(44000 + page, "제%d장 - %s" % (page, ko), "Chapter %d - %s" % (page, en))
    rows = []
    for stage in range(1, STAGE_COUNT + 1):
        page = (stage - 1) // PAGE_SIZE + 1
        g3 = stage_gold(stage)
        g2 = round_to(g3 * 0.7, 10)
        g1 = round_to(g3 * 0.4, 10)
        rows.append([
            str(stage), str(page), str(g1), str(g2), str(g3), str(2 + stage // 5), str(PAGE_REWARD_GEMS[page - 1]),
            str(44000 + page), "0", "0",
        ])
    return rows


# ---------------------------------------------------------------------------------------------------------
# Relics. Star-1 weights add up to exactly 100; lists are per copies owned (1, 2, 3).

RELICS = [
    # id, designer, grade, weight, sprite, (Korean, English), [(buff id, (1*, 2*, 3*)), ...]
    (1, "Iron helm", "NORMAL", 12, ("철 투구", "Iron Helm"), [(28, (3, 6, 10))]),
    (2, "Leather quiver", "NORMAL", 12, ("가죽 화살통", "Leather Quiver"), [(45, (4, 8, 12))]),
    (3, "Old soldier's sword", "NORMAL", 12, ("노병의 검", "Old Soldier's Sword"), [(2, (3, 6, 10))]),
    (4, "Red spear tassel", "NORMAL", 10, ("붉은 창술", "Red Spear Tassel"), [(36, (4, 8, 12)), (38, (2, 4, 6))]),
    (5, "Lucky horseshoe", "NORMAL", 10, ("행운의 편자", "Lucky Horseshoe"),
     [(54, (3, 6, 9)), (61, (0.2, 0.4, 0.6))]),
    (6, "Mason's hammer", "NORMAL", 9, ("석공의 망치", "Mason's Hammer"), [(71, (30, 60, 100))]),
    (7, "Shield boss", "RARE", 7, ("방패 징", "Shield Boss"), [(66, (3, 5, 8)), (31, (2, 4, 6))]),
    (8, "Hero's cloak", "RARE", 6, ("영웅의 망토", "Hero's Cloak"), [(20, (5, 10, 15)), (7, (3, 6, 10))]),
    (9, "War drum", "RARE", 5, ("전쟁 북", "War Drum"), [(10, (1, 1, 2)), (1, (1, 2, 3))]),
    (10, "Muster roll", "RARE", 5, ("소집 명부", "Muster Roll"), [(26, (1, 1, 2)), (27, (5, 10, 20))]),
    (11, "Royal banner", "UNIQUE", 4, ("왕실 깃발", "Royal Banner"), [(9, (1, 1, 2)), (13, (5, 10, 20))]),
    (12, "Dragonbone bow", "UNIQUE", 3, ("용골 활", "Dragonbone Bow"),
     [(49, (0.05, 0.1, 0.15)), (50, (0.5, 1, 1.5))]),
    (13, "Giant's gauntlet", "UNIQUE", 2, ("거인의 건틀릿", "Giant's Gauntlet"), [(5, (10, 20, 30)), (4, (5, 10, 15))]),
    (14, "Crown of command", "MYTH", 1, ("지휘의 왕관", "Crown of Command"), [(9, (1, 1, 2)), (11, (10, 20, 30))]),
    (15, "Heart of the tide", "MYTH", 1, ("조수의 심장", "Heart of the Tide"), [(28, (8, 15, 25)), (71, (100, 200, 300))]),
    (16, "Blade of dawn", "MYTH", 1, ("새벽의 검", "Blade of Dawn"), [(2, (8, 15, 25)), (7, (8, 15, 25))]),
]
RELIC_COLUMNS = ["iItemid", "iStartCount", "buffDic", "strComment", "iCommentText", "iNameTxt", "eGrade", "fRatio",
                 "strUIPortrait", "iUIOrder"]


def build_relics():
    rows = []
    for rid, designer, grade, weight, name, buffs in RELICS:
        name_id = add_text(30000 + rid, *name)
        for star in (1, 2, 3):
            pairs = [(bid, values[star - 1]) for bid, values in buffs]
            ko, en = describe_buffs(pairs)
            comment_id = add_text(30100 + rid * 10 + star, "%d개 보유 - %s" % (star, ko.replace("\n", ", ")),
                                  "%d cop%s - %s" % (star, "y" if star == 1 else "ies", en.replace("\n", ", ")))
            rows.append([
                str(rid), str(star), buff_cell(pairs), "%s, %d cop%s" % (designer, star, "y" if star == 1 else "ies"),
                str(comment_id), str(name_id), grade, fnum(weight if star == 1 else 0), "Relic_%02d" % rid,
                str(rid),
            ])
    return rows


# ---------------------------------------------------------------------------------------------------------
# Buffs: a row for every effect kind, the id equal to the kind's value.

BUFF_COLUMNS = ["iBuffID", "eBUFF_SORT", "strComment"]


def build_buffs():
    rows = []
    for name, value in sorted(BUFF_ID.items(), key=lambda kv: kv[1]):
        en = describe_buff(value, 1)[1].replace("+1", "+n")
        rows.append([str(value), name, en])
    return rows


# King buffs: ten of them, ten levels each, for gems or for gold.
KING_BUFFS = [
    # id, designer, buff id, value per level, gem base, (Korean, English)
    (1, "Royal guard", 28, 3, 150, ("국왕 친위대: 모든 아군의 체력이 오릅니다 (%).", "Royal Guard: HP of all units rises (%).")),
    (2, "Sharpened steel", 2, 3, 150, ("벼려진 강철: 모든 아군의 공격력이 오릅니다 (%).",
                                       "Sharpened Steel: attack of all units rises (%).")),
    (3, "Stone walls", 71, 100, 150, ("돌 성벽: 성과 건물의 체력이 오릅니다.", "Stone Walls: the castle and buildings gain HP.")),
    (4, "King's might", 11, 5, 100, ("국왕의 힘: 국왕의 공격력이 오릅니다 (%).", "King's Might: the king's attack rises (%).")),
    (5, "King's vigor", 13, 5, 100, ("국왕의 활력: 국왕의 체력이 오릅니다 (%).", "King's Vigor: the king's HP rises (%).")),
    (6, "Archery drill", 45, 4, 100, ("궁술 훈련: 궁병과 석궁병의 공격력이 오릅니다 (%).",
                                     "Archery Drill: attack of archers and crossbowmen rises (%).")),
    (7, "Cavalry drill", 54, 4, 100, ("기마 훈련: 기병의 공격력이 오릅니다 (%).", "Cavalry Drill: cavalry attack rises (%).")),
    (8, "Spear drill", 36, 4, 100, ("창술 훈련: 창병의 공격력이 오릅니다 (%).", "Spear Drill: spearmen's attack rises (%).")),
    (9, "Shield drill", 66, 1, 100, ("방패 훈련: 방패병의 방어율이 오릅니다.", "Shield Drill: shield infantry block more often.")),
    (10, "Heroes' resolve", 20, 4, 120, ("영웅의 결의: 영웅의 체력이 오릅니다 (%).", "Heroes' Resolve: heroes' HP rises (%).")),
]
KING_BUFF_STEPS = [1, 2, 3, 5, 7, 10, 14, 19, 25, 32]
KING_BUFF_COLUMNS = ["iKingBuffID", "strComment", "iBufftxt", "iBuffLevel", "buffDic", "i64UpgradeNeedGem",
                     "i64UpgradeNeedGold", "i32UIOrder"]


def build_king_buffs():
    rows = []
    for bid, designer, buff, step_value, gem_base, text in KING_BUFFS:
        text_id = add_text(42000 + bid, *text)
        for level in LEVELS:
            gem = price(gem_base * KING_BUFF_STEPS[level - 1])
            gold = price(gem * 15)
            rows.append([str(bid), "%s L%d" % (designer, level), str(text_id), str(level),
                         buff_cell([(buff, step_value * level)]), str(gem), str(gold), str(bid)])
    return rows


# Maps: the free harbor and two maps for gems.
MAPS = [
    (1, "Map_FenHarbor", 0, [], ("늪지 항구", "Fen Harbor"), None),
    (2, "Map_GullCliffs", 3000, [(10, 1), (71, 100)], ("갈매기 절벽", "Gull Cliffs"), True),
    (3, "Map_MistIsle", 8000, [(9, 1), (26, 1), (2, 5)], ("안개섬", "Mist Isle"), True),
]
MAP_COLUMNS = ["iMapIdx", "iMapTxtIdx", "strMapSpriteName", "buffDic", "iMapBuffTxtIdx", "strBuffComment",
               "iUIOrder", "strPrefabPath", "iPriceGem"]


def build_maps():
    rows = []
    for idx, prefab, gems, buffs, name, has_text in MAPS:
        name_id = add_text(40000 + idx, *name)
        buff_text = add_text(40010 + idx, *describe_buffs(buffs)) if has_text else 0
        comment = "; ".join(describe_buff(b, v)[1] for b, v in buffs) or "no bonus"
        rows.append([str(idx), str(name_id), "%s_Thumb" % prefab, buff_cell(buffs), str(buff_text), comment,
                     str(idx), prefab, str(gems)])
    return rows


# Shop rows: gold for gems, gem packs (offers), relic draws for gems and the myth-relic pack (offer).
SHOP = [
    # idx, designer, type, sprite, reward, event reward, gem price, relics, offer, (title), (comment)
    (1, "Gold 1000", "GOLD", "Shop_Gold_1", 1000, 0, 100, 0, 0,
     ("골드 주머니", "Pouch of Gold"), ("골드 1,000", "1,000 gold")),
    (2, "Gold 11000", "GOLD", "Shop_Gold_2", 11000, 0, 1000, 0, 0,
     ("골드 자루", "Sack of Gold"), ("골드 11,000 (10% 추가)", "11,000 gold (10% extra)")),
    (3, "Gold 60000", "GOLD", "Shop_Gold_3", 60000, 0, 5000, 0, 0,
     ("골드 상자", "Chest of Gold"), ("골드 60,000 (20% 추가)", "60,000 gold (20% extra)")),
    (4, "Gold 130000", "GOLD", "Shop_Gold_4", 130000, 0, 10000, 0, 0,
     ("왕실 금고", "Royal Treasury"), ("골드 130,000 (30% 추가)", "130,000 gold (30% extra)")),
    (10, "Gems 1200", "GEM", "Shop_Gem_1", 1200, 0, 0, 0, 0.99,
     ("보석 한 줌", "Handful of Gems"), ("보석 1,200", "1,200 gems")),
    (11, "Gems 4000", "GEM", "Shop_Gem_2", 4000, 0, 0, 0, 2.99,
     ("보석 주머니", "Pouch of Gems"), ("보석 4,000", "4,000 gems")),
    (12, "Gems 7000", "GEM", "Shop_Gem_3", 7000, 0, 0, 0, 4.99,
     ("보석 상자", "Chest of Gems"), ("보석 7,000", "7,000 gems")),
    (13, "Gems 15000, event 18000", "GEM", "Shop_Gem_4", 15000, 18000, 0, 0, 9.99,
     ("용의 보물", "Dragon's Hoard"), ("보석 15,000 (행사 중 18,000)", "15,000 gems (18,000 during the event)")),
    (30, "Myth relic pack", "RELIC_MYTH", "Shop_Relic_Myth", 0, 0, 0, 1, 19.99,
     ("신화 유물 꾸러미", "Myth Relic Pack"), ("신화 등급 유물 1개를 확실히 얻습니다.", "One relic of myth grade, guaranteed.")),
    (20, "One relic", "RELIC", "Shop_Relic_1", 0, 0, 300, 1, 0,
     ("유물 1개", "One Relic"), ("무작위 유물 1개를 얻습니다.", "Draw one random relic.")),
    (21, "Ten relics", "RELIC", "Shop_Relic_10", 0, 0, 2700, 10, 0,
     ("유물 10개", "Ten Relics"), ("무작위 유물 10개를 얻습니다 (10% 할인).", "Draw ten random relics (10% off).")),
]
SHOP_COLUMNS = ["iShopIdx", "strComment", "eShopType", "strUISpriteName", "i64Reward", "i64EventReward",
                "iNeedGem", "iParameter", "fNeedInAppPurchase", "iUnused_9", "iUnused_10", "iUnused_11",
                "iUnused_12", "iProductTitle_Txt", "iProductComment_Txt"]


def build_shop():
    rows = []
    for idx, designer, kind, sprite, reward, event, gems, relics, offer, title, comment in SHOP:
        title_id = add_text(41000 + idx, *title)
        comment_id = add_text(41100 + idx, *comment)
        rows.append([str(idx), designer, kind, sprite, str(reward), str(event), str(gems), str(relics), fnum(offer),
                     "0", "0", "0", "0", str(title_id), str(comment_id)])
    return rows


# Treasure storage levels: gems per drop, price of the level, seconds between drops.
TREASURE = [(1, 5, 0, 600), (2, 8, 500, 600), (3, 12, 1000, 540), (4, 16, 2000, 540), (5, 20, 3500, 480),
            (6, 25, 5500, 480), (7, 30, 8000, 420), (8, 36, 12000, 420), (9, 43, 17000, 360), (10, 50, 25000, 300)]
TREASURE_COLUMNS = ["iLevel", "i64GiveGem", "i64UpgradeNeedGem", "iGiveCoolTime"]


def build_treasure():
    return [[str(a), str(b), str(c), str(d)] for a, b, c, d in TREASURE]


# Help pages.
HELP_PAGES = [
    ("King_Point", "Icon_Help_Battle",
     ("전투", "Battle"),
     ("적은 배를 타고 와 해안에 상륙합니다. 성과 두 건물을 지키며 모든 적을 물리치면 승리합니다.\n"
      "[FF0000]성이 무너지거나 국왕이 쓰러지면 패배합니다.[-]\n끝까지 남은 건물 하나마다 별을 하나씩 얻습니다.",
      "The enemy sails in and lands on the shore. Defeat every enemy while the castle and the two buildings stand.\n"
      "[FF0000]If the castle falls or the king dies, the battle is lost.[-]\n"
      "Every building still standing at the end earns a star.")),
    ("King_Normal", "Icon_Help_Move",
     ("군대 이동", "Moving Militaries"),
     ("군대의 지휘관이나 병사를 누르면 그 군대가 선택되고 시간이 느려집니다.\n빛나는 타일을 누르면 군대가 그곳으로 이동합니다. "
      "다른 군대가 있는 타일을 고르면 두 군대가 자리를 바꿉니다.",
      "Tap a commander or a soldier to select its military; time slows while it is selected.\n"
      "Tap a glowing tile to send the military there. Choosing a tile held by another military swaps the two.")),
    ("King_Smile", "Icon_Help_Soldier",
     ("병사", "Soldiers"),
     ("군대를 선택하고 빈 칸을 누르면 골드로 병사를 고용합니다.\n병사를 누르면 다음 단계의 값을 내고 승급할 수 있습니다. "
      "병사는 다섯 계열, 계열마다 아홉 단계가 있으며 병사 도감에서 모두 볼 수 있습니다.",
      "Select a military and tap an empty slot to hire a soldier for gold.\n"
      "Tap a soldier to promote it for the price of the next step. There are five lines of nine steps; "
      "the soldier catalogue shows them all.")),
    ("King_Point", "Icon_Help_Hero",
     ("영웅", "Heroes"),
     ("영웅은 상점의 영웅 탭에서 명예로 고용하고, 빈 영웅 카드에 배치합니다.\n보석으로 레벨을 올리면 능력치와 이끄는 병사가 늘어납니다. "
      "국왕이 이끌 수 있는 영웅 수는 정해져 있으며, 유물과 지도, 영웅의 힘으로 늘릴 수 있습니다.",
      "Hire heroes with honor in the shop's hero tab and deploy them on empty hero cards.\n"
      "Gems raise their level, their stats and the soldiers they lead. The king can lead only so many heroes; "
      "relics, maps and heroes can raise that number.")),
    ("King_Smile", "Icon_Help_Relic",
     ("유물", "Relics"),
     ("유물은 유물 탐험이나 상점에서 얻습니다. 같은 유물은 세 개까지 모을 수 있고, 모을수록 효과가 커집니다.\n"
      "네 번째부터는 골드로 바뀝니다. 유물 이름의 색은 등급을 나타냅니다: 일반, [00FF00]희귀[-], [FFFF00]고유[-], [FF0000]신화[-].",
      "Relics come from relic explorations and the shop. Up to three copies of a relic can be held; "
      "each copy makes it stronger.\nFurther copies turn into gold. The colour of a relic's name shows its grade: "
      "normal, [00FF00]rare[-], [FFFF00]unique[-], [FF0000]myth[-].")),
    ("King_Normal", "Icon_Help_Explore",
     ("탐험", "Explorations"),
     ("영웅 정보의 군대 탭에서 영웅을 탐험에 보낼 수 있습니다. 탐험 중인 영웅은 전장을 떠납니다.\n"
      "유물 탐험은 새 스테이지 3번, 승급 탐험은 5번을 클리어하면 끝납니다. 승급 탐험이 끝나면 그 군대의 병사가 모두 승급합니다.",
      "Send a hero exploring from the Military tab of its information. An exploring hero leaves the field.\n"
      "A relic exploration ends after 3 new stage clears, a promotion exploration after 5; "
      "the latter promotes every soldier of the hero's military.")),
    ("King_Point", "Icon_Help_KingBuff",
     ("국왕 버프", "King Buffs"),
     ("국왕 버프는 군대 전체를 강하게 하는 영구 강화입니다. 보석이나 골드로 레벨을 올릴 수 있으며, 환생해도 사라지지 않습니다.",
      "King buffs are lasting upgrades for the whole army. Raise them with gems or with gold; "
      "they stay through reincarnation.")),
    ("King_Smile", "Icon_Help_Shop",
     ("상점과 보물 창고", "Shop and Treasure"),
     ("상점에서는 보석으로 골드와 유물을 사고, 명예로 영웅을 고용합니다.\n지도를 사면 지도마다 특별한 효과를 얻습니다. "
      "보물 창고는 시간이 지나면 보석을 모아 두며, 강화할수록 더 많이, 더 빨리 모읍니다.",
      "The shop sells gold and relics for gems, and heroes for honor.\nEach map you buy brings a bonus of its own. "
      "The treasure storage gathers gems over time; upgrade it to gather more, faster.")),
    ("King_Normal", "Icon_Help_Reincarnation",
     ("환생", "Reincarnation"),
     ("막히는 스테이지가 있다면 환생해 보세요. 지금까지 얻은 별만큼 보석을 받고 스테이지 1부터 다시 시작합니다.\n"
      "보석, 영웅 레벨, 유물, 명예, 국왕 버프는 남으므로 더 강해져서 돌아올 수 있습니다.",
      "Stuck on a stage? Reincarnate: you receive gems for every star earned and start again from stage 1.\n"
      "Gems, hero levels, relics, honor and king buffs remain, so you come back stronger.")),
]
HELP_COLUMNS = ["iIdx", "strKingSpriteName", "strTitleIconName", "iIconSizeX", "iIconSizeY", "iTitleTxtIdx",
                "iCommentTxtIdx"]


def build_help():
    rows = []
    for page, (king, icon, title, body) in enumerate(HELP_PAGES, 1):
        title_id = add_text(43000 + page, *title)
        body_id = add_text(43100 + page, *body)
        rows.append([str(page), king, icon, "64", "64", str(title_id), str(body_id)])
    return rows


SYSTEM_CONSTANTS = [
    ("UPDATE_APP_ANDROID", "https://fenbulwark.example/update/android"),
    ("UPDATE_APP_IOS", "https://fenbulwark.example/update/ios"),
    ("REVIEW_APP_ANDROID", "https://fenbulwark.example/review"),
    ("REVIEW_APP_IOS", "https://fenbulwark.example/review/ios"),
    ("KING_BASE_HERO_COUNT", "2"),
]

# ---------------------------------------------------------------------------------------------------------
# Writing


def cell_text(text):
    if "\t" in text or "\r" in text:
        raise ValueError("a cell may hold neither a tab nor a carriage return: %r" % text)
    return text.replace("\n", "\\n")


def write_table(out_dir, name, columns, rows):
    path = os.path.join(out_dir, name.lower() + ".txt")
    lines = ["// %s: generated by tools/tablegen/gen_tables.py; edit the generator, not this file." % name,
             "[Table]", "// " + "\t".join(columns)]
    for row in rows:
        if len(row) != len(columns):
            raise ValueError("%s: row %r has %d cells, expected %d" % (name, row[:2], len(row), len(columns)))
        lines.append("\t".join(cell_text(c) for c in row))
    data = ("\n".join(lines) + "\n").encode("utf-8")
    with open(path, "wb") as out:
        out.write(data)


def main():
    for table in (UI_TEXTS, TUTORIAL_TEXTS, STORY_TEXTS):
        for text_id, (ko, en) in table.items():
            add_text(text_id, ko, en)
    soldier_rows, _ = build_soldiers()
    hero_rows = build_heroes()
    enemy_rows, stats, boss_rows = build_enemies()
    military_rows, spawn_rows, strengths = build_waves(stats, boss_rows)
    reward_rows = build_rewards()
    relic_rows = build_relics()
    buff_rows = build_buffs()
    king_rows = build_king_buffs()
    map_rows = build_maps()
    shop_rows = build_shop()
    treasure_rows = build_treasure()
    help_rows = build_help()

    out_dir = OUT_DIR
    if "--out" in sys.argv:
        out_dir = os.path.abspath(sys.argv[sys.argv.index("--out") + 1])
    os.makedirs(out_dir, exist_ok=True)
    text_rows = [[str(i), TEXTS[i][0], TEXTS[i][1]] for i in sorted(TEXTS)]
    write_table(out_dir, "Table_Text", ["i32Index", "strKorText", "strEngText"], text_rows)
    write_table(out_dir, "Table_SystemConstant", ["strName", "strValue"], [list(r) for r in SYSTEM_CONSTANTS])
    write_table(out_dir, "Table_Soldier", SOLDIER_COLUMNS, soldier_rows)
    write_table(out_dir, "Table_Hero", HERO_COLUMNS, hero_rows)
    write_table(out_dir, "Table_SoldierEnemy", ENEMY_COLUMNS, enemy_rows)
    write_table(out_dir, "Table_EnemyMilitary", MILITARY_COLUMNS, military_rows)
    write_table(out_dir, "Table_StageSpawn", SPAWN_COLUMNS, spawn_rows)
    write_table(out_dir, "Table_Shop", SHOP_COLUMNS, shop_rows)
    write_table(out_dir, "Table_StageReward", REWARD_COLUMNS, reward_rows)
    write_table(out_dir, "Table_TreasureStorage", TREASURE_COLUMNS, treasure_rows)
    write_table(out_dir, "Table_Relic", RELIC_COLUMNS, relic_rows)
    write_table(out_dir, "Table_Buff", BUFF_COLUMNS, buff_rows)
    write_table(out_dir, "Table_Map", MAP_COLUMNS, map_rows)
    write_table(out_dir, "Table_Tutorial", HELP_COLUMNS, help_rows)
    write_table(out_dir, "Table_Buff_King", KING_BUFF_COLUMNS, king_rows)
    if "--strength" in sys.argv:
        for stage in sorted(strengths):
            print(stage, "%.3g" % strengths[stage])
    return 0


if __name__ == "__main__":
    sys.exit(main())
