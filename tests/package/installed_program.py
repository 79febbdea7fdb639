#!/usr/bin/python3
"""Drives the program of the Debian package, unpacked into a folder, as a user would.

Run inside a private D-Bus session (dbus-run-session) with DISPLAY set to a private X server,
and HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR pointing into temporary folders:

    installed_program.py ROOT LOG DESKTOP_DATA

ROOT is where the package was unpacked; the program is ROOT/usr/bin/trasvelo, its output goes
to LOG. The program makes the user's program folder with the shipped files, shows its window
with the window class that the package's desktop entry names, lists the sample topic in the
chooser, opens the help of ROOT/usr/share/trasvelo in Qt Assistant on F1, saves a new topic of
one question into the user's folder, and ends with Esc. Then a topic file is opened as a file
manager opens it (gio open, with XDG_DATA_DIRS naming DESKTOP_DATA): the desktop
starts the package's program through its entry, with the file's path, and Esc ends it.
DESKTOP_DATA is a data folder with the desktop's databases of file types and of the entries
that open them, made from the package as its install makes them.
Every wait has a time limit; a failure says what was not found. The program, the help viewer
and the accessibility bus started here are ended on the way out, whatever happens.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from atspi_support import (Failure, end_process, find, program_app, program_windows, run,  # noqa: E402
                           start_accessibility_bus, start_program, wait_for)

SAMPLE_TOPIC = "Cultura general.pre"
SHIPPED = ["Cultura general.pre", "Trasvel1.wav", "Trasvel2.wav", "cuestionario.txt"]
NEW_TOPIC = "Mi temario"
QUESTION = ("Cuanto es dos y dos", "Cuatro", "Tres", "Cinco")  # typed: plain letters only
FIELD = 600
VIEWER_TITLE = "Ayuda de TRASVELO"
APP_ID = "es.trasvelo.trasvelo"


def windows(title="^TRASVELO$"):
    return program_windows(title)


def focus_top(main_window):
    """Gives the keyboard to the program's topmost window: the open dialog or message box if
    there is one, else the main window. There is no window manager to do it."""
    target = next((w for w in windows() if w != main_window), main_window)
    run(["xdotool", "windowfocus", "--sync", target])


def press(main_window, keys):
    focus_top(main_window)
    for key in keys:
        run(["xdotool", "key", "--clearmodifiers", key])
        time.sleep(0.3)


def type_text(main_window, text):
    focus_top(main_window)
    run(["xdotool", "type", "--delay", "40", text], 30)
    time.sleep(0.3)


def question_box_shown(app, pyatspi):
    box = find(app, "text", "Pregunta")
    return box is not None and box.getState().contains(pyatspi.STATE_SHOWING)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def viewer_pid(data_home):
    """The help viewer the program started, from the record the program keeps of it."""
    with open(os.path.join(data_home, "trasvelo-ayuda", "visor")) as f:
        return int(f.read().split()[0])


def desktop_entry(root):
    """The keys of the package's desktop entry."""
    path = os.path.join(root, "usr", "share", "applications", APP_ID + ".desktop")
    with open(path, encoding="utf-8") as f:
        return dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)


def check_window_class(window, entry):
    """Docks tie a window on X to its launcher by the class of WM_CLASS, which the entry
    names as StartupWMClass."""
    found = run(["xprop", "-id", window, "WM_CLASS"]).stdout
    names = re.findall(r'"([^"]*)"', found)
    if len(names) != 2:
        raise Failure("the main window has no WM_CLASS: %r" % found)
    if names[1] != entry.get("StartupWMClass"):
        raise Failure("the window's class is %r, the entry's StartupWMClass %r"
                      % (names[1], entry.get("StartupWMClass")))
    print("WM_CLASS:", names, "StartupWMClass:", entry["StartupWMClass"])


