#!/usr/bin/env python3
"""SciPy's signal.remez on the design requirements of FirDesignBench, for a side-by-side comparison.

Same band edges, weights (passband weight deltaStop / deltaPass), grid density 20 and at most 25
iterations. Times are CPU time per design, the best and the median of seven repeats (compare the
medians with FirDesignBench --benchmark_repetitions=7 on a shared machine).

Run:  /usr/bin/python3 bench/remez_scipy_timing.py
"""

import time
import timeit
import warnings

from scipy import signal

CASES = [
    ("Design64Taps", 40e6, 8.2e6, 11.8e6, 64),
    ("Design128Taps", 61.44e6, 9e6, 11e6, 128),
    ("Design128TapsNotConverging", 80e6, 16e6, 24e6, 128),
    ("Design128TapsDefaults", 40e6, 8.2e6, 11.8e6, 128),
]
DELTA_PASS = 10 ** (0.01 / 20) - 1
DELTA_STOP = 10 ** (-74 / 20)


def main():
    warnings.simplefilter("ignore")
    for name, rate, fpass, fstop, taps in CASES:
        def design():
            return signal.remez(taps, [0, fpass, fstop, rate / 2], [1, 0],
                                weight=[DELTA_STOP / DELTA_PASS, 1], fs=rate,
                                maxiter=25, grid_density=20)
        number = 50
        times = sorted(timeit.repeat(design, timer=time.process_time, number=number, repeat=7))
        print("scipy.signal.remez %-28s best %.3f ms, median %.3f ms" %
              (name, times[0] / number * 1e3, times[len(times) // 2] / number * 1e3))


if __name__ == "__main__":
    main()
