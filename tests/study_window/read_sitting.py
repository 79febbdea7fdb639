#!/usr/bin/python3
"""Sits mock exams in the real sitting window through AT-SPI and the keyboard alone, hearing
what a screen reader hears: the focus as it moves (the question, the answer chosen), the
names that change under it, and the notifications that come into view.

Run inside a private D-Bus session (dbus-run-session) with DISPLAY set to a private X server:

    read_sitting.py --write-topics FOLDER   writes two topics and their explanations file
    read_sitting.py PROGRAM FOLDER          sits a whole exam of four questions on keys alone
                                            (an answer changed, one cleared, one flagged, the
                                            sheet, the hand-in asked once and confirmed), then
                                            a short exam whose clock runs sixty times fast
                                            until it runs out

Every wait has a time limit; a failure says what was not found. The programs and the
accessibility bus started here are ended on the way out, whatever happens.
"""

import os
import subprocess
import sys
import time
from fractions import Fraction

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import atspi_support  # noqa: E402
from atspi_support import (Failure, end_process, find, program_app, run,  # noqa: E402
                           start_accessibility_bus, walk)

FIELD = 600
TOPICS = {
    "Historia.pre": [
        ("¿En qué año fue la batalla de Lepanto?", "1571", "1492", "1808"),
        ("¿Quién escribió el Quijote?", "Cervantes", "Quevedo", "Lope de Vega"),
    ],
    "Leyes.pre": [
        ("¿Qué plazo tiene la Administración para resolver si no se fija otro?", "Tres meses",
         "Seis meses", "Un mes"),
        ("¿Qué ley regula el procedimiento administrativo común?", "Ley 39/2015",
         "Ley 40/2015", "Ley 30/1992"),
    ],
}
EXPLANATIONS = {
    ("Leyes.pre", 1): "Art. 21.3 de la Ley 39/2015.",
    ("Leyes.pre", 2): "Su artículo 1 fija el objeto.",
    ("Historia.pre", 1): "El 7 de octubre de 1571.",
}
TITLE = "^Simulacro - Trasvelo$"
PENALTY = Fraction(1, 2)


def write_topics(folder):
    for name, questions in TOPICS.items():
        with open(os.path.join(folder, name), "wb") as f:
            for record in questions:
                for text in record:
                    f.write(text.ljust(FIELD).encode("cp1252"))
    with open(os.path.join(folder, "explicaciones.txt"), "w", encoding="utf-8") as f:
        for (topic, record), text in EXPLANATIONS.items():
            f.write("%s\t%d\t%s\n" % (topic, record, text))


class Reader:
    """What a screen reader hears of the program: every focus, name change of the focus and
    notification shown, in order, as (kind, role, name)."""

    def __init__(self):
        import pyatspi
        from gi.repository import GLib

        self.pyatspi = pyatspi
        self.context = GLib.MainContext.default()
        self.heard = []
        pyatspi.Registry.registerEventListener(
            self._event, "object:state-changed:focused", "object:state-changed:showing",
            "object:property-change:accessible-name")

    def _event(self, event):
        try:
            source = event.source
            role = source.getRoleName()
            name = source.name
        except Exception:
            return
        if event.type.startswith("object:state-changed:focused") and event.detail1:
            self.heard.append(("focus", role, name))
        elif (event.type.startswith("object:state-changed:showing") and event.detail1
              and role == "notification"):
            self.heard.append(("notice", role, name))
        elif event.type.startswith("object:property-change:accessible-name"):
            try:
                focused = source.getState().contains(self.pyatspi.STATE_FOCUSED)
            except Exception:
                focused = False
            if focused:
                self.heard.append(("renamed", role, name))

    def pump(self):
        while self.context.pending():
            self.context.iteration(False)

    def wait_for(self, what, probe, timeout=30.0):
        """Until probe() is true, the events heard meanwhile taken in."""
        def pumped():
            self.pump()
            return probe()
        return atspi_support.wait_for(what, pumped, timeout)

    def hear(self, what, test, since, timeout=30.0):
        """The first thing heard from `since` on that passes `test`."""
        def found():
            for item in self.heard[since:]:
                if test(item):
                    return item
            return None
        try:
            return self.wait_for(what, found, timeout)
        except Failure:
            raise Failure("timed out waiting to hear %s; heard %r" % (what, self.heard[since:]))

    def mark(self):
        self.pump()
        return len(self.heard)


def start(program, folder, *arguments):
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
               ASAN_OPTIONS="detect_leaks=0")
    log = open(os.path.join(folder, "program.log"), "a")
    proc = subprocess.Popen([program, "--carpeta", folder] + list(arguments), env=env,
                            stdout=log, stderr=subprocess.STDOUT)
    return proc, log


