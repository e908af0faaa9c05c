#!/usr/bin/env python3
"""Refuses the conversions between wide text and std::filesystem::path that the standard library makes itself.

The library converts wide text through the locale's facet, which here knows no character outside ASCII: a path made
from a std::wstring that holds one throws, and so does its .wstring(). The tree converts through
win::ToFilesystemPath and win::FromFilesystemPath (glo/win/Path.h) instead.

    scripts/check_paths.py [--objects BUILD_DIR]

The sources are searched for the forms that spell such a conversion out. A conversion that is implicit, as when a
std::wstring is handed to std::filesystem::exists, has no form of its own in the text; with --objects, every object
file of the build that holds one of the library's wide conversions is named with the source it was compiled from."""
import os
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
FOLDERS = ["libs", "src", "hoplin", "quellix", "tests", "bench", "examples"]
ADVICE = "use win::ToFilesystemPath or win::FromFilesystemPath of glo/win/Path.h"

# Each form with what it does.
FORMS = [
    (re.compile(r"\.(?:generic_)?wstring\s*\(\s*\)"), "a path's wide text through the locale"),
    (re.compile(r"(?:\bstd::filesystem::|\bfs::)path\s*[({]\s*(?:L\"|std::wstring\s*[({])"), "a path made from wide text"),
    (re.compile(r"(?:\bstd::filesystem::|\bfs::)path\s+\w+\s*\{\s*(?:L\"|std::wstring\s*[({])"),
     "a path made from wide text"),
    (re.compile(r"/\s*L\""), "a wide name appended to a path"),
]

# The library's own conversions of wide text, as the demangled names of an object file show them.
LIBRARY_CONVERSIONS = re.compile(r"filesystem::__cxx11::path::_S_(?:str_)?convert<wchar_t")

# An object file of the build, "libs/data/fdb/CMakeFiles/fdb_test.dir/test/Lap.cpp.o": its source's folder and name.
OBJECT = re.compile(r"^(?:(.*)/)?CMakeFiles/[^/]+\.dir/(.*)\.o$")


def without_comments_and_texts(line):
    """The line with its comment gone and its narrow string literals emptied, so that neither can match a form."""
    line = re.sub(r'(?<![A-Za-z0-9_])"(?:[^"\\]|\\.)*"', '""', line)
    return line.split("//", 1)[0]


def check_sources(root):
    found = []
    for folder in FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".cpp", ".h") or not path.is_file():
                continue
            for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
                code = without_comments_and_texts(line)
                for form, what in FORMS:
                    if form.search(code):
                        found.append(f"{path.relative_to(root)}:{number}: {what}; {ADVICE}")
                        break
    return found


def converts(obj):
    symbols = subprocess.run(["nm", "-C", str(obj)], capture_output=True, text=True).stdout
    return LIBRARY_CONVERSIONS.search(symbols) is not None


def check_objects(root, build):
    sources = {}
    for obj in sorted(build.rglob("*.o")):
        relative = obj.relative_to(build).as_posix()
        match = OBJECT.match(relative)
        if match and any(relative.startswith(folder + "/") for folder in FOLDERS):
            sources[obj] = "/".join(part for part in match.groups() if part)
    with ThreadPoolExecutor(os.cpu_count()) as pool:
        flagged = pool.map(converts, sources)
    return [f"{source}: converts wide text to or from a path through the locale, in it or in a header that it "
            f"includes; {ADVICE}" for source, bad in zip(sources.values(), flagged) if bad]


def main(root, build=None):
    found = check_sources(root) + (check_objects(root, build) if build else [])
    for line in found:
        print(line, file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    arguments = sys.argv[1:]
    build = None
    if arguments[:1] == ["--objects"] and len(arguments) == 2:
        build = Path(arguments[1]).resolve()
    elif arguments:
        sys.exit(__doc__)
    sys.exit(main(ROOT, build))
