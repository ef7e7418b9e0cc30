#!/usr/bin/env python3
"""Writes the layouts of the hero information popup, the soldier catalogue, the shop, the map selection and the treasure
storage, with their grid row layouts, under assets/UI (1280 x 720 design units, origin at the screen centre).

    gen_layouts.py [--root DIR]          write every layout
    gen_layouts.py [--root DIR] --check  exit 1 naming each layout that differs from a fresh generation

The output is deterministic: the same script always writes the same bytes.
"""

import argparse
import json
import re
import sys
from pathlib import Path

COMMON = "UI/Atlas/Common"
HERO_PORTRAIT = "UI/Atlas/HeroPortrait"
SOL_PORTRAIT = "UI/Atlas/SoldierPortrait"

# Depths inside one panel: backgrounds under frames under buttons under pictures under text.
D_BACK, D_FRAME, D_BUTTON, D_PICTURE, D_TEXT = 1, 2, 3, 4, 5

WHITE = [1, 1, 1, 1]
BONUS_GREEN = [0.45, 1, 0.45, 1]
TEXT_DARK = [0.15, 0.12, 0.1, 1]
TEXT_LIGHT = [0.96, 0.93, 0.86, 1]
GOLD_TEXT = [1, 0.86, 0.35, 1]
NEW_RED = [1, 0.3, 0.25, 1]

# The stat lines of a commander, in the order the screens read them.
HERO_STATS = ["HP", "BLOCK", "ATTACK", "ATTACK_SPEED", "ATTACK_RANGE", "MOVE_SPEED", "KNOCK_BACK", "SOL_COUNT"]
CATALOGUE_STATS = ["HP", "BLOCK", "KNOCKBACK", "ATTACK", "ATTACK_SPEED", "ATTACK_RANGE"]


# Nodes and components --------------------------------------------------------------------------------------------

def node(name, components=None, children=None, pos=None, active=True):
    out = {"name": name}
    if not active:
        out["active"] = False
    if pos is not None:
        out["transform"] = {"position": [pos[0], pos[1], 0]}
    if components:
        out["components"] = components
    if children:
        out["children"] = children
    return out


def widget(w, h, depth=0):
    return {"type": "Widget", "width": w, "height": h, "depth": depth}


def sprite_c(atlas, name, w, h, depth, sliced=False, color=None, filled=None):
    c = {"type": "Sprite", "atlas": atlas, "sprite": name}
    if sliced:
        c["spriteType"] = "Sliced"
    if filled:
        c["spriteType"] = "Filled"
        c["fillDirection"] = filled
        c["fillAmount"] = 1
    c.update({"width": w, "height": h, "depth": depth})
    if color is not None:
        c["color"] = color
    return c


def label_c(w, h, size=20, align="Center", depth=D_TEXT, color=None, text="", resize=False):
    c = {"type": "Label", "text": text, "width": w, "height": h, "fontSize": size, "alignment": align, "depth": depth}
    if resize:
        c["overflow"] = "ResizeHeight"
    if color is not None:
        c["color"] = color
    return c


def group(name, children, pos=None, active=True):
    """A plain object that only places its children."""
    return node(name, None, children, pos, active)


def label(name, w, h, pos=None, **kw):
    return node(name, [label_c(w, h, **kw)], None, pos)


def sprite(name, atlas, sprite_name, w, h, depth, pos=None, active=True, children=None, **kw):
    return node(name, [sprite_c(atlas, sprite_name, w, h, depth, **kw)], children, pos, active)


def touch(drag=False):
    out = [{"type": "Button"}, {"type": "BoxCollider2D"}]
    if drag:
        out.append({"type": "DragForwarder"})
    return out


def button(name, w, h, pos, face="Btn_Blue", children=None, active=True, drag=False):
    """A button drawn by its own sliced face, so its state colours show on it."""
    return node(name, [sprite_c(COMMON, face, w, h, D_BUTTON, sliced=True)] + touch(drag), children, pos, active)


def label_button(name, w, h, pos, face, label_path, size=20, drag=False, icon=None, active=True):
    """A button with its text at label_path below it ("Background/LBTitle", "ROOT/LBPrice"), an icon on the left."""
    first, last = label_path.split("/")
    text_w = w - 20
    inner = []
    text_pos = None
    if icon is not None:
        inner.append(sprite("SPIcon", COMMON, icon, 32, 32, D_PICTURE, pos=(-w / 2 + 28, 0)))
        text_w = w - 60
        text_pos = (18, 0)
    inner.append(label(last, text_w, size + 6, text_pos, size=size, color=WHITE))
    holder = node(first, [widget(w, h, D_BUTTON)] if first == "Background" else None, inner)
    return button(name, w, h, pos, face, [holder], active, drag)


