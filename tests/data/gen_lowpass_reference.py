#!/usr/bin/env python3
"""Reference taps for the equiripple lowpass designer, computed independently in Python.

Follows the designer's rules: the exchange algorithm in double precision on a grid of density
20, at most 25 iterations, the upper band edge left off the grid, interleaved Lagrange
products, the extremal search with its alternation rule; then the single precision
normalisation to a tap sum of 1 and the 16-bit quantisation (round half to even, saturating). A result that did not converge to taps whose weighted error (a direct cosine sum
here) equiripples at the reported deviation is replaced, as the designer does, by the largest
sound design of the same parity, found by trying each smaller count from the top (past a work
budget, by stepping down and bisecting), padded with zeros. Also measures the response of the float taps on 1001 points from 0 to half the
sample rate by a direct double precision DFT.

Run:  /usr/bin/python3 tests/data/gen_lowpass_reference.py > tests/data/lowpass_reference.txt
"""

import math
import sys

import numpy as np

TWO_PI = 6.28318530718  # the designer's own constant for 2*pi
PI = 3.141592653589793
GRID_DENSITY = 20
MAX_ITERATIONS = 25


def round_half_away(value):
    return int(math.floor(abs(value) + 0.5)) * (1 if value >= 0 else -1)


def lowpass_bands(pass_hz, ripple_db, stop_hz, atten_db, rate_hz):
    delta_p = 10.0 ** (abs(ripple_db) / 20.0) - 1.0
    delta_s = 10.0 ** (-abs(atten_db) / 20.0)
    edges = [0.0, pass_hz / rate_hz, stop_hz / rate_hz, 0.5]
    return edges, [1.0, 0.0], [delta_s / delta_p, 1.0]


def estimate_taps(pass_hz, ripple_db, stop_hz, atten_db, rate_hz):
    df = stop_hz / rate_hz - pass_hz / rate_hz
    delta_p = 10.0 ** (abs(ripple_db) / 20.0) - 1.0
    delta_s = 10.0 ** (-abs(atten_db) / 20.0)
    l1 = math.log10(delta_p)
    l2 = math.log10(delta_s)
    d_inf = (0.005309 * l1 * l1 + 0.07114 * l1 - 0.4761) * l2 - 0.00266 * l1 * l1 - 0.5941 * l1 - 0.4278
    f = 0.51244 * (l1 - l2) + 11.01217
    return round_half_away(d_inf / df - f * df) + 1