def press(reader, keys):
    """Presses keys in the sitting's window, which is given the keyboard first (there is no
    window manager to give it)."""
    window = reader.wait_for("the window on X", lambda: (atspi_support.program_windows(TITLE)
                                                         or [None])[0])
    run(["xdotool", "windowfocus", "--sync", window])
    for key in keys:
        run(["xdotool", "key", "--clearmodifiers", key])
        time.sleep(0.3)
        reader.pump()


def question_of(name):
    """The question's record (topic, record from 1, texts) from the name the focus reads."""
    for topic, questions in TOPICS.items():
        for i, record in enumerate(questions):
            if name.endswith(": " + record[0]):
                return topic, i + 1, record
    raise Failure("no question of the topics in %r" % name)


def clock_of(app):
    return next((a for a in walk(app) if a.getRoleName() == "label"
                 and a.name.startswith("Tiempo restante: ")), None)


def answers_on_screen(app):
    """The three answers as the screen reader reads them: letter -> (words, description)."""
    shown = {}
    for acc in walk(app):
        if acc.getRoleName() == "radio button" and acc.name[:2] in ("A:", "B:", "C:"):
            shown[acc.name[0]] = (acc.name[3:], acc.description)
    if len(shown) != 3:
        raise Failure("the answers read are %r" % shown)
    return shown


