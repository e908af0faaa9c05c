#!/usr/bin/env python3
"""Checks that a file includes only what its target depends on, and that no two targets depend on each other."""
import re
import sys
from dataclasses import dataclass
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
INCLUDE_ROOTS = [ROOT / name for name in ("libs", "src", "hoplin", "quellix", "tests", "bench", "examples")]
DECLARATION = re.compile(r"korrimo_(library|program|plugin|tests|benchmark|tool|fuzzer)\((\w+)([^)]*)\)")
INCLUDE = re.compile(r'^\s*#\s*include\s+["<]([^">]+)[">]', re.MULTILINE)
KEYWORDS = {"WIDGETS", "FOLDERS", "DEPENDS", "SYSTEM", "TEST_DEPENDS"}


@dataclass
class Project:
    owners: dict  # folder -> the target that owns it
    depends: dict  # target -> the targets that it names

    def owner(self, file):
        """The target that a file is compiled into; None for the support that all tests and benchmarks share."""
        target = next((self.owners[folder] for folder in file.parents if folder in self.owners), None)
        kind = next((part for part in file.relative_to(ROOT).parts if part in ("test", "testing")), None)
        return f"{target}_{kind}" if target and kind else target

    def reachable(self, target):
        """Everything that a target depends on, directly or not."""
        found, pending = set(), [target]
        while pending:
            fresh = set(self.depends.get(pending.pop(), ())) - found
            found |= fresh
            pending += fresh
        return found


def parse_arguments(text):
    arguments = {keyword: [] for keyword in KEYWORDS}
    current = []
    for word in text.split():
        if word in KEYWORDS:
            current = arguments[word]
        else:
            current.append(word)
    return arguments


def read_project():
    project = Project({}, {})
    for lists in (path for root in INCLUDE_ROOTS for path in root.rglob("CMakeLists.txt")):
        declaration = DECLARATION.search(re.sub(r"#.*", "", lists.read_text()))
        if not declaration:
            continue
        kind, name, text = declaration.groups()
        name = {"benchmark": f"bench_{name}", "fuzzer": f"fuzz_{name}"}.get(kind, name)
        arguments = parse_arguments(text)
        for folder in [lists.parent] + [lists.parent.parent / sibling for sibling in arguments["FOLDERS"]]:
            project.owners[folder] = name
        project.depends[name] = arguments["DEPENDS"]
        project.depends[f"{name}_testing"] = [name] + arguments["TEST_DEPENDS"]
        project.depends[f"{name}_test"] = [f"{name}_testing"]
    return project


def find_cycles(project):
    for target in project.depends:
        if target in project.reachable(target):
            yield f"{target} depends on itself through one of: {' '.join(project.depends[target])}"


def find_bad_includes(project, file):
    target = project.owner(file)
    allowed = project.reachable(target) | {target, None}
    for name in INCLUDE.findall(file.read_text()):
        header = next((base / name for base in [file.parent] + INCLUDE_ROOTS + [ROOT] if (base / name).is_file()), None)
        if not header:
            continue
        owner = project.owner(header.resolve())
        if owner not in allowed:
            yield f"{file.relative_to(ROOT)}: includes {name}, but {target} does not depend on {owner}"
        elif "/impl/" in name and owner != re.sub(r"_test(ing)?$", "", target):
            yield f"{file.relative_to(ROOT)}: includes {name}, which is private to {owner}"


def main():
    project = read_project()
    faults = list(find_cycles(project))
    for file in sorted(path for root in INCLUDE_ROOTS for path in root.rglob("*") if path.suffix in (".h", ".cpp")):
        if project.owner(file):
            faults += find_bad_includes(project, file)
        elif any(file.is_relative_to(ROOT / name) for name in ("libs", "src", "hoplin", "quellix")):
            faults.append(f"{file.relative_to(ROOT)}: belongs to no target")
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