def tab_button(name, w, h, pos, content):
    """A tab: its click selects it, "Background/LBTitle" names it, "ROOT" holds its page."""
    back = sprite("Background", COMMON, "Btn_Grey", w, h, D_FRAME, sliced=True,
                  children=[label("LBTitle", w - 20, 28, size=22, color=[0, 0, 0, 1])])
    return node(name, [widget(w, h, D_BUTTON)] + touch(), [back, content], pos)


def popup(name, children, cls="UIBase"):
    """A popup root: the registry's class (the screen's own once it is built), a root panel and a blocker that takes
    every touch below the popup."""
    blocker = node("BLOCKER", [sprite_c(COMMON, "White", 1280, 720, 0, color=[0, 0, 0, 0.45]),
                               {"type": "BoxCollider2D"}])
    return node(name, [{"type": cls}, {"type": "Panel", "depth": 0}], [blocker, group("ROOT", children)])


def frame(w, h, name="BG", back="Popup_Back", pos=None, extra=None):
    return node(name, [sprite_c(COMMON, back, w, h, D_BACK, sliced=True)] + (extra or []), None, pos)


def title_bar(pos, w=520):
    return sprite("TITLE", COMMON, "Popup_Title", w, 52, D_FRAME, pos=pos, sliced=True,
                  children=[label("LBTitle", w - 40, 32, size=26, color=WHITE)])


def scroll_view(region, grid, pos=None, name="SCROLL_VIEW", extra=None):
    """A clipped vertical scroll view holding its grid on the child "Grid"."""
    w, h = region
    view = node(name, [{"type": "Panel", "depth": 1, "clipping": "SoftClip", "clipRegion": [0, 0, w, h],
                        "clipSoftness": [4, 4]},
                       {"type": "UIScrollViewEx", "movement": "Vertical", "restrictWithinPanel": True}],
                [node("Grid", [grid])] + (extra or []), pos)
    return view


def grid_c(cell_w, cell_h, per_line=1):
    return {"type": "CustomGrid", "arrangement": "Vertical", "cellWidth": cell_w, "cellHeight": cell_h,
            "maxPerLine": per_line}


def row(name, w, h, children, cls=None):
    """A grid row: its background takes the drags that start on it and scrolls the list; cls is the row's own
    behaviour once it is built."""
    back = node("BG", [sprite_c(COMMON, "Panel_Back", w, h, D_BACK, sliced=True),
                       {"type": "BoxCollider2D"}, {"type": "DragForwarder"}])
    return node(name, [widget(w, h, 0)] + ([{"type": cls}] if cls else []), [back] + children)


# Stat blocks -------------------------------------------------------------------------------------------------------

def stat_block(names, cells, title_w, value_w, bonus_w, size, explain=None):
    """STAT_INFO/TITLE, STAT_INFO/VALUE and BUFF_INFO/VALUE with one child per stat, laid in cells [(x, y), ...]:
    title, value and bonus side by side from the cell's left edge. explain = (cell, button size) adds the
    "EXPLAIN" title and press button in one more cell."""
    titles, values, bonuses = [], [], []
    h = size + 6
    for stat, (x, y) in zip(names, cells):
        titles.append(label(stat, title_w, h, (x + title_w / 2, y), size=size, align="Left", color=TEXT_LIGHT))
        vx = x + title_w + value_w / 2
        values.append(label(stat, value_w, h, (vx, y), size=size, align="Right", color=TEXT_LIGHT))
        bx = x + title_w + value_w + 6 + bonus_w / 2
        bonuses.append(label(stat, bonus_w, h, (bx, y), size=size, align="Left", color=BONUS_GREEN))
    if explain is not None:
        (x, y), (bw, bh) = explain
        titles.append(label("EXPLAIN", title_w, h, (x + title_w / 2, y), size=size, align="Left", color=TEXT_LIGHT))
        values.append(node("EXPLAIN", [sprite_c(COMMON, "Btn_Blue", bw, bh, D_BUTTON, sliced=True)] + touch(),
                           [sprite("SPIcon", COMMON, "Icon_Honor", bh - 8, bh - 8, D_PICTURE)],
                           (x + title_w + bw / 2, y)))
    stat_info = group("STAT_INFO", [group("TITLE", titles), group("VALUE", values)])
    buff_info = group("BUFF_INFO", [group("VALUE", bonuses)])
    return stat_info, buff_info


