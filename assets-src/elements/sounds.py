"""Every sound of La Noctelle, synthesised: short soft effects and little music loops.

Made with numpy (tones, envelopes, plucked strings, filtered noise, bells) into 22050 Hz mono
WAV, then encoded to Ogg Vorbis by sox. The game names its sounds "x.m4a"; the sound backend
looks for the file of the same base name ending in ".ogg", which is what is written here.
Everything is seeded, so a rebuild gives the same audio.
"""
import math
import os
import subprocess
import tempfile
import wave

import numpy as np

SR = 22050
TAU = 2 * math.pi


# ---------------------------------------------------------------- building blocks

def t_axis(dur):
    return np.arange(int(dur * SR)) / SR


def env_adsr(n, a=0.005, d=0.05, s=0.6, r=0.1):
    a_n, d_n, r_n = int(a * SR), int(d * SR), int(r * SR)
    s_n = max(0, n - a_n - d_n - r_n)
    e = np.concatenate([np.linspace(0, 1, max(a_n, 1), endpoint=False),
                        np.linspace(1, s, max(d_n, 1), endpoint=False),
                        np.full(s_n, s),
                        np.linspace(s, 0, max(r_n, 1))])
    return e[:n] if len(e) >= n else np.pad(e, (0, n - len(e)))


def env_exp(n, decay, attack=0.003):
    t = np.arange(n) / SR
    e = np.exp(-t / decay)
    a_n = max(1, int(attack * SR))
    e[:a_n] *= np.linspace(0, 1, a_n)
    return e


def osc(freq, dur, kind="sine", phase=0.0):
    """freq may be a number or an array (a glide) of the sound's length."""
    n = int(dur * SR)
    f = np.full(n, float(freq)) if np.isscalar(freq) else np.asarray(freq)[:n]
    ph = phase + TAU * np.cumsum(f) / SR
    if kind == "sine":
        return np.sin(ph)
    if kind == "tri":
        return 2 / math.pi * np.arcsin(np.sin(ph))
    if kind == "soft_square":
        return np.tanh(3 * np.sin(ph)) / np.tanh(3)
    if kind == "saw":
        # a band-limited-ish saw from a few harmonics: warm, not buzzy
        out = np.zeros(n)
        for k in range(1, 8):
            out += np.sin(ph * k) / k
        return out * 0.6
    raise ValueError(kind)


def glide(f0, f1, dur, curve=1.0):
    n = int(dur * SR)
    x = np.linspace(0, 1, n) ** curve
    return f0 * (f1 / f0) ** x


def lowpass(x, cutoff):
    """One-pole low-pass run twice (gentle 12 dB slope); cutoff may be an array."""
    cut = np.full(len(x), float(cutoff)) if np.isscalar(cutoff) else np.asarray(cutoff)
    a = 1 - np.exp(-TAU * cut / SR)
    y = np.empty_like(x)
    for _ in range(2):
        acc = 0.0
        for i in range(len(x)):
            acc += a[i] * (x[i] - acc)
            y[i] = acc
        x = y.copy()
    return y


def lowpass_fft(x, cutoff, highpass=0.0):
    X = np.fft.rfft(x)
    f = np.fft.rfftfreq(len(x), 1 / SR)
    g = 1 / (1 + (f / max(cutoff, 1)) ** 4)
    if highpass > 0:
        g *= 1 - 1 / (1 + (f / highpass) ** 4)
    return np.fft.irfft(X * g, len(x))


def noise(dur, rng):
    return rng.uniform(-1, 1, int(dur * SR))


def pluck(freq, dur, rng, bright=0.5, decay=0.996):
    """Karplus-Strong string: warm plucked notes and wooden knocks."""
    n = int(dur * SR)
    p = max(2, int(SR / freq))
    buf = lowpass_fft(rng.uniform(-1, 1, p * 4), 2000 + 6000 * bright)[:p]
    out = np.empty(n)
    for i in range(n):
        v = buf[i % p]
        out[i] = v
        buf[i % p] = decay * 0.5 * (v + buf[(i + 1) % p])
    return out


def bell(freq, dur, decay=0.6, partials=((1, 1), (2.01, 0.5), (3.02, 0.25), (4.2, 0.15))):
    n = int(dur * SR)
    out = np.zeros(n)
    for ratio, amp in partials:
        out += amp * osc(freq * ratio, dur) * env_exp(n, decay / ratio ** 0.6)
    return out


def mallet(freq, dur, decay=0.35):
    """Marimba-like: a sine with a quick-dying fourth partial."""
    n = int(dur * SR)
    return (osc(freq, dur) * env_exp(n, decay) + 0.35 * osc(freq * 4, dur) * env_exp(n, decay * 0.15)
            + 0.15 * osc(freq * 10, dur) * env_exp(n, 0.01))


