#!/usr/bin/python3
"""Reads a question session of the real program through AT-SPI, as a screen reader does.

Run inside a private D-Bus session (dbus-run-session) with DISPLAY set to a private X server:

    read_session.py --write-topic FILE    writes the one-question topic the session uses
    read_session.py PROGRAM               starts PROGRAM with the accessibility bus, opens a
                                          session with the keyboard, reads the question and
                                          the three answers, answers wrongly with an F key,
                                          reads the feedback alert, closes with Enter and
                                          ends the program with Esc.

Every wait has a time limit; a failure says what was not found. The program and the
accessibility bus started here are ended on the way out, whatever happens.
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import atspi_support  # noqa: E402
from atspi_support import (Failure, end_process, find, program_app, run,  # noqa: E402
                           start_accessibility_bus, start_program, wait_for, walk)

QUESTION = ("¿Cuál es la capital de Francia?", "París", "Roma", "Berlín")
TOPIC = "Francia.pre"
FIELD = 600


def write_topic(path):
    # One record: four fields of 600 characters, padded with spaces, in Windows-1252.
    with open(path, "wb") as f:
        for text in QUESTION:
            f.write(text.ljust(FIELD).encode("cp1252"))


def role_of(acc):
    return acc.getRoleName()


def text_of(acc):
    # A box shows its whole field: the padding of spaces is not part of the text.
    return atspi_support.text_of(acc).rstrip(" ")


def windows():
    return atspi_support.program_windows()


def press(main_window, keys):
    """Presses keys in the program's topmost window: the open dialog if there is one, else
    the main window. There is no window manager to move the keyboard focus."""
    shown = windows()
    target = next((w for w in shown if w != main_window), main_window)
    run(["xdotool", "windowfocus", "--sync", target])
    for key in keys:
        run(["xdotool", "key", "--clearmodifiers", key])
        time.sleep(0.3)


def focused_in(acc, pyatspi, role):
    for a in walk(acc):
        if role_of(a) == role and a.getState().contains(pyatspi.STATE_FOCUSED):
            return a
    return None


def session(program):
    import pyatspi  # Debian's python3-pyatspi

    bus_launcher = start_accessibility_bus()
    proc, log = start_program(program)
    try:
        app = wait_for("the program on the accessibility bus",
                       lambda: program_app(proc.pid))
        wait_for("the main window", lambda: find(app, "frame", "TRASVELO"))
        main_window = wait_for("the main window on X", lambda: (windows() or [None])[0])

        # Estudio (Alt+E), Sesión de preguntas (S); in the chooser, Tab enters the list and the
        # space bar chooses the topic under the cursor.
        press(main_window, ["alt+e", "s"])
        chooser = wait_for("the topic chooser", lambda: find(app, "list", "Elija un temario"))
        press(main_window, ["Tab"])
        item = wait_for("the topic under the cursor",
                        lambda: focused_in(chooser, pyatspi, "list item"))
        print("Lista:", chooser.name, "| bajo el cursor:", item.name)
        if item.name != TOPIC:
            raise Failure("the topic under the cursor reads %r, not %r" % (item.name, TOPIC))
        press(main_window, ["space"])

        question = wait_for("the question", lambda: find(app, "text", "Pregunta"))
        wait_for("the question's text", lambda: text_of(question) == QUESTION[0])
        print("Pregunta:", text_of(question))
        answers = []
        for i in range(3):
            box = wait_for("answer %d" % (i + 1),
                           lambda i=i: find(app, "text", "Respuesta %d, F%d" % (i + 1, i + 2)))
            answers.append(text_of(box))
            print("Respuesta %d, F%d:" % (i + 1, i + 2), answers[-1])
        if sorted(answers) != sorted(QUESTION[1:]):
            raise Failure("the answers read are %r, not the topic's %r" % (answers, QUESTION[1:]))

        # A wrong answer: the feedback is an alert that names the right position, and the
        # reader's focus is already inside it.
        right = answers.index(QUESTION[1])
        wrong = (right + 1) % 3
        press(main_window, ["F%d" % (wrong + 2)])
        expected = "Lo siento. La respuesta correcta es la %d" % (right + 1)
        alert = wait_for("the feedback alert", lambda: find(app, "alert", expected))
        focus = wait_for("the focus in the alert",
                         lambda: focused_in(alert, pyatspi, "push button"))
        print("Alerta:", alert.name, "| foco:", role_of(focus), focus.name)
        if focus.name != "Cancelar":
            raise Failure("the focus in the alert is on %r, not on Cancelar" % focus.name)

        press(main_window, ["Return"])
        wait_for("the end dialog", lambda: find(app, "label", "Fin de las preguntas."))
        press(main_window, ["Return"])
        wait_for("the idle window", lambda: len(windows()) == 1
                 and find(app, "alert") is None and find(app, "label", "Fin de las preguntas.") is None)
        press(main_window, ["Escape"])
        try:
            proc.wait(timeout=15)
        except subprocess.TimeoutExpired:
            raise Failure("Esc in the idle window did not end the program")
        print("screen reader session: ok")
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        log.close()
        end_process(bus_launcher)


def main():
    try:
        if len(sys.argv) == 3 and sys.argv[1] == "--write-topic":
            write_topic(sys.argv[2])
        elif len(sys.argv) == 2:
            session(sys.argv[1])
        else:
            print(__doc__)
            return 2
    except Failure as e:
        print("FAIL:", e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