def grid_cells(columns, rows, left, top, col_w, row_h):
    return [(left + c * col_w, top - r * row_h) for r in range(rows) for c in range(columns)]


# The hero information popup (stat panel and three tabs) -------------------------------------------------------------

# Screen areas: title bar at the top, the stat panel below it, the tab buttons, then the tab page.
HERO_INFO_POS = (0, 180)        # stat panel centre, 1200 x 210
TAB_Y = 45                      # tab buttons, 50 high
PAGE_CENTRE = (0, -165)         # tab page, 1200 x 350


def stat_panel():
    cells = grid_cells(3, 3, -270, 70, 290, 44)
    stat_info, buff_info = stat_block(HERO_STATS + ["HERO_COUNT"], cells, 125, 70, 80, 18,
                                      explain=((-270, -72), (120, 40)))
    # A long name takes a second line below the portrait.
    portrait = group("POTRAIT", [
        sprite("SPPortrait", HERO_PORTRAIT, "Portrait_Hero_01", 120, 120, D_PICTURE, pos=(0, 22)),
        label("LBName", 170, 24, (0, -62), size=18, color=TEXT_LIGHT, resize=True),
    ], pos=(-515, 0))
    level = group("LEVEL_INFO", [
        label("LBLevel_Info", 130, 30, (0, 45), size=24, color=TEXT_LIGHT),
        label_button("BtnLevelUp", 140, 64, (0, -25), "Btn_Green", "ROOT/LBPrice", icon="Icon_Gem"),
    ], pos=(-360, 0))
    back = node("BG", [sprite_c(COMMON, "Panel_Back", 1200, 210, D_BACK, sliced=True)])
    return node("HERO_INFO", [{"type": "UIHeroMilitaryItem"}], [back, portrait, level, stat_info, buff_info],
                HERO_INFO_POS)


def with_behaviour(obj, cls):
    """obj with the behaviour cls added after its own components."""
    obj["components"] = obj.get("components", []) + [{"type": cls}]
    return obj


def page(tab_x, children):
    """A tab's page, placed on the popup's page area whatever the tab button's place."""
    return group("ROOT", children, pos=(PAGE_CENTRE[0] - tab_x, PAGE_CENTRE[1] - TAB_Y))


def relic_item_layout():
    items = []
    for k in range(6):
        stars = [sprite(str(s), COMMON, "Star_On", 22, 22, D_TEXT, pos=(-26 + 26 * (s - 1), 0)) for s in (1, 2, 3)]
        star_backs = [sprite("OFF_" + str(s), COMMON, "Star_Off", 22, 22, D_PICTURE, pos=(-26 + 26 * (s - 1), 0))
                      for s in (1, 2, 3)]
        items.append(group("ITEM_" + str(k + 1), [
            button("BtnBackground", 180, 160, (0, 0), "Slot_Frame", drag=True),
            sprite("SPPortrait", "UI/Atlas/Relic", "Relic_01", 88, 88, D_PICTURE, pos=(0, 6)),
            # Two lines, so a long relic name wraps instead of losing its last word.
            label("LBTitle", 170, 40, (0, -58), size=16, color=WHITE),
            label("LBNew", 56, 22, (-54, 64), size=16, color=NEW_RED, text="NEW"),
            group("STAR", star_backs + [group("EXIST", stars)], pos=(40, 64)),
        ], pos=(-487.5 + 195 * k, 0)))
    return node("UIRelicItem", [widget(1180, 170, 0), {"type": "UIRelicItem"}], items)


def relic_tab(tab_x):
    lines = []
    for k in (1, 2, 3):
        lines.append(group("STAR_" + str(k), [
            sprite("SPLight", COMMON, "Glow", 44, 44, 12, pos=(-540, 0), color=[1, 0.9, 0.4, 1]),
            group("STARS", [sprite("S" + str(s), COMMON, "Star_On", 24, 24, 12, pos=(-490 + 26 * s, 0))
                            for s in range(k)]),
            label("LBComment", 900, 28, (50, 0), size=20, align="Left", depth=13, color=WHITE),
        ], pos=(0, 60 - 60 * (k - 1))))
    comment = node("COMMENT", [widget(1200, 210, 10)],
                   [sprite("BG", COMMON, "Panel_Back", 1200, 210, 11, sliced=True)] + lines, active=False)
    view = scroll_view((1180, 350), grid_c(1180, 170), extra=[comment])
    return with_behaviour(tab_button("RELIC", 200, 50, (-500, TAB_Y), page(-500, [view])), "UIHeroMilitaryInfo_Relic")