def place(buf, snd, at, gain=1.0):
    i = int(at * SR)
    if i >= len(buf):
        return
    j = min(len(buf), i + len(snd))
    buf[i:j] += gain * snd[:j - i]


def place_loop(buf, snd, at, gain=1.0):
    """Place with wrap-around, so a music loop's tail rings into its own start."""
    i = int(at * SR) % len(buf)
    k = 0
    while k < len(snd):
        j = min(len(buf), i + len(snd) - k)
        buf[i:j] += gain * snd[k:k + j - i]
        k += j - i
        i = 0


def note(name):
    """'A4', 'C#5', 'Bb3' -> frequency in Hz."""
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    n = names[name[0]]
    rest = name[1:]
    if rest[0] == "#":
        n += 1
        rest = rest[1:]
    elif rest[0] == "b":
        n -= 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2 ** ((n + (octave - 4) * 12) / 12.0)


def finish(x, peak=0.7, fade_in=0.002, fade_out=0.01):
    x = np.asarray(x, dtype=np.float64)
    m = np.max(np.abs(x)) if len(x) else 0
    if m > 0:
        x = x / m * peak
    fi, fo = int(fade_in * SR), int(fade_out * SR)
    if fi > 0:
        x[:fi] *= np.linspace(0, 1, fi)
    if fo > 0:
        x[-fo:] *= np.linspace(1, 0, fo)
    return x


