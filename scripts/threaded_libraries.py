#!/usr/bin/env python3
"""Names the libraries whose code runs on threads that the program starts, one a line, as CTest names their tests
("zdx_gps" for "zdx_gps.Suite.Test"): those that scripts/test --thread runs under the thread sanitizer.

    scripts/threaded_libraries.py [BUILD_DIR]

A library counts when one of its own files, its testing helpers among them, starts a thread or hands work to one:
it names one of the system's ways to start a thread, or one of the classes and calls of ours that start one, or it
ends the worker thread that it runs on by throwing glo::ExitThread_t. Which files a target owns comes from CMake's file
interface for BUILD_DIR (build/release by default), which only needs to be configured. Libraries without tests,
benchmarks and the whole-program tests are left out."""
import re
import sys
from pathlib import Path

from buildtree import ROOT, codemodel

STARTS_THREAD = re.compile("|".join([
    # The system's threads; the names of their static members (std::thread::id, QThread::currentThread) do not count.
    r"\bstd::j?thread\b(?!::)",
    r"\bstd::async\b",
    r"\bQThread\b(?!::)",
    r"\bQtConcurrent::",
    r"\bQThreadPool\b",
    r"\bpthread_create\b",
    # Ours: the thread and the worker thread with their stop event (thr/Thread.h), the worker of a window
    # (dio/UIThread.h), the timers whose callbacks run on a thread of their own (thr/CallbackTimer.h), the progress
    # threads of the device transfers (zdx/progress), the workers of progress dialogs and of the account clients
    # (StartWorker) and the device finders that ask every port on threads of their own.
    r"\bThread_t\b",
    r"\bWorkerThread_t\b",
    r"\bUIThread_t\b",
    r"\b\w*CallbackTimer_t\b",
    r"\b\w*ProgressThread_t\b",
    r"\bStartWorker\b",
    r"\b\w+GpsFinder_t\b",
    # What runs on a worker thread may end it so.
    r"\bthrow\s+(?:glo::)?ExitThread_t\b",
]))
# Comments and includes, which name threads without starting them.
NOT_CODE = re.compile(r"//[^\n]*|/\*.*?\*/|^\s*#\s*include[^\n]*", re.DOTALL | re.MULTILINE)
# Where the targets that are not libraries lie.
NOT_LIBRARIES = ("tests/", "bench/", "examples/")


def starts_thread(path):
    return bool(STARTS_THREAD.search(NOT_CODE.sub("", (ROOT / path).read_text(errors="replace"))))


def threaded_libraries(build):
    targets = codemodel(build)
    names = {name for name, _, _ in targets}
    threaded = set()
    for name, _, files in targets:
        own = [path for path in files if path.endswith((".cpp", ".h")) and not path.startswith(("build/", "cmake/"))]
        if not own or own[0].startswith(NOT_LIBRARIES):
            continue
        # A library's tests carry its name; so do those of a plugin, whose sources are <name>_core.
        library = re.sub(r"_(test|testing)$", "", name)
        if f"{library}_test" not in names and library.endswith("_core"):
            library = library.removesuffix("_core")
        if name.endswith("_test") or f"{library}_test" not in names or library in threaded:
            continue
        if any(starts_thread(path) for path in own):
            threaded.add(library)
    return sorted(threaded)


def main():
    build = Path(sys.argv[1]).resolve() if len(sys.argv) > 1 else ROOT / "build" / "release"
    print("\n".join(threaded_libraries(build)))


if __name__ == "__main__":
    main()