def military_slot(i, pos):
    return group(str(i), [
        button("background", 110, 96, (0, 0), "Slot_Frame"),
        label("LBTitle", 34, 20, (-36, 34), size=16, depth=D_TEXT + 2, color=TEXT_LIGHT),
        # The selection rim lies over the slot's frame, so the selected soldier shows at a glance.
        sprite("SPSelected", COMMON, "Select_Frame", 120, 106, D_BUTTON + 1, active=False, sliced=True,
               color=[1, 0.85, 0.3, 1]),
        group("SOL_INFO", [node("UIOwnSolBtn", [widget(96, 84, D_BUTTON + 1)] + touch(), [
            # The name takes two lines under a smaller portrait: the longest names are two words or one long one.
            sprite("SPPortrait", SOL_PORTRAIT, "Portrait_Sol_003", 52, 52, D_PICTURE + 1, pos=(0, 10)),
            label("LBTitle", 104, 30, (0, -31), size=12, depth=D_TEXT + 1, color=TEXT_LIGHT),
        ])], active=False),
    ], pos=pos)


def explore_panel(name, button_name, pos, cls):
    inside = node("Background", [widget(280, 120, D_BUTTON)], [
        label("LBTitle", 260, 30, (0, 22), size=22, color=WHITE),
        sprite("SPBack", COMMON, "Gauge_Back", 240, 26, D_PICTURE, pos=(0, -28), sliced=True),
        sprite("SPFront", COMMON, "Gauge_Fill_Gold", 240, 26, D_TEXT, pos=(0, -28), filled="Horizontal"),
    ])
    # A light face, so the finished colours tint it true.
    return node(name, [{"type": cls}], [button(button_name, 280, 120, (0, 0), "Btn_Grey", [inside])], pos)


