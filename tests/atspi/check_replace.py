#!/usr/bin/python3
"""Replace through the real window and the AT-SPI bus, as a screen reader user.

Starts the program on a small tree, presses Search, opens File, Replace...
by real clicks, types the replacement into the field named "Replace with",
asks for the preview, and in the list named "Files and changes" unticks one
file and one change by their toggle actions; presses Apply, reads the
summary, closes the preview, and chooses File, Undo Replace. The files'
bytes are checked after Apply and after Undo.
Usage: check_replace.py GLEANER. Run it inside a session bus and an X server
(dbus-run-session, xvfb-run). Every wait is bounded; the program is ended
however the check ends.
"""
import os
import subprocess
import sys
import tempfile

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_screen_reader import (centre, check, end_program, find_in, pump, run_check,  # noqa: E402
                                 text_of, the_app, wait_for)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def click(node):
    x, y = centre(node)
    pyatspi.Registry.generateMouseEvent(x, y, "b1c")


def menu_item(app, frame, caption):
    menu = find_in(frame, "menu", "File") or find_in(frame, "menu item", "File")
    if not check(menu is not None, 'a menu named "File"'):
        return None
    click(menu)
    item = wait_for(lambda: find_in(frame, "menu item", caption), "the menu item " + caption)
    if item is not None:
        wait_for(lambda: item.getState().contains(pyatspi.STATE_SHOWING), caption + " shown")
    return item


def toggle(node, what):
    """Unticks a row's box as a keyboard user does: the row made current by
    a click, then Space. (A cell's Toggle action selects the cell.)"""
    check(node.getState().contains(pyatspi.STATE_CHECKED), "%s is ticked" % what)
    click(node)
    wait_for(lambda: node.getState().contains(pyatspi.STATE_FOCUSED), what + " made current")
    pyatspi.Registry.generateKeyboardEvent(0x20, None, pyatspi.KEY_SYM)
    wait_for(lambda: not node.getState().contains(pyatspi.STATE_CHECKED), what + " unticked")


def rows_of(tree):
    """The cells of the tree's first column, in order, with their names."""
    cells = []
    for index in range(tree.childCount):
        child = tree.getChildAtIndex(index)
        if child is not None and child.getRoleName() in ("table cell", "tree item"):
            cells.append(child)
    return cells


def main():
    gleaner = sys.argv[1]
    work = tempfile.mkdtemp(prefix="gleaner-atspi-replace-")
    tree = os.path.join(work, "tree")
    os.makedirs(tree)
    files = {"a.txt": b"one color\ntwo color\n", "b.txt": b"a color\n"}
    for name, data in files.items():
        with open(os.path.join(tree, name), "wb") as f:
            f.write(data)
    environment = dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, "config"),
                       XDG_STATE_HOME=os.path.join(work, "state"), TMPDIR=work,
                       QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    program = subprocess.Popen([gleaner, tree, "--masks", "*.txt", "--search", "color"], env=environment)
    try:
        app = wait_for(lambda: the_app(program.pid), "the program on the bus")
        frame = app and wait_for(lambda: find_in(app, "frame", "Gleaner"), "the main window")
        if frame is None:
            return
        search = find_in(frame, "push button", "Search")
        if not check(search is not None, "a Search button"):
            return
        search.queryAction().doAction(0)
        status = find_in(frame, "status bar", "Status")
        wait_for(lambda: text_of(status).startswith("Found"), "the search's summary")
        check(find_in(frame, "push button", "Replace") is not None, "a Replace button under Print")

        item = menu_item(app, frame, "Replace...")
        if item is None:
            return
        click(item)
        dialog = wait_for(lambda: find_in(app, "dialog", "Replace"), "the Replace window")
        if dialog is None:
            return
        field = find_in(dialog, "text", "Replace with")
        if not check(field is not None, 'the replacement field is named "Replace with"'):
            return
        field.queryEditableText().setTextContents("hue")
        check(find_in(dialog, "check box", "Preserve case") is not None, 'a box named "Preserve case"')
        check(find_in(dialog, "check box", "Keep modification times") is not None,
              'a box named "Keep modification times"')
        click(find_in(dialog, "push button", "Preview"))
        preview = wait_for(lambda: find_in(app, "dialog", "Replace Preview"), "the preview window")
        if preview is None:
            return
        listed = wait_for(lambda: find_in(preview, "tree table", "Files and changes")
                          or find_in(preview, "tree", "Files and changes"), 'a list named "Files and changes"')
        if listed is None:
            return
        counts = find_in(preview, "label", "3 changes in 2 files to replace")
        check(counts is not None, 'the counts read "3 changes in 2 files to replace"')
        cells = rows_of(listed)
        names = [cell.name for cell in cells]
        check(any(name.endswith("a.txt") for name in names) and any(name.endswith("b.txt") for name in names),
              "the list names both files: %s" % names)
        b_file = next((cell for cell in cells if cell.name.endswith("b.txt")), None)
        second = [cell for cell in cells if cell.name == "Line 2"]
        if not check(b_file is not None and len(second) == 1, "a row for b.txt and one for a.txt's line 2"):
            return
        toggle(b_file, "the file b.txt")
        toggle(second[0], "the change on line 2")
        check(wait_for(lambda: find_in(preview, "label", "1 change in 1 file to replace"),
                       "the counts after unticking") is not None, 'the counts read "1 change in 1 file"')
        apply = find_in(preview, "push button", "Apply")
        if not check(apply is not None, "an Apply button"):
            return
        apply.queryAction().doAction(0)
        summary = wait_for(lambda: find_in(preview, "text", "Summary"), "the summary")
        if summary is not None:
            said = wait_for(lambda: "replaced" in text_of(summary) and text_of(summary), "the summary's lines")
            check(bool(said) and "1 file replaced" in said, "the summary reads: %r" % said)
        check(read(os.path.join(tree, "a.txt")) == b"one hue\ntwo color\n", "a.txt has the one ticked change")
        check(read(os.path.join(tree, "b.txt")) == files["b.txt"], "the unticked b.txt is as it was")
        close = find_in(preview, "push button", "Close")
        if close is not None:
            close.queryAction().doAction(0)
        wait_for(lambda: find_in(app, "dialog", "Replace Preview") is None, "the preview closed")

        item = menu_item(app, frame, "Undo Replace")
        if item is None:
            return
        click(item)
        ask = wait_for(lambda: find_in(app, "alert") or find_in(app, "dialog", "Message"), "the question to undo")
        if ask is None:
            return
        yes = wait_for(lambda: find_in(ask, "push button", "Yes"), "a Yes button")
        if yes is not None:
            click(yes)
        told = wait_for(lambda: find_in(app, "push button", "OK"), "the undo's summary")
        if told is not None:
            click(told)
        wait_for(lambda: read(os.path.join(tree, "a.txt")) == files["a.txt"], "a.txt put back")
        check(read(os.path.join(tree, "a.txt")) == files["a.txt"], "Undo put a.txt back")
        pump()
    finally:
        end_program(program)
        subprocess.run(["rm", "-rf", work])


if __name__ == "__main__":
    run_check(main, "replace through a screen reader: all went as expected")
