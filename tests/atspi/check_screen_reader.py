#!/usr/bin/python3
"""Drives the real window through the AT-SPI bus, as a screen reader does.

Starts the program on a small tree, presses Search, and reads back what a
reader hears: the search box's name, the status line's text after the run
(and that its change was told), the button after it for the file not
searched, that no never-shown table is in the tree, the Go to Folder field and the Files Not
Searched list (each opened from its File menu item by real clicks), the file
list's popup menu items (opened by a real right click), and the viewer's name
once View is chosen from them. Then, on a Git work tree with the stored
options that skip what Git ignores and hidden names: the skipped counts in
the summary, Files Not Searched by rule, and the Skip page's controls.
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


def press(button):
    try:
        button.queryAction().doAction(0)
    except Exception:  # the window went as the press was answered
        pass


def end_program(program):
    program.send_signal(signal.SIGTERM)
    try:
        program.wait(timeout=30)
    except subprocess.TimeoutExpired:
        program.kill()
        program.wait()


def close_with(dialog, button_name):
    button = find_in(dialog, "push button", button_name)
    if check(button is not None, "the %r window has a %s button" % (dialog.name, button_name)):
        press(button)


def open_from_file_menu(app, frame, caption, title):
    """The window the File menu's CAPTION opens, by real clicks; None when it did not come."""
    # Clicks, not actions: the item opens a modal window, and an action
    # would not be answered until that window closed.
    menu = find_in(frame, "menu", "File") or find_in(frame, "menu item", "File")
    if not check(menu is not None, 'a menu named "File"'):
        return None
    x, y = centre(menu)
    pyatspi.Registry.generateMouseEvent(x, y, "b1c")
    item = wait_for(lambda: find_in(frame, "menu item", caption), "the menu item " + caption)
    if item is None:
        return None
    wait_for(lambda: item.getState().contains(pyatspi.STATE_SHOWING), caption + " shown")
    x, y = centre(item)
    pyatspi.Registry.generateMouseEvent(x, y, "b1c")
    return wait_for(lambda: find_in(app, "dialog", title), "the %s window" % title)


def check_new_window_items(app, frame):
    """The Go to Folder field and the Files Not Searched list, from their menu items."""
    for caption in ("Go to Folder...", "Files Not Searched..."):
        title = caption.rstrip(".")
        dialog = open_from_file_menu(app, frame, caption, title)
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


def gone(node):
    """True once NODE is no longer shown (or no longer there at all)."""
    try:
        return not node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return True


def table_rows(table):
    cells = table.queryTable()
    return [tuple(cells.getAccessibleAt(row, column).name for column in range(cells.nColumns))
            for row in range(cells.nRows)]


