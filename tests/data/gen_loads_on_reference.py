#!/usr/bin/env python3
"""Whether the chip's Linux driver loads each corpus filter file, read independently.

The model: the driver's parser (lines split on a line feed, a line skipped only when '#' is its
first character, the first TX/RX/RTX/RRX/BWTX/BWRX line of each kind taken, tap lines "a,b" or
"a"), then its checks on loading and on enabling both FIRs, in order: at most 4096 bytes, taps
within 16 bits, both rate lines or none, at most 128 tap lines, 16..128 taps in steps of 16,
transmit gain 0 or -6 dB, receive gain -12/-6/0/+6 dB, INT and DEC 1, 2 or 4, at most 64 transmit
taps without interpolation, taps per clock ratio (transmit 16 x DAC / TXSAMP, receive
16 x ADC / (1 if ADC = R2 else 2) / RXSAMP), the maximum rates, the PLL range, a power-of-two PLL
divider for the ADC, DAC = ADC or ADC / 2, and the data port's rate (CMOS with two channels at
most 30.72 MS/s). A file without rate lines gets its clocks from a sample rate by the driver's
search over the seven divider rows (nominal governor).

Prints one line per file and device:  file  device  port  Loads on DEVICE: yes|no: reason

Run:  /usr/bin/python3 tests/data/gen_loads_on_reference.py ../shared/corpus/ftr > \
          tests/data/loads_on_reference.txt
"""

import re
import sys
from pathlib import Path

# The sample rate each file without rate lines is meant for.
RATE_OF_FILE_WITHOUT_RATE_LINES = {
    "analogdevicesinc__iio-oscilloscope__GSM.ftr": 541666,
    "analogdevicesinc__iio-oscilloscope__UMTS.ftr": 3840000,
    "analogdevicesinc__iio-oscilloscope__44adcf0__LTE10_MHz.ftr": 15360000,
    "analogdevicesinc__iio-oscilloscope__44adcf0__LTE1p4_MHz.ftr": 1920000,
    "analogdevicesinc__iio-oscilloscope__44adcf0__LTE20_MHz.ftr": 30720000,
}
DEVICES = [("AD9361", "lvds"), ("AD9364", "lvds"), ("AD9363", "lvds"), ("AD9361", "cmos"),
           ("AD9364", "cmos")]
ROWS = [(12, 3, 2, 2), (8, 2, 2, 2), (6, 3, 1, 2), (4, 2, 2, 1), (3, 3, 1, 1), (2, 2, 1, 1),
        (1, 1, 1, 1)]
MAX_PLL = 1430143000
MIN_PLL = 714928500


class Refused(Exception):
    pass


def scan_ints(line, pattern):
    """sscanf-like: the numbers of the leading part of line that matches pattern, else None."""
    match = re.match(pattern, line)
    return [int(g) for g in match.groups()] if match else None


def parse(text):
    header = {}
    taps = []
    for line_number, line in enumerate(text.split("\n"), start=1):
        if line.startswith("#"):
            continue
        for key, pattern in (("TX", r"TX\s*(-?\d+)\s*GAIN\s*([-+]?\d+)\s*INT\s*(\d+)"),
                             ("RX", r"RX\s*(-?\d+)\s*GAIN\s*([-+]?\d+)\s*DEC\s*(\d+)"),
                             ("RTX", r"RTX" + r"\s*(\d+)" * 6),
                             ("RRX", r"RRX" + r"\s*(\d+)" * 6),
                             ("BWTX", r"BWTX\s*(\d+)"), ("BWRX", r"BWRX\s*(\d+)")):
            values = scan_ints(line, pattern)
            if values is not None and key not in header:
                header[key] = values
                break
        else:
            pair = scan_ints(line, r"\s*([-+]?\d+),\s*([-+]?\d+)")
            single = scan_ints(line, r"\s*([-+]?\d+)")
            if pair:
                taps.append((pair[0], pair[1], line_number))
            elif single:
                taps.append((single[0], single[0], line_number))
    return header, taps


