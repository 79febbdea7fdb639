#!/usr/bin/python3
"""A whole question session of the real program on Wayland, on keys, read through AT-SPI.

Run inside a private D-Bus session (dbus-run-session) with WAYLAND_DISPLAY naming a private
Weston, no DISPLAY, and TRASVELO_WESTON_KEYS naming its keyboard (tests/support/weston_keys.c):

    read_wayland_session.py --write-topic FILE    writes the two-question topic of the session
    read_wayland_session.py PROGRAM               starts PROGRAM on Qt's Wayland platform with
                                                  the accessibility bus and, on keys alone,
                                                  opens the chooser, chooses the topic, answers
                                                  one question rightly and one wrongly, reads
                                                  each feedback, closes the end dialog, reads
                                                  the chart and ends the program with Esc;
                                                  then checks that Qt warned of nothing on
                                                  its standard error (a dialog's place, say).

Every wait has a time limit; a failure says what was not found. The program and the
accessibility bus started here are ended on the way out, whatever happens.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import atspi_support  # noqa: E402
from atspi_support import (Failure, end_program, find, program_app, reader_main,  # noqa: E402
                           start_accessibility_bus, start_program, wait_for, wait_for_end,
                           walk)
from wayland_keys import Keyboard  # noqa: E402

QUESTIONS = (
    ("¿Cuál es la capital de Francia?", "París", "Roma", "Berlín"),
    ("¿Cuántos lados tiene un triángulo?", "Tres", "Cuatro", "Cinco"),
)
TOPIC = "Dos preguntas.pre"
FIELD = 600


def write_topic(path):
    # Two records: four fields of 600 characters, padded with spaces, in Windows-1252.
    with open(path, "wb") as f:
        for record in QUESTIONS:
            for text in record:
                f.write(text.ljust(FIELD).encode("cp1252"))


def text_of(acc):
    return atspi_support.text_of(acc).rstrip(" ")


def focused_in(acc, pyatspi, role):
    for a in walk(acc):
        if a.getRoleName() == role and a.getState().contains(pyatspi.STATE_FOCUSED):
            return a
    return None


def shown(app, role, name=None):
    """The showing accessible of this role (and name) in the program, or None."""
    import pyatspi

    for a in walk(app):
        if a.getRoleName() == role and (name is None or a.name == name) \
                and a.getState().contains(pyatspi.STATE_SHOWING):
            return a
    return None


def main_window_active(app, pyatspi):
    """Waits until the main window has the keyboard again, which Weston gives back once a
    dialog over it has closed: keys pressed before then go to no window."""
    wait_for("the main window to be active", lambda: (lambda f: f is not None and f.getState()
                                                      .contains(pyatspi.STATE_ACTIVE))(
        shown(app, "frame", "TRASVELO")))


def answer(app, keys, pyatspi, asked, rightly):
    """Reads the question on show (not one of `asked`), answers it, reads the feedback and
    closes it with Enter; returns the question's text."""
    box = wait_for("the question", lambda: find(app, "text", "Pregunta"))
    texts = [q[0] for q in QUESTIONS]
    question = wait_for("a new question", lambda: text_of(box) in texts
                        and text_of(box) not in asked and text_of(box))
    record = QUESTIONS[texts.index(question)]
    answers = [text_of(wait_for("answer %d" % (i + 1), lambda i=i: find(
        app, "text", "Respuesta %d, F%d" % (i + 1, i + 2)))) for i in range(3)]
    print("Pregunta:", question, "| respuestas:", " / ".join(answers))
    main_window_active(app, pyatspi)
    if sorted(answers) != sorted(record[1:]):
        raise Failure("the answers read are %r, not the topic's %r" % (answers, record[1:]))
    right = answers.index(record[1])
    chosen = right if rightly else (right + 1) % 3
    keys.press(["F%d" % (chosen + 2)])
    expected = ("Enhorabuena, respuesta correcta" if rightly
                else "Lo siento. La respuesta correcta es la %d" % (right + 1))
    alert = wait_for("the feedback alert " + expected, lambda: find(app, "alert", expected))
    focus = wait_for("the focus in the alert", lambda: focused_in(alert, pyatspi, "push button"))
    print("Alerta:", alert.name, "| foco:", focus.name)
    if focus.name != "Cancelar":
        raise Failure("the focus in the alert is on %r, not on Cancelar" % focus.name)
    keys.press(["Return"])
    wait_for("the feedback to close", lambda: find(app, "alert") is None)
    return question


