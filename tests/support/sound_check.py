"""What a sound server really played, for the tests and benches of the program's sounds
(with sound_server.sh, which starts a private server with a null sink):

    with SinkRecording(sink_monitor) as recording:   # parec on the sink's monitor
        ... answer, noting time.monotonic() just before each key ...
    heard = find_sounds(recording, keys, sounds)      # one Heard per key
    report(heard, expected)                           # prints them; the failures, if any

A recording is mono 16-bit at the rate of the sounds, so that the server's own resampling
is the only change. Where a moment of time.monotonic() lies in the recording is found from
the reads: a block is read only after its last sample was mixed, so each read, less the
samples before it, bounds the time of the first sample from above, and the earliest of the
reads in the second after the moment is a tight bound (a few milliseconds) for the samples
of that moment. Looking only that close keeps the bound true on a busy machine, where the
server can drop a stretch that nobody read in time, or its clock can slip.

Each key's sound is looked for between that key and the next: the shipped sound with the
best normalised cross-correlation there is the one heard. It is whole when it correlates
with the file over the file's whole length and its heard length (from the first to the last
sample above a hundredth of its peak) is the file's within a few milliseconds.
"""
import subprocess
import threading
import time
import wave

import numpy

# Below a hundredth of the sound's peak (-40 dB) a sample counts as silence.
SILENCE = 0.01
# A sound whole and itself: its correlation with the file, and its length against the file's.
# The servers' resamplers (22050 Hz to the sink's 44100 or 48000 Hz and back) smear the first
# and last few milliseconds (up to 5 ms seen); a sound that loses its end loses hundreds.
WHOLE_CORRELATION = 0.9
LENGTH_TOLERANCE_MS = 10.0
# How well the recording's clock is known. The reads bound it from one side only: a null
# sink mixes ahead of its clock by up to its latency, and hands its monitor each block as
# soon as it is mixed, so the clock found runs early by up to that latency. On PipeWire that
# is a few milliseconds (its quantum), less than a sound ever takes to start, so an onset
# there is after its key when it is above 0; on PulseAudio the clock runs up to about 20 ms
# early, and an onset is after its key when it is above minus this much. Each key's window
# opens this much before the key.
CLOCK_SLACK_MS = 25.0
EARLIEST_ONSET_MS = {"pipewire": 0.0, "pulseaudio": -CLOCK_SLACK_MS}


def read_wave(path):
    """The samples of a PCM wave file as floats in [-1, 1] (channels mixed), and its rate."""
    with wave.open(path, "rb") as f:
        width, channels, rate = f.getsampwidth(), f.getnchannels(), f.getframerate()
        raw = f.readframes(f.getnframes())
    if width == 1:
        samples = (numpy.frombuffer(raw, numpy.uint8).astype(numpy.float64) - 128) / 128
    elif width == 2:
        samples = numpy.frombuffer(raw, "<i2").astype(numpy.float64) / 32768
    else:
        raise ValueError(f"{path}: {8 * width}-bit samples are not read here")
    return samples.reshape(-1, channels).mean(axis=1), rate


def heard_span(samples, peak=None):
    """The first and one past the last sample above SILENCE of the peak, or (0, 0)."""
    peak = numpy.abs(samples).max() if peak is None else peak
    loud = numpy.flatnonzero(numpy.abs(samples) > SILENCE * peak) if len(samples) else []
    return (int(loud[0]), int(loud[-1]) + 1) if len(loud) else (0, 0)