def derive(rate, dec, interp):
    """The driver's clocks for a sample rate: (pll, rx rates, tx rates) or Refused."""
    start, retry = 1, True
    if dec * rate * 8 < 25000000:
        start, retry = 0, False
    found = None
    for first in ([start, start + 1] if retry else [start]):
        for k in range(first, 7):
            adc = rate * dec * ROWS[k][0]
            dac = rate * interp * ROWS[k][0]
            if not 25000000 <= adc <= 640000000:
                continue
            t = -(dac // adc) if dac > adc else adc // dac
            shift = 0 if t == 1 else t
            if adc <= 320000000:
                tx_row, half = k - shift, False
            elif k == 4 and t >= 0:
                tx_row, half = -1, True
            else:
                tx_row, half = k + (1 if (k == 5 and t >= 0) else 2) - shift, True
            found = (adc, half, k, tx_row) if 0 <= tx_row <= 6 else None
            break
        if found:
            break
    if not found:
        raise Refused("Failed to find suitable dividers")
    adc, half, k, tx_row = found
    pll = next(adc * d for d in (64, 32, 16, 8, 4, 2) if adc * d <= MAX_PLL)
    _, h3, h2, h1 = ROWS[k]
    rx = [adc, adc // h3, adc // h3 // h2, adc // h3 // h2 // h1]
    rx.append(rx[3] // dec)
    dac = adc // 2 if half else adc
    _, t3, t2, t1 = ROWS[tx_row]
    tx = [dac, dac // t3, dac // t3 // t2, dac // t3 // t2 // t1]
    tx.append(tx[3] // interp)
    return pll, rx, tx


def mega(hz):
    return ("%.6f" % (hz / 1e6)).rstrip("0").rstrip(".")


def check(text, rate, device, port):
    if len(text.encode()) > 4096:
        raise Refused("The file is %d bytes long; the driver reads at most 4096 bytes and would "
                      "cut the rest." % len(text.encode()))
    header, taps = parse(text)
    for tx, rx, line in taps:
        for value in (tx, rx):
            if not -32768 <= value <= 32767:
                raise Refused("The tap %d in line %d is outside -32768 to 32767; the driver would "
                              "keep its low 16 bits (%d) and run another filter."
                              % (value, line, (value + 32768) % 65536 - 32768))
    if ("RTX" in header) != ("RRX" in header):
        have, lack = ("RTX", "RRX") if "RTX" in header else ("RRX", "RTX")
        raise Refused("The file has an %s line but no %s line; the driver uses the rate lines "
                      "only when both are there." % (have, lack))
    count = len(taps)
    _, tx_gain, interp = header["TX"]
    _, rx_gain, dec = header["RX"]
    if "RTX" in header:
        pll = header["RTX"][0]
        tx = header["RTX"][1:]
        rx = header["RRX"][1:]
    else:
        pll, rx, tx = derive(rate, dec, interp)
    if count > 128:
        raise Refused("The file holds %d tap lines; the driver takes at most 128." % count)
    if count < 16 or count % 16:
        raise Refused("The FIR has %d taps; the driver takes 16 to 128 in steps of 16." % count)
    if tx_gain not in (0, -6):
        raise Refused("The Tx FIR gain %d dB is not 0 or -6 dB; the driver would run the FIR at "
                      "0 dB." % tx_gain)
    if interp not in (1, 2, 4):
        raise Refused("The Tx FIR interpolation %d is not 1, 2 or 4; the driver refuses it."
                      % interp)
    if interp == 1 and count > 64:
        raise Refused("The Tx FIR without interpolation has %d taps; the driver takes at most 64."
                      % count)
    if count > 16 * (tx[0] // tx[4]):
        raise Refused("The Tx FIR has %d taps; at these clocks the driver takes at most %d "
                      "(16 x DAC / Tx input rate)." % (count, 16 * (tx[0] // tx[4])))
    if rx_gain not in (-12, -6, 0, 6):
        raise Refused("The Rx FIR gain %d dB is not -12, -6, 0 or +6 dB; the driver does not "
                      "take it." % rx_gain)
    if dec not in (1, 2, 4):
        raise Refused("The Rx FIR decimation %d is not 1, 2 or 4; the driver refuses it." % dec)
    divisor = 1 if rx[0] == rx[1] else 2
    if count > 16 * (rx[0] // divisor // rx[4]):
        raise Refused("The Rx FIR has %d taps; at these clocks the driver takes at most %d "
                      "(16 x ADC / %d / Rx output rate)."
                      % (count, 16 * (rx[0] // divisor // rx[4]), divisor))
    for value, limit in zip([pll] + rx, [MAX_PLL, 640000000, 320000000, 245760000, 122880000,
                                          61440000]):
        if value > limit:
            raise Refused("Failed RX max rate check (%d > %d)" % (value, limit))
    for value, limit in zip(tx, [320000000, 320000000, 245760000, 122880000, 61440000]):
        if value > limit:
            raise Refused("Failed TX max rate check (%d > %d)" % (value, limit))
    if pll < MIN_PLL:
        raise Refused("The baseband PLL rate %d Hz is below the driver's 714928500 Hz." % pll)
    if pll % rx[0] or pll // rx[0] not in (2, 4, 8, 16, 32, 64):
        raise Refused("The ADC rate %d Hz is not the PLL rate %d Hz divided by a power of two "
                      "from 2 to 64; the driver cannot set it." % (rx[0], pll))
    if tx[0] not in (rx[0], rx[0] / 2):
        raise Refused("The DAC rate %d Hz is neither the ADC rate nor half of it; the driver "
                      "cannot set it." % tx[0])
    top = max(rx[4], tx[4])
    if port == "cmos" and device != "AD9364" and top > 30720000:
        raise Refused("The sample rate %s MS/s is above the 30.72 MS/s that the %s's CMOS data "
                      "port carries with two channels." % (mega(top), device))


def main():
    folder = Path(sys.argv[1])
    for path in sorted(folder.glob("*.ftr")):
        text = path.read_bytes().decode("latin-1")
        if "<profile" in text or "TX" not in text:
            continue  # a chip profile of another family, no filter file
        rate = RATE_OF_FILE_WITHOUT_RATE_LINES.get(path.name, 0)
        for device, port in DEVICES:
            try:
                check(text, rate, device, port)
                verdict = "yes"
            except Refused as refusal:
                verdict = "no: " + str(refusal)
            print("%s\t%s\t%s\t%d\tLoads on %s: %s" % (path.name, device, port, rate, device,
                                                         verdict))


if __name__ == "__main__":
    main()
