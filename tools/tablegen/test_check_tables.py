#!/usr/bin/env python3
"""The checker accepts the generated tables and names the right rule for each kind of damage.

    python3 tools/tablegen/test_check_tables.py
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.abspath(os.path.join(HERE, "..", ".."))
CHECKER = os.path.join(HERE, "check_tables.py")
GENERATOR = os.path.join(HERE, "gen_tables.py")


def replace_cell(table_text, key, column, value, key_column=0, occurrence=None):
    """Sets one cell of every data row whose key cell equals key (or of its n-th match)."""
    out = []
    seen = 0
    for line in table_text.split("\n"):
        cells = line.split("\t")
        if len(cells) > column and not line.startswith(("//", "[")) and cells[key_column] == str(key):
            if occurrence is None or seen == occurrence:
                cells[column] = value
            seen += 1
        out.append("\t".join(cells))
    return "\n".join(out)


def drop_rows(table_text, key, key_column=0):
    return "\n".join(l for l in table_text.split("\n")
                     if l.startswith(("//", "[")) or l.split("\t")[key_column] != str(key))


def duplicate_row(table_text, key):
    lines = table_text.split("\n")
    for i, l in enumerate(lines):
        if l.split("\t")[0] == str(key):
            return "\n".join(lines[:i + 1] + [l] + lines[i + 1:])
    raise AssertionError("no row %s" % key)


def swap_relic_orders(text):
    text = replace_cell(text, 3, 9, "99")
    return replace_cell(text, 1, 9, "3")


# (file, change, rule that must fire)
CASES = [
    ("table_text", lambda t: drop_rows(t, 2015), "T2"),
    ("table_text", lambda t: t.replace("[FFD700]@count@[-] 골드를 구매", "[FFD700]@cnt@[-] 골드를 구매"), "T3"),
    ("table_text", lambda t: drop_rows(t, 20003), "T4"),
    ("table_hero", lambda t: replace_cell(t, 2, 22, "500"), "H5"),
    ("table_hero", lambda t: replace_cell(t, 3, 28, "HERO_LAITO"), "F7"),
    ("table_hero", lambda t: replace_cell(t, 3, 28, "HERO_YOMI"), "H2"),
    ("table_hero", lambda t: replace_cell(t, 4, 5, "3|999"), "H3"),
    ("table_hero", lambda t: replace_cell(t, 4, 26, "Icon_Lock+10204"), "H4"),
    ("table_hero", lambda t: replace_cell(t, 1, 20, "11", occurrence=9), "SL2"),
    ("table_hero", lambda t: replace_cell(t, 5, 20, "10", occurrence=9), "SL3"),
    ("table_hero", lambda t: drop_rows(t, 14), "H1"),
    ("table_soldier", lambda t: replace_cell(t, 11, 18, "3"), "SO3"),
    ("table_soldier", lambda t: replace_cell(t, 4, 17, "990"), "SO4"),
    ("table_soldier", lambda t: replace_cell(t, 3, 3, "1,000"), "F6"),
    ("table_soldier", lambda t: drop_rows(t, 509), "SO1"),
    ("table_soldier", lambda t: replace_cell(replace_cell(t, 501, 20, "ARCHER"), 502, 20, "ARCHER")
     .replace("\tSTAFF\t", "\tARCHER\t"), "SO2"),
    ("table_soldierenemy", lambda t: replace_cell(t, 1101, 16, ""), "E1"),
    ("table_enemymilitary", lambda t: replace_cell(t, 101, 2, "99999"), "M1"),
    ("table_stagespawn", lambda t: duplicate_row(t, 5), "ST3"),
    ("table_stagespawn", lambda t: replace_cell(t, 9, 4, "0.14"), "ST4"),
    ("table_stagespawn", lambda t: replace_cell(t, 77, 3, "101", occurrence=0), "D2"),
    ("table_stagespawn", lambda t: drop_rows(t, 88), "ST1"),
    ("table_stagereward", lambda t: replace_cell(t, 20, 1, "3"), "ST2"),
    ("table_stagereward", lambda t: replace_cell(t, 40, 4, "10"), "ST5"),
    ("table_relic", lambda t: replace_cell(t, 1, 7, "11", occurrence=0), "R3"),
    ("table_relic", lambda t: replace_cell(t, 2, 2, "45|8&45|9", occurrence=1), "R2"),
    ("table_relic", lambda t: t.replace("\tMYTH\t", "\tUNIQUE\t"), "R4"),
    ("table_relic", swap_relic_orders, "R5"),
    ("table_relic", lambda t: "\n".join(l for l in t.split("\n") if not l.startswith("5\t2\t")), "R1"),
    ("table_buff", lambda t: drop_rows(t, 205), "B2"),
    ("table_buff", lambda t: replace_cell(t, 7, 1, "HERO_ATTACK_PLUS_VALUE"), "B1"),
    ("table_buff_king", lambda t: replace_cell(t, 2, 4, "9|1"), "K2"),
    ("table_buff_king", lambda t: replace_cell(t, 3, 5, "1", occurrence=4), "K3"),
    ("table_map", lambda t: replace_cell(t, 1, 8, "100"), "MA1"),
    ("table_systemconstant", lambda t: t.replace("KING_BASE_HERO_COUNT\t2", "KING_BASE_HERO_COUNT\t2.5"), "S1"),
    ("table_systemconstant", lambda t: t.replace("KING_BASE_HERO_COUNT\t2", "KING_BASE_HERO_COUNT\t5"), "SL1"),
    ("table_shop", lambda t: replace_cell(t, 1, 4, "900"), "SH2"),
    ("table_shop", lambda t: replace_cell(t, 11, 8, "0"), "SH3"),
    ("table_treasurestorage", lambda t: replace_cell(t, 4, 3, "0"), "TR1"),
    ("table_tutorial", lambda t: drop_rows(t, 3), "HE1"),
    ("table_map", lambda t: t.replace("[Table]", "[Table]\n[Table]"), "F2"),
    ("table_map", lambda t: t.replace("\t0\tno bonus", "\tno bonus"), "F4"),
]


def read_all(directory):
    out = {}
    for name in os.listdir(directory):
        with open(os.path.join(directory, name), "rb") as f:
            out[name] = f.read()
    return out


def run_checker(root):
    result = subprocess.run([sys.executable, CHECKER, "--root", root], capture_output=True, text=True)
    return result.returncode, result.stdout


class CheckerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="fen_tables_")
        cls.clean = os.path.join(cls.work, "clean", "assets", "GameData")
        shutil.copytree(os.path.join(REPO, "assets", "GameData"), cls.clean)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work)

    def test_generated_tables_pass(self):
        code, out = run_checker(os.path.join(self.work, "clean"))
        self.assertEqual(code, 0, out)

    def test_generator_reproduces_the_committed_tables(self):
        out = os.path.join(self.work, "generated")
        subprocess.run([sys.executable, GENERATOR, "--out", out], check=True)
        self.assertEqual(read_all(self.clean), read_all(out), "run tools/tablegen/gen_tables.py and commit")

    def test_each_kind_of_damage_names_its_rule(self):
        for number, (name, change, rule) in enumerate(CASES):
            with self.subTest(table=name, rule=rule):
                root = os.path.join(self.work, "case%d" % number)
                data = os.path.join(root, "assets", "GameData")
                shutil.copytree(self.clean, data)
                path = os.path.join(data, name + ".txt")
                with open(path, encoding="utf-8") as f:
                    text = f.read()
                changed = change(text)
                self.assertNotEqual(text, changed, "the change did nothing")
                with open(path, "w", encoding="utf-8") as f:
                    f.write(changed)
                code, out = run_checker(root)
                self.assertEqual(code, 1, out)
                self.assertIn("[%s]" % rule, out)
                self.assertIn("assets/GameData/", out)


if __name__ == "__main__":
    unittest.main()