class SinkRecording:
    """parec on a source (a null sink's monitor), mono 16-bit at `rate`, while the block
    runs; then `samples`, and `index(moment)` gives the sample of a time.monotonic()."""

    def __init__(self, source, rate):
        self.source, self.rate = source, rate
        self.samples = None

    def __enter__(self):
        self._process = subprocess.Popen(
            ["parec", "--raw", "--format=s16le", "--channels=1", f"--rate={self.rate}",
             f"--device={self.source}", "--latency-msec=5", "--client-name=trasvelo-test"],
            stdout=subprocess.PIPE)
        self._chunks, self._reads = [], []
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        # Recording once the first block is in: sounds played from now on are caught whole.
        deadline = time.monotonic() + 10
        while not self._chunks and time.monotonic() < deadline:
            time.sleep(0.01)
        if not self._chunks:
            self._process.kill()
            raise RuntimeError(f"nothing is recorded from {self.source}")
        return self

    def _read(self):
        got = 0
        while True:
            chunk = self._process.stdout.read1(65536)
            now = time.monotonic()
            if not chunk:
                return
            self._chunks.append(chunk)
            got += len(chunk)
            self._reads.append((now, now - (got // 2) / self.rate))

    def __exit__(self, *exc):
        time.sleep(0.1)  # the last samples still on their way
        self._process.terminate()
        self._reader.join(5)
        self._process.wait(5)
        raw = b"".join(self._chunks)
        self.samples = numpy.frombuffer(raw[: len(raw) // 2 * 2], "<i2") / 32768
        reads = numpy.array(self._reads)
        self._read_times, self._first_sample_times = reads[:, 0], reads[:, 1]
        return False

    def index(self, moment):
        """The sample of the recording that was mixed at `moment` (time.monotonic())."""
        near = (self._read_times >= moment) & (self._read_times <= moment + 1.0)
        if not near.any():  # past the last read
            near = self._read_times >= self._read_times[-1]
        return int(round((moment - self._first_sample_times[near].min()) * self.rate))


class Heard:
    """What was heard after one key: the sound that best matches (its name), how well
    (correlation), when it began after the key and how long it was heard (ms)."""

    def __init__(self, name, correlation, onset_ms, length_ms, file_length_ms):
        self.name, self.correlation = name, correlation
        self.onset_ms, self.length_ms, self.file_length_ms = onset_ms, length_ms, file_length_ms

    def whole(self):
        return (self.correlation >= WHOLE_CORRELATION
                and abs(self.length_ms - self.file_length_ms) <= LENGTH_TOLERANCE_MS)

    def __str__(self):
        return (f"{self.name or '(nothing)'}: correlation {self.correlation:.3f}, onset "
                f"{self.onset_ms:.1f} ms, heard {self.length_ms:.1f} of "
                f"{self.file_length_ms:.1f} ms")


def _best_lag(segment, sound, shortest):
    """The lag where `sound` correlates best with `segment` over the part of it that the
    segment holds (a sound cut off by the next one is cut off by the segment's end too),
    among the lags that leave at least `shortest` samples of it; and how well."""
    lags = len(segment) - shortest
    if lags <= 0:
        return 0, 0.0
    n = 1 << int(len(segment) + len(sound)).bit_length()
    products = numpy.fft.irfft(numpy.fft.rfft(segment, n) * numpy.conj(numpy.fft.rfft(sound, n)), n)[:lags]
    held = numpy.minimum(len(sound), len(segment) - numpy.arange(lags))  # samples overlapping
    segment_energy = numpy.concatenate(([0.0], numpy.cumsum(segment**2)))
    sound_energy = numpy.concatenate(([0.0], numpy.cumsum(sound**2)))
    window = segment_energy[numpy.arange(lags) + held] - segment_energy[:lags]
    scale = numpy.sqrt(numpy.maximum(window, 1e-12) * numpy.maximum(sound_energy[held], 1e-12))
    correlation = numpy.where(window > 1e-9, products / scale, 0.0)
    lag = int(numpy.argmax(correlation))
    return lag, float(correlation[lag])


def find_sounds(recording, keys, sounds):
    """One Heard for each key (a time.monotonic() value), looked for between that key and
    the next (after the last, to the recording's end). `sounds`: name -> samples at the
    recording's rate. A sound cut off by the next key's is measured against the part of the
    file that had time to play."""
    rate, samples = recording.rate, recording.samples
    # Each window opens CLOCK_SLACK_MS before its key: the recording's clock is that good.
    slack = int(CLOCK_SLACK_MS / 1000 * rate)
    at = [max(0, recording.index(k) - slack) for k in keys] + [len(samples)]
    shortest = int(0.02 * rate)
    heard = []
    for i in range(len(keys)):
        segment = samples[at[i]:max(at[i], min(at[i + 1], len(samples)))]
        best = (None, 0.0, 0)
        for name, sound in sounds.items():
            lag, correlation = _best_lag(segment, sound, shortest)
            if correlation > best[1]:
                best = (name, correlation, lag)
        name, correlation, lag = best
        if name is None:
            heard.append(Heard(None, 0.0, float("nan"), 0.0, 0.0))
            continue
        sound = sounds[name]
        part = sound[:len(segment) - lag]  # what had time to play before the next key
        first, last = heard_span(part)
        # The server may play it softer or louder (volumes): silence is a hundredth of the
        # peak as it was played.
        gain = numpy.dot(segment[lag:lag + len(part)], part) / numpy.dot(part, part)
        span = heard_span(segment[lag:], gain * numpy.abs(sound).max())
        heard.append(Heard(name, correlation, 1000 * (lag + span[0] - slack) / rate,
                           1000 * (span[1] - span[0]) / rate, 1000 * (last - first) / rate))
    return heard


def report(heard, expected, server):
    """Prints each answer's sound; returns the list of failures (empty when every expected
    sound was heard whole, and after its key). `server`: pipewire or pulseaudio, whose
    clock the recording has (EARLIEST_ONSET_MS)."""
    failures = []
    for i, (h, want) in enumerate(zip(heard, expected), 1):
        print(f"answer {i:3d}: expected {want}; heard {h}")
        if h.name != want:
            failures.append(f"answer {i}: {want} expected, {h.name or 'nothing'} heard")
        elif not h.whole():
            failures.append(f"answer {i}: {want} not whole ({h})")
        elif h.onset_ms < EARLIEST_ONSET_MS[server]:
            failures.append(f"answer {i}: {want} began before its key ({h})")
    onsets = sorted(h.onset_ms for h in heard if h.name)
    if onsets:
        print(f"onset after the key: median {onsets[len(onsets) // 2]:.1f} ms, "
              f"max {onsets[-1]:.1f} ms, min {onsets[0]:.1f} ms")
    return failures
