#!/usr/bin/env python3
"""Reference magnitudes of AD936x chains as the chip runs a filter file, computed independently.

The model: the bandwidth lines are the RF bandwidth; half of it, clamped to the direction's range,
sets the third-order Butterworth corner through an integer divider of the baseband PLL, and the
first-order pole follows it; the converter's hold (DAC sinc, ADC sinc cubed) is part of the
analog section; every fixed stage and the FIR run at the rate of their high-rate side, each
normalised to unity gain at 0 Hz. Everything in double precision by direct sums.

Prints, for each file and direction, the total's magnitude in dB on every 40th point of the
2001-point grid from 0 to the baseband rate:  file  tx|rx  frequency_hz  magnitude_db

Run:  /usr/bin/python3 tests/data/gen_chain_reference.py ../shared/corpus/ftr > \
          tests/data/chain_reference.txt
"""

import math
import sys
from pathlib import Path

import numpy as np

FILES = [
    "analogdevicesinc__iio-oscilloscope__LTE10_MHz.ftr",
    "analogdevicesinc__iio-oscilloscope__LTE20_MHz.ftr",
    "analogdevicesinc__iio-oscilloscope__LTE1p4_MHz.ftr",
    "analogdevicesinc__iio-oscilloscope__AD936x_LP_180kHz_521kSPS.ftr",
    "analogdevicesinc__iio-oscilloscope__61_44_28MHz.ftr",
    "open-sdr__openwifi__openwifi_ad9361_fir.ftr",
]

TX_HB1 = [-53, 0, 313, 0, -1155, 0, 4989, 8192, 4989, 0, -1155, 0, 313, 0, -53]
RX_HB1 = [-8, 0, 42, 0, -147, 0, 619, 1013, 619, 0, -147, 0, 42, 0, -8]
HB2 = [-9, 0, 73, 128, 73, 0, -9]
TX_HB3 = [1, 2, 1]
RX_HB3 = [1, 4, 6, 4, 1]
INT3 = [36, -19, 0, -156, -12, 0, 479, 223, 0, -1215, -993, 0, 3569, 6277, 8192, 6277, 3569,
        0, -993, -1215, 0, 223, 479, 0, -12, -156, 0, -19, 36]
DEC3 = [55, 83, 0, -393, -580, 0, 1914, 4041, 5120, 4041, 1914, 0, -580, -393, 0, 83, 55]


def read_ftr(path):
    info = {"tx_taps": [], "rx_taps": []}
    for raw in Path(path).read_text().splitlines():
        words = raw.split()
        if not words or words[0].startswith("#"):
            continue
        key = words[0]
        if key == "TX":
            info["tx_fir"] = int(words[5])
        elif key == "RX":
            info["rx_fir"] = int(words[5])
        elif key in ("RTX", "RRX"):
            info[key] = [int(w) for w in words[1:7]]
        elif key in ("BWTX", "BWRX"):
            info[key] = int(words[1])
        elif "," in raw and key[0] in "-0123456789":
            tx, rx = raw.split(",")[:2]
            info["tx_taps"].append(int(tx))
            info["rx_taps"].append(int(rx))
    return info


def stage(taps, rate, freqs):
    taps = np.asarray(taps, dtype=float)
    k = np.arange(len(taps))
    return np.abs(np.exp(-2j * np.pi * np.outer(freqs, k) / rate) @ taps) / abs(taps.sum())


def corner(transmit, rf_bw, pll):
    bbbw = rf_bw // 2
    bbbw = min(max(bbbw, 625000 if transmit else 200000), 20000000 if transmit else 28000000)
    target = (145036 if transmit else 126906) * (bbbw // 10000)
    divider = min(511, -(-pll // target))
    return pll / divider * math.log(2) / (2 * math.pi)


def analog(transmit, rf_bw, pll, converter, freqs):
    fc = corner(transmit, rf_bw, pll)
    s = 1j * freqs / fc
    butterworth = 1 / ((s + 1) * (s * s + s + 1))
    first = 1 / (1 + 1j * freqs / (fc * (5 / 1.6 if transmit else 2.5 / 1.4)))
    hold = np.sinc(freqs / converter) ** (1 if transmit else 3)
    return np.abs(butterworth * first) * np.abs(hold)


def total(info, transmit, freqs):
    pll, conv, r2, r1, rf, base = info["RTX" if transmit else "RRX"]
    fir = info["tx_fir" if transmit else "rx_fir"]
    taps = info["tx_taps" if transmit else "rx_taps"]
    h3 = conv // r2
    stages = [
        (TX_HB3 if transmit else RX_HB3) if h3 == 2 else (INT3 if transmit else DEC3) if h3 == 3
        else None,
        HB2 if r2 // r1 == 2 else None,
        (TX_HB1 if transmit else RX_HB1) if r1 // rf == 2 else None,
    ]
    rates = [conv, r2, r1]
    digital = stage(taps, rf, freqs) if fir in (1, 2, 4) else np.ones(len(freqs))
    for table, rate in zip(stages, rates):
        if table is not None:
            digital = digital * stage(table, rate, freqs)
    return analog(transmit, info["BWTX" if transmit else "BWRX"], pll, conv, freqs) * digital


def main():
    folder = Path(sys.argv[1])
    for name in FILES:
        info = read_ftr(folder / name)
        for transmit in (True, False):
            base = info["RTX" if transmit else "RRX"][5]
            freqs = np.arange(0, 2001, 40) * base / 2000.0
            db = 20 * np.log10(total(info, transmit, freqs))
            for f, value in zip(freqs, db):
                print(f"{name} {'tx' if transmit else 'rx'} {f:.6f} {value:.6f}")


if __name__ == "__main__":
    main()
