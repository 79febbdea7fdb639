#!/usr/bin/python3
"""Drives the real study window (trasvelo-estudio) on a private X server through AT-SPI and the
keyboard alone, hearing what a screen reader hears (read_sitting.Reader: the focus, the names
that change under it, the notifications shown).

Run inside a private D-Bus session (dbus-run-session) with DISPLAY set:

    read_study_window.py FOLDER SCREEN_SHOT [SHOTS]

FOLDER holds trasvelo-estudio, trasvelo and trasvelo-temario, the topics Historia.pre and
Leyes.pre and a journal in which two questions are due today (made by the test). In turn:
  - Hoy: the questions due by topic; "Empezar el repaso" writes the review and starts the real
    Trasvelo with its session; asked again while that session is open, the refusal is said;
  - a whole mock exam on keys alone: an answer changed, one cleared, the window killed with
    SIGKILL mid-exam and started again, the offer to go on heard and taken, one flagged, the
    sheet, the time asked, "Entregar" asked once and confirmed, the correction and its score;
    the journal read back with Python's sqlite3; "Repasar las falladas" starts Trasvelo;
    Progreso lists the exam with its score;
  - an exam of 11 minutes on a clock 120 times fast: the warnings at 10, 5 and 1 minutes and
    the hand-in at 0, heard in order;
  - a bank with problems opened with the window, as the file manager opens it: Importar shows
    the words of trasvelo-temario importar, and nothing can be imported.
With SHOTS, pictures of the screen are kept there.
"""

import os
import signal
import sqlite3
import subprocess
import sys
import time
from fractions import Fraction

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "support"))
sys.path.insert(0, os.path.join(here, "..", "study_window"))
import atspi_support  # noqa: E402
from atspi_support import (Failure, end_process, find, program_app, run,  # noqa: E402
                           start_accessibility_bus, text_of, walk)
from read_sitting import TOPICS, Reader, answers_on_screen, clock_of, question_of  # noqa: E402

TITLE = "^Estudio - Trasvelo$"
PENALTY = Fraction(1, 2)
BANK = ("::Q1:: ¿Capital de España? {=Madrid ~Barcelona ~Sevilla}\n\n"
        "::Q2:: ¿Año de la Constitución? {=1978 ~1977 ~1979 ~1980}\n\n"
        "::Q3:: El Sol es una estrella. {T}\n")