def check_skip_options(gleaner, work):
    """A search that leaves out what Git ignores and hidden names, as a reader hears it:
    the skipped counts in the summary, Files Not Searched by rule, and the
    Preferences page's controls named."""
    home = os.path.join(work, "home")
    tree = os.path.join(work, "repo")
    config = os.path.join(work, "skip-config")
    for folder in (home, tree, os.path.join(config, "Sifter")):
        os.makedirs(folder)
    git_environment = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                           GIT_CONFIG_NOSYSTEM="1")
    subprocess.run(["git", "init", "-q", tree], check=True, env=git_environment)
    for name, text in (("a.txt", "needle\n"), ("gen.txt", "needle\n"), (".h.txt", "needle\n"),
                       (".gitignore", "gen.txt\n")):
        with open(os.path.join(tree, name), "w") as f:
            f.write(text)
    with open(os.path.join(config, "Sifter", "settings.reg"), "w") as f:
        f.write('REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Sifter]\n'
                '"SkipGitIgnored"=dword:00000001\n"SkipHidden"=dword:00000001\n')
    environment = dict(git_environment, XDG_CONFIG_HOME=config, TMPDIR=work,
                       QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    program = subprocess.Popen([gleaner, tree, "--masks", "*.txt", "--search", "needle", "--subdirs"],
                               env=environment)
    try:
        app = wait_for(lambda: the_app(program.pid), "the second program on the bus")
        frame = app and wait_for(lambda: find_in(app, "frame", "Gleaner"), "its main window")
        if frame is None:
            return
        button = find_in(frame, "push button", "Search")
        status = find_in(frame, "status bar", "Status")
        if not check(button is not None and status is not None, "a Search button and a status bar"):
            return
        button.queryAction().doAction(0)
        summary = wait_for(lambda: text_of(status).startswith("Found") and text_of(status), "a summary")
        if summary:
            check(summary.startswith("Found 1 match in 1 file of 1 searched (1 ignored by Git rules, 2 hidden)"
                                     " - elapsed time "), "the summary tells what was skipped: " + summary)
        dialog = open_from_file_menu(app, frame, "Files Not Searched...", "Files Not Searched")
        if dialog is not None:
            listed = find_in(dialog, "table", "Files not searched")
            if check(listed is not None, 'the list is named "Files not searched"'):
                rows = wait_for(lambda: table_rows(listed), "the rows of Files Not Searched") or []
                # A row reads as its cells, the header row among them or not.
                body = [row for row in rows if row and row[0] != "File"]
                expected = [(os.path.join(tree, "gen.txt"), "ignored by Git rules"),
                            (os.path.join(tree, ".h.txt"), "hidden"),
                            (os.path.join(tree, ".git") + "/", "hidden")]
                check(body == expected, "Files Not Searched lists them by rule: %s" % body)
            close_with(dialog, "Close")
            wait_for(lambda: find_in(app, "dialog", "Files Not Searched") is None, "Files Not Searched closed")

        dialog = open_from_file_menu(app, frame, "Preferences", "Preferences")
        if dialog is None:
            return
        pages = find_in(dialog, "page tab list")
        if check(pages is not None, "the Preferences pages are a page tab list"):
            tab = next((pages.getChildAtIndex(k) for k in range(pages.childCount)
                        if pages.getChildAtIndex(k).name == "Skip"), None)
            if check(tab is not None, 'a page named "Skip"'):
                x, y = centre(tab)
                pyatspi.Registry.generateMouseEvent(x, y, "b1c")
                for role, name in (("check box", "Skip files Git ignores"),
                                   ("check box", "Also skip what .ignore files list"),
                                   ("check box", "Skip hidden files and folders"),
                                   ("text", "Exclude folders"), ("spin button", "Smallest size (KB)"),
                                   ("spin button", "Largest size (KB)"), ("text", "Modified from"),
                                   ("text", "Modified until")):
                    control = wait_for(lambda: find_in(dialog, role, name), "the %s %r" % (role, name))
                    if control is not None:
                        check(bool(control.description), "%r has its hint as description" % name)
                git = find_in(dialog, "check box", "Skip files Git ignores")
                check(git is not None and git.getState().contains(pyatspi.STATE_CHECKED),
                      "the stored SkipGitIgnored reads as checked")
        # The dialog's own Cancel, beside OK (the Index page has one of its own).
        cancel = next((dialog.getChildAtIndex(k) for k in range(dialog.childCount)
                       if dialog.getChildAtIndex(k).getRoleName() == "push button"
                       and dialog.getChildAtIndex(k).name == "Cancel"), None)
        if check(cancel is not None, "the Preferences window has its Cancel button"):
            press(cancel)
            wait_for(lambda: gone(dialog), "Preferences closed")
    finally:
        end_program(program)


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

        # The file it could not read is said after the summary, as a button
        # a reader can press; the lists printing fills are never shown, so
        # the only tables are the two a user sees.
        link = wait_for(lambda: find_in(frame, "push button", "1 not searched"), 'a "1 not searched" button')
        check(link is not None, 'the summary ends with a "1 not searched" button')
        tables = sorted(node.name for node in walk(frame) if node.getRoleName() == "table")
        check(tables == ["Files found", "Matching lines"], "the window's tables are the shown ones: %r" % tables)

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
        end_program(program)
        check_skip_options(gleaner, work)
    finally:
        end_program(program)
        subprocess.run(["rm", "-rf", work])


def run_check(body, passed):
    """Runs BODY as a check's whole: an exception (the bus or a call failed)
    is a failure said why; any failure exits 1, else PASSED is printed."""
    try:
        body()
    except Exception as error:
        check(False, "unexpected %s: %s" % (type(error).__name__, error))
    if failures:
        sys.exit(1)
    print(passed)


if __name__ == "__main__":
    run_check(main, "screen reader check: all read as expected")
