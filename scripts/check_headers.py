#!/usr/bin/env python3
"""Compiles every header of the tree on its own, so that none of them leans on what an earlier include or the
precompiled header happened to bring.

    scripts/check_headers.py [--jobs N] [BUILD_DIR] [HEADER...]

Each header is compiled as a unit that includes it and nothing else, with the flags that compile_commands.json of the
build (BUILD_DIR, build/release by default) gives the sources of the header's own target, less the precompiled
header. Which target owns a header comes from CMake's file interface. The tree only needs to be configured, not
built. Without headers named it checks all of them but the precompiled headers, as many at once as the machine has
processors unless --jobs says otherwise, and fails if any does not compile, showing the compiler's first lines."""
import json
import os
import re
import shlex
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path, PurePosixPath

from buildtree import ROOT, codemodel, reconfigure

# The lines of the compiler's output shown for a header that fails.
SHOWN_LINES = 12
# An object file of the build, "libs/data/fdb/CMakeFiles/fdb.dir/Lap.cpp.o": the folder of its target's build files and the
# target's name.
OBJECT = re.compile(r"^(?:(.*)/)?CMakeFiles/([^/]+)\.dir/")


def flags_without_precompiled_header(command, source):
    """The compiler and its flags from one compile command, without its source, its output and the precompiled
    header that it reads."""
    words = shlex.split(command)
    kept = [words[0]]
    index = 1
    while index < len(words):
        word = words[index]
        if word in ("-o", "-c", "-MF", "-MT", "-MQ"):
            index += 2
            continue
        if word == "-Xclang" and index + 2 < len(words) and words[index + 2] == "-Xclang" and \
                words[index + 1] in ("-include-pch", "-include"):
            # "-Xclang -include-pch -Xclang FILE" and "-Xclang -include -Xclang FILE" bring in the precompiled header.
            index += 4
            continue
        if word in ("-Winvalid-pch", "-MD", "-MMD") or word == source:
            index += 1
            continue
        kept.append(word)
        index += 1
    return kept


def header_commands(build):
    """The compile command that each header is checked with, by the header's path relative to the root: the flags of
    one of its target's sources, as compile_commands.json has them, in that source's directory. A header that a
    target of hand-listed sources leaves out takes those of the source beside it of the same name, or else of the
    first beside it."""
    by_target = {}
    by_source = {}
    for entry in json.loads((build / "compile_commands.json").read_text()):
        words = shlex.split(entry["command"])
        target = OBJECT.match(words[words.index("-o") + 1]) if "-o" in words else None
        if target:
            command = (entry["directory"], flags_without_precompiled_header(entry["command"], entry["file"]))
            by_target.setdefault((target[1] or ".", target[2]), command)
            source = Path(entry["directory"], entry["file"]).resolve()
            if source.is_relative_to(ROOT):
                by_source.setdefault(str(PurePosixPath(source.relative_to(ROOT))), command)
    commands = {}
    for source, command in sorted(by_source.items(), reverse=True):
        stem = PurePosixPath(source).with_suffix("")
        commands[f"{stem.parent}/*.h"] = command
        commands[f"{stem}.h"] = command
    for name, folder, files in codemodel(build):
        command = by_target.get((folder, name))
        if command is None:
            continue
        for path in files:
            if path.endswith(".h"):
                commands[path] = command
    return commands


def command_for(header, commands):
    return commands.get(header) or commands.get(f"{PurePosixPath(header).parent}/*.h")


def check(header, command):
    """What the compiler says of a unit that includes the header alone; None when it compiles."""
    directory, flags = command
    unit = f'#include "{ROOT / header}"\n'
    done = subprocess.run([*flags, "-fsyntax-only", "-x", "c++", "-"], cwd=directory, input=unit, text=True,
                          capture_output=True)
    return None if done.returncode == 0 else "\n".join(done.stderr.splitlines()[:SHOWN_LINES])


def main():
    arguments = sys.argv[1:]
    jobs = os.cpu_count()
    if arguments[:1] == ["--jobs"] and len(arguments) > 1:
        jobs = int(arguments[1])
        del arguments[:2]
    build = ROOT / "build" / "release"
    if arguments and Path(arguments[0]).is_dir():
        build = Path(arguments.pop(0)).resolve()
    if not (build / "compile_commands.json").is_file():
        sys.exit(f"{build} has no compile_commands.json: configure it first (cmake -S . --preset release).")
    if arguments:
        headers = [str(PurePosixPath(Path(name).resolve().relative_to(ROOT))) for name in arguments]
    else:
        listed = subprocess.run(["git", "-C", str(ROOT), "ls-files", "--cached", "--others", "--exclude-standard",
                                 "*.h"], check=True, capture_output=True, text=True).stdout
        # The precompiled headers themselves belong to no target; the build compiles them on their own already.
        headers = sorted(name for name in listed.splitlines()
                         if (ROOT / name).is_file() and not name.startswith("cmake/pch/"))

    started = time.monotonic()
    commands = header_commands(build)
    if any(command_for(header, commands) is None for header in headers):
        # A header added since the tree was configured.
        reconfigure(build)
        commands = header_commands(build)
    failed = [(header, "No source of the build lies beside it.") for header in headers
              if command_for(header, commands) is None]
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        outputs = pool.map(lambda header: (header, check(header, command_for(header, commands))),
                           [header for header in headers if command_for(header, commands) is not None])
        failed += [(header, output) for header, output in outputs if output is not None]
    for header, output in sorted(failed):
        print(f"{header} does not compile on its own:\n{output}\n")
    seconds = time.monotonic() - started
    if failed:
        sys.exit(f"{len(failed)} of {len(headers)} headers do not compile on their own ({seconds:.0f} s).")
    print(f"Each of the {len(headers)} headers compiles on its own ({seconds:.0f} s).")


if __name__ == "__main__":
    main()
