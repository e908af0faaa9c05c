#!/usr/bin/python3
"""A new user's journey through the real program, driven by keys and clicks on a display of its own.

    journey.py KORRIMO EXAMPLES [--keep]

It starts Korrimo as a process on an Xvfb display, finds the controls through the accessibility bus as a screen
reader does, presses keys and clicks with xdotool, and checks what each step leaves behind: the account's database,
the device's files, the backup and the windows. Every wait is for a condition, with a bound, and names that
condition when it fails. The run has its own HOME, TMPDIR, XDG folders, display and buses, all below one temporary
folder that is removed at the end unless --keep is given.
"""

import ctypes
import datetime
import os
import re
import shutil
import signal
import sqlite3
import struct
import subprocess
import sys
import tempfile
import time
import traceback
import zlib

# A step that is still not done after this long has failed; sanitizer builds are several times slower.
PATIENCE_SECONDS = 90
POLL_SECONDS = 0.1
SCREEN = "1600x1000x24"
USER_NAME = "Ada Runner"
WORKOUT_NAME = "Lake Intervals"
TIME_DURATION = 1  # how the database stores a step that lasts a time


class JourneyFailed(Exception):
    pass


def end_with_parent():
    """In a child before it runs: it is sent SIGTERM when the run ends, however that happens."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def stop_on_signal(number, frame):
    raise JourneyFailed(f"stopped by signal {number}")


def wait_for(what, condition, patience=PATIENCE_SECONDS):
    """Returns the first true value of condition(), or fails saying what was awaited."""
    deadline = time.monotonic() + patience
    last_error = None
    while True:
        try:
            value = condition()
            if value:
                return value
        except Exception as error:  # a control that is rebuilt under us is looked up again
            last_error = error
        if time.monotonic() > deadline:
            detail = f" (last error: {last_error!r})" if last_error else ""
            raise JourneyFailed(f"gave up after {patience} s waiting for {what}{detail}")
        time.sleep(POLL_SECONDS)


class Sandbox:
    """The folders, display and buses of one run, and the processes started in it."""

    def __init__(self, keep):
        self.keep = keep
        self.root = tempfile.mkdtemp(prefix="korrimo-journey-")
        self.processes = []
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "TZ": "UTC",
            "LC_ALL": "en_US.UTF-8",
            "LANG": "en_US.UTF-8",
        }
        for variable, name in [("HOME", "home"), ("TMPDIR", "tmp"), ("XDG_CACHE_HOME", "cache"),
                               ("XDG_CONFIG_HOME", "config"), ("XDG_CONFIG_DIRS", "machine-config"),
                               ("XDG_DATA_HOME", "data"), ("XDG_DATA_DIRS", "machine-data"),
                               ("XDG_RUNTIME_DIR", "run")]:
            folder = os.path.join(self.root, name)
            os.makedirs(folder, mode=0o700)
            self.env[variable] = folder
        # The device search would try the machine's own serial ports, which are none of the run's business.
        settings = os.path.join(self.env["XDG_CONFIG_HOME"], "Velmor", "settings.conf")
        os.makedirs(os.path.dirname(settings), mode=0o700)
        with open(settings, "w", encoding="utf-8") as file:
            file.write("[Software\\Velmor\\Korrimo\\Settings]\nDoSerial=hex:00\n")
        for variable in ["ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"]:
            if variable in os.environ:
                self.env[variable] = os.environ[variable]

    def path(self, *parts):
        return os.path.join(self.root, *parts)

    def data(self, *parts):
        return os.path.join(self.env["XDG_DATA_HOME"], "Velmor", *parts)

    def start(self, arguments, env=None, **options):
        """Starts a process that ends with the run, even when the run itself is killed."""
        process = subprocess.Popen(arguments, env=env or self.env, start_new_session=True,
                                   preexec_fn=end_with_parent, **options)
        self.processes.append(process)
        return process

    def start_display(self):
        """An X server of the run's own, which names its display once it takes connections. Servers that choose
        the first free display at the same moment can take one display twice, so this one starts further up, at
        a place of its own."""
        first = 100 + (os.getpid() + len(self.processes) * 37) % 800
        for number in range(first, first + 20):
            reader, writer = os.pipe()
            server = self.start(["Xvfb", f":{number}", "-displayfd", str(writer), "-screen", "0", SCREEN,
                                 "-nolisten", "tcp", "-fbdir", self.root],
                                pass_fds=[writer], stdout=subprocess.DEVNULL,
                                stderr=open(self.path("xvfb.log"), "a"))
            os.close(writer)
            with os.fdopen(reader) as stream:
                ready = stream.readline().strip() == str(number)
            self.env["DISPLAY"] = f":{number}"
            if ready and server.poll() is None and self.display_answers():
                os.environ["DISPLAY"] = self.env["DISPLAY"]
                return
            self.stop(server)
        raise JourneyFailed("no X server could be started; see xvfb.log")

    def display_answers(self):
        return subprocess.run(["xdotool", "getdisplaygeometry"], env=self.env, capture_output=True).returncode == 0

    def start_buses(self):
        """A session bus of the run's own, which starts the accessibility bus when the program asks for it."""
        reader, writer = os.pipe()
        # The service files of the accessibility bus are the system's; nothing else reads this variable.
        bus_env = dict(self.env, XDG_DATA_DIRS="/usr/local/share:/usr/share")
        self.start(["dbus-daemon", "--session", "--nofork", "--nopidfile", f"--print-address={writer}"],
                   env=bus_env, pass_fds=[writer], stdout=subprocess.DEVNULL,
                   stderr=open(self.path("dbus.log"), "w"))
        os.close(writer)
        with os.fdopen(reader) as stream:
            address = wait_for("the session bus to give its address", stream.readline).strip()
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        # Qt offers its accessible objects only when a reader is known to listen, as one is here.
        self.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        os.environ.update({name: self.env[name] for name in ["DISPLAY", "DBUS_SESSION_BUS_ADDRESS",
                                                            "XDG_RUNTIME_DIR"]})

    @staticmethod
    def stop(process):
        if process.poll() is None:
            try:
                os.killpg(process.pid, signal.SIGTERM)
                process.wait(10)
            except ProcessLookupError:
                pass
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()

    def close(self):
        for process in reversed(self.processes):
            self.stop(process)
        if self.keep:
            print(f"The run's folder is kept: {self.root}")
        else:
            shutil.rmtree(self.root, ignore_errors=True)


