#!/usr/bin/env python3
"""Checks that a file includes only what its target depends on, that no two targets depend on each other, and that
no target, its tests or its testing helpers reach a later layer than its own."""
import re
import sys
from dataclasses import dataclass, field
from pathlib import Path, PurePosixPath

ROOT = Path(__file__).resolve().parent.parent
SOURCE_ROOTS = ("libs", "src", "hoplin", "quellix", "tests", "bench", "examples")
DECLARATION = re.compile(r"korrimo_(library|program|plugin|tests|benchmark|tool|fuzzer)\((\w+)([^)]*)\)")
INCLUDE = re.compile(r'^\s*#\s*include\s+["<]([^">]+)[">]', re.MULTILINE)
KEYWORDS = {"WIDGETS", "DEPENDS", "SYSTEM", "TEST_DEPENDS"}

# The layers, first to last, and their folders. A library lies in the folder of its layer, in a folder of its own named
# for its target (`libs/maps/mpl_access`); a folder's layer is read from its path. A target uses only its own layer and
# those before it; its tests and testing helpers belong to its layer. The same table opens ARCHITECTURE.md.
LAYERS = (
    ("Foundation", "libs/foundation"),
    ("Formats and protocols", "libs/formats"),
    ("Toolkit", "libs/toolkit"),
    ("Data", "libs/data"),
    ("Maps", "libs/maps"),
    ("Devices", "libs/devices"),
    ("Programs", "src hoplin quellix"),
    ("Tests, benchmarks and tools", "tests bench examples"),
)
LIBRARIES = "libs"
# The folders that includes are found in, as the build has them: each layer's folder of libraries, then the rest.
INCLUDE_ROOTS = tuple(place for _, folders in LAYERS for place in folders.split() if place.startswith(LIBRARIES + "/")) + \
    tuple(name for name in SOURCE_ROOTS if name != LIBRARIES)

# Libraries that stand side by side: none of them uses another, directly or through a third, so that each kind of
# device rests on the core of the devices and on what it uses itself. The device search and the dialogs gather them.
SIDE_BY_SIDE = (
    "libs/devices/zdx_card libs/devices/zdx_gps libs/devices/zdx_handheld libs/devices/zdx_massstorage "
    "libs/devices/zdx_palm libs/devices/zdx_proxy libs/devices/zdx_removable libs/devices/zdx_symbian",
)

# Libraries without windows: neither they nor anything that they use, directly or not, link the widgets. The core of
# the devices names its dialogs and panels only through the interfaces that the dialogs' library sets; its tests may
# use the toolkit.
WITHOUT_WIDGETS = ("libs/devices/zdx",)
WIDGETS_LIBRARY = "Qt6::Widgets"

# Libraries that use only earlier layers than their own, directly or not: the core of the devices takes nothing of the
# drivers beside it (the card programmer, the handhelds' links), which the kinds over it bring; its tests may.
ON_EARLIER_LAYERS = ("libs/devices/zdx",)

# Testing helpers that write a file format from its description, for the tests of the library that reads it. They
# include nothing of that library, so that a misreading of the format in the library cannot pass on both sides.
INDEPENDENT_FIXTURES = ("libs/devices/adm/testing", "libs/formats/fit/testing", "libs/maps/mdb/testing")


@dataclass
class Project:
    root: Path
    owners: dict = field(default_factory=dict)  # folder -> the target that owns it
    depends: dict = field(default_factory=dict)  # target -> the targets that it names
    lists: dict = field(default_factory=dict)  # target -> its CMakeLists.txt
    widgets: set = field(default_factory=set)  # the targets that link the widgets themselves

    def owner(self, file):
        """The target that a file is compiled into; None for the support that all tests and benchmarks share."""
        target = next((self.owners[folder] for folder in file.parents if folder in self.owners), None)
        kind = next((part for part in file.relative_to(self.root).parts if part in ("test", "testing")), None)
        return f"{target}_{kind}" if target and kind else target

    def reachable(self, target):
        """Everything that a target depends on, directly or not."""
        found, pending = set(), [target]
        while pending:
            fresh = set(self.depends.get(pending.pop(), ())) - found
            found |= fresh
            pending += fresh
        return found

    def library(self, target):
        """The target whose tests or testing helpers these are, or the target itself."""
        if target is None:
            return None
        base = re.sub(r"_test(ing)?$", "", target)
        return base if base in self.lists else target

    def layer(self, target):
        """The index in LAYERS of a target's layer, or None when its folder lies in none."""
        lists = self.lists.get(self.library(target))
        return layer_of(lists.parent.relative_to(self.root)) if lists else None


def layer_of(folder):
    folder = PurePosixPath(folder)
    return next((index for index, (_, folders) in enumerate(LAYERS)
                 if any(folder.is_relative_to(place) for place in folders.split())), None)


def describe(project, target):
    return f"{target} ({LAYERS[project.layer(target)][0]})"


def parse_arguments(text):
    arguments = {keyword: [] for keyword in KEYWORDS}
    current = []
    for word in text.split():
        if word in KEYWORDS:
            current = arguments[word]
        else:
            current.append(word)
    return arguments


