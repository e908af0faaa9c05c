#!/usr/bin/env python3
"""The path check refuses the library's own conversions of wide text, names the file and line, and lets ours pass."""
import contextlib
import importlib.util
import io
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "scripts" / "check_paths.py"
spec = importlib.util.spec_from_file_location("check_paths", SCRIPT)
check = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check)


def run(source):
    with tempfile.TemporaryDirectory() as folder:
        root = Path(folder)
        (root / "src/shell").mkdir(parents=True)
        (root / "src/shell/Export.cpp").write_text("#include <filesystem>\n\n" + source + "\n")
        errors = io.StringIO()
        with contextlib.redirect_stderr(errors):
            status = check.main(root)
        return status, errors.getvalue()


class Paths(unittest.TestCase):
    def test_the_old_forms_are_refused_at_their_line(self):
        cases = {
            "return path.wstring();": "a path's wide text through the locale",
            "return (folder / name).generic_wstring();": "a path's wide text through the locale",
            "std::ofstream stream{std::filesystem::path{L\"temp.kml\"}};": "a path made from wide text",
            "const fs::path folder{std::wstring{name}};": "a path made from wide text",
            "return folder / L\"TileCache\";": "a wide name appended to a path",
        }
        for source, what in cases.items():
            with self.subTest(source):
                status, errors = run(source)
                self.assertEqual(status, 1)
                self.assertEqual(errors, f"src/shell/Export.cpp:3: {what}; {check.ADVICE}\n")

    def test_our_conversions_comments_and_texts_pass(self):
        source = "\n".join([
            "const std::filesystem::path folder = win::ToFilesystemPath(name);",
            "return win::FromFilesystemPath(folder / \"TileCache\");",
            "std::filesystem::path ToFilesystemPath(std::wstring_view path);",
            "// Not path.wstring(), which throws.",
            "Log(\"a path / L\\\"name\\\" and its .wstring()\");",
        ])
        self.assertEqual(run(source), (0, ""))


if __name__ == "__main__":
    unittest.main()