def military_tab(tab_x):
    # Four columns of three spots; the front of the formation is to the right, where "LBFront" stands.
    slots = [military_slot(i, (-195 + 130 * (i % 4), 110 - 110 * (i // 4))) for i in range(12)]
    content = [
        title_text("TITLE", (-500, 155), 200),
        group("POTRAIT", [sprite("SPPortrait", HERO_PORTRAIT, "Portrait_Hero_01", 120, 120, D_PICTURE)],
              pos=(-500, 45)),
        group("FIRE", [label_button("BtnFire", 170, 56, (0, 0), "Btn_Red", "Background/LBTitle")],
              pos=(-500, -115)),
        group("GRID", slots, pos=(-60, -10)),
        label("LBFront", 90, 28, (245, -10), size=20, color=TEXT_DARK),
        explore_panel("RELIC_EXPLORE", "BtnRelicExplore", (450, 80), "UIHeroMilitaryInfo_Military_RelicExplore"),
        explore_panel("PROMOTION_EXPLORE", "BtnExplore", (450, -80), "UIHeroMilitaryInfo_Military_PromotionExplore"),
    ]
    tab = tab_button("MILITARY", 200, 50, (-290, TAB_Y), page(-290, content))
    tab["components"].append({"type": "UIHeroMilitaryInfo_Military"})
    return tab


def title_text(name, pos, w):
    return group(name, [label("LBTitle", w, 30, size=22, color=TEXT_DARK)], pos=pos)


def king_buff_item_layout():
    gem = label_button("BtnLevelUp_GEM", 160, 60, (-85, 0), "Btn_Blue", "ROOT/LBPrice", drag=True, icon="Icon_Gem")
    gold = label_button("BtnLevelUp_GOLD", 160, 60, (85, 0), "Btn_Yellow", "ROOT/LBPrice", drag=True,
                        icon="Icon_Gold")
    inner = group("ROOT", [
        group("COMMENT", [label("LBValue", 500, 50, size=20, align="Left", color=TEXT_LIGHT)], pos=(-310, 0)),
        group("LEVEL_TITLE", [label("LBValue", 110, 28, size=20, color=TEXT_LIGHT)], pos=(0, 0)),
        group("BUFF_VALUE", [label("LBValue", 110, 28, size=20, color=BONUS_GREEN)], pos=(130, 0)),
        group("LEVEL_UP_BTN", [gem, gold], pos=(405, 0)),
    ])
    return row("UIKingBuffItem", 1170, 84, [inner], cls="UIKingBuffItem")


def king_buff_tab(tab_x):
    view = scroll_view((1180, 350), grid_c(1180, 90))
    return with_behaviour(tab_button("KING_BUFF", 200, 50, (-80, TAB_Y), page(-80, [view])),
                          "UIHeroMilitaryInfo_KingBuff")


def hero_info_popup():
    catalogue = label_button("BtnSolIllustration", 220, 50, (490, TAB_Y), "Btn_Yellow", "Background/LBTitle")
    tap = group("TAP", [relic_tab(-500), military_tab(-290), king_buff_tab(-80), catalogue])
    return popup("UIHeroMlitaryInfo", [
        frame(1260, 710),
        title_bar((0, 322)),
        label_button("BtnClose", 130, 50, (555, 322), "Btn_Red", "Background/LBTitle"),
        stat_panel(),
        tap,
    ], cls="UIHeroMilitaryInfo")


# The soldier catalogue -------------------------------------------------------------------------------------------

def catalogue_place(name, x):
    # Six stat entries in two columns of three, right of the portrait.
    entries = []
    for k, stat in enumerate(CATALOGUE_STATS):
        cx, cy = -60 + 180 * (k // 3), 60 - 60 * (k % 3)
        entries.append(group(stat, [
            group("TITLE", [label("LBTitle", 170, 22, size=16, align="Left", color=TEXT_LIGHT)], pos=(0, 13)),
            group("VALUE", [label("LBTitle", 170, 24, size=18, align="Left", color=WHITE)],
                  pos=(0, -11)),
        ], pos=(cx, cy)))
    return group(name, [
        frame(590, 210, back="Panel_Back", extra=[{"type": "BoxCollider2D"}, {"type": "DragForwarder"}]),
        group("TITLE", [
            sprite("SPPortrait", SOL_PORTRAIT, "Portrait_Sol_003", 110, 110, D_PICTURE, pos=(0, 18)),
            label("LBTitle", 170, 26, (0, -62), size=20, color=TEXT_LIGHT),
        ], pos=(-195, 0)),
        group("STAT", entries, pos=(40, 0)),
    ], pos=(x, 0))


def catalogue_item_layout():
    return node("UISolIllustrationItem", [widget(1200, 220, 0), {"type": "UISolIllustrationItem"}],
                [catalogue_place("1", -300), catalogue_place("2", 300)])


def catalogue_popup():
    view = scroll_view((1200, 590), grid_c(1200, 220))
    return popup("UISolIllustration", [
        frame(1260, 710),
        title_bar((0, 322)),
        label_button("BtnClose", 130, 50, (555, 322), "Btn_Red", "Background/LBTitle"),
        group("SOL_ILLUSTRATION", [group("ROOT", [view])], pos=(0, -35)),
    ], cls="UISolIllustration")


# The shop ----------------------------------------------------------------------------------------------------------

SHOP_TABS = ["TAP_GOLD", "TAP_GEM", "TAP_RELIC", "TAP_HERO"]
SHOP_TAB_Y = 262
SHOP_PAGE = (0, -62)   # 1180 x 540


def shop_tab(name, x, cell_h, cls):
    page_root = group("ROOT", [scroll_view((1180, 540), grid_c(1180, cell_h))],
                      pos=(SHOP_PAGE[0] - x, SHOP_PAGE[1] - SHOP_TAB_Y))
    back = sprite("Background", COMMON, "Btn_Grey", 230, 60, D_FRAME, sliced=True)
    return node(name, [widget(230, 60, D_BUTTON)] + touch() + [{"type": cls}],
                [back, label("LBTitle", 210, 30, size=24, depth=D_TEXT, color=[0, 0, 0, 1]), page_root],
                pos=(x, 0))


def shop_popup():
    classes = ["UIShop_Gold", "UIShop_Gem", "UIShop_Relic", "UIShop_Hero"]
    tabs = [shop_tab(n, -450 + 245 * k, h, c)
            for k, (n, h, c) in enumerate(zip(SHOP_TABS, [130, 130, 150, 190], classes))]
    return popup("UIShop", [
        node("BoxBG", [sprite_c(COMMON, "Popup_Back", 1260, 710, D_BACK, sliced=True), {"type": "BoxCollider2D"},
                       {"type": "DragForwarder", "scrollView": "ROOT/START_POS/TAP_GOLD/ROOT/SCROLL_VIEW"}]),
        button("BtnClose", 64, 64, (585, 315), "Btn_Close"),
        group("START_POS", tabs, pos=(0, SHOP_TAB_Y)),
    ], cls="UIShop")


def currency_row(name, info, picture):
    cls = name.replace("UIShop", "UIShop_", 1)  # UIShopGoldItem is drawn by UIShop_GoldItem
    event = sprite("EVENT_INFO", COMMON, "Toast_Back", 230, 64, D_FRAME, pos=(120, 0), sliced=True, active=False,
                   children=[label("LBEventValue", 210, 30, size=22, color=GOLD_TEXT)])
    return row(name, 1170, 120, [
        group(info, [
            sprite("Sprite", "UI/Atlas/Shop", picture, 100, 100, D_PICTURE, pos=(-130, 0)),
            label("LBValue", 240, 32, (50, 0), size=26, align="Left", color=TEXT_LIGHT),
        ], pos=(-400, 0)),
        event,
        group("BTN_INFO", [label_button("BtnBuy", 200, 70, (0, 0), "Btn_Green", "ROOT/LBPrice", size=22, drag=True,
                                        icon="Icon_Gem" if info == "GOLD_INFO" else None)], pos=(440, 0)),
    ], cls=cls)


def shop_relic_row():
    return row("UIShopRelicItem", 1170, 140, [
        group("RELIC_INFO", [
            sprite("Sprite", "UI/Atlas/Shop", "Shop_Relic_1", 120, 120, D_PICTURE, pos=(-270, 0)),
            label("LBTitle", 420, 30, (20, 35), size=24, align="Left", color=TEXT_LIGHT),
            label("LBComment", 420, 56, (20, -20), size=18, align="Left", color=TEXT_LIGHT),
        ], pos=(-250, 0)),
        group("BTN_INFO", [
            label_button("BtnBuy_Gem", 170, 70, (-90, 0), "Btn_Green", "ROOT/LBPrice", size=22, drag=True,
                         icon="Icon_Gem"),
            label_button("BtnBuy_Dollar", 170, 70, (90, 0), "Btn_Blue", "ROOT/LBPrice", size=22, drag=True),
        ], pos=(390, 0)),
    ], cls="UIShop_RelicItem")


def shop_hero_row():
    # The bonus column is wide enough for a five-digit bonus.
    cells = grid_cells(3, 3, -262, 52, 220, 42)
    stat_info, buff_info = stat_block(HERO_STATS, cells, 100, 52, 62, 16, explain=(cells[8], (90, 34)))
    buttons = [
        label_button("BtnBuy", 180, 70, (0, 0), "Btn_Green", "ROOT/LBPrice", size=22, drag=True,
                     icon="Icon_Honor"),
        label_button("BtnPutOn", 180, 70, (0, 0), "Btn_Blue", "ROOT/LBComent", size=22, drag=True, active=False),
        label_button("BtnPutOff", 180, 70, (0, 0), "Btn_Red", "ROOT/LBComent", size=22, drag=True, active=False),
        label_button("BtnLimit", 180, 70, (0, 0), "Btn_Grey", "ROOT/LBComent", size=22, drag=True, active=False),
    ]
    return row("UIShopHeroItem", 1170, 180, [
        group("POTRAIT", [
            sprite("SPPortrait", HERO_PORTRAIT, "Portrait_Hero_01", 108, 108, D_PICTURE, pos=(0, 22)),
            label("LBName", 180, 44, (0, -60), size=17, color=TEXT_LIGHT),
        ], pos=(-490, 0)),
        group("LEVEL_INFO", [
            label("LBLevel_Info", 110, 28, (0, 40), size=22, color=TEXT_LIGHT),
            label_button("BtnLevelUp", 120, 56, (0, -25), "Btn_Green", "ROOT/LBPrice", drag=True, active=False),
        ], pos=(-350, 0)),
        stat_info, buff_info,
        group("BTN_INFO", buttons, pos=(490, 0)),
    ], cls="UIShop_HeroItem")


def hero_explain_popup():
    comment = group("COMMENT", [
        label("LBTitle_Military", 560, 28, (0, 95), size=22, color=GOLD_TEXT),
        label("LBValue_Military", 560, 52, (0, 53), size=18, color=WHITE),
        label("LBTitle_Buff", 560, 28, (0, 10), size=22, color=GOLD_TEXT),
        # Three buff lines.
        label("LBValue_Buff", 560, 66, (0, -35), size=18, color=WHITE),
    ])
    # Shown at the pressed row while the finger is held: no blocker, so the release still reaches the button.
    return node("UI_HERO_EXPLAIN", [{"type": "UIHeroExplain"}, {"type": "Panel", "depth": 0}],
                [group("ROOT", [frame(600, 240, back="Panel_Back"), comment])])


def limit_explain_popup():
    return node("UILimitHeroExplain", [{"type": "UILimitHeroExplain"}, {"type": "Panel", "depth": 0}], [
        group("ROOT", [
            frame(600, 210, back="Panel_Back"),
            sprite("SPLimit", COMMON, "Icon_Lock", 96, 96, D_PICTURE, pos=(-220, 0)),
            label("LBComment", 420, 84, (60, 35), size=18, align="Left", color=WHITE),
            label("LBLimit", 420, 52, (60, -55), size=18, align="Left", color=NEW_RED),
        ]),
    ])


# The map selection -----------------------------------------------------------------------------------------------

def map_popup():
    view = scroll_view((900, 560), grid_c(900, 180), pos=(0, -25))
    return popup("UIMapSelect", [
        node("BoxBG", [sprite_c(COMMON, "Popup_Back", 1000, 660, D_BACK, sliced=True), {"type": "BoxCollider2D"},
                       {"type": "DragForwarder", "scrollView": "ROOT/SCROLL_VIEW"}]),
        button("BtnClose", 64, 64, (460, 295), "Btn_Close"),
        view,
    ], cls="UIMapSelect")


def map_row():
    buttons = [
        label_button("BtnBuy", 180, 70, (0, 0), "Btn_Green", "ROOT/LBPrice", size=22, drag=True, icon="Icon_Gem"),
        label_button("BtnPutOn", 180, 70, (0, 0), "Btn_Blue", "ROOT/LBComent", size=22, drag=True, active=False),
        label_button("BtnPutOnIng", 180, 70, (0, 0), "Btn_Grey", "ROOT/LBComent", size=22, drag=True,
                     active=False),
    ]
    return row("UIMapSelectItem", 890, 170, [
        sprite("SPMapSprite", "UI/Atlas/Map", "Map_FenHarbor_Thumb", 240, 150, D_PICTURE, pos=(-310, 0)),
        group("MAP_NAME_ROOT", [label("LBMapName", 280, 32, size=24, align="Left", color=TEXT_LIGHT)],
              pos=(-30, 50)),
        group("BUFF_INFO", [
            label("LBTitle", 280, 24, (0, 0), size=18, align="Left", color=TEXT_LIGHT),
            label("LBContent", 390, 66, (55, -44), size=18, align="Left", color=BONUS_GREEN),
        ], pos=(-30, 0)),
        group("BTN_INFO", buttons, pos=(330, 0)),
    ], cls="UIMapSelectItem")


# The treasure storage ----------------------------------------------------------------------------------------------

def treasure_card(name, pos, children):
    """One of the storage's four cards: a dark panel with a title line at its top."""
    return group(name, [sprite("BG", COMMON, "Panel_Back", 360, 170, D_FRAME, sliced=True)] + children, pos=pos)


def card_title(name="LBTitle", pos=(0, 0)):
    return label(name, 320, 30, pos, size=22, color=GOLD_TEXT)


def treasure_popup():
    level = treasure_card("LEVEL", (-190, 65), [
        group("TITLE_INFO", [card_title(), label("LBValue", 320, 60, (0, -42), size=24, color=TEXT_LIGHT)],
              pos=(0, 55)),
        group("BTN_INFO", [label_button("BtnLevelUp", 200, 60, (0, 0), "Btn_Green", "ROOT/LBPrice", size=22,
                                        icon="Icon_Gem")], pos=(0, -50)),
    ])
    give = treasure_card("GIVE", (190, 65), [
        card_title(pos=(0, 55)),
        label("LBValue", 320, 34, (0, 13), size=26, color=TEXT_LIGHT),
        sprite("NEXT", COMMON, "Toast_Back", 240, 56, D_BUTTON, pos=(0, -50), sliced=True, children=[
            sprite("SPIcon", COMMON, "Icon_Gem", 30, 30, D_PICTURE, pos=(-80, 0)),
            label("LBValue", 150, 30, (15, 0), size=22, color=BONUS_GREEN),
        ]),
    ])
    accum = treasure_card("ACCUM", (-190, -125), [
        group("TITLE_INFO", [card_title()], pos=(0, 55)),
        group("REWARD_INFO", [
            sprite("SPIcon", COMMON, "Icon_Gem", 32, 32, D_PICTURE, pos=(-80, 0)),
            label("LBValue", 200, 34, (20, 0), size=26, color=TEXT_LIGHT),
        ], pos=(0, 13)),
        label_button("BtnAcquire", 200, 60, (0, -50), "Btn_Blue", "ROOT/LBValue", size=22),
    ])
    time = treasure_card("TIME", (190, -125), [
        sprite("SPGauge", COMMON, "Gauge_Back", 240, 70, D_BUTTON, sliced=True),
        label("LBValue", 220, 44, (0, 0), size=36, color=WHITE),
    ])
    return popup("UITreasureStore", [
        frame(820, 500, pos=(0, 15)),
        sprite("TITLE", COMMON, "Popup_Title", 420, 52, D_FRAME, pos=(0, 232), sliced=True),
        label("LBTitle", 380, 36, (0, 232), size=28, color=WHITE),
        button("BtnClose", 64, 64, (385, 235), "Btn_Close"),
        level, give, accum, time,
    ], cls="UITreasureStore")


# Output ------------------------------------------------------------------------------------------------------------

LAYOUTS = {
    "UI/Prefab/UI_MILITARY_INFO/UIHeroMlitaryInfo.json": hero_info_popup,
    "UI/Prefab/UI_MILITARY_INFO/UIRelicItem.json": relic_item_layout,
    "UI/Prefab/UI_MILITARY_INFO/KING_BUFF/UIKingBuffItem.json": king_buff_item_layout,
    "UI/Prefab/UI_SOL_ILLUSTRATION/UISolIllustration.json": catalogue_popup,
    "UI/Prefab/UI_SOL_ILLUSTRATION/UISolIllustrationItem.json": catalogue_item_layout,
    "UI/Prefab/UI_SHOP/UIShop.json": shop_popup,
    "UI/Prefab/UI_SHOP/UIShopGoldItem.json": lambda: currency_row("UIShopGoldItem", "GOLD_INFO", "Shop_Gold_1"),
    "UI/Prefab/UI_SHOP/UIShopGemItem.json": lambda: currency_row("UIShopGemItem", "GEM_INFO", "Shop_Gem_1"),
    "UI/Prefab/UI_SHOP/UIShopRelicItem.json": shop_relic_row,
    "UI/Prefab/UI_SHOP/UIShopHeroItem.json": shop_hero_row,
    "UI/Prefab/UI_HERO_EXPLAIN.json": hero_explain_popup,
    "UI/Prefab/UI_LIMIT_HERO/UILimitHeroExplain.json": limit_explain_popup,
    "UI/Prefab/UI_MAP_SELECT/UIMapSelect.json": map_popup,
    "UI/Prefab/UI_MAP_SELECT/UIMapSelectItem.json": map_row,
    "UI/Prefab/UI_TREASURE_STORE/UITreasureStore.json": treasure_popup,
}


def number(v):
    # Halves stay as they are; whole numbers are written without a point.
    return int(v) if float(v).is_integer() else v


def tidy(value):
    if isinstance(value, dict):
        return {k: tidy(v) for k, v in value.items()}
    if isinstance(value, list):
        return [tidy(v) for v in value]
    if isinstance(value, float):
        return number(value)
    return value


def render(tree):
    text = json.dumps(tidy(tree), indent=1, ensure_ascii=False)
    # Short lists of numbers on one line.
    text = re.sub(r"\[\s+([-0-9.e,\s]+?)\s+\]", lambda m: "[" + " ".join(m.group(1).split()) + "]", text)
    return text + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=Path, default=Path(__file__).resolve().parents[2] / "assets")
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    differ = []
    for relative, make in LAYOUTS.items():
        data = render(make()).encode("utf-8")
        path = args.root / relative
        if args.check:
            if not path.exists() or path.read_bytes() != data:
                differ.append(relative)
            continue
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
    for relative in differ:
        print(f"layout differs from a fresh generation: {relative}", file=sys.stderr)
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
