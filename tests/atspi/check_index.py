#!/usr/bin/python3
"""The index through the real window and the AT-SPI bus, as a user has it.

Starts the program on a small tree with a cache folder of its own, chooses
"Index this folder" on the folder field's right-click menu by real clicks,
waits for the status line to say the folder is indexed, presses Search and
reads that the search went through the index and found the one file; then
changes another file to hold the text, presses Search again and reads the
changed file among the rows. (Include subdirectories is unticked at a
first start: the tree's subfolder is there to be left out.)
Usage: check_index.py GLEANER. Run it inside a session bus and an X server
(dbus-run-session, xvfb-run). Every wait is bounded; the program is ended
however the check ends.
"""
import os
import subprocess
import sys
import tempfile

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_screen_reader import (centre, check, end_program, find_in, run_check, table_rows,  # noqa: E402
                                 text_of, the_app, wait_for)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def names_found(frame):
    files = find_in(frame, "table", "Files found")
    return [row[0] for row in table_rows(files)] if files is not None else []


def main():
    gleaner = sys.argv[1]
    work = tempfile.mkdtemp(prefix="gleaner-atspi-index-")
    tree = os.path.join(work, "tree")
    write(os.path.join(tree, "a.txt"), b"the needle is here\n")
    write(os.path.join(tree, "sub", "b.txt"), b"nothing yet\n")
    write(os.path.join(tree, "c.txt"), b"nor here\n")
    environment = dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, "config"),
                       XDG_STATE_HOME=os.path.join(work, "state"), XDG_CACHE_HOME=os.path.join(work, "cache"),
                       TMPDIR=work, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    program = subprocess.Popen([gleaner, tree, "--masks", "*.txt", "--search", "needle"], env=environment)
    try:
        app = wait_for(lambda: the_app(program.pid), "the program on the bus")
        frame = app and wait_for(lambda: find_in(app, "frame", "Gleaner"), "the main window")
        if frame is None:
            return
        status = find_in(frame, "status bar", "Status")
        # The drive field reads as the drive it shows ("/").
        field = find_in(frame, "combo box", "Drive") or find_in(frame, "combo box", "/")
        if not check(status is not None and field is not None, "a status line and the folder's drive field"):
            return
        x, y = centre(field)
        pyatspi.Registry.generateMouseEvent(x, y, "b3c")
        item = wait_for(lambda: find_in(app, "menu item", "Index this folder"),
                        'the folder field\'s menu offers "Index this folder"')
        if item is None:
            return
        x, y = centre(item)
        pyatspi.Registry.generateMouseEvent(x, y, "b1c")
        said = wait_for(lambda: "is indexed" in text_of(status) and text_of(status), "the folder indexed")
        check(bool(said) and "is indexed: 3 files" in said, "the status line reads: %r" % said)

        search = find_in(frame, "push button", "Search")
        if not check(search is not None, "a Search button"):
            return
        search.queryAction().doAction(0)
        said = wait_for(lambda: "searched with the index" in text_of(status) and text_of(status),
                        "a search through the index")
        # Files written within 2 s of the indexing are candidates whatever they hold.
        check(bool(said) and " candidates of 3 files" in said, "the summary reads: %r" % said)
        check(names_found(frame) == ["a.txt"], "the rows are a.txt alone: %r" % names_found(frame))

        write(os.path.join(tree, "c.txt"), b"a needle now\n")
        search.queryAction().doAction(0)
        rows = wait_for(lambda: "c.txt" in names_found(frame) and names_found(frame), "the changed file's row")
        check(rows == ["a.txt", "c.txt"], "the rows after the change: %r" % rows)
        said = wait_for(lambda: "searched with the index" in text_of(status) and text_of(status),
                        "the second search through the index")
        check(bool(said), "the second search went through the index: %r" % said)
    finally:
        end_program(program)
        subprocess.run(["rm", "-rf", work])


if __name__ == "__main__":
    run_check(main, "the index through a screen reader: all went as expected")
