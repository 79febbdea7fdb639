#!/usr/bin/python3
"""A screen reader's action on a menu entry of the real program, through AT-SPI.

Run inside a private D-Bus session (dbus-run-session) with DISPLAY set to a private X server:

    menu_action.py PROGRAM    starts PROGRAM with the accessibility bus, presses the menu
                              entry "Sesión de preguntas..." by its accessible action, as an
                              assistive program does, and checks that the call answers within
                              a second and that the topic chooser then shows; the chooser is
                              left with its Cancelar button's action and the program with Esc.

Before the action returned at once, the call waited on the modal chooser until D-Bus gave
up (15 s on X). The program and the accessibility bus started here are ended on the way out.
"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from atspi_support import (Failure, end_program, find, program_app,  # noqa: E402
                           program_windows, reader_main, run, start_accessibility_bus,
                           start_program, wait_for, wait_for_end)

ENTRY = "Sesión de preguntas..."
LIMIT = 1.0  # seconds an action may take to answer


def press_action(acc):
    """Does the accessible's "Press" action (Qt's name for it); returns the seconds it took."""
    action = acc.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Press" not in names:
        raise Failure("%r has no Press action (%r)" % (acc.name, names))
    started = time.monotonic()
    try:
        action.doAction(names.index("Press"))
    except Exception as e:  # the call timed out on D-Bus
        raise Failure("the action on %r did not answer: %s (%.1f s)"
                      % (acc.name, e, time.monotonic() - started))
    return time.monotonic() - started


def session(program):
    bus_launcher = start_accessibility_bus()
    proc, log = start_program(program)
    try:
        app = wait_for("the program on the accessibility bus", lambda: program_app(proc.pid))
        wait_for("the main window", lambda: find(app, "frame", "TRASVELO"))
        main_window = wait_for("the main window on X", lambda: (program_windows() or [None])[0])
        entry = wait_for("the menu entry " + ENTRY, lambda: find(app, "menu item", ENTRY))

        took = press_action(entry)
        print("%s: the action answered in %.3f s" % (ENTRY, took))
        if took > LIMIT:
            raise Failure("the action on %r took %.1f s to answer (at most %.0f s)"
                          % (ENTRY, took, LIMIT))
        chooser = wait_for("the topic chooser", lambda: find(app, "list", "Elija un temario"), 10)
        print("then shown:", chooser.name)

        dialog = wait_for("the chooser's window", lambda: find(app, "dialog"))
        cancel = wait_for("its Cancelar", lambda: find(dialog, "push button", "Cancelar"))
        took = press_action(cancel)
        if took > LIMIT:
            raise Failure("the action on Cancelar took %.1f s to answer" % took)
        wait_for("the chooser to close", lambda: find(app, "list", "Elija un temario") is None
                 and len(program_windows()) == 1)
        run(["xdotool", "windowfocus", "--sync", main_window])
        run(["xdotool", "key", "--clearmodifiers", "Escape"])
        wait_for_end(proc)
        print("menu action: ok")
    finally:
        end_program(proc, log, bus_launcher)


if __name__ == "__main__":
    sys.exit(reader_main(__doc__, session))