def session(program):
    import pyatspi  # Debian's python3-pyatspi

    keys = Keyboard()
    bus_launcher = start_accessibility_bus()
    log_path = os.path.join(os.path.dirname(program), "program.log")
    proc, log = start_program(program, log_path, platform="wayland")
    try:
        app = wait_for("the program on the accessibility bus", lambda: program_app(proc.pid))
        wait_for("the main window", lambda: shown(app, "frame", "TRASVELO"))
        main_window_active(app, pyatspi)

        # Estudio (Alt+E), Sesión de preguntas (S); Tab enters the chooser's list and the
        # space bar chooses the topic under the cursor.
        keys.press(["alt+e", "s"])
        chooser = wait_for("the topic chooser", lambda: shown(app, "list", "Elija un temario"))
        keys.press(["Tab"])
        item = wait_for("the topic under the cursor",
                        lambda: focused_in(chooser, pyatspi, "list item"))
        print("Lista:", chooser.name, "| bajo el cursor:", item.name)
        if item.name != TOPIC:
            raise Failure("the topic under the cursor reads %r, not %r" % (item.name, TOPIC))
        keys.press(["space"])

        first = answer(app, keys, pyatspi, [], rightly=True)
        answer(app, keys, pyatspi, [first], rightly=False)

        wait_for("the end dialog", lambda: shown(app, "label", "Fin de las preguntas."))
        print("Fin: Fin de las preguntas.")
        keys.press(["Return"])
        wait_for("the end dialog to close",
                 lambda: shown(app, "label", "Fin de las preguntas.") is None)
        main_window_active(app, pyatspi)

        # Estadística (Alt+D), Gráfico (G): the figures of the session, as the bars draw them.
        keys.press(["alt+d", "g"])
        chart = wait_for("the chart", lambda: shown(app, "dialog"))
        bar = wait_for("the chart's bar of failures", lambda: next(
            (a for a in walk(chart) if a.name.startswith("Fallos: ")), None))
        print("Gráfico:", chart.description, "|", bar.getRoleName(), bar.name)
        if bar.name != "Fallos: 1 de 2 preguntas respondidas":
            raise Failure("the bar of failures reads %r" % bar.name)
        if chart.description != "Fallos: 1. Aciertos: 1. Preguntas respondidas: 2.":
            raise Failure("the chart reads %r" % chart.description)
        keys.press(["Return"])
        wait_for("the chart to close", lambda: shown(app, "dialog") is None)
        main_window_active(app, pyatspi)

        keys.press(["Escape"])
        status = wait_for_end(proc)
        if status != 0:
            raise Failure("the program ended with status %d" % status)
        log.close()
        # The program's own lines say "trasvelo: " first (here that the sound cannot be
        # played: the folder has no sound library); any other is a warning of Qt's.
        with open(log_path, encoding="utf-8", errors="replace") as f:
            warned = [line.rstrip("\n") for line in f
                      if line.strip() and not line.startswith("trasvelo: ")]
        if warned:
            raise Failure("Qt warned on the standard error:\n" + "\n".join(warned))
        print("session on Wayland: ok, no warning of Qt's on the standard error")
    finally:
        end_program(proc, log, bus_launcher)


if __name__ == "__main__":
    sys.exit(reader_main(__doc__, session, write_topic))
