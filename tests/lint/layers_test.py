#!/usr/bin/env python3
"""The dependency check refuses what reaches a later layer, and names both sides."""
import contextlib
import importlib.util
import io
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "scripts" / "check_dependencies.py"
spec = importlib.util.spec_from_file_location("check_dependencies", SCRIPT)
check = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check)

# A foundation library, a data library over it, a device library over that, and a library of the program.
TREE = {
    "libs/foundation/glo/CMakeLists.txt": "korrimo_library(glo)",
    "libs/foundation/glo/Text.h": "#pragma once",
    "libs/data/fdb/CMakeLists.txt": "korrimo_library(fdb DEPENDS glo)",
    "libs/data/fdb/Model.h": '#include "glo/Text.h"',
    "libs/devices/fdx/CMakeLists.txt": "korrimo_library(fdx DEPENDS fdb glo TEST_DEPENDS fdb_testing)",
    "libs/devices/fdx/Device.h": '#include "fdb/Model.h"',
    "libs/devices/fdx/testing/Unit.cpp": '#include "fdx/Device.h"',
    "libs/data/fdb/testing/Sample.h": '#include "fdb/Model.h"',
    "src/accounts/CMakeLists.txt": "korrimo_library(accounts DEPENDS fdx fdb glo)",
    "src/accounts/Front.h": '#include "fdx/Device.h"',
    "src/accounts/testing/Files.h": '#include "accounts/Front.h"',
}


def run(changes):
    with tempfile.TemporaryDirectory() as folder:
        root = Path(folder)
        for name, text in {**TREE, **changes}.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text + "\n")
        errors = io.StringIO()
        with contextlib.redirect_stderr(errors):
            status = check.main(root)
        return status, errors.getvalue()


