#!/usr/bin/python3
"""A mock exam in the real study window on Wayland, on keys, read through AT-SPI.

Run inside a private D-Bus session (dbus-run-session) with WAYLAND_DISPLAY naming a private
Weston, no DISPLAY, and TRASVELO_WESTON_KEYS naming its keyboard (tests/support/weston_keys.c):

    read_wayland_study.py PROGRAM   starts the study window PROGRAM on Qt's Wayland platform,
                                    goes to Simulacro (Ctrl+2), starts the exam (Alt+E),
                                    answers the first question (A), hands it in (Alt+E, Alt+A),
                                    reads the correction, closes the window (Ctrl+Q) and checks
                                    that Qt warned of nothing on its standard error.
"""

import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "support"))
from atspi_support import (Failure, end_program, program_app, reader_main,  # noqa: E402
                           start_accessibility_bus, start_program, wait_for, wait_for_end,
                           walk)
from wayland_keys import Keyboard  # noqa: E402


def shown(app, role, start=""):
    import pyatspi

    for a in walk(app):
        if a.getRoleName() == role and a.name.startswith(start) \
                and a.getState().contains(pyatspi.STATE_SHOWING):
            return a
    return None


def session(program):
    import pyatspi  # Debian's python3-pyatspi

    keys = Keyboard()
    bus_launcher = start_accessibility_bus()
    log_path = os.path.join(os.path.dirname(program), "window.log")
    proc, log = start_program(program, log_path, platform="wayland")
    try:
        app = wait_for("the study window on the bus", lambda: program_app(proc.pid))
        wait_for("the window active", lambda: (lambda f: f is not None and f.getState().contains(
            pyatspi.STATE_ACTIVE))(shown(app, "frame", "Estudio - Trasvelo")))
        keys.press(["ctrl+2", "alt+e"])
        question = wait_for("the first question", lambda: shown(app, "label", "Pregunta 1 de 2: "))
        print("Pregunta:", question.name)
        keys.press(["a"])
        chosen = wait_for("answer A chosen", lambda: next(
            (a for a in walk(app) if a.getRoleName() == "radio button" and a.name.startswith("A:")
             and a.getState().contains(pyatspi.STATE_CHECKED)), None))
        print("Elegida:", chosen.name)
        keys.press(["alt+e", "alt+a"])
        correction = wait_for("the correction", lambda: shown(app, "label", "Examen entregado."))
        print("Corrección:", correction.name.replace("\n", " "))
        keys.press(["ctrl+q"])
        status = wait_for_end(proc, "Ctrl+Q did not close the study window")
        if status != 0:
            raise Failure("the study window ended with status %d" % status)
        log.close()
        with open(log_path, encoding="utf-8", errors="replace") as f:
            warned = [line.rstrip("\n") for line in f if line.strip()]
        if warned:
            raise Failure("Qt warned on the standard error:\n" + "\n".join(warned))
        print("study window on Wayland: ok, no warning of Qt's on the standard error")
    finally:
        end_program(proc, log, bus_launcher)


if __name__ == "__main__":
    sys.exit(reader_main(__doc__, session))