class Window:
    """One start of the study window, its output in window.log."""

    def __init__(self, folder, reader, *arguments, clock=None):
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
                   ASAN_OPTIONS="detect_leaks=0")
        if clock:
            env["TRASVELO_RELOJ_ACELERADO"] = str(clock)
        self.reader = reader
        self.log = open(os.path.join(folder, "window.log"), "a")
        self.proc = subprocess.Popen([os.path.join(folder, "trasvelo-estudio")] + list(arguments),
                                     env=env, stdout=self.log, stderr=subprocess.STDOUT)
        self.app = reader.wait_for("the study window on the bus", lambda: program_app(self.proc.pid))
        reader.wait_for("its frame", lambda: find(self.app, "frame", "Estudio - Trasvelo"))
        self.press([])  # the keyboard to the window: there is no window manager to give it

    def press(self, keys):
        """Keys in the study window, which is given the keyboard first (no window manager)."""
        window = self.reader.wait_for("the window on X", lambda: (
            atspi_support.program_windows(TITLE) or [None])[0])
        run(["xdotool", "windowfocus", "--sync", window])
        for key in keys:
            run(["xdotool", "key", "--clearmodifiers", key])
            time.sleep(0.3)
            self.reader.pump()

    def type(self, text):
        run(["xdotool", "type", "--delay", "50", text])
        time.sleep(0.3)

    def close(self):
        self.press(["ctrl+q"])
        self.proc.wait(timeout=15)
        self.log.close()

    def kill(self):
        self.proc.send_signal(signal.SIGKILL)
        self.proc.wait(timeout=15)
        self.log.close()

    def end(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.log.close()


def shot(tools, name):
    if tools["shots"]:
        run([tools["screen_shot"], os.path.join(tools["shots"], name + ".png")], 20)


def heard_focus(reader, what, role, start, since, timeout=30.0):
    return reader.hear(what, lambda h: h[0] in ("focus", "renamed") and h[1] == role
                       and h[2].startswith(start), since, timeout)[2]


def heard_notice(reader, what, start, since, timeout=30.0):
    return reader.hear(what, lambda h: h[0] == "notice" and h[2].startswith(start), since,
                       timeout)[2]


def names_in(app):
    return [a.name for a in walk(app) if a.name]


def trasvelo_window():
    return (atspi_support.program_windows("^TRASVELO$") or [None])[0]


def kill_trasvelo(reader):
    window = reader.wait_for("Trasvelo's window", trasvelo_window, 30)
    pid = int(run(["xdotool", "getwindowpid", window]).stdout.strip())
    os.kill(pid, signal.SIGKILL)
    reader.wait_for("Trasvelo gone", lambda: not trasvelo_window(), 15)


def today(folder, reader, tools):
    since = reader.mark()
    w = Window(folder, reader)
    try:
        summary = heard_focus(reader, "Hoy's summary", "label", "Para repasar hoy", since)
        print("Oído:", summary)
        if summary != "Para repasar hoy: 2 preguntas.":
            raise Failure("Hoy says %r" % summary)
        names = names_in(w.app)
        for topic in ("Historia.pre", "Leyes.pre"):
            if topic not in names:
                raise Failure("Hoy lists no %s: %r" % (topic, names))
        if "Exámenes: No hay exámenes anotados." not in names:
            raise Failure("Hoy says nothing of the exams: %r" % names)
        shot(tools, "hoy")
        since = reader.mark()
        w.press(["alt+e"])
        said = heard_notice(reader, "the review's start", "El repaso de hoy", since)
        print("Oído:", said)
        if not said.endswith("Se abre Trasvelo con la sesión de preguntas de «Repaso de hoy»."):
            raise Failure("the review's start says %r" % said)
        reader.wait_for("Trasvelo with the review's session", trasvelo_window, 30)
        # While that session is open the review is not written again, and the window says so.
        since = reader.mark()
        w.press(["alt+e"])
        said = heard_notice(reader, "the refusal", "No se ha escrito el repaso", since)
        print("Oído:", said)
        if "mientras Trasvelo tenga abierta una sesión de preguntas sobre él" not in said:
            raise Failure("the refusal says %r" % said)
        if len(atspi_support.program_windows("^TRASVELO$")) != 1:
            raise Failure("a second Trasvelo was started")
        kill_trasvelo(reader)
        w.close()
        print("Hoy: ok")
    finally:
        w.end()


def choose_exam(w, count, minutes=None, seed=None):
    """In Simulacro: the questions, the minutes and the seed typed, then started."""
    w.press(["ctrl+2", "alt+p", "ctrl+a"])
    w.type(str(count))
    if minutes:
        w.press(["alt+m", "ctrl+a"])
        w.type(str(minutes))
    if seed is not None:
        w.press(["alt+l", "ctrl+a"])
        w.type(str(seed))
    w.press(["alt+e"])


def answer_question(w, reader, number, count, since):
    """The question `number` heard, its answers read with their keys; its texts."""
    heading = "Pregunta %d de %d" % (number, count)
    name = heard_focus(reader, "the question " + heading, "label", heading + ": ", since)
    topic, record, texts = question_of(name)
    print("Oído:", name)
    shown = answers_on_screen(w.app)
    for letter in "ABC":
        keys = "Teclas %s, %d o F%d" % (letter, "ABC".index(letter) + 1, "ABC".index(letter) + 2)
        if shown[letter][1] != keys:
            raise Failure("answer %s says %r, not its keys" % (letter, shown[letter][1]))
        print("  %s: %s (%s)" % (letter, shown[letter][0], shown[letter][1]))
    right = next(l for l in "ABC" if shown[l][0] == texts[1])
    wrong = next(l for l in "ABC" if l != right)
    return right, wrong


def whole_exam_killed_and_resumed(folder, reader, tools):
    tally = {"right": 0, "wrong": 0, "blank": 0}
    since = reader.mark()
    w = Window(folder, reader)
    try:
        choose_exam(w, 4, seed=11)
        right, wrong = answer_question(w, reader, 1, 4, since)
        clock = reader.wait_for("the clock", lambda: clock_of(w.app))
        print("Reloj:", clock.name)
        if clock.name != "Tiempo restante: 4 minutos" and not clock.name.startswith(
                "Tiempo restante: 3 minutos"):
            raise Failure("the clock reads %r at the start" % clock.name)
        since = reader.mark()
        # A wrong answer changed for the right one: the focus reads the one chosen.
        w.press([wrong.lower(), right.lower()])
        reader.hear("answer %s chosen" % right, lambda h: h[0] == "focus"
                    and h[1] == "radio button" and h[2].startswith(right + ":"), since)
        tally["right"] += 1
        w.press(["Next"])
        right, wrong = answer_question(w, reader, 2, 4, since)
        since = reader.mark()
        w.press([str("ABC".index(wrong) + 1), "Delete"])
        reader.hear("the blank", lambda h: h == ("notice", "notification",
                                                  "Pregunta 2 en blanco."), since)
        tally["blank"] += 1
        shot(tools, "simulacro")
        w.kill()
    finally:
        w.end()

    db = sqlite3.connect(os.path.join(folder, "historial.sqlite"))
    rows = db.execute("SELECT kind, number, chosen FROM exam_events ORDER BY id").fetchall()
    answers = [r for r in rows if r[0] == 1]
    print("En el historial tras el SIGKILL:", answers)
    if [(n, c is None) for _, n, c in answers] != [(1, False), (1, False), (2, False), (2, True)]:
        raise Failure("the journal kept %r of the killed sitting" % rows)
    if any(r[0] == 4 for r in rows):
        raise Failure("the killed sitting is handed in")
    db.close()

    since = reader.mark()
    w = Window(folder, reader)
    try:
        offer = heard_focus(reader, "the offer to go on", "push button", "Seguir con el examen",
                            since)
        button = find(w.app, "push button", "Seguir con el examen")
        print("Oído: %s (%s)" % (offer, button.description))
        if not button.description.startswith(
                "Hay un simulacro sin entregar: 1 de 4 preguntas respondidas; le quedan "):
            raise Failure("the offer says %r" % button.description)
        shot(tools, "seguir")
        since = reader.mark()
        w.press(["Return"])
        # Back at the question of the last answer, the second.
        heard_focus(reader, "the sitting again", "label", "Pregunta 2 de 4: ", since)
        w.press(["Next"])
        right, wrong = answer_question(w, reader, 3, 4, since)
        since = reader.mark()
        w.press(["F%d" % ("ABC".index(right) + 2), "m"])
        reader.hear("the flag", lambda h: h == ("notice", "notification",
                                                 "Pregunta 3 marcada."), since)
        tally["right"] += 1
        since = reader.mark()
        w.press(["alt+h"])
        reader.hear("the sheet", lambda h: h[0] == "focus" and h[1] in ("list", "list item"),
                    since)
        w.press(["Right", "Return"])
        right, wrong = answer_question(w, reader, 4, 4, since)
        w.press([str("ABC".index(wrong) + 1)])
        tally["wrong"] += 1
        since = reader.mark()
        w.press(["t"])
        print("Oído:", heard_notice(reader, "the time left", "Quedan ", since))
        since = reader.mark()
        w.press(["alt+e"])
        asked = "¿Entregar el examen? En blanco: 1. Marcadas: 1."
        heard_notice(reader, "the hand-in question", asked, since)
        heard_focus(reader, "the safe answer", "push button", "Seguir con el examen", since)
        print("Oído:", asked)
        since = reader.mark()
        w.press(["Escape", "alt+e", "alt+a"])
        score = max(Fraction(0), tally["right"] - PENALTY * tally["wrong"]) / 4 * 10
        hundredths = int(score * 100 + Fraction(1, 2))
        score_text = "%d,%02d" % (hundredths // 100, hundredths % 100)
        said = "Examen entregado. Nota: %s sobre 10." % score_text
        heard_notice(reader, "the hand-in", said, since)
        summary = heard_focus(reader, "the correction", "label", said, since)
        print("Oído:", summary.replace("\n", " "))
        figures = "Aciertos: %d. Fallos: %d. En blanco: %d." % (
            tally["right"], tally["wrong"], tally["blank"])
        if figures not in summary:
            raise Failure("the correction says %r, not %r" % (summary, figures))
        page = find(w.app, "paragraph", "Corrección pregunta a pregunta") or next(
            (a for a in walk(w.app) if a.name == "Corrección pregunta a pregunta"), None)
        text = text_of(page)
        if "Su respuesta: en blanco" not in text or text.count("Respuesta correcta: ") < 2:
            raise Failure("the correction page reads:\n" + text)
        shot(tools, "correccion")

        db = sqlite3.connect(os.path.join(folder, "historial.sqlite"))
        sittings = db.execute("SELECT count(*) FROM exam_sittings").fetchone()[0]
        handed = db.execute("SELECT hand_in FROM exam_events WHERE kind = 4").fetchall()
        last = dict(db.execute("SELECT number, chosen IS NULL FROM exam_events WHERE kind = 1 "
                               "ORDER BY id").fetchall())
        db.close()
        print("En el historial: %d simulacro, entregado %r, en blanco por pregunta %r"
              % (sittings, handed, last))
        if sittings != 1 or handed != [(1,)] or last != {1: 0, 2: 1, 3: 0, 4: 0}:
            raise Failure("the journal holds %d sittings, %r, %r" % (sittings, handed, last))

        # The failed and blank ones, as a topic, and Trasvelo on it.
        since = reader.mark()
        w.press(["alt+r"])
        said = heard_notice(reader, "the failed ones", "«Falladas del simulacro» tiene las 2 "
                            "preguntas falladas o en blanco.", since)
        print("Oído:", said)
        kill_trasvelo(reader)
        with open(os.path.join(folder, "Falladas del simulacro.pre"), "rb") as f:
            if len(f.read()) != 2 * 2400:
                raise Failure("Falladas del simulacro.pre does not hold the two questions")

        # Progreso lists the exam with its score.
        w.press(["ctrl+3"])
        reader.wait_for("the exam in Progreso", lambda: (
            score_text in names_in(w.app) and "Ventana de estudio" in names_in(w.app)))
        shot(tools, "progreso")
        print("Progreso: el simulacro, %s" % score_text)
        w.close()
        print("whole exam, killed and taken up, on keys: ok")
    finally:
        w.end()


def sitting_left_with_ctrl_q(folder, reader, tools):
    """A sitting left at the window's end: its journal closed whole, its lock let go."""
    since = reader.mark()
    w = Window(folder, reader)
    try:
        choose_exam(w, 2, seed=5)
        answer_question(w, reader, 1, 2, since)
        w.press(["1"])
        w.close()
    finally:
        w.end()
    wal = os.path.join(folder, "historial.sqlite-wal")
    if os.path.exists(wal) and os.path.getsize(wal) > 0:
        raise Failure("the window's end left %d bytes in historial.sqlite-wal"
                      % os.path.getsize(wal))
    locks = [n for n in os.listdir(os.environ["XDG_RUNTIME_DIR"])
             if n.startswith("trasvelo-simulacro-")]
    if locks:
        raise Failure("the window's end left the sitting's lock %r" % locks)
    since = reader.mark()
    w = Window(folder, reader)
    try:
        heard_focus(reader, "the offer to go on", "push button", "Seguir con el examen", since)
        w.press(["alt+e"])
        print("Oído:", heard_notice(reader, "the hand-in as it stands", "Examen entregado", since))
        w.close()
        print("a sitting left with Ctrl+Q, its journal closed and offered again: ok")
    finally:
        w.end()


def clock_runs_out(folder, reader, tools):
    since = reader.mark()
    w = Window(folder, reader, clock=120)
    try:
        choose_exam(w, 2, minutes=11, seed=3)
        expected = ["Quedan 10 minutos.", "Quedan 5 minutos.", "Queda 1 minuto."]
        for words in expected:
            reader.hear(words, lambda h, w=words: h == ("notice", "notification", w), since, 20)
            print("Oído:", words)
        end = heard_notice(reader, "the time up", "Se acabó el tiempo", since, 20)
        print("Oído:", end)
        notices = [h[2] for h in reader.heard[since:] if h[0] == "notice"]
        if notices != expected + [end]:
            raise Failure("heard %r, not the warnings in order and the end" % notices)
        heard_focus(reader, "the correction in focus", "label", end, since)
        w.close()
        print("clock runs out: ok")
    finally:
        w.end()


def import_preview(folder, reader, tools, companion):
    bank = os.path.normpath(os.path.join(folder, "..", "Tema 2 - Constitución.gift"))
    with open(bank, "w", encoding="utf-8") as f:
        f.write(BANK)
    said = subprocess.run([companion, "importar", bank, "Tema dos Constitucion", "--carpeta",
                           folder], capture_output=True, text=True)
    lines = said.stderr.splitlines()[1:]
    lines = [l[len("trasvelo-temario: "):] if l.startswith("trasvelo-temario: ") else l
             for l in lines]
    since = reader.mark()
    w = Window(folder, reader, bank)
    try:
        notes = reader.wait_for("the import's notes", lambda: next(
            (a for a in walk(w.app) if a.name == "Lo que dice la importación"), None))
        shown = reader.wait_for("the notes read", lambda: [
            notes.getChildAtIndex(i).name for i in range(notes.childCount)] or None)
        print("Importar dice:")
        for line in shown:
            print("  " + line)
        if shown[0] != "Formato GIFT, reconocido por su contenido." or shown[1:] != lines:
            raise Failure("Importar says %r, trasvelo-temario %r" % (shown, lines))
        button = find(w.app, "push button", "Importar")
        import pyatspi
        if button.getState().contains(pyatspi.STATE_ENABLED):
            raise Failure("a bank with problems can be imported")
        shot(tools, "importar")
        w.close()
        print("import's preview: ok")
    finally:
        w.end()


def main():
    if len(sys.argv) not in (3, 4):
        print(__doc__)
        return 2
    folder, screen_shot = sys.argv[1], sys.argv[2]
    tools = {"screen_shot": screen_shot, "shots": sys.argv[3] if len(sys.argv) == 4 else ""}
    try:
        bus = start_accessibility_bus()
        try:
            reader = Reader()
            today(folder, reader, tools)
            whole_exam_killed_and_resumed(folder, reader, tools)
            clock_runs_out(folder, reader, tools)
            sitting_left_with_ctrl_q(folder, reader, tools)
            import_preview(folder, reader, tools, os.path.join(folder, "trasvelo-temario"))
        finally:
            end_process(bus)
    except Failure as e:
        print("FAIL:", e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
