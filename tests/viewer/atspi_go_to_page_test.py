#!/usr/bin/python3
"""Drives the real program as a screen reader user would and reads it back as a screen reader
does, through the AT-SPI accessibility tree: on its own X server (Xvfb) and, when run under
dbus-run-session, its own D-Bus session bus, so no desktop is needed or touched.

Checks the names of the toolbar controls, then presses Ctrl+G, types a page number and Enter in
the Go to Page dialog, and reads the new page number back from the "Current Page" box. Then
opens the find bar with Ctrl+F, checks the names of its controls, types a text that is only on
page 5 and Enter, and reads page 5 back the same way.

Usage: dbus-run-session -- python3 atspi_go_to_page_test.py PIMLAI_EXECUTABLE
"""

import os
import subprocess
import sys
import tempfile
import time

TIMEOUT = 40.0

TOOLBAR_NAMES = [
    "Open", "Print", "Print Orientation", "Font Size", "Font size up", "Font size down",
    "Previous Page", "Current Page", "Maximum Page", "Next Page", "Report page",
]

FIND_BAR_NAMES = ["Find", "Next", "Previous", "Match case"]


def fail(message):
    print("FAIL: " + message, flush=True)
    sys.exit(1)


def wait_for(what, probe, timeout=TIMEOUT):
    """Polls probe until it returns something true; fails the test with `what` on timeout."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            found = probe()
        except Exception as error:  # the tree changes under us while the window is built
            found = None
            last_error = error
        else:
            last_error = None
        if found:
            return found
        if time.monotonic() > deadline:
            fail("timed out waiting for " + what + (f" ({last_error})" if last_error else ""))
        time.sleep(0.1)


def start_xvfb():
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x900x24", "-nolisten", "tcp"],
        pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        server.kill()
        fail("Xvfb did not start")
    return server, ":" + number


def windows_directory(root):
    """A Windows directory with the Thai font file and a printer table, so the start shows no
    message box."""
    os.makedirs(os.path.join(root, "Fonts"))
    with open(os.path.join(root, "Fonts", "courth.ttf"), "wb") as font:
        font.write(b"font")
    with open(os.path.join(root, "tty.dat"), "wb") as table:
        table.write(bytes(6000))


def descendants(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def find(root, name, role=None):
    for node in descendants(root):
        if node.name == name and (role is None or node.getRoleName() == role):
            return node
    return None


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def key(display, *keys):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=True,
                   env=dict(os.environ, DISPLAY=display))


def main():
    if len(sys.argv) != 2:
        fail("usage: atspi_go_to_page_test.py PIMLAI_EXECUTABLE")
    program = sys.argv[1]
    if "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
        fail("no session bus: run under dbus-run-session")

    server, display = start_xvfb()
    work = tempfile.TemporaryDirectory(prefix="pimlai-atspi-")
    app = None
    try:
        windows = os.path.join(work.name, "windows")
        windows_directory(windows)
        report = os.path.join(work.name, "five.out")
        with open(report, "wb") as out:
            out.write(b"\f".join(b"page %d\r\n" % n for n in range(1, 6)))

        os.environ["DISPLAY"] = display
        environment = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                           SystemRoot=windows, XDG_CONFIG_HOME=os.path.join(work.name, "config"))
        app = subprocess.Popen([program, report], env=environment)

        # Imported only now: it finds the accessibility bus through the session bus and DISPLAY.
        import pyatspi
        desktop = pyatspi.Registry.getDesktop(0)

        def application():
            for i in range(desktop.childCount):
                candidate = desktop.getChildAtIndex(i)
                if candidate is not None and candidate.name == "pimlai":
                    return candidate
            return None

        tree = wait_for("the program in the accessibility tree", application)
        frame = wait_for("the main window", lambda: find(tree, "five.out - PIMLAI - Thai Text "
                                                          "Print Manager", "frame"))
        current = wait_for("the Current Page box", lambda: find(frame, "Current Page"))
        wait_for("page 1 on display", lambda: text_of(current) == "1")

        names = {node.name for node in descendants(frame)}
        missing = [name for name in TOOLBAR_NAMES if name not in names]
        if missing:
            fail("controls without their accessible names: " + ", ".join(missing))
        font_box = find(frame, "Font Name", "label")
        if font_box is None:
            fail("the font name box has no label saying what it is")

        # The keyboard goes to the window once it is active.
        subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                        "five.out - PIMLAI", "windowfocus", "--sync"], check=True,
                       stdout=subprocess.DEVNULL, env=dict(os.environ, DISPLAY=display))
        wait_for("the main window to be active",
                 lambda: frame.getState().contains(pyatspi.STATE_ACTIVE))
        key(display, "ctrl+g")
        dialog = wait_for("the Go to Page dialog", lambda: find(tree, "Go to Page", "dialog"))
        page = wait_for("the page box to have the keyboard",
                        lambda: next((node for node in descendants(dialog)
                                      if node.getState().contains(pyatspi.STATE_FOCUSED)
                                      and node.name == "Page"), None))
        key(display, "4")
        wait_for("the typed page number", lambda: text_of(page) == "4")
        key(display, "Return")
        wait_for("page 4 in Current Page", lambda: text_of(current) == "4")
        print("PASS: Ctrl+G, 4, Enter shows page 4; Current Page reads", text_of(current))

        # The keyboard went back to the root window with the dialog.
        subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                        "five.out - PIMLAI", "windowfocus", "--sync"], check=True,
                       stdout=subprocess.DEVNULL, env=dict(os.environ, DISPLAY=display))
        key(display, "ctrl+f")
        find_box = wait_for("the find box to have the keyboard",
                            lambda: next((node for node in descendants(frame)
                                          if node.getState().contains(pyatspi.STATE_FOCUSED)
                                          and node.name == "Find"), None))
        names = {node.name for node in descendants(frame)}
        missing = [name for name in FIND_BAR_NAMES if name not in names]
        if missing:
            fail("find bar controls without their accessible names: " + ", ".join(missing))
        subprocess.run(["xdotool", "type", "page 5"], check=True,
                       env=dict(os.environ, DISPLAY=display))
        wait_for("the typed text", lambda: text_of(find_box) == "page 5")
        key(display, "Return")
        wait_for("page 5 in Current Page", lambda: text_of(current) == "5")
        print("PASS: Ctrl+F, page 5, Enter shows page 5; Current Page reads", text_of(current))
    finally:
        if app is not None:
            app.terminate()
            try:
                app.wait(timeout=10)
            except subprocess.TimeoutExpired:
                app.kill()
                app.wait()
        server.terminate()
        server.wait()
        work.cleanup()


if __name__ == "__main__":
    main()