class Exchange:
    def __init__(self, edges, desired, weights, n):
        self.n = n
        self.r = n // 2 if n % 2 == 0 else n // 2 + 1
        r = self.r
        counts = [round_half_away((edges[2 * b + 1] - edges[2 * b]) * 2 * r * GRID_DENSITY)
                  for b in range(len(desired))]
        step = 0.5 / (r * GRID_DENSITY)
        self.grid, self.d, self.w = [], [], []
        for b, count in enumerate(counts):
            for m in range(count):
                self.grid.append(edges[2 * b] + m * step)
                self.d.append(desired[b])
                self.w.append(weights[b])
        if n % 2 == 0:
            for i, f in enumerate(self.grid):
                u = math.cos(PI * f)
                self.d[i] /= u
                self.w[i] *= u
        self.size = len(self.grid)
        self.weights = weights

    def parameters(self, ext):
        r = self.r
        x = [math.cos(TWO_PI * self.grid[e]) for e in ext]
        step = (r - 1) // 15 + 1
        ad = []
        for i in range(r + 1):
            p = 1.0
            for j in range(step):
                for k in range(j, r + 1, step):
                    if k != i:
                        p *= 2.0 * (x[i] - x[k])
            if abs(p) < 1e-5:
                p = 1e-5
            ad.append(1.0 / p)
        num = 0.0
        den = 0.0
        sign = 1.0
        for i in range(r + 1):
            num += ad[i] * self.d[ext[i]]
            den += sign * ad[i] / self.w[ext[i]]
            sign = -sign
        dev = float(np.float64(num) / den)  # IEEE: a zero denominator gives inf or NaN
        self.dev = dev
        y = []
        sign = 1.0
        for i in range(r + 1):
            y.append(self.d[ext[i]] - sign * dev / self.w[ext[i]])
            sign = -sign
        self.x, self.y, self.ad = x, y, ad

    def interpolate(self, f):
        u = math.cos(TWO_PI * f)
        for i, xi in enumerate(self.x):
            if abs(u - xi) < 1e-7:
                return self.y[i]
        num = 0.0
        den = 0.0
        for i, xi in enumerate(self.x):
            c = self.ad[i] / (u - xi)
            num += c * self.y[i]
            den += c
        return float(np.float64(num) / den)

    def search(self, err, ext):
        r, g = self.r, self.size
        cand = list(ext) + [0] * (r - 1)
        k = 0

        def push(index):
            nonlocal k
            cand[k] = index
            k += 1

        if (err[0] >= 0 and err[0] > err[1]) or (err[0] < 0 and err[0] < err[1]):
            push(0)
        i = 1
        while i <= g - 2 and k < 2 * r - 1:
            e = err[i]
            if (e >= 0 and e > err[i - 1] and e > err[i + 1]) or \
               (e < 0 and e < err[i - 1] and e < err[i + 1]):
                push(i)
            i += 1
        if k < 2 * r - 1:
            e = err[g - 1]
            if (e >= 0 and e > err[g - 2]) or (e < 0 and e < err[g - 2]):
                push(g - 1)

        def opposite(a, b):
            return (a > 0 and b < 0) or (a < 0 and b > 0)

        while k > r + 1:
            smallest = 0
            alternates = True
            for j in range(1, k):
                if abs(err[cand[j]]) < abs(err[cand[smallest]]):
                    smallest = j
                if not opposite(err[cand[j]], err[cand[j - 1]]):
                    alternates = False
                    break
            if alternates and k == r + 2:
                drop = 0 if abs(err[cand[0]]) <= abs(err[cand[k - 1]]) else k - 1
            else:
                drop = smallest
            del cand[drop]
            cand.append(0)
            k -= 1
        return cand[:r + 1]

    def run(self):
        r, g, n = self.r, self.size, self.n
        ext = [i * (g - 1) // r for i in range(r + 1)]
        converged = False
        iterations = 0
        while iterations < MAX_ITERATIONS:
            iterations += 1
            self.parameters(ext)
            err = [self.w[i] * (self.d[i] - self.interpolate(self.grid[i])) for i in range(g)]
            ext = self.search(err, ext)
            mags = [abs(err[e]) for e in ext]
            high, low = max(mags), min(mags)
            converged = (high - low) / high < 1e-4 if high > 0 else False
            if converged:
                break
        self.parameters(ext)
        a = []
        for i in range(n // 2 + 1):
            value = self.interpolate(i / n)
            if n % 2 == 0:
                value *= math.cos(PI * i / n)
            a.append(value)
        mid = (n - 1) / 2.0
        last = (n - 1) // 2 if n % 2 else n // 2 - 1
        taps = []
        for t_index in range(n):
            t = TWO_PI * (t_index - mid) / n
            h = a[0]
            for k in range(1, last + 1):
                h += 2.0 * a[k] * math.cos(k * t)
            taps.append(h / n)
        return np.array(taps, dtype=np.float32), converged, iterations


def equiripple(engine, taps):
    """The designer's soundness rule, evaluated independently of the exchange's arithmetic."""
    n, r = engine.n, engine.r
    taps64 = taps.astype(np.float64)
    magnitude = np.sum(np.abs(taps64))
    level = abs(engine.dev)
    if not (np.isfinite(magnitude) and np.isfinite(level)):
        return False
    noise = max(abs(w) for w in engine.weights) * magnitude / float(1 << 22)
    f = np.array(engine.grid)
    amplitude = np.cos(2 * np.pi * np.outer(f, np.arange(n) - (n - 1) / 2.0)) @ taps64
    if n % 2 == 0:
        amplitude /= np.cos(np.pi * f)
    d, w = np.array(engine.d), np.array(engine.w)
    error = w * (d - amplitude)
    largest = np.max(np.abs(error))
    if not largest <= np.max(np.abs(w * d)) * 1.05 + noise:
        return False
    if r < 3:
        return True
    if not largest <= level * 1.05 + noise:
        return False
    floor = level * 0.95 - noise
    if floor <= noise:
        return True
    signs = np.sign(error[np.abs(error) >= floor])
    alternations = 1 + int(np.count_nonzero(signs[1:] != signs[:-1])) if len(signs) else 0
    return alternations >= r + 1


def design_soundly(edges, desired, weights, n):
    engine = Exchange(edges, desired, weights, n)
    if engine.size <= engine.r:
        return None, False, 0, engine.size
    raw, converged, iterations = engine.run()
    with np.errstate(all="ignore"):
        scale = np.float32(1.0) / np.float32(sum(float(t) for t in raw))
        finite = np.isfinite(scale) and np.all(np.isfinite(raw * scale))
    sound = converged and finite and equiripple(engine, raw)
    return raw, sound, iterations, engine.size


# Exchange work (grid points times (r + 1) times iterations) spent trying every count from the
# top before the search coarsens.
SCAN_WORK = 1000000000


def design_smaller_and_pad(edges, desired, weights, n):
    smallest = 2 if n % 2 == 0 else 1
    failed, found, best, work = n, 0, None, 0
    count = n - 2
    while count >= smallest and work < SCAN_WORK:
        raw, sound, iterations, size = design_soundly(edges, desired, weights, count)
        if sound:
            found, best = count, raw
            break
        failed = count
        r = count // 2 if count % 2 == 0 else count // 2 + 1
        work += size * (r + 1) * iterations
        count -= 2
    step, top = 2, failed
    while found == 0:
        half = failed // 2 + ((n - failed // 2) % 2)
        count = max(top - step, half, smallest)
        if count >= failed:
            raise RuntimeError("no sound design")
        raw, sound, _, _ = design_soundly(edges, desired, weights, count)
        if sound:
            found, best = count, raw
        else:
            failed = count
        step *= 2
    while failed - found > 2:
        count = found + (failed - found) // 4 * 2
        raw, sound, _, _ = design_soundly(edges, desired, weights, count)
        if sound:
            found, best = count, raw
        else:
            failed = count
    taps = np.zeros(n, dtype=np.float32)
    taps[(n - found) // 2:(n - found) // 2 + found] = best
    return taps


def normalise_and_quantise(taps):
    total = 0.0
    for t in taps:
        total += float(t)
    total = np.float32(total)
    taps = taps * (np.float32(1.0) / total)
    largest = np.max(np.abs(taps))
    scale = np.float32(65535.0 if largest < 0.5 else 32767.0)
    scaled = taps * scale
    ints = np.rint(np.clip(scaled, -32768.0, 32767.0)).astype(np.int16)
    return taps, ints


def measure(taps, pass_hz, stop_hz, rate_hz, points=1001):
    df = (rate_hz / 2.0) / (points - 1)
    freqs = np.arange(points) * df
    n = np.arange(len(taps))
    h = np.exp(-2j * np.pi * np.outer(freqs, n) / rate_hz) @ taps.astype(np.float64)
    mag = np.abs(h)
    db = np.where(mag < 1e-10, -200.0, 20.0 * np.log10(np.maximum(mag, 1e-300)))
    ripple = 0.0
    atten = 0.0
    p = int(pass_hz / df)
    if 0 < p <= points - 1:
        ripple = (db[:p + 1].max() - db[:p + 1].min()) * 0.5
    q = int(stop_hz / df) + 1
    if 0 <= q < points - 1:
        atten = db[q:].max()
    return ripple, atten


# name, sample rate, passband edge, ripple dB, stopband edge, attenuation dB, taps. Ripple and
# attenuation are single precision, as the dialogs and the command line pass them.
CASES = [
    ("dialog-defaults-64", 40e6, 8.2e6, 0.01, 11.8e6, 74.0, 64),
    ("estimated-41", 40e6, 8.2e6, 0.01, 11.8e6, 74.0, 41),
    ("receiver-128", 61.44e6, 9e6, 0.01, 11e6, 74.0, 128),
    ("not-converging-128", 80e6, 16e6, 0.01, 24e6, 74.0, 128),
    ("wide-pass-7", 40e6, 14e6, 0.5, 18e6, 30.0, 7),
    ("two-taps", 40e6, 5e6, 0.1, 15e6, 40.0, 2),
    ("one-tap", 40e6, 5e6, 0.1, 15e6, 40.0, 1),
    ("odd-33", 30.72e6, 5e6, 0.05, 8e6, 60.0, 33),
    ("defaults-127", 40e6, 8.2e6, 0.01, 11.8e6, 74.0, 127),
]


def main():
    np.seterr(all="ignore")
    out = sys.stdout
    out.write("# Generated by gen_lowpass_reference.py: do not edit.\n")
    out.write("# estimate 8.2e6 0.01 11.8e6 74 40e6 -> %d\n" % estimate_taps(
        8.2e6, float(np.float32(0.01)), 11.8e6, 74.0, 40e6))
    for name, rate, fpass, ripple, fstop, atten, n in CASES:
        ripple32 = float(np.float32(ripple))
        atten32 = float(np.float32(atten))
        edges, desired, weights = lowpass_bands(fpass, ripple32, fstop, atten32, rate)
        raw, converged, iterations, grid_size = design_soundly(edges, desired, weights, n)
        if not converged:
            raw = design_smaller_and_pad(edges, desired, weights, n)
        taps, ints = normalise_and_quantise(raw)
        ripple_meas, atten_meas = measure(taps, fpass, fstop, rate)
        out.write("case %s %.17g %.17g %.9g %.17g %.9g %d\n" % (name, rate, fpass, ripple, fstop, atten, n))
        out.write("result %d %d %d %.9f %.9f\n" % (int(converged), iterations, grid_size,
                                                 ripple_meas, atten_meas))
        for t, q in zip(taps, ints):
            out.write("%.9e %d\n" % (float(t), int(q)))
    out.write("end\n")


if __name__ == "__main__":
    main()