def whole_exam(program, folder, reader):
    since = reader.mark()
    proc, log = start(program, folder, "--preguntas", "4", "--minutos", "30", "--semilla",
                      "11", "--explicaciones", os.path.join(folder, "explicaciones.txt"),
                      "Historia", "Leyes")
    try:
        app = reader.wait_for("the program on the accessibility bus", lambda: program_app(proc.pid))
        reader.wait_for("the window", lambda: find(app, "frame", "Simulacro - Trasvelo"))
        press(reader, [])
        clock = reader.wait_for("the clock", lambda: clock_of(app))
        print("Reloj:", clock.name)
        if clock.name != "Tiempo restante: 30 minutos":
            raise Failure("the clock reads %r at the start" % clock.name)

        tally = {"right": 0, "wrong": 0, "blank": 0}
        sat = []
        for number in range(1, 5):
            heading = "Pregunta %d de 4" % number
            _, _, name = reader.hear(
                "the question " + heading,
                lambda h: h[0] in ("focus", "renamed") and h[1] == "label"
                and h[2].startswith(heading + ": "), since)
            topic, record, texts = question_of(name)
            print("Oído:", name)
            shown = answers_on_screen(app)
            for letter in "ABC":
                print("  %s: %s (%s)" % (letter, shown[letter][0], shown[letter][1]))
                expected = "Teclas %s, %d o F%d" % (letter, "ABC".index(letter) + 1,
                                                    "ABC".index(letter) + 2)
                if shown[letter][1] != expected:
                    raise Failure("answer %s says %r, not its keys %r"
                                  % (letter, shown[letter][1], expected))
            if sorted(w for w, _ in shown.values()) != sorted(texts[1:]):
                raise Failure("the answers read are %r, not the question's" % shown)
            right = next(l for l in "ABC" if shown[l][0] == texts[1])
            wrong = next(l for l in "ABC" if l != right)
            digit = {l: str("ABC".index(l) + 1) for l in "ABC"}
            fkey = {l: "F%d" % ("ABC".index(l) + 2) for l in "ABC"}
            since = reader.mark()
            if number == 1:
                # A wrong answer, changed for the right one: the focus reads the one chosen.
                press(reader, [wrong.lower(), right.lower()])
                reader.hear("answer %s chosen" % right,
                            lambda h: h[0] == "focus" and h[1] == "radio button"
                            and h[2].startswith(right + ":"), since)
                verdict = "right"
            elif number == 2:
                # Answered, then cleared: a blank, said as one.
                press(reader, [digit[wrong], "Delete"])
                reader.hear("the blank", lambda h: h == ("notice", "notification",
                                                          "Pregunta 2 en blanco."), since)
                verdict = "blank"
            elif number == 3:
                # The right one by its F key, and flagged.
                press(reader, [fkey[right], "m"])
                reader.hear("the flag", lambda h: h == ("notice", "notification",
                                                         "Pregunta 3 marcada."), since)
                verdict = "right"
            else:
                press(reader, [digit[wrong]])
                verdict = "wrong"
            tally[verdict] += 1
            sat.append((topic, record, verdict))
            if number == 3:
                # To the fourth by the sheet: Alt+H, the arrows, Intro.
                since = reader.mark()
                press(reader, ["alt+h"])
                reader.hear("the sheet", lambda h: h[0] == "focus"
                            and h[1] in ("list", "list item"), since)
                press(reader, ["Right", "Return"])
            elif number < 4:
                since = reader.mark()
                press(reader, ["Next"])
            else:
                since = reader.mark()

        # The time left, on asking.
        press(reader, ["t"])
        _, _, left = reader.hear("the time left", lambda h: h[0] == "notice"
                                 and h[2].startswith("Quedan "), since)
        print("Oído:", left)

        # "Entregar" asks once; Esc goes back; asked again and confirmed.
        since = reader.mark()
        press(reader, ["alt+e"])
        asked = "¿Entregar el examen? En blanco: 1. Marcadas: 1."
        reader.hear("the hand-in question", lambda h: h == ("notice", "notification", asked), since)
        reader.hear("the safe answer focused", lambda h: h[0] == "focus" and h[1] == "push button"
                    and h[2] == "Seguir con el examen", since)
        print("Oído:", asked)
        press(reader, ["Escape", "alt+e", "alt+a"])
        score = max(Fraction(0), Fraction(tally["right"]) - PENALTY * tally["wrong"]) / 4 * 10
        hundredths = int(score * 100 + Fraction(1, 2))
        score_text = "%d,%02d" % (hundredths // 100, hundredths % 100)
        said = "Examen entregado. Nota: %s sobre 10." % score_text
        reader.hear("the hand-in", lambda h: h == ("notice", "notification", said), since)
        _, _, summary = reader.hear("the correction's figures", lambda h: h[0] == "focus"
                                    and h[1] == "label" and h[2].startswith(said), since)
        print("Oído:", summary.replace("\n", " "))
        figures = "Aciertos: %d. Fallos: %d. En blanco: %d." % (tally["right"], tally["wrong"],
                                                              tally["blank"])
        if figures not in summary:
            raise Failure("the correction says %r, not %r" % (summary, figures))
        page = next((a for a in walk(app) if a.name == "Corrección pregunta a pregunta"), None)
        if page is None:
            raise Failure("no correction page")
        text = atspi_support.text_of(page)
        for topic, record, verdict in sat:
            explanation = EXPLANATIONS.get((topic, record))
            if explanation and "Explicación: " + explanation not in text:
                raise Failure("the correction lacks the explanation %r:\n%s" % (explanation, text))
        if text.count("Explicación: ") != sum(1 for t, r, _ in sat if (t, r) in EXPLANATIONS):
            raise Failure("the correction's explanations are not the questions':\n" + text)
        if "Su respuesta: en blanco" not in text:
            raise Failure("the correction does not show the blank:\n" + text)
        print("Corrección: %d explicaciones, nota %s" % (text.count("Explicación: "), score_text))
        press(reader, ["ctrl+q"])
        proc.wait(timeout=15)
        log.close()
        with open(os.path.join(folder, "program.log")) as f:
            if "Nota: %s" % score_text not in f.read():
                raise Failure("the program did not write the score %s" % score_text)
        print("whole exam on keys: ok")
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        log.close()


def clock_runs_out(program, folder, reader):
    """Eleven minutes of exam at sixty times: the warnings at 10, 5 and 1 minutes left, then
    the hand-in at 0, heard in that order."""
    since = reader.mark()
    proc, log = start(program, folder, "--preguntas", "2", "--minutos", "11", "--acelerar",
                      "60", "--semilla", "3", "Historia")
    try:
        app = reader.wait_for("the short exam on the bus", lambda: program_app(proc.pid))
        reader.wait_for("its window", lambda: find(app, "frame", "Simulacro - Trasvelo"))
        press(reader, ["a"])
        clock = reader.wait_for("the clock", lambda: clock_of(app))
        expected = ["Quedan 10 minutos.", "Quedan 5 minutos.", "Queda 1 minuto."]
        for words in expected:
            reader.hear(words, lambda h, w=words: h == ("notice", "notification", w), since, 20)
            print("Oído: %s (%s)" % (words, clock.name))
        _, _, end = reader.hear("the time up", lambda h: h[0] == "notice"
                                and h[2].startswith("Se acabó el tiempo"), since, 20)
        print("Oído:", end)
        notices = [h[2] for h in reader.heard[since:] if h[0] == "notice"]
        if notices != expected + [end]:
            raise Failure("heard %r, not the warnings in order and the end" % notices)
        reader.hear("the correction in focus", lambda h: h[0] == "focus" and h[1] == "label"
                    and h[2].startswith(end), since)
        press(reader, ["b"])  # the exam's keys are nothing now
        time.sleep(0.5)
        reader.pump()
        if any(h[0] == "focus" and h[1] == "radio button" for h in reader.heard[since:][-3:]):
            raise Failure("an answer key still worked after the hand-in")
        press(reader, ["ctrl+q"])
        proc.wait(timeout=15)
        print("clock runs out: ok")
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        log.close()


def main():
    try:
        if len(sys.argv) == 3 and sys.argv[1] == "--write-topics":
            write_topics(sys.argv[2])
            return 0
        if len(sys.argv) != 3:
            print(__doc__)
            return 2
        program, folder = sys.argv[1], sys.argv[2]
        bus = start_accessibility_bus()
        try:
            reader = Reader()
            whole_exam(program, folder, reader)
            clock_runs_out(program, folder, reader)
        finally:
            end_process(bus)
    except Failure as e:
        print("FAIL:", e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
