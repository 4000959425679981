#!/usr/bin/python3
"""Drives the real window through the AT-SPI bus, as a screen reader does.

Starts the program on a small tree, presses Search, and reads back what a
reader hears: the search box's name, the status line's text after the run
(and that its change was told), the Go to Folder field and the Files Not
Searched list (each opened from its File menu item by real clicks), the file
list's popup menu items (opened by a real right click), and the viewer's name
once View is chosen from them.
Usage: check_screen_reader.py GLEANER. Run it inside a session bus and an X
server (dbus-run-session, xvfb-run). Every wait is bounded; the program is
ended however the check ends.
"""
import os
import signal
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

WAIT_SECONDS = 90  # generous: a loaded two-core machine starts Qt slowly
failures = []


def check(condition, what):
    print(("ok: " if condition else "FAILED: ") + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


def pump():
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(find, what):
    """Polls FIND until it answers something true; None after the bound."""
    deadline = time.monotonic() + WAIT_SECONDS
    delay = 0.05
    while time.monotonic() < deadline:
        pump()
        try:
            found = find()
        except Exception:  # an object that went away while it was looked at
            found = None
        if found:
            return found
        time.sleep(delay)
        delay = min(delay * 2, 0.5)
    check(False, "within %d seconds: %s" % (WAIT_SECONDS, what))
    return None


def walk(node, depth=0):
    if node is None or depth > 12:
        return
    yield node
    for index in range(node.childCount):
        try:
            child = node.getChildAtIndex(index)
        except Exception:
            continue
        yield from walk(child, depth + 1)


def find_in(root, role, name=None, starts=None):
    for node in walk(root):
        try:
            if node.getRoleName() != role:
                continue
            if name is not None and node.name != name:
                continue
            if starts is not None and not node.name.startswith(starts):
                continue
            return node
        except Exception:
            continue
    return None


def the_app(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def centre(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x + box.width // 2, box.y + min(box.height // 2, 30)


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def close_with(dialog, button_name):
    button = find_in(dialog, "push button", button_name)
    if check(button is not None, "the %r window has a %s button" % (dialog.name, button_name)):
        button.queryAction().doAction(0)


def check_new_window_items(app, frame):
    """The Go to Folder field and the Files Not Searched list, from their menu items."""
    for caption in ("Go to Folder...", "Files Not Searched..."):
        # Clicks, not actions: the item opens a modal window, and an action
        # would not be answered until that window closed.
        menu = find_in(frame, "menu", "File") or find_in(frame, "menu item", "File")
        if not check(menu is not None, 'a menu named "File"'):
            return
        x, y = centre(menu)
        pyatspi.Registry.generateMouseEvent(x, y, "b1c")
        item = wait_for(lambda: find_in(frame, "menu item", caption), "the menu item " + caption)
        if item is None:
            return
        wait_for(lambda: item.getState().contains(pyatspi.STATE_SHOWING), caption + " shown")
        x, y = centre(item)
        pyatspi.Registry.generateMouseEvent(x, y, "b1c")
        title = caption.rstrip(".")
        dialog = wait_for(lambda: find_in(app, "dialog", title), "the %s window" % title)
        if dialog is None:
            return
        if caption.startswith("Go"):
            field = find_in(dialog, "text", "Folder")
            check(field is not None, 'the Go to Folder field is named "Folder"')
            close_with(dialog, "Cancel")
        else:
            listed = find_in(dialog, "table", "Files not searched")
            check(listed is not None, 'the list is named "Files not searched"')
            close_with(dialog, "Close")
        wait_for(lambda: find_in(app, "dialog", title) is None, "the %s window closed" % title)


def main():
    gleaner = sys.argv[1]
    work = tempfile.mkdtemp(prefix="gleaner-atspi-")
    tree = os.path.join(work, "tree")
    os.makedirs(tree)
    with open(os.path.join(tree, "a.txt"), "w") as f:
        f.write("needle\nhay\nneedle again\n")
    with open(os.path.join(tree, "b.txt"), "w") as f:
        f.write("hay\n")
    # A file that cannot be read (an I/O error at its first byte), for the
    # list of files not searched; it is not counted as searched.
    os.symlink("/proc/self/mem", os.path.join(tree, "c.txt"))
    environment = dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, "config"), TMPDIR=work,
                       QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    changes = []
    pyatspi.Registry.registerEventListener(
        lambda event: changes.append((event.source_role, event.any_data)), "object:text-changed:insert")
    program = subprocess.Popen([gleaner, tree, "--masks", "*.txt", "--search", "needle"], env=environment)
    try:
        app = wait_for(lambda: the_app(program.pid), "the program on the bus")
        frame = app and wait_for(lambda: find_in(app, "frame", "Gleaner"), "the main window")
        if frame is None:
            return
        combo = find_in(frame, "combo box", "Search for:")
        check(combo is not None, 'the search box is named "Search for:" while it holds "needle"')
        if combo is not None:
            field = find_in(combo, "text")
            check(field is not None and text_of(field) == "needle", "its text field holds needle")

        button = find_in(frame, "push button", "Search")
        if not check(button is not None, "a Search button"):
            return
        button.queryAction().doAction(0)
        status = find_in(frame, "status bar", "Status")
        if not check(status is not None, 'a status bar named "Status"'):
            return
        summary = wait_for(lambda: text_of(status).startswith("Found") and text_of(status), "a summary")
        if summary:
            check(summary.startswith("Found 2 matches in 1 file of 2 searched - elapsed time "),
                  "the status text reads the summary: " + summary)
            told = wait_for(lambda: any(text.startswith("Found 2 matches") for _, text in changes),
                            "the summary told as a text change")
            check(bool(told), "the summary was told to readers as a text change")

        check_new_window_items(app, frame)

        files = find_in(frame, "table", "Files found")
        if not check(files is not None, 'a table named "Files found"'):
            return
        x, y = centre(files)
        pyatspi.Registry.generateMouseEvent(x, y + 10, "b3c")
        menu = wait_for(lambda: find_in(app, "popup menu", "File options"), "the popup menu in the tree")
        if menu is None:
            return
        items = [menu.getChildAtIndex(k) for k in range(menu.childCount)]
        names = [item.name for item in items if item.getRoleName() == "menu item"]
        # Commands added later follow these three.
        check(names[:3] == ["View", "Open", "Edit"], "the popup offers View, Open, Edit first: %s" % names)
        view = next((item for item in items if item.name == "View"), None)
        if view is None:
            return
        x, y = centre(view)
        pyatspi.Registry.generateMouseEvent(x, y, "b1c")
        expected = "File Viewer - " + os.path.join(tree, "a.txt")
        viewer = wait_for(lambda: find_in(app, "dialog", starts="File Viewer"), "the viewer")
        if viewer is not None:
            wait_for(lambda: viewer.name == expected, "the viewer named as its caption")
            check(viewer.name == expected, "the viewer reads as %r: %r" % (expected, viewer.name))
    finally:
        program.send_signal(signal.SIGTERM)
        try:
            program.wait(timeout=30)
        except subprocess.TimeoutExpired:
            program.kill()
            program.wait()
        subprocess.run(["rm", "-rf", work])


if __name__ == "__main__":
    try:
        main()
    except Exception as error:  # the bus or a call failed: a failure, said why
        check(False, "unexpected %s: %s" % (type(error).__name__, error))
    if failures:
        sys.exit(1)
    print("screen reader check: all read as expected")
