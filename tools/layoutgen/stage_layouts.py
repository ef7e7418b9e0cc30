#!/usr/bin/env python3
"""Writes the layouts of the stage list, its page reward notice, the victory and defeat popups and the reincarnation
popup under assets/UI (1280 x 720 design units, origin at the screen centre).

    stage_layouts.py [--root DIR]          write every layout
    stage_layouts.py [--root DIR] --check  exit 1 naming each layout that differs from a fresh generation

The output is deterministic: the same script always writes the same bytes.
"""

import argparse
import sys
from pathlib import Path

sys.dont_write_bytecode = True

from gen_layouts import (COMMON, D_BACK, D_BUTTON, D_FRAME, D_PICTURE, GOLD_TEXT, TEXT_DARK, TEXT_LIGHT, WHITE,
                         button, frame, group, label, node, popup, render, sprite, sprite_c, widget)

# The stage list holds one page of 15 stages (5 x 3) and ten page buttons.
STAGE_COLUMNS, STAGE_ROWS = 5, 3
STAGE_SLOT = (190, 124)
STAGE_PITCH = (214, 140)
STAGE_TOP = 180
PAGE_COUNT = 10
LOCK_GREY = [0.55, 0.55, 0.6, 1]
# Titles on the light popup frame.
VICTORY_TEXT = [0.8, 0.5, 0.05, 1]
DEFEAT_TEXT = [0.72, 0.16, 0.1, 1]


def screen_popup(name, screen_class, children):
    """A popup whose root carries its own screen class instead of the bare UIBase."""
    out = popup(name, children)
    out["components"][0] = {"type": screen_class}
    return out


def caption_button(name, w, h, pos, face, text_w=None, size=22, holder=None):
    """A button with its caption "LBValue" right below it, or below a plain holder object ("ROOT")."""
    caption = label("LBValue", text_w or w - 16, size + 6, size=size, color=WHITE)
    if holder is not None:
        caption = group(holder, [caption])
    return button(name, w, h, pos, face, [caption])


def amount(name, icon, w, pos, size=24, color=GOLD_TEXT):
    """An icon followed by a number label "LBValue" (or the given label name), centred on pos."""
    return group(name, [
        sprite("SPIcon", COMMON, icon, 34, 34, D_PICTURE, pos=(-w / 2 + 17, 0)),
        label("LBValue", w - 44, size + 6, (22, 0), size=size, align="Left", color=color),
    ], pos)


# The stage list ----------------------------------------------------------------------------------------------------

def stage_slot(index):
    w, h = STAGE_SLOT
    column, row = (index - 1) % STAGE_COLUMNS, (index - 1) // STAGE_COLUMNS
    pos = ((column - (STAGE_COLUMNS - 1) / 2) * STAGE_PITCH[0], STAGE_TOP - row * STAGE_PITCH[1])
    stage_label = lambda y: label("LBStage", w - 20, 40, (0, y), size=34, color=WHITE)
    # The lock lies under the buttons: the next stage to play shows both, and its button covers the lock.
    lock = group("LOCK", [
        sprite("BG", COMMON, "Panel_Back", w, h, D_BACK, sliced=True, color=LOCK_GREY),
        sprite("SPLock", COMMON, "Icon_Lock", 48, 48, D_FRAME),
    ])
    unlock = group("UNLOCK", [
        button("BtnClick", w, h, (0, 0), "Btn_Green"),
        stage_label(0),
    ], active=False)
    stars = [sprite("STAR_%d" % k, COMMON, "Star_On", 36, 36, D_PICTURE, pos=((k - 2) * 40, -34))
             for k in (1, 2, 3)]
    clear = group("CLEAR", [button("BtnClick", w, h, (0, 0), "Btn_Blue"), stage_label(14)] + stars, active=False)
    return node(str(index), [widget(w, h, 0), {"type": "UIStageWaveItem"}], [lock, unlock, clear], pos)


def page_button(index):
    w, h = 92, 56
    x = (index - (PAGE_COUNT + 1) / 2) * 104
    return node(str(index), [sprite_c(COMMON, "Btn_Grey", w, h, D_BUTTON, sliced=True), {"type": "Button"},
                             {"type": "BoxCollider2D"}, {"type": "UIStagePageItem"}], [
        sprite("BgOn", COMMON, "Btn_Yellow", w, h, D_PICTURE, sliced=True, active=False),
        label("LBPage", w - 10, 32, size=26, color=WHITE, text=str(index)),
    ], (x, -192))


