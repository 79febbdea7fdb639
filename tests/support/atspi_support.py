"""What the tests that read the real program through AT-SPI share: waiting with a time limit,
the accessibility bus, walking and searching the accessible tree, and finding the program on
the bus. Imported by the readers of tests/accessibility and tests/help (Debian's python3 with
python3-pyatspi)."""

import os
import signal
import subprocess
import sys
import time


class Failure(Exception):
    pass


def wait_for(what, probe, timeout=30.0):
    """Calls probe until it gives a true value, which is returned; fails after `timeout`."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = probe()
        except Exception:  # an object that went away while it was read
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(0.2)


def run(args, timeout=10):
    return subprocess.run(args, capture_output=True, text=True, timeout=timeout)


def start_accessibility_bus():
    """Asks the session bus for the accessibility bus, which starts it; returns the pid of
    its launcher so that it can be ended afterwards."""
    reply = run(["dbus-send", "--session", "--print-reply", "--reply-timeout=10000",
                 "--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress"], 20)
    if reply.returncode != 0 or "unix:" not in reply.stdout:
        raise Failure("the accessibility bus did not start (org.a11y.Bus.GetAddress: "
                      + (reply.stderr.strip() or reply.stdout.strip() or "no answer") + ")")
    owner = run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                 "/org/freedesktop/DBus", "org.freedesktop.DBus.GetConnectionUnixProcessID",
                 "string:org.a11y.Bus"])
    words = owner.stdout.split()
    return int(words[-1]) if owner.returncode == 0 and words and words[-1].isdigit() else None


def end_process(pid):
    if pid:
        try:
            os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            pass


def start_program(program, log_path=None, platform="xcb"):
    """Starts the program on X (or on the Qt platform named) with its accessibility always
    on, its output in `log_path` (program.log beside it when not given). Returns the process
    and the open log."""
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM=platform,
               ASAN_OPTIONS="detect_leaks=0")
    log = open(log_path or os.path.join(os.path.dirname(program), "program.log"), "w")
    return subprocess.Popen([program], env=env, stdout=log, stderr=subprocess.STDOUT), log


def walk(acc, depth=0):
    if acc is None or depth > 25:
        return
    yield acc
    for i in range(acc.childCount):
        yield from walk(acc.getChildAtIndex(i), depth + 1)


def find(app, role, name=None):
    for acc in walk(app):
        if acc.getRoleName() == role and (name is None or acc.name == name):
            return acc
    return None


def text_of(acc):
    text = acc.queryText()
    return text.getText(0, text.characterCount)


def program_app(pid):
    """The application of process `pid` on the accessibility bus, or None."""
    import pyatspi  # Debian's python3-pyatspi

    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def program_windows(title="^TRASVELO$"):
    """The visible windows on X with this title: by default the program's, every one of
    which is titled TRASVELO."""
    return run(["xdotool", "search", "--onlyvisible", "--name", title]).stdout.split()


def wait_for_end(proc, why="Esc in the idle window did not end the program", timeout=15):
    """Waits for the program to end by itself; returns its status."""
    try:
        return proc.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        raise Failure(why)


def end_program(proc, log, bus_launcher):
    """Ends what a reader started: the program if it still runs, its log and the bus."""
    if proc.poll() is None:
        proc.kill()
        proc.wait()
    log.close()
    end_process(bus_launcher)


def reader_main(doc, session, write_topic=None):
    """The command line of a reader: `PROGRAM` runs session(PROGRAM), and, where the reader
    has a topic of its own, `--write-topic FILE` writes it. A failure is said on the standard
    error with the status 1; a wrong command line shows `doc`, with the status 2."""
    args = sys.argv[1:]
    try:
        if write_topic and len(args) == 2 and args[0] == "--write-topic":
            write_topic(args[1])
        elif len(args) == 1:
            session(args[0])
        else:
            print(doc)
            return 2
    except Failure as e:
        print("FAIL:", e, file=sys.stderr)
        return 1
    return 0
