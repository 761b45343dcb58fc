#!/usr/bin/env python3
"""Makes Quellora's own sounds and application picture.

Everything is computed here with the standard library only (wave + math for the WAV tones,
zlib + struct for the PNG files), so the assets belong to the project and can be rebuilt at any
time. The output is deterministic: running the script again rewrites identical files.

    python3 scripts/make_assets.py            # writes resources/sounds/*.wav, resources/images/*.png
    python3 scripts/make_assets.py --check    # exits 1 when a committed file differs
"""

import argparse
import io
import math
import random
import struct
import sys
import wave
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
RATE = 22050  # mono, 16-bit: plenty for short interface sounds, small files


# ---- sounds ------------------------------------------------------------------------------------

def envelope(i, n, attack, release):
    """Linear fade in and out (in samples) so no sound starts or ends with a click."""
    a = min(1.0, i / attack) if attack else 1.0
    r = min(1.0, (n - 1 - i) / release) if release else 1.0
    return max(0.0, min(a, r))


def tone(seconds, freq_at, amp=0.5, attack=0.004, release=0.03, harmonics=((1, 1.0),)):
    """A tone whose frequency may glide: freq_at(t) gives Hz at time t. Phase is integrated so
    that glides stay smooth."""
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        phase += 2 * math.pi * freq_at(t) / RATE
        s = sum(w * math.sin(k * phase) for k, w in harmonics)
        out.append(amp * s * envelope(i, n, int(attack * RATE), int(release * RATE)))
    return out


def mix(*tracks):
    n = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(n)]


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def bip():
    # A short, bright tick: something went to the clipboard.
    return tone(0.07, lambda t: 1760.0, amp=0.45, release=0.02, harmonics=((1, 1.0), (2, 0.15)))


def whit():
    # A quick rising whistle: something was deleted (whisked away).
    return tone(0.22, lambda t: 900.0 + 2600.0 * (t / 0.22) ** 1.5, amp=0.4, attack=0.01, release=0.05)


def msg():
    # Two soft chime notes, a fifth apart: a file was written.
    harm = ((1, 1.0), (2, 0.25), (3, 0.08))
    first = tone(0.16, lambda t: 659.25, amp=0.35, release=0.08, harmonics=harm)
    second = tone(0.26, lambda t: 987.77, amp=0.35, release=0.16, harmonics=harm)
    return mix(first + silence(0.26), silence(0.12) + second)


def zoum():
    # A falling swoosh: a stop was requested.
    return tone(0.38, lambda t: 1400.0 * math.exp(-4.2 * t) + 160.0, amp=0.45, attack=0.02, release=0.1,
                harmonics=((1, 1.0), (2, 0.3)))


def coup_de_freins():
    # Tyres squealing to a halt: filtered noise under a falling squeal, then a short thump.
    dur = 0.55
    n = int(dur * RATE)
    rng = random.Random(1975)
    noise, low = [], 0.0
    for i in range(n):
        low += 0.25 * (rng.uniform(-1.0, 1.0) - low)  # one-pole low-pass: rubber, not hiss
        noise.append(0.35 * low * envelope(i, n, int(0.01 * RATE), int(0.12 * RATE)))
    squeal = tone(dur, lambda t: 2300.0 - 1300.0 * (t / dur) ** 2, amp=0.22, attack=0.02, release=0.12,
                  harmonics=((1, 1.0), (1.5, 0.35)))
    thump = silence(dur - 0.04) + tone(0.12, lambda t: 70.0, amp=0.6, attack=0.002, release=0.1)
    return mix(noise, squeal, thump)


SOUNDS = {
    "Bip.wav": bip,
    "Whit.wav": whit,
    "Msg.wav": msg,
    "Zoum.wav": zoum,
    "Coup_de_freins.wav": coup_de_freins,
}


