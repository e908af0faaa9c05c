#!/usr/bin/env python3
"""Runs clang-tidy with the project's .clang-tidy over the translation units of a built tree, failing on any warning.

    scripts/tidy.py BUILD_DIR [--all] [--jobs N] [PATH...]

With --all it checks every unit and reports everything; the CI does that. Without it, it checks what the change
touches, as against the merge base with main (origin/main where the clone has it), counting uncommitted changes; on
main itself, what its last commit touched. It runs over the changed sources and, for a changed header, over one unit
that includes it, and reports what it finds on the changed lines alone, so that a change answers for its own lines.
Which headers a unit includes comes from the build's own dependency records, so the tree must have been built.
PATHs, files or folders, keep the units below them; --jobs runs that many at once, by default one a core.

The units are checked without the precompiled headers: with one, clang-tidy walks every declaration of the standard
library and Qt Widgets that it holds in each unit, which made a whole run a third slower. A unit that does not compile
without its precompiled header, because it leaves some of its includes to it, is checked again with it."""
import argparse
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
TIDY = "clang-tidy-16"


def git(*args):
    return subprocess.run(["git", "-C", str(ROOT), *args], check=True, capture_output=True, text=True).stdout


def changed_lines():
    """The changed files, by absolute path, with the ranges of their changed lines; None for a whole file."""
    base = None
    for branch in ("origin/main", "main"):
        found = subprocess.run(["git", "-C", str(ROOT), "merge-base", "HEAD", branch], capture_output=True, text=True)
        if found.returncode == 0:
            base = found.stdout.strip()
            break
    head = git("rev-parse", "HEAD").strip()
    if base is None or base == head:
        parents = git("rev-list", "--parents", "-n", "1", "HEAD").split()
        base = parents[1] if len(parents) > 1 else None
    changed = {}
    if base:
        current = None
        for line in git("diff", "-U0", "--no-color", base).splitlines():
            if line.startswith("+++ "):
                name = line[4:].removeprefix("b/")
                current = None if name == "/dev/null" else str((ROOT / name).resolve())
                if current:
                    changed.setdefault(current, [])
            elif line.startswith("@@") and current:
                added = line.split()[2].lstrip("+").split(",")
                first, count = int(added[0]), int(added[1]) if len(added) > 1 else 1
                if count:
                    changed[current].append([first, first + count - 1])
    else:
        changed = {str((ROOT / name).resolve()): None for name in git("ls-files").splitlines()}
    for name in git("ls-files", "--others", "--exclude-standard").splitlines():
        changed[str((ROOT / name).resolve())] = None
    return {name: lines for name, lines in changed.items() if name.endswith((".cpp", ".h", ".clang-tidy"))}


def included_headers(build):
    """The headers that each object file of the build read when it was last compiled, by object."""
    deps = subprocess.run(["ninja", "-C", str(build), "-t", "deps"], check=True, capture_output=True, text=True).stdout
    headers, current = {}, None
    for line in deps.splitlines():
        if line and not line.startswith(" "):
            current = str((build / line.split(":")[0]).resolve())
            headers[current] = set()
        elif line.strip() and current:
            headers[current].add(str((build / line.strip()).resolve()))
    return headers


# How CMake hands a unit its precompiled header.
PRECOMPILED = re.compile(r" -Xclang -include-pch -Xclang \S+ -Xclang -include -Xclang \S+")


def without_precompiled_headers(build, folder):
    """Writes the build's compile commands, less the precompiled headers, into the folder, for clang-tidy's -p."""
    commands = json.loads((build / "compile_commands.json").read_text())
    for entry in commands:
        entry["command"] = PRECOMPILED.sub("", entry["command"])
    (Path(folder) / "compile_commands.json").write_text(json.dumps(commands))


def units(build, everything):
    """The units to check, and the line filter for clang-tidy, which is None where everything is reported."""
    commands = json.loads((build / "compile_commands.json").read_text())
    sources = {}
    for entry in commands:
        source = str(Path(entry["directory"], entry["file"]).resolve())
        if "/build/" in source.removeprefix(str(ROOT)) or not source.startswith(str(ROOT)):
            continue  # generated sources, such as Qt's meta-object code and the precompiled headers
        words = shlex.split(entry["command"])
        sources[source] = str(Path(entry["directory"], words[words.index("-o") + 1]).resolve())
    if everything:
        return sorted(sources), None
    changed = changed_lines()
    if str(ROOT / ".clang-tidy") in changed:
        return sorted(sources), None
    todo = {source for source in sources if source in changed}
    headers = included_headers(build)
    for header in (name for name in changed if name.endswith(".h")):
        if not any(header in headers.get(sources[source], set()) for source in todo):
            including = sorted(s for s, o in sources.items() if header in headers.get(o, set()))
            todo.update(including[:1])
    lines = [{"name": name, "lines": ranges} if ranges is not None else {"name": name}
             for name, ranges in changed.items() if ranges or ranges is None]
    return sorted(todo), json.dumps(lines or [{"name": "none"}])


def tidy(commands, source, line_filter):
    filtering = [f"--line-filter={line_filter}"] if line_filter else []
    run = subprocess.run([TIDY, "-p", str(commands), "--quiet", "--warnings-as-errors=*", *filtering, source],
                         capture_output=True, text=True)
    # Where clang-tidy cannot start, only standard error says why.
    return run.returncode, run.stdout or run.stderr


def check(build, commands, source, line_filter):
    """Checks the unit without the precompiled header, or with it where the unit leans on it to compile."""
    status, output = tidy(commands, source, line_filter)
    if status == 0 or "[clang-diagnostic-error]" not in output:
        return status, output, False
    return *tidy(build, source, line_filter), True


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", type=Path)
    parser.add_argument("--all", action="store_true")
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    parser.add_argument("paths", nargs="*", type=Path)
    arguments = parser.parse_intermixed_args()
    build = arguments.build.resolve()
    todo, line_filter = units(build, arguments.all)
    if arguments.paths:
        below = [str(path.resolve()) for path in arguments.paths]
        todo = [source for source in todo if any(source == p or source.startswith(p + "/") for p in below)]
    failed, leaning = [], []
    with tempfile.TemporaryDirectory() as commands, ThreadPoolExecutor(arguments.jobs) as pool:
        without_precompiled_headers(build, commands)
        checked = pool.map(lambda s: check(build, commands, s, line_filter), todo)
        for source, (status, output, again) in zip(todo, checked):
            name = os.path.relpath(source, ROOT)
            if again:
                leaning.append(name)
            if status != 0:
                failed.append(name)
                print(f"clang-tidy found in {name}:\n{output}", end="" if output.endswith("\n") else "\n", flush=True)
    lines = "the changed lines of " if line_filter else ""
    if leaning:
        # Each costs a second run; including what the unit uses spares it.
        print(f"Checked again with their precompiled header, since they do not compile without: {' '.join(leaning)}")
    noun = "translation unit" if len(todo) == 1 else "translation units"
    print(f"clang-tidy checked {lines}{len(todo)} {noun}: {len(failed)} with warnings"
          + (f" ({' '.join(failed)})." if failed else "."))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
