#pragma once

#include "models/ad936x/CHAD936XBBConfig.h"

#include <cstdint>
#include <vector>

// A complete transmit and receive chain with every stage in use: transmit 40 Msps, FIR, HB1
// and HB2 by 2 up to the 320 Msps DAC; receive from the 480 Msps ADC down by 3, 2, 2 and 2 to
// 20 Msps; PLL 1280 MHz; taps for both FIRs.
inline void FillFullChainConfig(CHAD936XBBConfig& c, const std::vector<std::int16_t>& taps) {
    c.BBPLLRate = 1280000000;
    c.TxValid = c.TxAnalogValid = c.TxDigitalValid = true;
    c.TxInputRate = 40000000;
    c.TxFIRFactor = 2;
    c.TFRate = 80000000;
    c.TxHB1Factor = 2;
    c.T1Rate = 160000000;
    c.TxHB2Factor = 2;
    c.T2Rate = 320000000;
    c.TxHB3Factor = 0;
    c.DACRate = 320000000;
    c.TxBandwidth = 15833333;
    c.SetTxFIRTaps(taps.data(), static_cast<int>(taps.size()));
    c.RxValid = c.RxAnalogValid = c.RxDigitalValid = true;
    c.RxOutputRate = 20000000;
    c.RxFIRFactor = 2;
    c.RFRate = 40000000;
    c.RxHB1Factor = 2;
    c.R1Rate = 80000000;
    c.RxHB2Factor = 2;
    c.R2Rate = 160000000;
    c.RxHB3Factor = 3;
    c.ADCRate = 480000000;
    c.RxBandwidth = 10000000;
    c.SetRxFIRTaps(taps.data(), static_cast<int>(taps.size()));
}