# Imported only once the display and the buses of the run are there, since it connects to them.
pyatspi = None


class Screen:
    """Keys, clicks and the controls of the program, found by role and name through the accessibility bus."""

    def __init__(self, sandbox):
        self.sandbox = sandbox
        self.shots = 0

    def xdotool(self, *arguments):
        result = subprocess.run(["xdotool", *arguments], env=self.sandbox.env, capture_output=True, text=True)
        if result.returncode != 0:
            raise JourneyFailed(f"xdotool {' '.join(arguments)}: {result.stderr.strip()}")
        return result.stdout

    def windows(self, title):
        """The ids of the visible top-level windows whose title matches the regular expression."""
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title], env=self.sandbox.env,
                                capture_output=True, text=True)
        return result.stdout.split()

    def wait_window(self, title, what=None):
        ids = wait_for(what or f"a window titled {title!r}", lambda: self.windows(title))
        return ids[-1]

    def wait_no_window(self, title, what=None):
        wait_for(what or f"the window titled {title!r} to close", lambda: not self.windows(title))

    def focus(self, window):
        self.xdotool("windowfocus", "--sync", window)

    def keys(self, *names, window=None):
        if window:
            self.focus(window)
        for name in names:
            self.xdotool("key", "--clearmodifiers", name)

    def type(self, text, window=None):
        if window:
            self.focus(window)
        self.xdotool("type", "--delay", "15", text)

    def application(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            child = desktop.getChildAtIndex(index)
            if child is not None and child.name == "korrimo":
                return child
        return None

    def find_all(self, role, name=None, within=None, first=False):
        """The controls on show of a role (such as pyatspi.ROLE_PUSH_BUTTON, or None for any) whose name is, or
        starts with, `name`. What is hidden is not searched, since each question crosses the bus."""
        root = within or self.application()
        found = []
        if root is None:
            return found

        def walk(accessible, depth):
            if accessible is None or depth > 40:
                return
            for index in range(accessible.childCount):
                child = accessible.getChildAtIndex(index)
                if child is None or not child.getState().contains(pyatspi.STATE_SHOWING):
                    continue
                if (role is None or child.getRole() == role) and (name is None or child.name.startswith(name)):
                    found.append(child)
                    if first:
                        return
                walk(child, depth + 1)
                if first and found:
                    return

        walk(root, 0)
        return found

    def find(self, role, name=None, within=None):
        found = self.find_all(role, name, within, first=True)
        return found[0] if found else None

    def wait_find(self, role, name, within=None, what=None):
        return wait_for(what or f"a control of role {role} named {name!r}", lambda: self.find(role, name, within))

    def selected(self, within):
        """The names of the selected items of a tree or list."""
        return [cell.name for cell in self.find_all(pyatspi.ROLE_TABLE_CELL, within=within)
                if cell.getState().contains(pyatspi.STATE_SELECTED)]

    def centre(self, accessible):
        extents = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if extents.width <= 0 or extents.height <= 0:
            raise JourneyFailed(f"{accessible.name!r} has no place on the screen")
        return extents.x + extents.width // 2, extents.y + extents.height // 2

    def click(self, accessible):
        x, y = self.centre(accessible)
        self.xdotool("mousemove", "--sync", str(x), str(y))
        self.xdotool("click", "1")

    def shot(self, name):
        """Keeps a picture of the screen beside the run's files, for whoever reads a failure."""
        self.shots += 1
        path = self.sandbox.path(f"{self.shots:02}-{name}.png")
        try:
            write_png(path, *read_screen(self.sandbox.path("Xvfb_screen0")))
        except (OSError, ValueError) as error:
            print(f"No picture of the screen: {error}", file=sys.stderr)
        return path


def read_screen(path):
    """The width, height and rows of RGB bytes of the X dump file that Xvfb keeps of its screen."""
    with open(path, "rb") as file:
        data = file.read()
    (header_size, version, _, _, width, height, _, byte_order, _, _, _, bits_per_pixel,
     bytes_per_line, _, _, _, _, _, _, colours) = struct.unpack(">20I", data[:80])
    if version != 7 or bits_per_pixel != 32 or byte_order != 0:
        raise ValueError(f"a screen of {bits_per_pixel} bits a pixel in order {byte_order}")
    start = header_size + colours * 12
    rows = []
    for y in range(height):
        row = data[start + y * bytes_per_line:start + y * bytes_per_line + width * 4]
        rgb = bytearray(width * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = row[2::4], row[1::4], row[0::4]
        rows.append(bytes(rgb))
    return width, height, rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    pixels = zlib.compress(b"".join(b"\0" + row for row in rows), 6)
    with open(path, "wb") as file:
        file.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                   chunk(b"IDAT", pixels) + chunk(b"IEND", b""))


class Account:
    """Reads the open account's database as the program leaves it, without writing."""

    def __init__(self, sandbox):
        self.sandbox = sandbox

    def database(self):
        folder = self.sandbox.data("Korrimo", "UserData")
        files = sorted(name for name in os.listdir(folder) if name.endswith(".krd")) if os.path.isdir(folder) else []
        return os.path.join(folder, files[0]) if files else None

    def query(self, sql, *parameters):
        path = self.database()
        if path is None:
            return None
        connection = sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=10)
        try:
            return connection.execute(sql, parameters).fetchall()
        finally:
            connection.close()

    def count(self, table):
        rows = self.query(f"SELECT count(*) FROM {table}")
        return rows[0][0] if rows else 0

    def integrity(self):
        return self.query("PRAGMA integrity_check")