def read_project(root):
    project = Project(root)
    for lists in (path for name in SOURCE_ROOTS for path in (root / name).rglob("CMakeLists.txt")):
        declaration = DECLARATION.search(re.sub(r"#.*", "", lists.read_text()))
        if not declaration:
            continue
        kind, name, text = declaration.groups()
        name = {"benchmark": f"bench_{name}", "fuzzer": f"fuzz_{name}"}.get(kind, name)
        arguments = parse_arguments(text)
        project.owners[lists.parent] = name
        project.lists[name] = lists
        project.depends[name] = arguments["DEPENDS"]
        if "WIDGETS" in text.split() or WIDGETS_LIBRARY in arguments["DEPENDS"] + arguments["SYSTEM"]:
            project.widgets.add(name)
        project.depends[f"{name}_testing"] = [name] + arguments["TEST_DEPENDS"]
        project.depends[f"{name}_test"] = [f"{name}_testing"]
    return project


def find_cycles(project):
    for target in project.depends:
        if target in project.reachable(target):
            yield f"{target} depends on itself through one of: {' '.join(project.depends[target])}"


def find_unplaced(project):
    layers = [place for _, folders in LAYERS for place in folders.split() if place.startswith(LIBRARIES + "/")]
    for target, lists in sorted(project.lists.items()):
        folder = lists.parent.relative_to(project.root)
        if project.layer(target) is None:
            yield (f"{lists.relative_to(project.root)}: {target} lies in no layer; move {folder} into the folder of "
                   f"its layer, one of {', '.join(layers)}")
        elif folder.is_relative_to(LIBRARIES) and (folder.parent.as_posix() not in layers or folder.name != target):
            yield (f"{lists.relative_to(project.root)}: the library {target} lies in {folder}, but a library's "
                   f"folder is named for it in the folder of its layer, as libs/<layer>/{target}")


def find_later_links(project):
    for target, names in project.depends.items():
        own = project.layer(target)
        for name in names:
            other = project.layer(name) if project.library(name) in project.lists else None
            if own is not None and other is not None and other > own:
                lists = project.lists[project.library(target)].relative_to(project.root)
                yield f"{lists}: {describe(project, target)} links {describe(project, name)}, a later layer"


def find_bad_includes(project, file):
    target = project.owner(file)
    allowed = project.reachable(target) | {target, None}
    for name in INCLUDE.findall(file.read_text()):
        bases = [file.parent] + [project.root / root for root in INCLUDE_ROOTS] + [project.root]
        header = next((base / name for base in bases if (base / name).is_file()), None)
        if not header:
            continue
        owner = project.owner(header.resolve())
        own, other = project.layer(target), project.layer(owner) if owner else None
        place = file.relative_to(project.root)
        if own is not None and other is not None and other > own:
            yield f"{place}: {describe(project, target)} includes {name} of {describe(project, owner)}, a later layer"
        elif owner not in allowed:
            yield f"{place}: includes {name}, but {target} does not depend on {owner}"
        elif "/impl/" in name and project.library(owner) != project.library(target):
            yield f"{place}: includes {name}, which is private to {owner}"
        elif owner == project.library(target) and any(
                file.is_relative_to(project.root / folder) for folder in INDEPENDENT_FIXTURES):
            yield f"{place}: includes {name}, but this fixture writes its format without {owner}"


def find_crossed_siblings(project):
    folders = {lists.parent.relative_to(project.root).as_posix(): target for target, lists in project.lists.items()}
    for group in SIDE_BY_SIDE:
        members = {folders[folder] for folder in group.split() if folder in folders}
        for target in sorted(members):
            for other in sorted(project.reachable(target) & (members - {target})):
                lists = project.lists[target].relative_to(project.root)
                yield f"{lists}: {target} uses {other}, which stands beside it; move what both need below them"


def targets_in(project, table):
    folders = {lists.parent.relative_to(project.root).as_posix(): target for target, lists in project.lists.items()}
    return sorted(folders[folder] for folder in table if folder in folders)


def find_widgets(project):
    for target in targets_in(project, WITHOUT_WIDGETS):
        lists = project.lists[target].relative_to(project.root)
        if target in project.widgets:
            yield f"{lists}: {target} links the widgets, but it is a library without windows"
        for other in sorted(project.reachable(target) & project.widgets):
            yield (f"{lists}: {target} uses {other}, which links the widgets, but {target} is a library without "
                   f"windows; reach the dialogs through an interface that the library above sets")


def find_own_layer(project):
    for target in targets_in(project, ON_EARLIER_LAYERS):
        own = project.layer(target)
        for other in sorted(name for name in project.reachable(target) if name in project.lists):
            if own is not None and project.layer(other) == own:
                lists = project.lists[target].relative_to(project.root)
                yield (f"{lists}: {target} uses {describe(project, other)}, but it rests on earlier layers only; "
                       f"let the library above it bring {other}")


def main(root=ROOT):
    project = read_project(root)
    faults = list(find_cycles(project)) + list(find_unplaced(project)) + list(find_later_links(project))
    faults += find_crossed_siblings(project)
    faults += find_widgets(project)
    faults += find_own_layer(project)
    files = (path for name in SOURCE_ROOTS for path in (root / name).rglob("*") if path.suffix in (".h", ".cpp"))
    for file in sorted(files):
        if project.owner(file):
            faults += find_bad_includes(project, file)
        elif any(file.is_relative_to(root / name) for name in ("libs", "src", "hoplin", "quellix")):
            faults.append(f"{file.relative_to(root)}: belongs to no target")
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(Path(sys.argv[1]).resolve() if len(sys.argv) > 1 else ROOT))
