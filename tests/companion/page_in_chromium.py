#!/usr/bin/python3
"""The study report's page in a real browser, Debian's Chromium, headless:

    page_in_chromium.py TRASVELO-TEMARIO MAKE_STUDY_JOURNAL

makes a study of three years over 40 topics (bench/make_study_journal), writes its page with
`trasvelo-temario estadisticas --html`, and opens a copy of it at a phone's width (412 px)
and a desktop's (1280 px), each in the light and the dark scheme, in a frame of that width.
The copy has a measuring script added at its end (the page itself has none), which sends
what it found to the document around the frame, which --dump-dom prints. At every width nothing runs off the page (the document is
no wider than the window), every chart fits it, and today's day of the calendar is in view;
in the dark scheme the page is dark, the charts' text readable on it and an empty day of the
calendar not bright; in the light one, light. Nothing is skipped: a missing tool fails it.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

MEASURE = """
<script>
(function () {
  const px = (colour) => (colour.match(/[0-9.]+/g) || []).slice(0, 3).map(Number);
  const luminance = (colour) => {
    const c = px(colour).map((v) => { v /= 255; return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4); });
    return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
  };
  const days = [...document.querySelectorAll('svg rect')].filter((r) => {
    const t = r.querySelector('title');
    return t && / respuestas?$/.test(t.textContent) && !t.textContent.includes(',');
  });
  const empty = days.find((r) => / 0 respuestas$/.test(r.querySelector('title').textContent));
  const found = {
    dark: matchMedia('(prefers-color-scheme: dark)').matches,
    innerWidth: innerWidth,
    scrollWidth: document.documentElement.scrollWidth,
    charts: [...document.querySelectorAll('svg')].map((s) => Math.ceil(s.getBoundingClientRect().right)),
    today: days.length ? Math.ceil(days[days.length - 1].getBoundingClientRect().right) : -1,
    background: luminance(getComputedStyle(document.body).backgroundColor),
    text: luminance(getComputedStyle(document.body).color),
    axis: luminance(getComputedStyle(document.querySelector('svg text')).fill),
    emptyDay: empty ? luminance(getComputedStyle(empty).fill) : -1,
    widest: [...document.querySelectorAll('body > *, section > *')].reduce((w, e) =>
        Math.max(w, Math.ceil(e.getBoundingClientRect().right)), 0),
  };
  parent.postMessage(JSON.stringify(found), '*');
})();
</script>
"""

# The page in a frame of the width to try (headless Chromium's window is at least 500 px
# wide): what the page measures comes up as a message and goes into this document.
HOST = """<!DOCTYPE html>
<html><body style="margin:0">
<iframe src="medida.html" style="display:block;border:0;width:%dpx;height:900px"></iframe>
<script>
addEventListener('message', (e) => {
  const out = document.createElement('pre');
  out.id = 'medida';
  out.textContent = e.data;
  document.body.appendChild(out);
});
</script>
</body></html>
"""


def fail(text):
    print("FAIL:", text, file=sys.stderr)
    sys.exit(1)


def contrast(a, b):
    return (max(a, b) + 0.05) / (min(a, b) + 0.05)


def chromium():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    fail("chromium is missing (./dev installs it)")


def measure(browser, width, dark, work):
    host = os.path.join(work, "marco.html")
    with open(host, "w", encoding="utf-8") as f:
        f.write(HOST % width)
    profile = tempfile.mkdtemp(dir=work)  # a new, empty profile every time
    args = [browser, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--hide-scrollbars", "--user-data-dir=" + profile,
            "--window-size=1400,1000", "--virtual-time-budget=5000",
            # Blink's preferred scheme: 0 dark, 1 light (the script checks that it took).
            "--blink-settings=preferredColorScheme=%d" % (0 if dark else 1)]
    if os.geteuid() == 0:
        args.append("--no-sandbox")  # Chromium's sandbox refuses to run as root
    args += ["--dump-dom", "file://" + host]
    run = subprocess.run(args, capture_output=True, text=True, timeout=120)
    found = re.search(r'<pre id="medida">(.*?)</pre>', run.stdout, re.S)
    if not found:
        fail("Chromium gave no measure at %d px (exit %d): %s" % (width, run.returncode,
                                                                 run.stderr[-2000:]))
    return json.loads(found.group(1).replace("&quot;", '"').replace("&amp;", "&"))


def main():
    companion, maker = sys.argv[1], sys.argv[2]
    browser = chromium()
    work = tempfile.mkdtemp(prefix="page_in_chromium-")
    try:
        folder = os.path.join(work, "estudio")
        subprocess.run([maker, folder, "20000"], check=True, capture_output=True)
        # An exam of two of its topics, so that the page has the expected score's chart too.
        subprocess.run([companion, "examen", "2030-06-20", "Tema 01", "Tema 02", "--aprobado",
                        "5", "--carpeta", folder], check=True, capture_output=True)
        page = os.path.join(work, "informe.html")
        subprocess.run([companion, "estadisticas", "--carpeta", folder, "--html", page],
                       check=True, capture_output=True)
        with open(page, encoding="utf-8") as f:
            html = f.read()
        if "<script" in html:
            fail("the page itself holds a script")
        measured = os.path.join(work, "medida.html")
        with open(measured, "w", encoding="utf-8") as f:
            f.write(html.replace("</body>", MEASURE + "</body>"))
        faults = []
        for width in (412, 1280):
            for dark in (False, True):
                m = measure(browser, width, dark, work)
                where = "%d px, %s" % (width, "dark" if dark else "light")
                print(where, json.dumps(m))
                if m["dark"] != dark:
                    faults.append("%s: the scheme asked for did not take" % where)
                if m["innerWidth"] != width:
                    faults.append("%s: the window is %d px wide" % (where, m["innerWidth"]))
                if m["scrollWidth"] > m["innerWidth"]:
                    faults.append("%s: the page is %d px wide in a window of %d" %
                                  (where, m["scrollWidth"], m["innerWidth"]))
                if max(m["charts"] + [m["widest"]]) > m["innerWidth"]:
                    faults.append("%s: a chart or table runs to %d px" %
                                  (where, max(m["charts"] + [m["widest"]])))
                if not 0 < m["today"] <= m["innerWidth"]:
                    faults.append("%s: today's day of the calendar is at %d px" % (where, m["today"]))
                if dark and m["background"] > 0.05:
                    faults.append("%s: the background is light (%.2f)" % (where, m["background"]))
                if not dark and m["background"] < 0.8:
                    faults.append("%s: the background is dark (%.2f)" % (where, m["background"]))
                for what in ("text", "axis"):
                    if contrast(m[what], m["background"]) < 4.5:
                        faults.append("%s: the %s has a contrast of %.1f on the background" %
                                      (where, what, contrast(m[what], m["background"])))
                if dark and m["emptyDay"] > 0.1:
                    faults.append("%s: an empty day is bright (%.2f)" % (where, m["emptyDay"]))
        for f in faults:
            print("FAIL:", f, file=sys.stderr)
        if faults:
            sys.exit(1)
        print("the page fits 412 and 1280 px, light and dark: ok")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