def write_ogg(path, x, quality=2):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    pcm = (np.clip(x, -1, 1) * 32767).astype("<i2")
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "s.wav")
        with wave.open(wav, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(SR)
            w.writeframes(pcm.tobytes())
        out = os.path.join(tmp, "s.ogg")
        # -R: sox's repeatable random numbers (the Ogg stream serial), so rebuilds match
        subprocess.run(["sox", "-R", "-q", wav, "-C", str(quality), out], check=True)
        with open(out, "rb") as f:
            data = f.read()
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    with open(path, "wb") as f:
        f.write(data)


# ---------------------------------------------------------------- effects

def fx_click(rng):
    d = 0.09
    n = int(d * SR)
    x = osc(glide(1400, 700, d), d) * env_exp(n, 0.018)
    x += 0.3 * lowpass_fft(noise(d, rng), 4000) * env_exp(n, 0.004)
    return finish(x, 0.6)


def fx_toc(rng, k):
    """Impacts: wooden knocks and soft thuds, five colours."""
    base = (180, 240, 140, 300, 210)[k - 1]
    d = 0.22
    n = int(d * SR)
    x = pluck(base * 2, d, rng, bright=0.3, decay=0.97) * env_exp(n, 0.06)
    x += 0.8 * osc(glide(base, base * 0.6, d), d) * env_exp(n, 0.05)
    x += 0.35 * lowpass_fft(noise(d, rng), 1800 + 300 * k) * env_exp(n, 0.012)
    return finish(x, 0.65)


def fx_launch(rng, k):
    d = 0.38
    n = int(d * SR)
    wn = noise(d, rng)
    cut = glide(600 + 100 * k, 3500 + 300 * k, d, 0.7)
    x = lowpass(wn, cut) * env_adsr(n, 0.02, 0.1, 0.5, 0.22)
    x += 0.25 * osc(glide(300 + 40 * k, 900 + 60 * k, d, 0.5), d, "tri") * env_exp(n, 0.09)
    return finish(x, 0.55)


def fx_arm(rng):
    """The owl draws back its wing: a rubbery rising stretch."""
    d = 0.35
    n = int(d * SR)
    f = glide(220, 440, d, 0.6)
    x = osc(f, d, "tri") * env_adsr(n, 0.03, 0.1, 0.6, 0.15) * (1 + 0.3 * osc(28, d))
    return finish(lowpass_fft(x, 2500), 0.45)


def fx_spring(rng, f0=300, d=0.45):
    n = int(d * SR)
    f = f0 * (1 + 0.35 * np.sin(TAU * 14 * t_axis(d)) * np.exp(-t_axis(d) / 0.15))
    x = osc(f, d, "tri") * env_exp(n, 0.14)
    return finish(lowpass_fft(x, 3000), 0.5)


def fx_notch(rng):
    d = 0.05
    n = int(d * SR)
    x = osc(2200, d) * env_exp(n, 0.006) + 0.5 * lowpass_fft(noise(d, rng), 6000) * env_exp(n, 0.003)
    return finish(x, 0.45)


def fx_elevator(rng):
    """Moving platform, looped while it travels: a soft motor hum with gear ticks (1 s loop)."""
    d = 1.0
    n = int(d * SR)
    x = 0.5 * osc(110, d, "tri") + 0.25 * osc(165, d) + 0.15 * osc(220.5, d)
    x *= 0.8 + 0.2 * osc(4, d)
    x = lowpass_fft(x, 900)
    tick = lowpass_fft(noise(0.03, rng), 3000) * env_exp(int(0.03 * SR), 0.006)
    for i in range(8):
        place(x, tick, i / 8.0, 0.5)
    return finish(x, 0.4, fade_in=0, fade_out=0)


def fx_poof(rng, d=0.5, pitch=1.0):
    n = int(d * SR)
    x = lowpass(noise(d, rng), glide(3000 * pitch, 300 * pitch, d, 0.5)) * env_exp(n, 0.12)
    x += 0.5 * osc(glide(500 * pitch, 120 * pitch, d), d) * env_exp(n, 0.08)
    return x


def fx_lose_anim(rng, k):
    """The owl's lose animation: a cartoon poof and a sad two-note slide."""
    d = 1.4
    x = np.zeros(int(d * SR))
    place(x, fx_poof(rng, 0.5, 1.0 + 0.15 * k), 0.0, 1.0)
    for i, (f0, f1) in enumerate(((note("E5"), note("D5")), (note("C5"), note("A4")))):
        dd = 0.45
        s = osc(glide(f0 * (1 + 0.05 * k), f1 * (1 + 0.05 * k), dd, 3), dd, "tri")
        s *= env_adsr(len(s), 0.02, 0.1, 0.6, 0.2) * (1 + 0.15 * osc(6, dd))
        place(x, lowpass_fft(s, 2500), 0.35 + i * 0.45, 0.5)
    return finish(x, 0.6)


def fx_feathers(rng, k):
    """The owl bursts into pieces: a pop, a whoosh and fluttering feathers."""
    d = 1.1
    x = np.zeros(int(d * SR))
    place(x, fx_poof(rng, 0.35, 1.3), 0.0, 1.0)
    flutter = lowpass_fft(noise(0.08, rng), 2500 + 200 * k, 400) * env_adsr(int(0.08 * SR), 0.01, 0.02, 0.6, 0.04)
    for i in range(4 + k):
        place(x, flutter, 0.25 + i * 0.12 + rng.uniform(0, 0.05), 0.5 * (1 - i / (6.0 + k)))
    return finish(x, 0.6)


def fx_choc(rng):
    """The title lands: a round low thump."""
    d = 0.4
    n = int(d * SR)
    x = osc(glide(160, 55, d, 0.5), d) * env_exp(n, 0.12)
    x += 0.3 * lowpass_fft(noise(d, rng), 900) * env_exp(n, 0.03)
    return finish(x, 0.8)


def fx_slide(rng):
    d = 0.35
    n = int(d * SR)
    x = lowpass(noise(d, rng), glide(800, 2600, d)) * env_adsr(n, 0.05, 0.1, 0.5, 0.2)
    return finish(x, 0.4)


def fx_medal(rng):
    """A medal drops in: a bright bell chord."""
    d = 1.3
    x = np.zeros(int(d * SR))
    for i, nm in enumerate(("C5", "E5", "G5", "C6")):
        place(x, bell(note(nm), d - i * 0.05, 0.5), i * 0.05, 1.0)
    return finish(x, 0.6)


def fx_star(rng):
    """A star lands in its slot: a quick rising chime with a soft thump under it."""
    d = 0.6
    x = np.zeros(int(d * SR))
    place(x, osc(glide(200, 90, 0.2), 0.2) * env_exp(int(0.2 * SR), 0.05), 0, 0.6)
    for i, nm in enumerate(("G5", "D6")):
        place(x, bell(note(nm), 0.5, 0.3), 0.02 + i * 0.06, 0.7)
    return finish(x, 0.6)


def fx_highscore(rng):
    d = 1.2
    x = np.zeros(int(d * SR))
    place(x, fx_choc(rng), 0, 0.6)
    for i, nm in enumerate(("G4", "C5", "E5", "G5")):
        place(x, mallet(note(nm), 0.9, 0.3), 0.05 + i * 0.08, 0.6)
    place(x, bell(note("C6"), 0.9, 0.5), 0.4, 0.5)
    return finish(x, 0.65)


def fx_sparkle(rng):
    d = 0.7
    x = np.zeros(int(d * SR))
    for i, nm in enumerate(("E6", "B6", "G#6")):
        place(x, bell(note(nm), 0.5, 0.25), i * 0.07, 0.5)
    return finish(x, 0.4)


def fx_bad(rng):
    """Lost: a gentle muted 'wah-wah'."""
    d = 1.6
    x = np.zeros(int(d * SR))
    for i, (nm, dd) in enumerate((("G4", 0.35), ("F#4", 0.35), ("F4", 0.8))):
        f = note(nm) * (1 - 0.03 * np.linspace(0, 1, int(dd * SR)))
        s = osc(f, dd, "saw") * env_adsr(int(dd * SR), 0.03, 0.1, 0.7, 0.15)
        wah = 600 + 700 * (0.5 - 0.5 * np.cos(TAU * (1.5 if i == 2 else 1.0) * t_axis(dd) / dd))
        place(x, lowpass(s, wah), i * 0.38, 0.8)
    return finish(x, 0.55)


def fx_splat(rng):
    """An apple bursts: a juicy pop and a short crunch."""
    d = 0.35
    n = int(d * SR)
    x = osc(glide(700, 150, d, 0.4), d) * env_exp(n, 0.04)
    x += 0.7 * lowpass_fft(noise(d, rng), 3500, 300) * env_exp(n, 0.05)
    drops = lowpass_fft(noise(0.04, rng), 5000, 1500) * env_exp(int(0.04 * SR), 0.008)
    for i in range(4):
        place(x, drops, 0.08 + i * 0.05, 0.4)
    return finish(x, 0.65)


def fx_thunk(rng):
    d = 0.2
    n = int(d * SR)
    x = osc(glide(260, 120, d), d) * env_exp(n, 0.05) + 0.4 * pluck(520, d, rng, 0.2, 0.95) * env_exp(n, 0.05)
    return finish(x, 0.6)


def fx_hoot(rng, soft=True):
    """Owl: 'hoo-hoo', a breathy low whistle."""
    d = 0.9
    x = np.zeros(int(d * SR))
    for i, (f, dd) in enumerate(((392, 0.22), (350, 0.4))):
        ff = f * (1 + 0.04 * np.sin(np.linspace(0, math.pi, int(dd * SR))))
        s = osc(ff, dd) + 0.15 * osc(ff * 2, dd)
        s += 0.08 * lowpass_fft(noise(dd, rng), 1200)
        s *= env_adsr(len(s), 0.05, 0.05, 0.8, 0.12)
        place(x, s, i * 0.35, 1.0)
    return finish(x, 0.35 if soft else 0.5)


def fx_owl_win(rng):
    d = 1.4
    x = np.zeros(int(d * SR))
    for i, nm in enumerate(("C5", "E5", "G5", "C6")):
        place(x, mallet(note(nm), 0.7, 0.25), i * 0.11, 0.8)
    place(x, fx_hoot(rng, soft=False), 0.45, 0.6)
    return finish(x, 0.6)


def fx_owl_lose(rng):
    d = 1.1
    x = np.zeros(int(d * SR))
    for i, nm in enumerate(("A4", "F4", "D4")):
        s = osc(note(nm) * np.linspace(1, 0.97, int(0.35 * SR)), 0.35, "tri")
        place(x, s * env_adsr(len(s), 0.02, 0.1, 0.6, 0.15), i * 0.28, 0.7)
    return finish(lowpass_fft(x, 2200), 0.5)


def fx_ribbit(rng, pitch=1.0, d=0.35):
    n = int(d * SR)
    t = t_axis(d)
    f = 180 * pitch * (1 + 0.2 * np.sin(TAU * 3 * t))
    buzz = osc(f, d, "saw") * (0.5 + 0.5 * np.sign(np.sin(TAU * 38 * t)))
    x = lowpass_fft(buzz, 1500) * env_adsr(n, 0.01, 0.05, 0.7, 0.1)
    return x


def fx_frog_wait(rng):
    x = np.zeros(int(0.8 * SR))
    place(x, fx_ribbit(rng, 1.0, 0.22), 0.0)
    place(x, fx_ribbit(rng, 1.12, 0.3), 0.3)
    return finish(x, 0.35)


def fx_boing(rng, f0, up=True, d=0.4):
    n = int(d * SR)
    f = glide(f0, f0 * (1.8 if up else 0.5), d, 0.5) * (1 + 0.08 * np.sin(TAU * 16 * t_axis(d)))
    return osc(f, d, "tri") * env_exp(n, 0.13)


def fx_hit_creature(rng, f0):
    x = np.zeros(int(0.5 * SR))
    place(x, fx_boing(rng, f0, True, 0.35), 0.0, 0.8)
    place(x, lowpass_fft(noise(0.05, rng), 2500) * env_exp(int(0.05 * SR), 0.01), 0, 0.4)
    return finish(x, 0.5)


def fx_creature_lose(rng, f0):
    x = np.zeros(int(0.9 * SR))
    place(x, fx_boing(rng, f0, False, 0.5), 0.0, 0.8)
    place(x, fx_poof(rng, 0.4, 0.9), 0.3, 0.5)
    for i, nm in enumerate(("E6", "C6")):
        place(x, bell(note(nm), 0.35, 0.15), 0.15 + i * 0.12, 0.25)
    return finish(x, 0.5)


def fx_squeak(rng, f0=1800, n_=2):
    x = np.zeros(int(0.5 * SR))
    for i in range(n_):
        dd = 0.08
        s = osc(glide(f0, f0 * 1.3, dd), dd) * env_adsr(int(dd * SR), 0.005, 0.02, 0.6, 0.03)
        place(x, s, i * 0.12, 1.0)
    return finish(x, 0.25)


def fx_munch(rng):
    x = np.zeros(int(0.6 * SR))
    bite = lowpass_fft(noise(0.06, rng), 2200, 400) * env_exp(int(0.06 * SR), 0.015)
    for i in range(3):
        place(x, bite, i * 0.15, 1.0 - i * 0.2)
    return finish(x, 0.3)


def fx_buzz(rng):
    d = 0.6
    n = int(d * SR)
    t = t_axis(d)
    x = osc(220 * (1 + 0.03 * np.sin(TAU * 7 * t)), d, "saw")
    x = lowpass_fft(x, 1400) * env_adsr(n, 0.08, 0.1, 0.8, 0.2)
    return finish(x, 0.22)


def fx_apple_fail(rng):
    d = 0.7
    x = np.zeros(int(d * SR))
    s = osc(glide(500, 250, 0.4, 2), 0.4, "tri") * env_adsr(int(0.4 * SR), 0.01, 0.1, 0.5, 0.2)
    place(x, s, 0, 0.6)
    place(x, fx_poof(rng, 0.4, 1.2), 0.25, 0.6)
    return finish(x, 0.45)


def fx_warp(rng, up=True):
    d = 0.6
    n = int(d * SR)
    f = glide(300, 1500, d) if up else glide(1500, 300, d)
    x = osc(f, d) * (0.6 + 0.4 * osc(18, d)) * env_adsr(n, 0.05, 0.1, 0.7, 0.25)
    x += 0.3 * lowpass(noise(d, rng), f * 2) * env_adsr(n, 0.05, 0.1, 0.6, 0.25)
    for i, nm in enumerate(("C6", "G6") if up else ("G6", "C6")):
        place(x, bell(note(nm), 0.3, 0.15), 0.1 + i * 0.15, 0.3)
    return finish(x, 0.45)


def fx_trigger(rng):
    d = 0.4
    x = np.zeros(int(d * SR))
    place(x, fx_notch(rng), 0, 0.8)
    place(x, mallet(note("G5"), 0.3, 0.12), 0.04, 0.6)
    place(x, mallet(note("D6"), 0.3, 0.12), 0.12, 0.6)
    return finish(x, 0.5)


# ---------------------------------------------------------------- music

CHORDS = {  # root-position triads and sevenths, by name
    "C": ("C", "E", "G"), "Dm": ("D", "F", "A"), "Em": ("E", "G", "B"), "F": ("F", "A", "C"),
    "G": ("G", "B", "D"), "Am": ("A", "C", "E"), "Bb": ("Bb", "D", "F"), "D": ("D", "F#", "A"),
    "Bm": ("B", "D", "F#"), "A": ("A", "C#", "E"), "E": ("E", "G#", "B"), "Gm": ("G", "Bb", "D"),
    "Cmaj7": ("C", "E", "G", "B"), "Fmaj7": ("F", "A", "C", "E"), "Am7": ("A", "C", "E", "G"),
    "Dm7": ("D", "F", "A", "C"), "G7": ("G", "B", "D", "F"), "Em7": ("E", "G", "B", "D"),
}


def pad_chord(chord, octave, dur, rng, bright=900):
    n = int(dur * SR)
    x = np.zeros(n)
    for i, nm in enumerate(CHORDS[chord]):
        o = octave + (1 if i > 0 and "CDEFGAB".index(nm[0]) < "CDEFGAB".index(CHORDS[chord][0][0]) else 0)
        f = note(nm + str(o))
        for det in (-0.003, 0.003):
            x += osc(f * (1 + det), dur, "saw", phase=rng.uniform(0, TAU))
    x = lowpass_fft(x, bright)
    return x * env_adsr(n, 0.4, 0.3, 0.8, 0.6)


def music(tune, rng):
    """tune: bpm, bars, chords (one per bar), melody [(beat, note, beats)], instrument,
    bass, hats, crickets, wind, bells. Returns a loop whose tail wraps to its start."""
    bpm = tune["bpm"]
    beat = 60.0 / bpm
    bars = tune["bars"]
    total = bars * 4 * beat
    x = np.zeros(int(total * SR))
    oct_ = tune.get("pad_octave", 3)
    for b, ch in enumerate(tune["chords"]):
        place_loop(x, pad_chord(ch, oct_, 4 * beat + 0.6, rng, tune.get("pad_bright", 900)), b * 4 * beat,
                   tune.get("pad_gain", 0.12))
        if tune.get("bass", True):
            root = CHORDS[ch][0]
            fifth = CHORDS[ch][2]
            for k, nm in enumerate((root + "2", fifth + "2", root + "2", fifth + "2")
                                   if tune.get("walk", False) else (root + "2", root + "2")):
                step = 4 * beat / (4 if tune.get("walk", False) else 2)
                s = pluck(note(nm), step * 1.1, rng, 0.2, 0.993)
                s = lowpass_fft(s, 700) * env_adsr(len(s), 0.005, 0.1, 0.8, 0.08)
                place_loop(x, s, b * 4 * beat + k * step, tune.get("bass_gain", 0.35))
        if tune.get("arp", False):
            tones = list(CHORDS[ch]) + [CHORDS[ch][0]]
            for k in range(8):
                nm = tones[k % len(tones)]
                o = 4 + (1 if k % len(tones) == len(tones) - 1 else 0)
                s = mallet(note(nm + str(o)), beat, 0.18)
                place_loop(x, s, b * 4 * beat + k * beat / 2, tune.get("arp_gain", 0.1))
    inst = tune.get("inst", "mallet")
    for (bt, nm, ln) in tune["melody"]:
        f = note(nm)
        d = ln * beat + 0.5
        if inst == "mallet":
            s = mallet(f, d, 0.3 + 0.1 * ln)
        elif inst == "bell":
            s = bell(f, d + 0.6, 0.7)
        elif inst == "pluck":
            s = pluck(f, d, rng, 0.5, 0.997) * env_adsr(int(d * SR), 0.002, 0.1, 0.9, 0.2)
        else:  # flute: soft sine with breath and vibrato
            n = int(d * SR)
            vib = 1 + 0.006 * np.sin(TAU * 5 * t_axis(d)) * np.minimum(1, t_axis(d) / 0.3)
            s = osc(f * vib, d) + 0.2 * osc(f * 2 * vib, d) + 0.04 * lowpass_fft(noise(d, rng), 3000)
            s *= env_adsr(n, 0.06, 0.1, 0.75, 0.25)
            s *= (ln * beat) / max(ln * beat, 0.01)
        place_loop(x, s, bt * beat, tune.get("mel_gain", 0.3))
    if tune.get("hats", False):
        hat = lowpass_fft(noise(0.05, rng), 9000, 5000) * env_exp(int(0.05 * SR), 0.012)
        for k in range(bars * 8):
            place_loop(x, hat, k * beat / 2, 0.05 if k % 2 else 0.08)
        kick = osc(glide(120, 50, 0.2), 0.2) * env_exp(int(0.2 * SR), 0.06)
        for k in range(bars * 4):
            if k % 2 == 0:
                place_loop(x, kick, k * beat, 0.25)
    if tune.get("crickets", False):
        for k in range(int(total / 0.9)):
            t0 = k * 0.9 + rng.uniform(0, 0.4)
            chirp = osc(4200 + rng.uniform(-200, 200), 0.12) * (0.5 + 0.5 * np.sign(osc(30, 0.12)))
            chirp = chirp * env_adsr(len(chirp), 0.01, 0.02, 0.8, 0.03)
            place_loop(x, chirp, t0, 0.025)
    if tune.get("wind", False):
        w = lowpass_fft(noise(total, rng), 500, 120)
        w *= 0.6 + 0.4 * np.sin(TAU * t_axis(total) * 2 / total) ** 2
        x += 0.35 * w / (np.max(np.abs(w)) + 1e-9) * tune.get("wind_gain", 0.2)
    if tune.get("chimes", False):
        pent = ("C6", "D6", "E6", "G6", "A6")
        for k in range(int(total / 1.7)):
            place_loop(x, bell(note(pent[rng.integers(0, 5)]), 1.5, 0.5), k * 1.7 + rng.uniform(0, 0.6), 0.05)
    return finish(x, tune.get("peak", 0.6), fade_in=0, fade_out=0)


def mel(seq, start=0.0):
    """[(note, beats), ...] -> [(beat, note, beats)]; 'r' is a rest."""
    out, t = [], start
    for nm, ln in seq:
        if nm != "r":
            out.append((t, nm, ln))
        t += ln
    return out


MUSIC = {
    # title screen: cheerful mallets over a warm pad
    "sfx_music_main": dict(bpm=112, bars=8, chords=["C", "Am", "F", "G", "C", "Am", "Dm7", "G7"], arp=True,
                           melody=mel([("E5", 1), ("G5", 1), ("A5", 0.5), ("G5", 0.5), ("E5", 1),
                                       ("C5", 1), ("E5", 1), ("D5", 2),
                                       ("F5", 1), ("A5", 1), ("G5", 1), ("E5", 1), ("D5", 1.5), ("B4", 0.5), ("G4", 2),
                                       ("E5", 1), ("G5", 1), ("C6", 1), ("B5", 0.5), ("A5", 0.5), ("G5", 1),
                                       ("E5", 1), ("C5", 2),
                                       ("D5", 1), ("F5", 1), ("A5", 1), ("G5", 1), ("F5", 0.5), ("E5", 0.5),
                                       ("D5", 1), ("r", 2)]),
                           hats=True, mel_gain=0.35),
    # world screen: a calm plucked tune
    "sfx_world_screen": dict(bpm=96, bars=6, chords=["F", "Dm", "Bb", "C", "F", "C"], inst="pluck",
                             melody=mel([("A4", 1), ("C5", 1), ("F5", 2), ("D5", 1), ("C5", 1), ("A4", 2),
                                         ("Bb4", 1), ("D5", 1), ("F5", 1), ("D5", 1), ("C5", 2), ("G4", 2),
                                         ("A4", 1), ("C5", 1), ("F5", 1.5), ("E5", 0.5), ("C5", 2), ("r", 2)]),
                             arp=True, arp_gain=0.07),
    # level selectors, one per world
    "sfx_lvl_screen_w1": dict(bpm=104, bars=8, chords=["G", "Em", "C", "D", "G", "Em", "C", "D"], arp=True,
                              melody=mel([("B4", 1), ("D5", 1), ("G5", 1), ("D5", 1), ("E5", 2), ("B4", 2),
                                          ("C5", 1), ("E5", 1), ("G5", 1), ("E5", 1), ("D5", 2), ("A4", 2),
                                          ("B4", 1), ("D5", 1), ("G5", 1), ("A5", 1), ("B5", 2), ("G5", 2),
                                          ("E5", 1), ("C5", 1), ("A4", 1), ("C5", 1), ("D5", 3), ("r", 1)])),
    "sfx_lvl_screen_w2": dict(bpm=92, bars=8, chords=["Am", "F", "C", "G", "Am", "F", "Dm", "E"], inst="flute",
                              melody=mel([("E5", 2), ("C5", 1), ("A4", 1), ("F5", 2), ("E5", 2),
                                          ("G5", 2), ("E5", 1), ("C5", 1), ("D5", 3), ("r", 1),
                                          ("E5", 1), ("A5", 1), ("G5", 1), ("E5", 1), ("F5", 2), ("C5", 2),
                                          ("D5", 1), ("F5", 1), ("E5", 1), ("D5", 1), ("B4", 3), ("r", 1)]),
                              arp=True, arp_gain=0.06, mel_gain=0.25),
    "sfx_lvl_screen_w3": dict(bpm=100, bars=8, chords=["D", "Bm", "G", "A", "D", "Bm", "G", "A"], inst="bell",
                              melody=mel([("F#5", 1), ("A5", 1), ("D6", 2), ("B5", 1), ("A5", 1), ("F#5", 2),
                                          ("G5", 1), ("B5", 1), ("D6", 1), ("B5", 1), ("A5", 2), ("E5", 2),
                                          ("F#5", 1), ("A5", 1), ("B5", 1), ("A5", 1), ("G5", 2), ("D5", 2),
                                          ("E5", 1), ("G5", 1), ("F#5", 1), ("E5", 1), ("D5", 3), ("r", 1)]),
                              mel_gain=0.2, arp=True, arp_gain=0.06),
    # in-level ambiences: sparse and calm, with the night around
    "sfx_amb_world01": dict(bpm=80, bars=5, chords=["Cmaj7", "Am7", "Fmaj7", "G", "Cmaj7"], crickets=True,
                            inst="flute", bass=False, pad_gain=0.16, mel_gain=0.16,
                            melody=mel([("r", 2), ("G5", 2), ("E5", 3), ("r", 1), ("C5", 2), ("D5", 2),
                                        ("E5", 3), ("r", 5)])),
    "sfx_amb_world02": dict(bpm=76, bars=5, chords=["Am7", "Fmaj7", "Dm7", "Em7", "Am7"], crickets=True,
                            inst="pluck", bass=False, pad_gain=0.16, mel_gain=0.2, wind=True, wind_gain=0.15,
                            melody=mel([("r", 1), ("E5", 1), ("A5", 2), ("G5", 2), ("E5", 2), ("r", 2),
                                        ("D5", 1), ("F5", 1), ("E5", 4), ("r", 4)])),
    "sfx_amb_world03": dict(bpm=72, bars=5, chords=["D", "G", "Bm", "A", "D"], chimes=True, wind=True,
                            wind_gain=0.3, bass=False, pad_gain=0.14, inst="bell", mel_gain=0.12,
                            melody=mel([("r", 3), ("A5", 2), ("F#5", 3), ("r", 4), ("E5", 2), ("D5", 4), ("r", 2)])),
    # results
    "sfx_score_gain": dict(bpm=120, bars=6, chords=["C", "F", "G", "C", "F", "G7"], arp=True, hats=True,
                           melody=mel([("C5", 0.5), ("E5", 0.5), ("G5", 1), ("C6", 2),
                                       ("A5", 1), ("F5", 1), ("A5", 1), ("C6", 1),
                                       ("B5", 1), ("G5", 1), ("D5", 1), ("G5", 1),
                                       ("C6", 2), ("G5", 1), ("E5", 1),
                                       ("F5", 1), ("A5", 1), ("C6", 1), ("A5", 1),
                                       ("G5", 2), ("r", 2)]), mel_gain=0.35),
    "sfx_score_perte": dict(bpm=80, bars=5, chords=["Am", "Dm", "F", "E", "Am"], inst="flute", bass=True,
                            melody=mel([("E5", 2), ("D5", 1), ("C5", 1), ("D5", 2), ("A4", 2), ("C5", 2), ("B4", 1),
                                        ("A4", 1), ("G#4", 3), ("r", 1), ("A4", 3), ("r", 1)]), mel_gain=0.22),
}


# ---------------------------------------------------------------- the catalogue

def effects():
    """(path under assets/, maker) for every effect the screens and the level play."""
    E = [("SFX/Common/sfx_selection.ogg", fx_click)]
    for k in range(1, 6):
        E.append(("SFX/InGame/noc_snd_toc_%d.ogg" % k, lambda r, k=k: fx_toc(r, k)))
    for k in range(1, 5):
        E.append(("SFX/InGame/noc_snd_launch_%d.ogg" % k, lambda r, k=k: fx_launch(r, k)))
    E += [("SFX/InGame/noc_snd_noctelle_arm.ogg", fx_arm),
          ("SFX/InGame/sfx_renvoi_touch.ogg", lambda r: fx_spring(r, 420, 0.3)),
          ("SFX/InGame/sfx_renvoi_cran.ogg", fx_notch),
          ("SFX/InGame/sfx_ascenseur.ogg", fx_elevator)]
    for k in (1, 2):
        E.append(("SFX/InGame/lose_exploanim%d.ogg" % k, lambda r, k=k: fx_lose_anim(r, k)))
    for k in range(1, 6):
        E.append(("SFX/InGame/lose_explosion%d.ogg" % k, lambda r, k=k: fx_feathers(r, k)))
    E += [("SFX/MainMenu/sfx_choc.ogg", fx_choc),
          ("SFX/MainMenu/sfx_arrivee_pan.ogg", fx_slide),
          ("SFX/Niveaux/sfx_coupe_display.ogg", fx_medal),
          ("SFX/Results/sfx_highscore_choc.ogg", fx_highscore),
          ("SFX/Results/sfx_chenille_choc.ogg", fx_star),
          ("SFX/Results/sfx_sparkle_ding.ogg", fx_sparkle),
          ("SFX/Results/sfx_bad_answer.ogg", fx_bad)]
    return E


ELEMENT_RECIPES = {
    "owl_hoot": lambda r: fx_hoot(r),
    "owl_win": fx_owl_win,
    "owl_lose": fx_owl_lose,
    "frog_wait": fx_frog_wait,
    "frog_col": lambda r: fx_hit_creature(r, 330),
    "frog_lose": lambda r: fx_creature_lose(r, 300),
    "bat_wait": lambda r: fx_squeak(r, 1900, 2),
    "bat_col": lambda r: fx_hit_creature(r, 520),
    "bat_lose": lambda r: fx_creature_lose(r, 500),
    "caterpillar_wait": fx_munch,
    "caterpillar_col": lambda r: fx_hit_creature(r, 420),
    "caterpillar_lose": lambda r: fx_creature_lose(r, 400),
    "wasp_wait": fx_buzz,
    "wasp_col": lambda r: fx_hit_creature(r, 600),
    "wasp_lose": lambda r: fx_creature_lose(r, 560),
    "apple_fail": fx_apple_fail,
    "mushroom": lambda r: finish(fx_boing(r, 180, True, 0.5), 0.5),
    "thrower": lambda r: fx_spring(r, 300, 0.45),
    "warp_in": lambda r: fx_warp(r, True),
    "warp_out": lambda r: fx_warp(r, False),
    "trigger": fx_trigger,
}


def build(assets, element_sounds, names):
    """element_sounds: (animation name, recipe key) pairs from the element catalogue."""
    group_sfx = os.path.join("FromEditor", "XANU_LIVE", "SFX", "Elements")
    jobs = [(p, f, 2) for p, f in effects()]
    for name, tune in MUSIC.items():
        folder = {"sfx_music_main": "MainMenu", "sfx_world_screen": "Mondes"}.get(name)
        if folder is None:
            folder = ("Niveaux" if name.startswith("sfx_lvl") else "Mondes" if name.startswith("sfx_amb")
                      else "Score")
        jobs.append(("SFX/%s/%s.ogg" % (folder, name), lambda r, tune=tune: music(tune, r), 0))
    jobs.append((os.path.join(group_sfx, "Pomme_explosion.ogg"), fx_splat, 2))
    jobs.append((os.path.join(group_sfx, "pomme_col.ogg"), fx_thunk, 2))
    for anim, key in element_sounds:
        jobs.append((os.path.join(group_sfx, anim + ".ogg"), ELEMENT_RECIPES[key], 2))
    for i, (path, maker, q) in enumerate(jobs):
        rng = np.random.default_rng(1000 + sum(map(ord, path)))
        write_ogg(os.path.join(assets, path), maker(rng), q)
        names.append(path)
