#!/usr/bin/env python3
"""Lists class and struct names defined at namespace scope in more than one place.

    python3 tools/classnames/check_class_names.py              check src, tests, bench, fuzz and tools
    python3 tools/classnames/check_class_names.py --root DIR   check another checkout
    python3 tools/classnames/check_class_names.py --self-test  prove the reader finds what it should

Two classes of one name (even in different namespaces or anonymous namespaces) make "go to definition" and
the debugger guess. Classes nested in a class or a function are named by their owner and are not counted.
Exit status 0 when every name is defined once (or is on the allow-list below), 1 otherwise.
"""

import argparse
import os
import re
import sys
from collections import defaultdict

sys.dont_write_bytecode = True

REPO = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
TREES = ("src", "tests", "bench", "fuzz", "tools")
SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")

# Names the game's design gives to more than one class (one per side, one per library).
ALLOWED = {
    "StateIdle", "StateMove", "StateAttack", "StateMoveAttackPos",
    "UtilManager", "NoKeyDataException", "NoSectionException", "ParseFailedException",
}

CLASS_HEAD = re.compile(
    r"(?:^|(?<=[;{}]))\s*(?:template\s*<[^{};]*>\s*)?(?:class|struct)\s+(?:\[\[[^\]]*\]\]\s*)?"
    r"(?:alignas\s*\([^)]*\)\s*)?([A-Za-z_][\w:]*)(\s*<[^{};]*>)?\s*(?:final\s*)?(?::(?!:)[^;{}]*)?$")
NAMESPACE_HEAD = re.compile(r"(?:^|(?<=[;{}]))\s*(?:inline\s+)?namespace(?:\s+[\w:]+)?\s*$|extern\s+\"C\"\s*$")


def strip_code(text):
    """Blanks comments, string and character literals, and preprocessor lines, keeping line numbers."""
    out = []
    i, n = 0, len(text)
    at_line_start = True
    while i < n:
        c = text[i]
        if at_line_start and c == "#":
            # A directive runs to an unescaped line end.
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out.append("\n")
                    i += 2
                    continue
                i += 1
            continue
        if c == "\n":
            out.append(c)
            at_line_start = True
            i += 1
            continue
        if not c.isspace():
            at_line_start = False
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(" " + "\n" * text.count("\n", i, end))
            i = end
            continue
        raw = re.match(r'(?:u8|u|U|L)?R"([^()\\\s]{0,16})\(', text[i:i + 24])
        if raw and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            close = ")" + raw.group(1) + '"'
            end = text.find(close, i + raw.end())
            end = n if end < 0 else end + len(close)
            out.append('""' + "\n" * text.count("\n", i, end))
            i = end
            continue
        if c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum())):
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
            continue
        out.append(c)
        i += 1
    return "".join(out)


def namespace_classes(text):
    """Yields (name, line) for each class or struct defined with only namespaces around it."""
    code = strip_code(text)
    scopes = []  # True for a namespace (or extern "C") scope
    statement_start = 0
    line = 1
    for pos, c in enumerate(code):
        if c == "\n":
            line += 1
        elif c == "{":
            head = code[statement_start:pos]
            is_namespace = bool(NAMESPACE_HEAD.search(head))
            if not is_namespace and all(scopes):
                m = CLASS_HEAD.search(head)
                # Outer::Inner defined out of line is a nested class; Name<...> specialises a template.
                if m and "::" not in m.group(1) and not m.group(2):
                    yield m.group(1), line
            scopes.append(is_namespace)
            statement_start = pos + 1
        elif c == "}":
            if scopes:
                scopes.pop()
            statement_start = pos + 1
        elif c == ";":
            statement_start = pos + 1


def scan(root, trees=TREES):
    found = defaultdict(list)
    for tree in trees:
        top = os.path.join(root, tree)
        for folder, dirs, files in os.walk(top):
            dirs[:] = sorted(d for d in dirs if not d.startswith((".", "build")))
            for name in sorted(files):
                if not name.endswith(SUFFIXES):
                    continue
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                rel = os.path.relpath(path, root)
                for cls, line in namespace_classes(text):
                    found[cls].append((rel, line))
    return found


def twice(found):
    return {name: places for name, places in found.items() if len(places) > 1 and name not in ALLOWED}


SELF_TEST = r'''
namespace a { struct Kept { struct Inner {}; }; }
namespace { class Twice final : public Base<int> {}; }
class Kept::Later : public Other {};
template <>
struct Tmpl<int> {};
struct Twice {};
template <typename T>
struct Tmpl : T {};
void F() { struct Local {}; auto s = "struct Fake {"; }
// struct Commented {};
/* class Blocked {}; */
auto r = R"x(struct Raw {)x";
#define CLASS(n) struct n {}
enum class Colour { Red };
class Declared;
namespace b::c {
  struct Nested
  {
    int x;
  };
}
'''


def self_test():
    got = [name for name, _ in namespace_classes(SELF_TEST)]
    want = ["Kept", "Twice", "Twice", "Tmpl", "Nested"]
    if got != want:
        print(f"self-test: read {got}, expected {want}")
        return 1
    found = {"Twice": [("a.h", 1), ("b.cpp", 2)], "StateMove": [("a.h", 3), ("b.h", 4)], "Once": [("a.h", 5)]}
    if set(twice(found)) != {"Twice"}:
        print(f"self-test: reported {sorted(twice(found))}, expected ['Twice']")
        return 1
    print("self-test: ok")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--root", default=REPO)
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    if args.self_test:
        return self_test()
    doubles = twice(scan(args.root))
    for name in sorted(doubles):
        print(f"{name} is defined {len(doubles[name])} times:")
        for path, line in doubles[name]:
            print(f"  {path}:{line}")
    return 1 if doubles else 0


if __name__ == "__main__":
    sys.exit(main())
