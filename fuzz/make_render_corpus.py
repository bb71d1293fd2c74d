#!/usr/bin/env python3
"""Writes the seed corpus of the render_frame fuzzer: a handful of settings
records (each model with scatter on, the fallbacks, non-finite values) with
small geometries in the three depths, and some with a layer mapping (a
downsampled or anamorphic layer, an expanded buffer, non-finite and extreme
mappings) rendered in two blocks of rows."""
import os
import struct
import sys

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus", "render_frame")
os.makedirs(out, exist_ok=True)

def settings(model=1, ramp=1, start=(0.5, 0.0), end=(0.5, 1.0), a=(0.1, 0.14, 0.31), b=(1.0, 0.55, 0.2),
             mid=0.5, curve=0.5, infil=0.5, scatter=0.0, scale=0.75, evo=0.0, seed=0.0, mood=0.0,
             blend=1, opacity=1.0, w=8, h=6):
    return struct.pack("<ii4f3f3f8fifii", model, ramp, *start, *end, *a, *b, mid, curve, infil, scatter,
                       scale, evo, seed, mood, blend, opacity, w, h)

nan, inf = float("nan"), float("inf")
cases = {
    "atmosphere": settings(scatter=0.6, evo=1.3, seed=42, mood=0.4),
    "organic_radial": settings(model=2, ramp=2, end=(1.0, 0.5), scatter=1.0, evo=2.0, seed=1234, mood=-0.7),
    "mineral": settings(model=3, scatter=0.8, scale=0.2, curve=0.8, evo=-4.0, seed=9999, blend=2),
    "fallbacks": settings(model=7, ramp=0, blend=9, opacity=0.5),
    "nonfinite": settings(start=(nan, inf), end=(-inf, nan), mid=nan, curve=inf, scatter=nan, opacity=inf),
    "huge": settings(model=2, scatter=1e30, scale=-1e30, evo=3e38, seed=-1e38, mood=1e20, opacity=-5.0),
}
for i, (name, record) in enumerate(cases.items()):
    for depth in range(3):
        geometry = bytes([depth, 7 + i, 5, 9, 4 if i % 2 else 16, (i * 21) & 0x7F])
        pixels = bytes((j * 37 + i) & 0xFF for j in range(256))
        with open(os.path.join(out, f"{name}_{depth}"), "wb") as f:
            f.write(record + geometry + pixels)

# A layer mapping follows the geometry when bit 128 of the layout byte is set:
# originX, originY, invWidth, invHeight, aspect, then the two row bounds (each
# byte % 16 - 2).
mappings = {
    "mapped_half": (0.0, 0.0, 1 / 14.0, 1 / 10.0, 1.4, 5, 9),
    "mapped_anamorphic": (0.0, 0.0, 1 / 7.0, 1 / 5.0, 2.8, 2, 14),
    "mapped_expanded": (3.0, 2.0, 1 / 3.0, 1 / 2.0, 1.5, 0, 15),
    "mapped_nonfinite": (nan, inf, -inf, 0.0, nan, 7, 3),
    "mapped_extreme": (3e38, -3e38, 3e38, 1e-38, 1e30, 1, 1),
}
base = settings(model=2, ramp=2, end=(1.0, 0.5), scatter=0.9, evo=0.7, seed=77, mood=0.2)
for i, (name, m) in enumerate(mappings.items()):
    for depth in range(3):
        geometry = bytes([depth, 7, 5, 9, 6, 128 | 64 | (i * 13 & 0x3F)])
        mapping = struct.pack("<5f", *m[:5]) + bytes([m[5] + 2, m[6] + 2])
        pixels = bytes((j * 29 + i) & 0xFF for j in range(256))
        with open(os.path.join(out, f"{name}_{depth}"), "wb") as f:
            f.write(base + geometry + mapping + pixels)

# Regressions. The last input byte picks the kernel target, counted from the
# portable one (0). Mineral at a Scatter Scale whose lattice coordinates
# overflow to infinities and NaN: the cells of such a span must be refused
# without converting those coordinates to integers.
for depth in range(3):
    record = settings(model=3, scatter=0.8, scale=1e38)
    with open(os.path.join(out, f"portable_mineral_overflow_{depth}"), "wb") as f:
        f.write(record + bytes([depth, 7, 5, 9, 6, 64]) + bytes(64) + bytes([0]))