class Layers(unittest.TestCase):
    def test_a_tree_that_keeps_its_layers_passes(self):
        self.assertEqual(run({}), (0, ""))

    def test_what_reaches_a_later_layer_is_refused_with_both_sides_named(self):
        cases = {
            "a testing helper that includes a header of the program": (
                {"libs/devices/fdx/CMakeLists.txt": "korrimo_library(fdx DEPENDS fdb glo TEST_DEPENDS accounts_testing)",
                 "libs/devices/fdx/testing/Unit.cpp": '#include "accounts/testing/Files.h"'},
                ["libs/devices/fdx/CMakeLists.txt: fdx_testing (Devices) links accounts_testing (Programs), a later layer",
                 "libs/devices/fdx/testing/Unit.cpp: fdx_testing (Devices) includes accounts/testing/Files.h of "
                 "accounts_testing (Programs), a later layer"]),
            "a library that includes a header of a later layer": (
                {"libs/data/fdb/CMakeLists.txt": "korrimo_library(fdb DEPENDS fdx glo)",
                 "libs/devices/fdx/CMakeLists.txt": "korrimo_library(fdx DEPENDS glo)",
                 "libs/devices/fdx/Device.h": "#pragma once",
                 "libs/data/fdb/Model.h": '#include "fdx/Device.h"'},
                ["libs/data/fdb/CMakeLists.txt: fdb (Data) links fdx (Devices), a later layer",
                 "libs/data/fdb/Model.h: fdb (Data) includes fdx/Device.h of fdx (Devices), a later layer"]),
            "a map library that includes a device library": (
                {"libs/maps/map/CMakeLists.txt": "korrimo_library(map DEPENDS zdx glo)",
                 "libs/devices/zdx/CMakeLists.txt": "korrimo_library(zdx DEPENDS glo)",
                 "libs/devices/zdx/Device.h": "#pragma once",
                 "libs/maps/map/Tile.cpp": '#include "zdx/Device.h"'},
                ["libs/maps/map/CMakeLists.txt: map (Maps) links zdx (Devices), a later layer",
                 "libs/maps/map/Tile.cpp: map (Maps) includes zdx/Device.h of zdx (Devices), a later layer"]),
            "a test that includes a later layer it does not even name": (
                {"libs/foundation/glo/test/TextTest.cpp": '#include "fdb/Model.h"'},
                ["libs/foundation/glo/test/TextTest.cpp: glo_test (Foundation) includes fdb/Model.h of fdb (Data), "
                 "a later layer"]),
        }
        for name, (changes, expected) in cases.items():
            with self.subTest(name):
                status, errors = run(changes)
                self.assertEqual(status, 1)
                for line in expected:
                    self.assertIn(line, errors.splitlines())

    def test_a_library_outside_the_folders_of_the_layers_or_not_named_for_its_target_is_refused(self):
        layers = "libs/foundation, libs/formats, libs/toolkit, libs/data, libs/maps, libs/devices"
        cases = {
            "outside the layers": ("libs/qqq/CMakeLists.txt", "korrimo_library(qqq DEPENDS glo)",
                                   f"qqq lies in no layer; move libs/qqq into the folder of its layer, one of {layers}"),
            "in another library's folder": ("libs/data/fdb/records/CMakeLists.txt", "korrimo_library(fdb_records)",
                                            "the library fdb_records lies in libs/data/fdb/records, but a library's "
                                            "folder is named for it in the folder of its layer, as "
                                            "libs/<layer>/fdb_records"),
            "named for another": ("libs/data/records/CMakeLists.txt", "korrimo_library(fdb_records)",
                                  "the library fdb_records lies in libs/data/records"),
        }
        for name, (lists, declaration, expected) in cases.items():
            with self.subTest(name):
                status, errors = run({lists: declaration})
                self.assertEqual(status, 1)
                self.assertIn(f"{lists}: {expected}", errors)

    def test_a_folder_takes_the_layer_of_its_path(self):
        # adm is a device library, but its checksums are a library of the foundation, which the model may use; the
        # same header under the device library's folder is refused.
        checksums = {"libs/foundation/adm_checksum/CMakeLists.txt": "korrimo_library(adm_checksum)",
                     "libs/foundation/adm_checksum/Crc.h": "#pragma once",
                     "libs/devices/adm/CMakeLists.txt": "korrimo_library(adm DEPENDS adm_checksum glo)",
                     "libs/devices/adm/Crc.h": "#pragma once",
                     "libs/data/fdb/CMakeLists.txt": "korrimo_library(fdb DEPENDS adm_checksum glo)"}
        self.assertEqual(run({**checksums, "libs/data/fdb/Model.h": '#include "adm_checksum/Crc.h"'}), (0, ""))
        status, errors = run({**checksums, "libs/data/fdb/Model.h": '#include "adm/Crc.h"'})
        self.assertEqual(status, 1)
        self.assertIn("libs/data/fdb/Model.h: fdb (Data) includes adm/Crc.h of adm (Devices), a later layer", errors)

    def test_a_kind_of_device_that_uses_another_is_refused_and_their_search_may_use_both(self):
        kinds = {"libs/devices/zdx/CMakeLists.txt": "korrimo_library(zdx DEPENDS glo)",
                 "libs/devices/zdx/Device.h": "#pragma once",
                 "libs/devices/zdx_gps/CMakeLists.txt": "korrimo_library(zdx_gps DEPENDS zdx)",
                 "libs/devices/zdx_gps/Gps.h": '#include "zdx/Device.h"',
                 "libs/devices/zdx_search/CMakeLists.txt": "korrimo_library(zdx_search DEPENDS zdx_palm zdx_gps zdx)",
                 "libs/devices/zdx_search/Finder.cpp": '#include "zdx_palm/Palm.h"\n#include "zdx_gps/Gps.h"'}
        beside = {"libs/devices/zdx_palm/CMakeLists.txt": "korrimo_library(zdx_palm DEPENDS zdx)",
                  "libs/devices/zdx_palm/Palm.h": '#include "zdx/Device.h"'}
        self.assertEqual(run({**kinds, **beside}), (0, ""))
        # Through a third library too: the palm library reaches the serial units through the search.
        for depends in ("zdx_gps zdx", "zdx_search zdx"):
            with self.subTest(depends):
                crossed = {"libs/devices/zdx_palm/CMakeLists.txt": f"korrimo_library(zdx_palm DEPENDS {depends})",
                           "libs/devices/zdx_search/CMakeLists.txt": "korrimo_library(zdx_search DEPENDS zdx_gps zdx)",
                           "libs/devices/zdx_search/Finder.cpp": '#include "zdx_gps/Gps.h"'}
                status, errors = run({**kinds, **beside, **crossed})
                self.assertEqual(status, 1)
                self.assertIn("libs/devices/zdx_palm/CMakeLists.txt: zdx_palm uses zdx_gps, which stands beside it; move "
                              "what both need below them", errors.splitlines())

    def test_the_core_of_the_devices_reaches_neither_the_widgets_nor_its_own_layer_though_its_tests_may(self):
        tree = {"libs/toolkit/tui/CMakeLists.txt": "korrimo_library(tui WIDGETS DEPENDS glo)",
                "libs/toolkit/tui/MessageBox.h": "#pragma once",
                "libs/toolkit/gdi/CMakeLists.txt": "korrimo_library(gdi DEPENDS glo SYSTEM Qt6::Widgets)",
                "libs/toolkit/afx/CMakeLists.txt": "korrimo_library(afx DEPENDS glo)",
                "libs/devices/usb/CMakeLists.txt": "korrimo_library(usb DEPENDS glo)",
                "libs/devices/usb/Phase.h": "#pragma once",
                "libs/devices/zdx/Device.h": "#pragma once",
                "libs/devices/zdx/test/DeviceTest.cpp": '#include "tui/MessageBox.h"\n#include "usb/Phase.h"',
                "libs/devices/zdx_card/CMakeLists.txt": "korrimo_library(zdx_card DEPENDS zdx usb tui)",
                "libs/devices/zdx_card/Card.h": '#include "usb/Phase.h"\n#include "tui/MessageBox.h"\n#include "zdx/Device.h"'}
        core = "korrimo_library(zdx {} TEST_DEPENDS tui usb)"
        self.assertEqual(run({**tree, "libs/devices/zdx/CMakeLists.txt": core.format("DEPENDS afx fdb glo")}), (0, ""))
        through = "libs/devices/fdx/CMakeLists.txt"
        cases = {
            "itself": ("WIDGETS DEPENDS glo", {}, "zdx links the widgets, but it is a library without windows"),
            "directly": ("DEPENDS tui glo", {}, "zdx uses tui, which links the widgets"),
            "through a library": ("DEPENDS fdb glo", {"libs/data/fdb/CMakeLists.txt": "korrimo_library(fdb DEPENDS tui)"},
                                  "zdx uses tui, which links the widgets"),
            "through a system library": ("DEPENDS gdi glo", {}, "zdx uses gdi, which links the widgets"),
            "the library of a driver": ("DEPENDS usb glo", {},
                                        "zdx uses usb (Devices), but it rests on earlier layers only; let the "
                                        "library above it bring usb"),
            "a driver through a library of its layer": ("DEPENDS fdx glo",
                                                        {through: "korrimo_library(fdx DEPENDS usb glo)"},
                                                        "zdx uses usb (Devices), but it rests on earlier layers"),
        }
        for name, (arguments, changes, expected) in cases.items():
            with self.subTest(name):
                status, errors = run({**tree, **changes, "libs/devices/zdx/CMakeLists.txt": core.format(arguments)})
                self.assertEqual(status, 1)
                self.assertIn(f"libs/devices/zdx/CMakeLists.txt: {expected}", errors)

if __name__ == "__main__":
    unittest.main()