def wav_bytes(samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = min(1.0, 0.9 / peak)  # never clip
    frames = b"".join(struct.pack("<h", int(round(s * scale * 32767))) for s in samples)
    buf = io.BytesIO()
    with wave.open(buf, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)
    return buf.getvalue()


# ---- picture -----------------------------------------------------------------------------------
# The icon is described in a 128 x 128 space with signed distance functions and drawn at 1x, 2x
# and 3x; coverage comes from the distance, so every size is anti-aliased without supersampling.

def sd_round_box(px, py, cx, cy, hw, hh, r):
    qx, qy = abs(px - cx) - hw + r, abs(py - cy) - hh + r
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


def sd_circle(px, py, cx, cy, r):
    return math.hypot(px - cx, py - cy) - r


def sd_segment(px, py, ax, ay, bx, by, r):
    dx, dy = bx - ax, by - ay
    h = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - h * dx, py - ay - h * dy) - r


def lerp(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


BG_TOP, BG_BOTTOM = (38, 120, 190), (20, 70, 128)
CARD, CARD_EDGE, LINE = (250, 250, 247), (206, 214, 224), (150, 168, 190)
BADGE, BADGE_DARK, WHITE = (242, 148, 32), (214, 112, 14), (255, 255, 255)


def shapes(px, py):
    """Layers bottom to top: (signed distance, rgb). Colour may depend on the position."""
    t = py / 128.0
    yield sd_round_box(px, py, 64, 64, 60, 60, 24), lerp(BG_TOP, BG_BOTTOM, t)
    # two record cards, the back one offset: a folder of records
    yield sd_round_box(px, py, 68, 58, 32, 38, 5), CARD_EDGE
    yield sd_round_box(px, py, 60, 64, 32, 38, 5), CARD
    for k, length in enumerate((40, 30, 36, 22)):
        y = 42 + 11 * k
        yield sd_segment(px, py, 42, y, 42 + length, y, 2.2), LINE
    # the badge: a "Q" on an orange disc
    yield sd_circle(px, py, 92, 94, 24), lerp(BADGE, BADGE_DARK, max(0.0, (py - 70) / 48))
    ring = abs(sd_circle(px, py, 91, 92, 10.5)) - 3.2
    yield ring, WHITE
    yield sd_segment(px, py, 95, 96, 104, 106, 3.2), WHITE


def render(scale):
    size = 128 * scale
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            px, py = (x + 0.5) / scale, (y + 0.5) / scale
            r = g = b = a = 0.0
            for dist, rgb in shapes(px, py):
                cov = max(0.0, min(1.0, 0.5 - dist * scale))
                if cov <= 0.0:
                    continue
                # "over" compositing with straight alpha
                na = cov + a * (1 - cov)
                r = (rgb[0] * cov + r * a * (1 - cov)) / na
                g = (rgb[1] * cov + g * a * (1 - cov)) / na
                b = (rgb[2] * cov + b * a * (1 - cov)) / na
                a = na
            row += bytes((int(round(r)), int(round(g)), int(round(b)), int(round(a * 255))))
        rows.append(bytes(row))
    return size, rows


def png_bytes(size, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)  # filter type 0 on every row
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


PICTURES = {
    "IconApp_128.png": 1,
    "IconApp_128@2x.png": 2,
    "IconApp_128@3x.png": 3,
}


# ---- main --------------------------------------------------------------------------------------

def assets():
    for name, make in SOUNDS.items():
        yield Path("resources/sounds") / name, lambda make=make: wav_bytes(make())
    for name, scale in PICTURES.items():
        yield Path("resources/images") / name, lambda scale=scale: png_bytes(*render(scale))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare with the files on disk, write nothing")
    args = parser.parse_args()
    stale = []
    for rel, make in assets():
        data = make()
        path = ROOT / rel
        if args.check:
            if not path.exists() or path.read_bytes() != data:
                stale.append(str(rel))
            continue
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
        print(f"wrote {rel} ({len(data)} bytes)")
    if stale:
        print("out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