def ended(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().split()[2] == "Z"
    except OSError:
        return True


def started_with(path):
    """The process whose arguments are a program and this one file, if there is one."""
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                arguments = f.read().decode(errors="replace").split("\0")[:-1]
        except OSError:
            continue
        if len(arguments) == 2 and arguments[1] == path:
            return int(pid), arguments
    return None


def open_as_file_manager(root, desktop_data, log_path, program):
    """gio open on a topic file, with the package's folders and program where an installed
    package has them: GLib finds the file's type and the entry that opens it, and starts its
    Exec line with the file."""
    topic = os.path.join(os.environ["HOME"], "Repaso de prueba.pre")
    shutil.copyfile(os.path.join(root, "usr", "share", "trasvelo", SAMPLE_TOPIC), topic)
    env = dict(os.environ, PATH=os.path.join(root, "usr", "bin") + ":" + os.environ["PATH"],
               XDG_DATA_DIRS=desktop_data + ":/usr/share",
               GIO_USE_VFS="local", QT_QPA_PLATFORM="xcb", ASAN_OPTIONS="detect_leaks=0")
    with open(log_path, "a") as log:
        opened = subprocess.run(["gio", "open", topic], env=env, stdout=log,
                                stderr=subprocess.STDOUT, timeout=30)
    if opened.returncode != 0:
        raise Failure("gio open %s ended with status %d" % (topic, opened.returncode))
    pid, arguments = wait_for("the program started by gio open", lambda: started_with(topic))
    try:
        exe = os.readlink("/proc/%d/exe" % pid)
        print("gio open inicia:", arguments, "->", exe)
        if os.path.realpath(exe) != os.path.realpath(program):
            raise Failure("gio open started %s, not the package's program" % exe)
        window = wait_for("its window", lambda: (windows() or [None])[0])
        # Esc closes whatever the program shows first, and in the idle window ends it.
        for _ in range(4):
            press(window, ["Escape"])
            deadline = time.monotonic() + 5
            while not ended(pid) and time.monotonic() < deadline:
                time.sleep(0.2)
            if ended(pid):
                break
        if not ended(pid):
            raise Failure("Esc did not end the program that gio open started")
    except Failure:
        os.kill(pid, signal.SIGKILL)
        raise
    print("abierto desde el gestor de archivos: ok")


def check_user_folder(folder, shared):
    for name in SHIPPED:
        path = os.path.join(folder, name)
        if not os.path.isfile(path):
            raise Failure("the user's folder %s has no %s" % (folder, name))
        if read(path) != read(os.path.join(shared, name)):
            raise Failure("%s in the user's folder is not the shipped file" % name)
    mode = os.stat(folder).st_mode & 0o777
    if mode != 0o700:
        raise Failure("the user's folder has the permissions %o, not 700" % mode)
    print("Carpeta del usuario:", folder, "con", ", ".join(sorted(os.listdir(folder))))


def session(root, log_path, desktop_data):
    import pyatspi  # Debian's python3-pyatspi

    program = os.path.join(root, "usr", "bin", "trasvelo")
    shared = os.path.join(root, "usr", "share", "trasvelo")
    data_home = os.environ["XDG_DATA_HOME"]
    folder = os.path.join(data_home, "trasvelo")
    if os.path.exists(folder):
        raise Failure("the user's folder exists before the first start")

    bus_launcher = start_accessibility_bus()
    proc, log = start_program(program, log_path)
    viewer = None
    try:
        app = wait_for("the program on the accessibility bus",
                       lambda: program_app(proc.pid))
        wait_for("the main window", lambda: find(app, "frame", "TRASVELO"))
        main_window = wait_for("the main window on X", lambda: (windows() or [None])[0])
        check_window_class(main_window, desktop_entry(root))
        check_user_folder(folder, shared)

        # Estudio > Sesión de preguntas: the chooser lists the user's topics; Esc cancels.
        press(main_window, ["alt+e", "s"])
        chooser = wait_for("the topic chooser", lambda: find(app, "list", "Elija un temario"))
        topics = wait_for("the topics in the chooser",
                          lambda: [chooser.getChildAtIndex(i).name
                                   for i in range(chooser.childCount)])
        print("Temarios en la lista:", topics)
        if SAMPLE_TOPIC not in topics:
            raise Failure("the chooser does not list %r: %r" % (SAMPLE_TOPIC, topics))
        press(main_window, ["Escape"])
        wait_for("the chooser to close", lambda: windows() == [main_window])

        # F1: Qt Assistant with the shared collection, in its own window.
        press(main_window, ["F1"])
        viewer = wait_for("the help viewer's record", lambda: viewer_pid(data_home))
        with open("/proc/%d/cmdline" % viewer, "rb") as f:
            arguments = f.read().decode().split("\0")
        collection = arguments[arguments.index("-collectionFile") + 1]
        print("Ayuda:", collection)
        if os.path.realpath(collection) != os.path.join(os.path.realpath(shared), "trasvela.qhc"):
            raise Failure("the help viewer opened %s, not the shared collection" % collection)
        wait_for("the help window", lambda: windows(VIEWER_TITLE), 60)
        os.kill(viewer, signal.SIGTERM)
        wait_for("the help viewer to end", lambda: not os.path.exists("/proc/%d" % viewer)
                 or open("/proc/%d/stat" % viewer).read().split()[2] == "Z")

        # Temarios > Nuevo: a name, then one question typed and saved with "Sí".
        press(main_window, ["alt+t", "n"])
        wait_for("the topic name dialog", lambda: len(windows()) == 2)
        type_text(main_window, NEW_TOPIC)
        press(main_window, ["Return"])
        wait_for("the adding mode", lambda: question_box_shown(app, pyatspi))
        for i, text in enumerate(QUESTION):
            type_text(main_window, text)
            press(main_window, ["Tab"])
        press(main_window, ["space"])  # "Guardar pregunta" has the focus
        wait_for("the save question", lambda: len(windows()) == 2)
        press(main_window, ["alt+s"])
        saved = os.path.join(folder, NEW_TOPIC + ".pre")
        wait_for("the saved topic", lambda: os.path.isfile(saved)
                 and os.path.getsize(saved) == 4 * FIELD)
        record = read(saved)
        fields = [record[i * FIELD:(i + 1) * FIELD].decode("cp1252").rstrip(" ")
                  for i in range(4)]
        if tuple(fields) != QUESTION:
            raise Failure("the saved record reads %r, not %r" % (fields, QUESTION))
        print("Guardado:", saved, fields)

        # Esc leaves the adding mode, and Esc in the idle window ends the program.
        wait_for("the window alone", lambda: windows() == [main_window])
        press(main_window, ["Escape"])
        wait_for("the idle window", lambda: not question_box_shown(app, pyatspi))
        press(main_window, ["Escape"])
        try:
            code = proc.wait(timeout=15)
        except subprocess.TimeoutExpired:
            raise Failure("Esc in the idle window did not end the program")
        if code != 0:
            raise Failure("the program ended with status %d" % code)
        print("programa instalado: ok")

        open_as_file_manager(root, desktop_data, log_path, program)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        log.close()
        if viewer:
            try:
                os.kill(viewer, signal.SIGKILL)
            except ProcessLookupError:
                pass
        end_process(bus_launcher)


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    try:
        session(sys.argv[1], sys.argv[2], sys.argv[3])
    except Failure as e:
        print("FAIL:", e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
