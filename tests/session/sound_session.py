#!/usr/bin/python3
"""A real session of the real program, heard on a real sound server (sound_session_on_x.sh
starts the X server and the sound server):

    sound_session.py FOLDER ANSWERS [SECONDS]

FOLDER holds the program, its plugins and the two sounds. A topic of ANSWERS questions is
written there and studied with `trasvelo --sesion`: each question is answered with F2, F3 or
F4 at random (so right and wrong answers mix), the feedback is closed with Return SECONDS
after the key (0.85 by default: the right-answer sound, 0.7 s, has time to end), and the
null sink's monitor is recorded all along. The journal says which answers were right; each
answer's sound must then be heard after its key, whole, and be the right one. Prints every
answer's sound and the onsets; exits 1 on any failure.
"""
import os
import random
import sqlite3
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import sound_check  # noqa: E402

FIELD = 600
RIGHT, WRONG = "Trasvel1.wav", "Trasvel2.wav"


def fail(text):
    print("FAIL:", text, file=sys.stderr)
    sys.exit(1)


def write_topic(path, count):
    with open(path, "wb") as f:
        for n in range(1, count + 1):
            for text in (f"¿Cuánto es {n} más {n}?", str(2 * n), str(2 * n + 1), str(2 * n - 1)):
                f.write(text.ljust(FIELD).encode("cp1252"))


def windows():
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^TRASVELO$"],
                           capture_output=True, text=True).stdout.split()
    return found


def wait_windows(count, what, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = windows()
        if len(found) == count:
            return found
        time.sleep(0.02)
    fail(f"timed out waiting for {what} ({len(windows())} windows)")


def key(window, name):
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
    subprocess.run(["xdotool", "key", "--clearmodifiers", name], check=True)


def main():
    folder, answers = sys.argv[1], int(sys.argv[2])
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 0.85
    sounds = {}
    for name in (RIGHT, WRONG):
        sounds[name], rate = sound_check.read_wave(os.path.join(folder, name))
    write_topic(os.path.join(folder, "Sonido.pre"), answers)
    log = open(os.path.join(folder, "program.log"), "wb")
    program = subprocess.Popen([os.path.join(folder, "trasvelo"), "--sesion", "Sonido"],
                               stdout=log, stderr=subprocess.STDOUT)
    main_window = wait_windows(1, "the main window with the session")[0]
    time.sleep(0.5)  # the student reads the first question
    keys = []
    chooser = random.Random()
    with sound_check.SinkRecording(os.environ["TRASVELO_NULL_SINK"] + ".monitor", rate) as recording:
        for n in range(answers):
            subprocess.run(["xdotool", "windowfocus", "--sync", main_window], check=True)
            keys.append(time.monotonic())
            subprocess.run(["xdotool", "key", "--clearmodifiers", chooser.choice(["F2", "F3", "F4"])],
                           check=True)
            feedback = [w for w in wait_windows(2, f"the feedback of answer {n + 1}") if w != main_window]
            time.sleep(max(0.0, keys[-1] + seconds - time.monotonic()))
            key(feedback[0], "Return")
            if n + 1 < answers:
                wait_windows(1, f"question {n + 2}")
    # The end of the session: its dialog, then the idle window, which Esc ends.
    end = [w for w in wait_windows(2, "the end dialog") if w != main_window]
    key(end[0], "Return")
    wait_windows(1, "the idle window")
    key(main_window, "Escape")
    try:
        program.wait(20)
    except subprocess.TimeoutExpired:
        program.kill()
        fail("Esc did not end the program")
    log.close()

    journal = sqlite3.connect(os.path.join(folder, "historial.sqlite"))
    chosen = [row[0] for row in journal.execute("SELECT chosen FROM answers ORDER BY id")]
    if len(chosen) != answers:
        fail(f"the journal holds {len(chosen)} answers, not {answers}")
    expected = [RIGHT if c == 0 else WRONG for c in chosen]
    if RIGHT not in expected or WRONG not in expected:
        fail("the answers were all right or all wrong: nothing mixed")
    heard = sound_check.find_sounds(recording, keys, sounds)
    failures = sound_check.report(heard, expected, os.environ["TRASVELO_SOUND_SERVER"])
    print(f"{expected.count(RIGHT)} right and {expected.count(WRONG)} wrong answers")
    with open(os.path.join(folder, "program.log"), errors="replace") as f:
        said = f.read().strip()
    if said:
        print("the program said:\n" + said)
    if failures:
        fail(f"{len(failures)} of {answers} sounds not heard as they should:\n  " + "\n  ".join(failures))
    print(f"sound of a session: {answers} sounds whole")


if __name__ == "__main__":
    main()