def stage_wave_popup():
    slots = [stage_slot(i) for i in range(1, STAGE_COLUMNS * STAGE_ROWS + 1)]
    reincarnation = group("REIN_CARNATION", [
        frame(540, 74, "BG", "Panel_Back"),
        label("LBTitle", 250, 30, (-125, 0), size=22, align="Left", color=TEXT_LIGHT),
        sprite("SPIcon", COMMON, "Icon_Gem", 34, 34, D_PICTURE, pos=(40, 0)),
        label("LBReward", 200, 30, (160, 0), size=24, align="Left", color=GOLD_TEXT),
    ], (-290, -282))
    clear_reward = group("CLEAR_REWARD", [
        frame(540, 74, "BG", "Panel_Back"),
        sprite("SPGageBack", COMMON, "Gauge_Back", 300, 26, D_FRAME, pos=(-90, 0), sliced=True),
        sprite("SPGage", COMMON, "Gauge_Fill_Gold", 292, 18, D_BUTTON, pos=(-90, 0), filled="Horizontal"),
        sprite("SPIcon", COMMON, "Icon_Gem", 34, 34, D_PICTURE, pos=(100, 0)),
        label("LBReward", 120, 30, (184, 0), size=24, align="Left", color=GOLD_TEXT),
    ], (290, -282))
    return screen_popup("UIStageWave", "UIStageWave", [
        # The whole screen: the HUD's buttons at its edges must not show beside the list.
        frame(1280, 720),
        sprite("TITLE", COMMON, "Popup_Title", 640, 56, D_FRAME, pos=(0, 308), sliced=True),
        label("LBTitle", 600, 36, (0, 308), size=28, color=WHITE),
        button("BtnClose", 64, 64, (570, 308), "Btn_Close"),
        group("GRID", slots),
        group("PAGE_GRID", [page_button(i) for i in range(1, PAGE_COUNT + 1)]),
        reincarnation,
        clear_reward,
    ])


def page_reward_popup():
    return screen_popup("UIStagePageReward", "UIStagePageClear", [
        frame(560, 360),
        label("LBTitle", 500, 40, (0, 120), size=32, color=VICTORY_TEXT),
        sprite("SPGlow", COMMON, "Glow", 160, 160, D_FRAME, pos=(0, 20)),
        amount("REWARD_INFO", "Icon_Gem", 240, (0, 20), size=30, color=TEXT_DARK),
        caption_button("BtnOK", 220, 64, (0, -110), "Btn_Green"),
    ])


# Battle results ----------------------------------------------------------------------------------------------------

def victory_popup():
    stars = []
    for i, x in ((1, -120), (2, 0), (3, 120)):
        y = 60 if i == 2 else 40
        stars.append(group(str(i), [
            sprite("ON", COMMON, "Star_On", 100, 100, D_PICTURE),
            sprite("OFF", COMMON, "Star_Off", 100, 100, D_PICTURE, active=False),
        ], (x, y)))
    return screen_popup("UIResultVictory", "UIResultVictory", [
        frame(620, 460),
        label("LBTitle", 560, 52, (0, 170), size=44, color=VICTORY_TEXT),
        group("STAR", stars),
        amount("REWARD_INFO", "Icon_Gold", 240, (0, -60), size=30, color=TEXT_DARK),
        caption_button("BtnOK", 220, 64, (0, -160), "Btn_Green"),
    ])


def defeat_popup():
    return screen_popup("UIResultDefeat", "UIResultDefeat", [
        frame(680, 380),
        label("LBTitle", 600, 52, (0, 120), size=44, color=DEFEAT_TEXT),
        caption_button("BtnReinCarnation", 200, 64, (-210, -60), "Btn_Yellow", size=20),
        caption_button("BtnStoreGold", 200, 64, (0, -60), "Btn_Blue", size=20),
        caption_button("BtnOK", 200, 64, (210, -60), "Btn_Green", size=20),
    ])


# Reincarnation -----------------------------------------------------------------------------------------------------

def reincarnation_section(name, x, face):
    w = 540
    return group(name, [
        frame(w, 540, "BG", "Panel_Back"),
        label("LBContent_1", w - 40, 64, (0, 190), size=22, color=TEXT_LIGHT),
        label("LBContent_2", w - 40, 120, (0, 80), size=20, color=TEXT_LIGHT),
        amount("REWARD_INFO", "Icon_Gem", 260, (0, -60), size=32),
        caption_button("BtnOK", 240, 70, (0, -190), face, holder="ROOT"),
    ], (x, -20))


def reincarnation_popup():
    return screen_popup("UIReincarnation", "UIReinCarnation", [
        frame(1220, 680),
        sprite("TITLE", COMMON, "Popup_Title", 520, 56, D_FRAME, pos=(0, 298), sliced=True),
        label("LBTitle", 480, 36, (0, 298), size=28, color=WHITE),
        button("BtnClose", 64, 64, (570, 298), "Btn_Close"),
        reincarnation_section("NORMAL", -290, "Btn_Green"),
        reincarnation_section("HIGH_CLASS", 290, "Btn_Yellow"),
    ])


LAYOUTS = {
    "UI/Prefab/UI_STAGE_WAVE/UIStageWave.json": stage_wave_popup,
    "UI/Prefab/UI_STAGE_WAVE/UIStagePageReward.json": page_reward_popup,
    "UI/Prefab/UI_RESULT/UIResultVictory.json": victory_popup,
    "UI/Prefab/UI_RESULT/UIResultDefeat.json": defeat_popup,
    "UI/Prefab/UIReincarnation.json": reincarnation_popup,
}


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
