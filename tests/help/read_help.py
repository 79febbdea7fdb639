#!/usr/bin/python3
"""Reads the help the real program opens, in Qt Assistant, through AT-SPI.

Run inside a private D-Bus session (dbus-run-session) with DISPLAY set to a private X server,
in a folder that holds the program and its help:

    read_help.py PROGRAM

F1 in the main window opens the page of the main window, and Ayuda > Contenido then the
contents page in the same viewer (read from what the viewer writes down when it is quit).
Ayuda > Buscar ayuda sobre... opens the index with its search field empty, also after the
user has typed in it, and there is never more than one help window. Assistant's own menus are in Spanish. Every wait has a time limit; a failure
says what was not found. The program, the viewers and the accessibility bus started here
are ended on the way out, whatever happens.
"""

import os
import sqlite3
import subprocess
import sys
import time

import pyatspi  # Debian's python3-pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from atspi_support import (Failure, end_process, find, program_app, program_windows, run,  # noqa: E402
                           start_accessibility_bus, start_program, text_of, wait_for, walk)

VIEWER_TITLE = "Ayuda de TRASVELO"  # the collection's title for Assistant's window
CONTENTS_PAGE = "qthelp://es.trasvelo.ayuda/ayuda/index.html"
MAIN_WINDOW_TITLE = "La ventana principal"  # the title of the page of context 1
INDEX_FIELD = "Buscar:"  # the index's search field, named by its label in Spanish
SPANISH_MENUS = ["Archivo", "Editar", "Vista", "Ir", "Marcadores", "Ayuda"]
QUIT = "Salir"  # in the menu Archivo


def viewers():
    """The help windows on the accessibility bus: applications with a frame titled as the
    program's help."""
    desktop = pyatspi.Registry.getDesktop(0)
    found = []
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and any(app.getChildAtIndex(j).name == VIEWER_TITLE
                                       for j in range(app.childCount)):
                found.append(app)
        except Exception:
            continue
    return found


def only_viewer():
    shown = viewers()
    return shown[0] if len(shown) == 1 else None


def the_viewer():
    """The one help window, once it is the only one."""
    return wait_for("the one help window", only_viewer)


def empty_index(viewer):
    """The viewer, when its index's search field is there and empty."""
    field = find(viewer, "text", INDEX_FIELD)
    return viewer if field is not None and text_of(field) == "" else None


def shown_page(viewer, title):
    """Waits until the viewer's page tab reads `title`: the page it shows."""
    try:
        return wait_for("the help page '%s'" % title, lambda: find(viewer, "page tab", title))
    except Failure:
        tabs = [t.name for t in walk(viewer) if t.getRoleName() == "page tab"]
        raise Failure("the help shows no page '%s' (its tabs: %s)" % (title, ", ".join(tabs)))


def quit_and_read_shown_pages(viewer):
    """Quits the viewer through its own menu (Archivo > Salir), and reads the pages it had
    open from its per-user copy of the collection, where it writes them down as it quits."""
    pid = viewer.get_process_id()
    quit = wait_for("the menu entry " + QUIT, lambda: find(viewer, "menu item", QUIT))
    quit.queryAction().doAction(0)
    # Gone, or ended and not reaped yet.
    wait_for("the help window to close", lambda: not os.path.exists("/proc/%d/stat" % pid)
             or open("/proc/%d/stat" % pid).read().rsplit(") ", 1)[1].startswith("Z"))
    copy = os.path.join(os.environ["XDG_DATA_HOME"], "trasvelo-ayuda", "trasvela.qhc")
    with sqlite3.connect(copy) as settings:
        row = settings.execute(
            "SELECT Value FROM SettingsTable WHERE Key = 'LastShownPages'").fetchone()
    return row[0] if row else None


def index_field(viewer):
    return wait_for("the index's search field", lambda: find(viewer, "text", INDEX_FIELD))


def program_window():
    return (program_windows() or [None])[0]


def choose(app, entry):
    """Chooses an entry of the program's menus, as a screen reader's user does."""
    item = wait_for("the menu entry " + entry, lambda: find(app, "menu item", entry))
    item.queryAction().doAction(0)


def press(window, keys):
    run(["xdotool", "windowfocus", "--sync", window])
    for key in keys:
        run(["xdotool", "key", "--clearmodifiers", key])
        time.sleep(1.0)


def session(program):
    bus_launcher = start_accessibility_bus()
    proc, log = start_program(program)
    started = set()
    try:
        app = wait_for("the program on the accessibility bus", lambda: program_app(proc.pid))
        main = wait_for("the main window on X", program_window)

        # F1 in the main window, then Ayuda > Contenido in the same viewer.
        press(main, ["F1"])
        viewer = the_viewer()
        started.add(viewer.get_process_id())
        shown_page(viewer, MAIN_WINDOW_TITLE)
        print("F1:", MAIN_WINDOW_TITLE)
        bar = wait_for("the help window's menu bar", lambda: find(viewer, "menu bar"))
        menus = [bar.getChildAtIndex(i).name for i in range(bar.childCount)]
        print("Menús de la ayuda:", ", ".join(menus))
        if menus != SPANISH_MENUS:
            raise Failure("the help window's menus are %r, not %r" % (menus, SPANISH_MENUS))
        choose(app, "Contenido")
        # The name of a page's tab, as read here, keeps the first page's title: what the
        # viewer shows is read from what it writes down when the user quits it.
        time.sleep(2)
        pages = quit_and_read_shown_pages(viewer)
        print("Contenido:", pages)
        if pages != CONTENTS_PAGE:
            raise Failure("Contenido showed %r, not the contents page" % pages)

        # Ayuda > Buscar ayuda sobre...: the index, with nothing in its search field, in
        # the one help window.
        for round in (1, 2):
            choose(app, "Buscar ayuda sobre...")
            try:
                viewer = wait_for("the index with an empty search field",
                                  lambda: empty_index(only_viewer()), timeout=30)
            except Failure:
                shown = viewers()
                fields = [find(v, "text", INDEX_FIELD) for v in shown]
                held = [text_of(f) if f is not None else None for f in fields]
                raise Failure("after Buscar ayuda sobre... %d help window(s), their search "
                              "fields hold %r" % (len(shown), held))
            started.add(viewer.get_process_id())
            print("Buscar ayuda sobre... (%d): campo vacío" % round)
            # The user types a keyword, and looks for help again later.
            field = index_field(viewer)
            if not field.queryEditableText().setTextContents("sesión"):
                raise Failure("the index's search field took no text")
            wait_for("the keyword typed", lambda: text_of(field) == "sesión")

        press(main, ["Escape"])
        try:
            proc.wait(timeout=15)
        except subprocess.TimeoutExpired:
            raise Failure("Esc in the idle window did not end the program")
        if len(viewers()) != 1:
            raise Failure("the help window did not stay open after the program")
        print("help on X: ok")
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        log.close()
        for pid in started:
            end_process(pid)
        end_process(bus_launcher)


def main(args):
    try:
        session(args[1])
    except Failure as failure:
        print("FAIL:", failure, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