class Journey:
    """The steps, in the order a new user takes them. Each leaves the program idle in its main window."""

    def __init__(self, program, examples, sandbox):
        self.program = program
        self.examples = examples
        self.sandbox = sandbox
        self.screen = Screen(sandbox)
        self.account = Account(sandbox)
        self.process = None
        self.log = None

    # The program

    def start_program(self):
        for attempt in range(3):
            if self.log:
                self.log.close()
            self.log = open(self.sandbox.path("korrimo.log"), "a")
            self.process = self.sandbox.start([self.program], stdout=self.log, stderr=subprocess.STDOUT,
                                              cwd=self.sandbox.env["HOME"])
            wait_for("the program to offer its controls on the accessibility bus, or to end",
                     lambda: self.process.poll() is not None or self.screen.application())
            if self.process.poll() is None:
                return
            # A program that cannot reach the display ends at once; that is the display's fault, not its own.
            self.log.flush()
            with open(self.sandbox.path("korrimo.log"), encoding="utf-8", errors="replace") as log:
                if "could not connect to display" not in log.read():
                    break
            print(f"The program could not reach {self.sandbox.env['DISPLAY']} (the server "
                  f"{'answers' if self.sandbox.display_answers() else 'does not answer'}); starting again",
                  file=sys.stderr)
            if not self.sandbox.display_answers():
                self.sandbox.start_display()
        raise JourneyFailed(f"the program ended at its start with {self.process.returncode}; see korrimo.log")

    def main_window(self):
        return self.screen.wait_window(f"^{USER_NAME} - Korrimo$", f"the main window of {USER_NAME!r}")

    def alive(self):
        if self.process.poll() is not None:
            raise JourneyFailed(f"the program ended with {self.process.returncode}; see korrimo.log")

    def command(self, *keys):
        """Presses keys in the main window, as the menus' shortcuts and mnemonics are pressed."""
        self.alive()
        self.screen.keys(*keys, window=self.main_window())

    def choose_file(self, title, path):
        """Types a path into the file dialog of that title and accepts it."""
        dialog = self.screen.wait_window(f"^{title}")
        self.screen.type(path, window=dialog)
        self.screen.keys("Return", window=dialog)
        self.screen.wait_no_window(f"^{title}", f"the {title!r} dialog to take {os.path.basename(path)!r}")

    def example(self, name):
        path = os.path.join(self.examples, name)
        if not os.path.exists(path):
            raise JourneyFailed(f"the sample {path} is missing")
        return path

    def menu(self, *path):
        """Clicks through the menu bar's menus to the item, which must be enabled."""
        self.alive()
        self.screen.focus(self.main_window())
        bar = self.screen.wait_find(pyatspi.ROLE_MENU_BAR, None, what="the menu bar")
        item = self.screen.wait_find(pyatspi.ROLE_MENU_ITEM, path[0], bar, f"the {path[0]!r} menu")
        self.screen.click(item)
        for name in path[1:]:
            item = self.screen.wait_find(pyatspi.ROLE_MENU_ITEM, name, item, f"{name!r} in the {' > '.join(path)} menu")
            if not item.getState().contains(pyatspi.STATE_ENABLED):
                self.screen.keys("Escape", "Escape")
                raise JourneyFailed(f"{' > '.join(path)} is disabled")
            self.screen.click(item)

    def dialog(self, title):
        """The accessible dialog of the window with that title, once it is on show."""
        window = self.screen.wait_window(f"^{re.escape(title)}")
        found = self.screen.wait_find(pyatspi.ROLE_DIALOG, title, what=f"the controls of the {title!r} dialog")
        return window, found

    def press(self, dialog, name):
        button = self.screen.wait_find(pyatspi.ROLE_PUSH_BUTTON, name, dialog, f"the {name!r} button")
        self.screen.click(button)

    def choose(self, combo, item_name):
        """Opens a combo box with a click and clicks one of its items."""
        self.screen.click(combo)
        item = wait_for(f"{item_name!r} in the open list of {combo.name!r}",
                        lambda: next((item for item in self.screen.find_all(pyatspi.ROLE_LIST_ITEM, item_name, combo)
                                      if item.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).y > 0), None))
        extents = item.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        self.screen.xdotool("mousemove", "--sync", str(extents.x + 10), str(extents.y + extents.height // 2))
        self.screen.xdotool("click", "1")
        wait_for(f"{combo.name!r} to show {item_name!r}", lambda: combo.name == item_name)

    def acknowledge(self, text, what):
        """Waits for the message box that says `text`, or begins so, closes it with Return and returns all it said."""
        label = self.screen.wait_find(pyatspi.ROLE_LABEL, text, what=f"the message {text!r} after {what}")
        said = label.name
        box = label
        while box is not None and box.getRole() not in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT):
            box = box.parent
        if box is None:
            raise JourneyFailed(f"the message {text!r} is in no window")
        self.screen.keys("Return", window=self.screen.wait_window(f"^{re.escape(box.name)}"))
        wait_for(f"the message {text!r} to close", lambda: not self.screen.find(pyatspi.ROLE_LABEL, text))
        return said

    def tree(self, name):
        return self.screen.wait_find(pyatspi.ROLE_TREE, name, what=f"the {name} tree")

    def select_in_tree(self, tree_name, label):
        """Clicks the item whose label starts with `label`; returns the tree."""
        tree = self.tree(tree_name)
        cell = self.screen.wait_find(pyatspi.ROLE_TABLE_CELL, label, tree, f"{label!r} in the {tree_name} tree")
        self.screen.click(cell)
        wait_for(f"{label!r} to be selected", lambda: any(name.startswith(label)
                                                          for name in self.screen.selected(tree)))
        return tree

    def selected_cell(self, tree):
        return wait_for("one selected item", lambda: (lambda cells: len(cells) == 1 and cells[0])(
            [cell for cell in self.screen.find_all(pyatspi.ROLE_TABLE_CELL, within=tree)
             if cell.getState().contains(pyatspi.STATE_SELECTED)]))

    def open_selected(self, tree):
        """Opens the selected item with the Right key, unless it is open, when the key would move into it."""
        cell = self.selected_cell(tree)
        if not cell.getState().contains(pyatspi.STATE_EXPANDED):
            self.screen.keys("Right")
            wait_for(f"{cell.name!r} to open", lambda: self.selected_cell(tree).getState()
                     .contains(pyatspi.STATE_EXPANDED))

    def open_and_descend(self, tree, levels):
        """From the selected item, opens it and moves to its first child, `levels` times, with the keys."""
        for _ in range(levels):
            before = self.selected_cell(tree).name
            self.open_selected(tree)
            self.screen.keys("Down")
            wait_for(f"the first item inside {before!r} to be selected",
                     lambda: self.selected_cell(tree).name != before)
        return self.selected_cell(tree).name

    def first_activity_of_import(self, file_name):
        """Opens the folder that the import of the file made and its first week, and selects its first activity."""
        tree = self.select_in_tree("Activities", "Imported Activities")
        self.open_selected(tree)
        stem = os.path.splitext(file_name)[0]
        tree = self.select_in_tree("Activities", f"{stem}-")
        return self.open_and_descend(tree, 2)

    def page(self, name):
        self.screen.click(self.screen.wait_find(pyatspi.ROLE_PAGE_TAB, name, what=f"the {name!r} page's tab"))

    # The steps

    def plug_in_device(self):
        """Copies the sample watch into the run and names its folder as a drive, as its README tells the user."""
        self.device = self.sandbox.path("watch")
        shutil.copytree(self.example("device"), self.device)
        settings = os.path.join(self.sandbox.env["XDG_CONFIG_HOME"], "Velmor", "settings.conf")
        with open(settings, "a", encoding="utf-8") as file:
            file.write(f"[Software\\Velmor\\SharedSettings\\Drives]\nExamples=text:{self.device}\n")

    def first_start(self):
        self.plug_in_device()
        self.start_program()
        dialog = self.screen.wait_window("^Add New User Account", "the first start to ask for a new account")
        self.screen.type(USER_NAME, window=dialog)
        self.screen.keys("Return", window=dialog)
        self.main_window()
        wait_for("the new account's row in its database",
                 lambda: self.account.query("SELECT Name FROM Users") == [(USER_NAME,)])

    def import_history(self):
        for name in ["tempo-run.fit", "ridge-walk.gpx", "history.kwx"]:
            before = self.account.count("Activities")
            self.command("ctrl+i")
            self.choose_file("Import", self.example(name))
            wait_for(f"the activities of {name} in the database", lambda: self.account.count("Activities") > before)
            # The rows are in before the import is over: its progress dialog, which shows once an import lasts and
            # bears the file dialog's title, may still be up, and would take the next file's keys. The import is over
            # once the window selects the folder that it made.
            stem = os.path.splitext(name)[0]
            tree = self.tree("Activities")
            wait_for(f"the folder that the import of {name} made to be selected",
                     lambda: any(selected.startswith(f"{stem}-") for selected in self.screen.selected(tree)))
            self.alive()
        self.screen.shot("imported")

    def graph(self):
        """An activity's graph plots its heart rate against the distance, as a new account's settings choose."""
        activity = self.first_activity_of_import("tempo-run.fit")
        expected = f'Graph of "{activity}": Heart Rate (bpm) against Distance'
        self.screen.wait_find(None, expected, what=f"the graph pane to show {expected!r}")
        self.screen.shot("graph")

    def map(self):
        """The map of the GPX track shows every one of its points."""
        # A lap of the file begins with the last point of the one before; the track holds that point once.
        track = open(self.example("ridge-walk.gpx"), encoding="utf-8").read()
        points = len(set(re.findall(r"<trkpt[^>]*>.*?<time>([^<]+)</time>", track, re.DOTALL)))
        self.first_activity_of_import("ridge-walk.gpx")
        self.page("Map")
        shown = self.screen.wait_find(None, "Map of a track of ", what="the map page to show a track").name
        if shown != f"Map of a track of {points} points":
            raise JourneyFailed(f"the map of the {points} points of the GPX track says {shown!r}")
        self.screen.shot("map")
        self.page("List")
        wait_for("the list page to come back", lambda: not self.screen.find(None, "Map of "))

    def receive(self):
        """The watch's three new activities come into the account, and the watch becomes its device."""
        before = self.account.count("Activities")
        on_watch = sorted(os.listdir(os.path.join(self.device, "Velmor", "Activities")))
        self.screen.click(self.screen.wait_find(pyatspi.ROLE_PUSH_BUTTON, "Receive from Device",
                                                what="the Receive from Device button"))
        # An account without a device adds the watch first; the dialog offers it already chosen.
        window, adding = self.dialog("Add User Device")
        self.screen.wait_find(pyatspi.ROLE_COMBO_BOX, "Stride 230", adding, "the watch in the list of devices")
        self.screen.shot("add-device")
        self.press(adding, "OK")
        self.acknowledge("Your data was successfully received from your device.", "receiving")
        wait_for(f"the {len(on_watch)} activities of the watch in the database",
                 lambda: self.account.count("Activities") == before + len(on_watch))
        wait_for("the watch among the account's devices",
                 lambda: self.account.query("SELECT count(*) FROM Devices WHERE DeviceName LIKE 'Stride 230%'")
                 == [(1,)])
        if sorted(os.listdir(os.path.join(self.device, "Velmor", "Activities"))) != on_watch:
            raise JourneyFailed("receiving changed the watch's activities")
        self.screen.wait_find(pyatspi.ROLE_COMBO_BOX, "Stride 230", what="the watch in the device box")

    def build_workout(self):
        """A new running workout of two steps, the first of ten minutes."""
        self.command("ctrl+2")
        self.tree("Workouts")
        before = self.account.count("Workouts")
        self.menu("Edit", "New Workout...")
        window, editor = self.dialog("NewWorkout")
        name = self.screen.wait_find(pyatspi.ROLE_TEXT, "Name:", editor, "the workout's name")
        self.screen.click(name)
        self.screen.keys("ctrl+a")
        self.screen.type(WORKOUT_NAME)
        self.choose(self.screen.wait_find(pyatspi.ROLE_COMBO_BOX, "Other", editor, "the sport"), "Running")
        duration = self.screen.wait_find(pyatspi.ROLE_COMBO_BOX, "When I press the 'lap' button", editor,
                                         "the duration of the first step")
        self.choose(duration, "After I go for a certain amount of time")
        # A click in the middle of the time puts the cursor among its minutes, which the arrow keys step.
        picker = self.screen.wait_find(pyatspi.ROLE_SPIN_BUTTON, "How much time?", editor, "the step's time")
        self.screen.click(picker)
        self.screen.keys(*["Up"] * 5)
        wait_for("the step's time to read ten minutes", lambda: picker.queryText().getText(0, -1) == "00:10:00")
        self.press(editor, "New Step")
        wait_for("the second step in the step list",
                 lambda: self.screen.find(pyatspi.ROLE_TABLE_CELL, "2. ", editor))
        self.screen.shot("workout")
        self.press(editor, "OK")
        self.screen.wait_no_window("^NewWorkout", "the workout editor to close")
        rows = wait_for(f"the workout {WORKOUT_NAME!r} in the database", lambda: self.account.query(
            "SELECT WorkoutId FROM Workouts WHERE Name = ?", WORKOUT_NAME))
        self.workout_id = rows[0][0]
        steps = self.account.query("SELECT DurationType, DurationValue FROM WorkoutSteps WHERE WorkoutId = ? "
                                   "ORDER BY SortOrder", self.workout_id)
        if steps[0] != (TIME_DURATION, 600) or len(steps) != 2 or self.account.count("Workouts") != before + 1:
            raise JourneyFailed(f"the new workout has the steps {steps} and the account {self.account.count('Workouts')}"
                                f" workouts, {before} before")

    def schedule_workout(self):
        """The workout goes on the day after tomorrow."""
        self.select_in_tree("Workouts", WORKOUT_NAME)
        self.menu("Edit", "Schedule Workout...")
        title = f'Schedule for "{WORKOUT_NAME}"'
        window, dialog = self.dialog(title)
        day = datetime.date.today() + datetime.timedelta(days=2)
        self.screen.keys("Right", "Right")
        cell = wait_for(f"day {day.day} to be selected", lambda: next(
            (cell for cell in self.screen.find_all(pyatspi.ROLE_TABLE_CELL, str(day.day), dialog)
             if cell.name == str(day.day) and cell.getState().contains(pyatspi.STATE_SELECTED)), None))
        self.screen.click(cell)
        self.press(dialog, "OK")
        self.screen.wait_no_window(f"^{re.escape(title)}")
        self.scheduled = day
        wait_for(f"the workout on {day} in the database", lambda: self.account.query(
            "SELECT WorkoutDate FROM WorkoutSchedule WHERE WorkoutId = ?", self.workout_id)
            == [(int(day.strftime("%Y%m%d")),)])

    def send(self):
        """The workout and its day are written to the watch."""
        self.command("ctrl+shift+w")
        said = self.acknowledge("Your ", "sending")
        if not said.endswith("were successfully sent to your device."):
            raise JourneyFailed(f"sending said {said!r}")
        folder = os.path.join(self.device, "Velmor", "Workouts")
        files = wait_for("a workout file on the watch that holds the new workout", lambda: [
            name for name in os.listdir(folder)
            if WORKOUT_NAME.encode() in open(os.path.join(folder, name), "rb").read()])
        if len(files) != 1 or not files[0].endswith(".fit"):
            raise JourneyFailed(f"the watch holds the workout in {files}")
        # A schedule gives a time of the day as a FIT time: seconds since the last day of 1989, little-endian.
        day_start = int((datetime.datetime.combine(self.scheduled, datetime.time()) -
                         datetime.datetime(1989, 12, 31)).total_seconds())

        def holds_the_day(path):
            data = open(path, "rb").read()
            return any(day_start <= int.from_bytes(data[at:at + 4], "little") < day_start + 86400
                       for at in range(len(data) - 3))

        schedules = os.path.join(self.device, "Velmor", "Schedules")
        wait_for(f"{self.scheduled} in the watch's schedules", lambda: any(
            holds_the_day(os.path.join(schedules, name)) for name in os.listdir(schedules)))

    def back_up(self):
        self.menu("User", f"Backup \"{USER_NAME}\"...")
        window, dialog = self.dialog("Backup Velmor Korrimo(r) User Account")
        folder = self.screen.wait_find(pyatspi.ROLE_TEXT, None, dialog, "the backup's folder")
        wait_for("the backup's folder to be filled in", lambda: folder.queryText().characterCount > 0)
        self.backups = folder.queryText().getText(0, -1)
        self.press(dialog, "OK")
        self.acknowledge("Backup Completed", "the backup")
        backups = wait_for(f"a backup in {self.backups}", lambda: os.path.isdir(self.backups) and os.listdir(
            self.backups))
        if len(backups) != 1:
            raise JourneyFailed(f"the backup made {backups}")
        self.backup = os.path.join(self.backups, backups[0])
        self.stored = self.account.count("Activities")
        copy = sqlite3.connect(f"file:{self.backup}?mode=ro", uri=True)
        try:
            held = copy.execute("SELECT count(*) FROM Activities").fetchone()[0]
        finally:
            copy.close()
        if held != self.stored:
            raise JourneyFailed(f"the backup holds {held} activities of {self.stored}")

    def delete(self):
        """The tempo run goes, after the program asks."""
        self.command("ctrl+1")
        self.deleted = self.first_activity_of_import("tempo-run.fit")
        self.starts_before_delete = self.activity_starts()
        self.screen.keys("Delete")
        question = self.screen.wait_find(pyatspi.ROLE_LABEL, f'Are you sure you want to delete "{self.deleted}"',
                                         what="the question whether to delete")
        self.press(question.parent, "Yes")
        wait_for("one activity fewer in the database", lambda: self.account.count("Activities") == self.stored - 1)
        gone = self.starts_before_delete - self.activity_starts()
        if len(gone) != 1:
            raise JourneyFailed(f"the delete took the activities starting at {sorted(gone)}, not one")
        self.deleted_start = gone.pop()

    def activity_starts(self):
        return {start for (start,) in self.account.query("SELECT StartTime FROM Activities") or []}

    def restore(self):
        """The backup brings the tempo run back."""
        self.menu("User", "Restore...")
        window, dialog = self.dialog("Restore Velmor Korrimo(r) User Account")
        self.screen.click(self.screen.wait_find(pyatspi.ROLE_TABLE_CELL, os.path.basename(self.backup), dialog,
                                                "the backup in the list"))
        self.screen.click(self.screen.wait_find(pyatspi.ROLE_RADIO_BUTTON, "Replace existing user account", dialog,
                                                "the choice to replace the account"))
        self.press(dialog, "Continue")
        question = self.screen.wait_find(pyatspi.ROLE_LABEL, "The open user account",
                                         what="the question whether to replace the open account")
        self.press(question.parent, "Yes")
        self.acknowledge("Restore Completed", "the restore")
        wait_for("the deleted activity back in the database", lambda: self.account.count("Activities") ==
                 self.stored)
        if self.activity_starts() != self.starts_before_delete:
            raise JourneyFailed(f"the restore did not bring back the activity of {self.deleted_start}, or changed others")
        self.main_window()
        # Beside its database lies the lock of the process that has the account open.
        accounts = [name for name in os.listdir(os.path.dirname(self.account.database())) if not name.endswith(".lock")]
        if len(accounts) != 1:
            raise JourneyFailed(f"replacing the account left the databases {accounts}")
        self.screen.wait_find(pyatspi.ROLE_TABLE_CELL, "Imported Activities", self.tree("Activities"),
                              "the history tree to show the restored account")

    def quit(self):
        self.command("ctrl+q")
        wait_for("the program to end", lambda: self.process.poll() is not None)
        if self.process.returncode != 0:
            raise JourneyFailed(f"the program ended with {self.process.returncode}")
        problems = self.account.integrity()
        if problems != [("ok",)]:
            raise JourneyFailed(f"the database fails its integrity check: {problems}")

    def start_again(self):
        """The next start opens the same account, with what it held, and asks for nothing."""
        self.start_program()
        self.main_window()
        if self.screen.windows("^Add New User Account"):
            raise JourneyFailed("the second start asks for a new account")
        tree = self.tree("Activities")
        self.screen.wait_find(pyatspi.ROLE_TABLE_CELL, "Imported Activities", tree, "the imported activities")
        if self.account.count("Activities") != self.stored or self.account.query(
                "SELECT count(*) FROM WorkoutSchedule WHERE WorkoutId = ?", self.workout_id) != [(1,)]:
            raise JourneyFailed("the account lost data across the restart")
        self.screen.shot("again")
        self.quit()


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    program, examples = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    signal.signal(signal.SIGTERM, stop_on_signal)
    signal.signal(signal.SIGINT, stop_on_signal)
    # The days that the checks reckon are those of the program's zone.
    os.environ["TZ"] = "UTC"
    time.tzset()
    sandbox = Sandbox(keep="--keep" in sys.argv)
    journey = None
    step = "setting up"
    steps = ["first_start", "import_history", "graph", "map", "receive", "build_workout", "schedule_workout", "send",
             "back_up", "delete", "restore", "quit", "start_again"]
    try:
        sandbox.start_display()
        sandbox.start_buses()
        global pyatspi
        import pyatspi as accessibility
        pyatspi = accessibility
        journey = Journey(program, examples, sandbox)
        for step in steps:
            started = time.monotonic()
            getattr(journey, step)()
            print(f"{step}: done in {time.monotonic() - started:.1f} s", flush=True)
        print(f"The journey took all {len(steps)} steps.")
        return 0
    except Exception as failure:
        if not isinstance(failure, JourneyFailed):
            traceback.print_exc()
        if journey:
            picture = journey.screen.shot("failure")
            print(f"The screen at the failure: {picture}", file=sys.stderr)
        print(f"FAILED in step {step}: {failure}", file=sys.stderr)
        sandbox.keep = True
        return 1
    finally:
        if journey and journey.log:
            journey.log.close()
        sandbox.close()


if __name__ == "__main__":
    sys.exit(main())
