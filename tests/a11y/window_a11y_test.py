#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The windowed program as a screen reader meets it.

Starts zym11 on a document with a few channels and reads its windows through
the accessibility bus (AT-SPI), as Orca does: the main window, the channel
list, the channel editor, the merge, the four paging forms, a message box and
the transfer dialog. In each, every control that Tab reaches must have a
name; the channel list's rows must say their words; the transfer's progress
must be a progress bar with a value. Then a round trip with the keyboard
alone: open the document, edit a channel, save, and the file holds the edit.

Run inside a display with a window manager and a D-Bus session (see
run_window_a11y_test.sh): window_a11y_test.py ZYM11 MEMTREL
"""

import os
import pty
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi

ZYM11, MEMTREL = sys.argv[1], sys.argv[2]
# A sanitizer build under a busy machine is slow to open a window.
WAIT_SECONDS = float(os.environ.get("A11Y_WAIT_SECONDS", "40"))

failures = []


def fail(text):
    print("FAIL: " + text, flush=True)
    failures.append(text)


def key(*keys):
    subprocess.run(["xdotool", "key", "--clearmodifiers", "--delay", "60",
                    *keys], check=True)
    time.sleep(0.3)


def type_text(text):
    subprocess.run(["xdotool", "type", "--clearmodifiers", "--delay", "40",
                    text], check=True)
    time.sleep(0.3)


def walk(node):
    """node and everything under it."""
    if node is None:
        return
    yield node
    try:
        count = node.childCount
    except Exception:
        return
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        yield from walk(child)


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def has_state(node, state):
    try:
        return node.getState().contains(state)
    except Exception:
        return False


def wait_for(what, find):
    """Polls find() until it gives something; fails the test after a while."""
    end = time.time() + WAIT_SECONDS
    while time.time() < end:
        found = find()
        if found is not None:
            return found
        time.sleep(0.25)
    fail("no " + what + " appeared")
    raise SystemExit(finish())


def window(app, name, role=None):
    """The showing top-level window whose name starts with name."""
    def find():
        for top in app:
            try:
                if (top.name.startswith(name) and
                        has_state(top, pyatspi.STATE_SHOWING) and
                        (role is None or top.getRole() == role)):
                    return top
            except Exception:
                continue
        return None
    return wait_for("window \"" + name + "\"", find)


def gone(app, name):
    def find():
        for top in app:
            try:
                if (top.name.startswith(name) and
                        has_state(top, pyatspi.STATE_SHOWING)):
                    return None
            except Exception:
                continue
        return True
    wait_for("closing of \"" + name + "\"", find)


def focused(app):
    """The control with the keyboard in the active window. A list's row
    keeps its focused state when the list loses the keyboard: a row counts
    only through its list."""
    for top in app:
        if not has_state(top, pyatspi.STATE_ACTIVE):
            continue
        for node in walk(top):
            if (has_state(node, pyatspi.STATE_FOCUSED) and
                    node.getRole() not in (pyatspi.ROLE_LIST_ITEM,
                                           pyatspi.ROLE_TABLE_CELL)):
                return node
    return None


def alert(app):
    """The message box showing now, or None."""
    for top in app:
        try:
            if (top.getRole() == pyatspi.ROLE_ALERT and
                    has_state(top, pyatspi.STATE_SHOWING)):
                return top
        except Exception:
            continue
    return None


def in_list(node):
    """Whether node is the channel list or one of its rows."""
    if node is None:
        return False
    if node.name == "Memory channels":
        return True
    parent = node.parent
    return parent is not None and parent.name == "Memory channels"


def tab_to(app, name):
    """Presses Tab until the control of that name has the keyboard."""
    for _ in range(16):
        node = focused(app)
        if node is not None and node.name == name:
            return
        key("Tab")
    fail("Tab never reached \"%s\"" % name)


def check_names(top, what):
    """Every control that Tab reaches, shown and usable, has a name."""
    controls = 0
    before = len(failures)
    for node in walk(top):
        if not (has_state(node, pyatspi.STATE_FOCUSABLE) and
                has_state(node, pyatspi.STATE_SHOWING)):
            continue
        role = node.getRole()
        # Rows of a list are named by the rows test below.
        if role in (pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TABLE_CELL):
            continue
        controls += 1
        if not node.name.strip():
            fail("%s: a %s without a name" % (what, node.getRoleName()))
    if controls == 0:
        fail(what + ": no controls found")
    if len(failures) == before:
        print("%s: %d controls, all named" % (what, controls), flush=True)


def find_node(top, role, name=None):
    for node in walk(top):
        try:
            if node.getRole() == role and (name is None or node.name == name):
                return node
        except Exception:
            continue
    return None


def finish():
    if failures:
        print("%d failure(s)" % len(failures), flush=True)
        return 1
    print("all checks passed", flush=True)
    return 0


def main():
    work = tempfile.mkdtemp(prefix="memtrel-a11y-")
    document = os.path.join(work, "club.rdf")
    source = os.path.join(work, "other.rdf")
    # A port for the transfer dialog: the far end of a pseudo-terminal that
    # nobody answers, so the dialog waits for the radio.
    master, slave = pty.openpty()
    port = os.ttyname(slave)
    profile = os.path.join(work, "memtrel.ini")
    with open(profile, "w") as ini:
        ini.write("[FT-11 Memtrel]\nUseTemplate=0\nCom=1\n"
                  "[Ports]\nCOM1=%s\n" % port)
    for path in (document, source):
        subprocess.run([MEMTREL, "new", path], check=True,
                       stdout=subprocess.DEVNULL)
    subprocess.run([MEMTREL, "edit", document, "2", "--rx", "147.3",
                    "--offset", "plus", "--tone", "100", "--encode", "on",
                    "--skip", "on"], check=True, stdout=subprocess.DEVNULL)

    env = dict(os.environ, MEMTREL_PROFILE=profile, TMPDIR=work,
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    env.pop("QT_QPA_PLATFORM", None)
    program = subprocess.Popen([ZYM11], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        app = wait_for("zym11 on the accessibility bus",
                       lambda: application(program.pid))
        main_window = window(app, "", pyatspi.ROLE_FRAME)
        time.sleep(1)
        check_names(main_window, "main window")
        if find_node(main_window, pyatspi.ROLE_MENU_BAR) is None:
            fail("main window: no menu bar")

        # Open the document with the keyboard: Ctrl+O, its path, Enter.
        key("ctrl+o")
        window(app, "Open")
        time.sleep(0.5)
        type_text(document)
        key("Return")
        gone(app, "Open")
        wait_for("the document's name in the caption",
                 lambda: main_window if "club" in main_window.name else None)

        # The channel list: a named list whose rows say their words.
        key("alt+m", "v")
        channels = window(app, "Memory Channels")
        time.sleep(0.5)
        check_names(channels, "channel list")
        rows = find_node(channels, pyatspi.ROLE_LIST, "Memory channels") or \
            find_node(channels, pyatspi.ROLE_TABLE, "Memory channels")
        if rows is None:
            fail("channel list: no list named \"Memory channels\"")
        else:
            said = [node.name for node in walk(rows)
                    if node.getRole() in (pyatspi.ROLE_LIST_ITEM,
                                          pyatspi.ROLE_TABLE_CELL)]
            expected = ("Channel 2: 147.300 MHz, plus offset, tone 100.0 "
                        "encode, skipped")
            if len(said) < 3 or said[1] != expected:
                fail("channel list: row 2 says %r, not %r" %
                     (said[1] if len(said) > 1 else None, expected))
            if len(said) < 3 or said[2] != "Channel 3: empty":
                fail("channel list: row 3 says %r" %
                     (said[2] if len(said) > 2 else None))
            print("channel list: row 2 says \"%s\"" %
                  (said[1] if len(said) > 1 else ""), flush=True)

        # Keyboard round trip: channel 2, Edit, a new frequency, OK, OK. The
        # list is the dialog's first field: it has the keyboard.
        if not in_list(focused(app)):
            fail("channel list: the list does not have the focus on opening")
        key("Home", "Down", "Return")
        editor = window(app, "Edit Memory")
        time.sleep(0.5)
        check_names(editor, "channel editor")
        field = focused(app)
        if field is None or field.getRole() not in (pyatspi.ROLE_TEXT,
                                                    pyatspi.ROLE_ENTRY):
            fail("channel editor: the focus is not on a text field")
        else:
            text = field.queryText()
            selected = text.getNSelections() == 1 and \
                text.getSelection(0) == (0, text.characterCount)
            if not selected:
                fail("channel editor: the first field's text is not selected")
        type_text("146.52")
        key("Return")
        gone(app, "Edit Memory")
        if not in_list(focused(app)):
            fail("channel list: the focus did not come back to the list")
        tab_to(app, "OK")
        key("space")
        gone(app, "Memory Channels")
        key("ctrl+s")
        time.sleep(1.5)
        saved = subprocess.run([MEMTREL, "info", document], check=True,
                               capture_output=True, text=True).stdout
        if "146.520" not in saved:
            fail("round trip: the saved file lacks channel 2's new "
                 "frequency:\n" + saved)
        else:
            print("round trip: channel 2 saved as 146.520", flush=True)

        # A message box: the list's OK refuses an empty channel 1.
        key("alt+m", "v")
        channels = window(app, "Memory Channels")
        time.sleep(0.5)
        key("Home")
        tab_to(app, "Clear")
        key("space")
        tab_to(app, "OK")
        key("space")
        box = wait_for("message box", lambda: alert(app))
        words = " ".join(node.name for node in walk(box))
        if "Memory channel 1 must always be programmed" not in words:
            fail("message box: its text is not readable: " + words)
        check_names(box, "message box")
        key("Return")
        # Cancel asks whether to drop the changes: the question is read too.
        key("Escape")
        question = wait_for("question", lambda: alert(app))
        if "Cancel all changes" not in " ".join(n.name for n in walk(question)):
            fail("the Cancel question is not readable")
        key("Return")
        gone(app, "Memory Channels")

        # The paging forms and the merge.
        for keys, caption in (
                (("alt+p", "c"), "DTMF Page Codes"),
                (("alt+p", "t"), "Transmit Message Memories"),
                (("alt+p", "o"), "Paging Options"),
                (("alt+a", "v"), "Auto Dial Memories")):
            key(*keys)
            form = window(app, caption)
            time.sleep(0.5)
            check_names(form, caption)
            key("Escape")
            gone(app, caption)

        # Merge from... first asks for the file to merge from.
        key("alt+m", "m")
        window(app, "", pyatspi.ROLE_DIALOG)
        time.sleep(0.5)
        type_text(source)
        key("Return")
        merge = window(app, "Merge Memories")
        time.sleep(0.5)
        check_names(merge, "merge")
        key("Escape")
        gone(app, "Merge Memories")

        # The transfer: a progress bar with its value, and a named Cancel.
        key("alt+r", "g")
        transfer = window(app, "Get Data from Radio")
        time.sleep(0.5)
        check_names(transfer, "transfer")
        bar = find_node(transfer, pyatspi.ROLE_PROGRESS_BAR)
        if bar is None:
            fail("transfer: no progress bar")
        else:
            value = bar.queryValue()
            if value.maximumValue != 100 or value.currentValue != 0:
                fail("transfer: the progress bar reads %s of %s" %
                     (value.currentValue, value.maximumValue))
            else:
                print("transfer: progress bar \"%s\" at %d%%" %
                      (bar.name, value.currentValue), flush=True)
        key("Escape")
    finally:
        program.kill()
        program.wait()
        os.close(master)
        os.close(slave)
        shutil.rmtree(work, ignore_errors=True)
    return finish()


if __name__ == "__main__":
    sys.exit(main())
