#!/usr/bin/env python3
"""Checks that no two texts of the string tables share a number.

A language file replaces a text by its number, so two texts under one number would both take the same translation.
The same text may be declared under its number in more than one library.
"""

import collections
import pathlib
import re
import sys

root = pathlib.Path(__file__).resolve().parent.parent
declaration = re.compile(r'String_t\s+(\w+)\s*\{\s*(\d+)\s*,\s*((?:L"(?:[^"\\]|\\.)*"\s*)+)\}', re.S)

texts = collections.defaultdict(dict)
for table in sorted([*root.glob("libs/**/Strings.h"), *root.glob("src/**/Strings.h")]):
    for name, number, text in declaration.findall(table.read_text(encoding="utf-8")):
        joined = "".join(re.findall(r'L"((?:[^"\\]|\\.)*)"', text))
        texts[int(number)].setdefault(joined, []).append(f"{table.relative_to(root)}: {name}")

clashes = {number: found for number, found in texts.items() if len(found) > 1}
for number, found in sorted(clashes.items()):
    print(f"Text number {number} is given to different texts:", file=sys.stderr)
    for places in found.values():
        print("    " + ", ".join(places), file=sys.stderr)
sys.exit(1 if clashes else 0)
