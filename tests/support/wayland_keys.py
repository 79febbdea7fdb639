"""Keys pressed on the headless Weston of the tests on Wayland: written, as Linux key codes,
into the FIFO that Weston's module weston_keys.so reads (TRASVELO_WESTON_KEYS), which hands
them to the focused window as a real keyboard's. AT-SPI's synthetic keys need X; these go
through the Wayland protocol itself."""

import os
import time

# <linux/input-event-codes.h>
CODES = {
    "Escape": 1, "Tab": 15, "Return": 28, "ctrl": 29, "shift": 42, "alt": 56, "space": 57,
    "Up": 103, "Down": 108,
}
CODES.update({"F%d" % n: 58 + n for n in range(1, 11)})
for row, first in (("qwertyuiop", 16), ("asdfghjkl", 30), ("zxcvbnm", 44), ("1234567890", 2)):
    CODES.update({letter: first + i for i, letter in enumerate(row)})


class Keyboard:
    def __init__(self, fifo=None):
        self.fifo = fifo or os.environ["TRASVELO_WESTON_KEYS"]

    def _send(self, lines):
        with open(self.fifo, "w") as f:
            f.write("".join(lines))

    def press(self, keys, pause=0.3, held=0.1):
        """Presses each key in turn ("alt+e": Alt held while E is pressed), as xdotool's key
        does on X, with a pause after each. The keys are held a moment, as a hand holds
        them: a menu opened by a key press asks Weston for its popup with that press, which
        Weston no longer accepts once the key has been released."""
        for key in keys:
            codes = [CODES[name] for name in key.split("+")]
            self._send(["%d 1\n" % c for c in codes])
            time.sleep(held)
            self._send(["%d 0\n" % c for c in reversed(codes)])
            time.sleep(pause)
