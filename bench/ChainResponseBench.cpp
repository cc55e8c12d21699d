// CHAD936XBBConfigResponse::Compute of a complete configuration: both directions, every fixed
// stage, 128 FIR taps each way, 2001 points (the automatic count).
#include "models/ad936x/CHAD936XBBConfigResponse.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

void FillFullConfig(CHAD936XBBConfig& c) {
    std::vector<std::int16_t> taps(128);
    for (int k = 0; k < 128; ++k)
        taps[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(
            std::lround(8000.0 * std::exp(-0.002 * (k - 63.5) * (k - 63.5))));
    c.BBPLLRate = 983040000;
    c.TxValid = c.TxAnalogValid = c.TxDigitalValid = true;
    c.TxInputRate = 10240000;
    c.TxFIRFactor = 4;
    c.TFRate = 40960000;
    c.TxHB1Factor = 2;
    c.T1Rate = 81920000;
    c.TxHB2Factor = 2;
    c.T2Rate = 163840000;
    c.TxHB3Factor = 3;
    c.DACRate = 491520000;
    c.TxBandwidth = 5000000;
    c.SetTxFIRTaps(taps.data(), 128);
    c.RxValid = c.RxAnalogValid = c.RxDigitalValid = true;
    c.RxOutputRate = 10240000;
    c.RxFIRFactor = 4;
    c.RFRate = 40960000;
    c.RxHB1Factor = 2;
    c.R1Rate = 81920000;
    c.RxHB2Factor = 2;
    c.R2Rate = 163840000;
    c.RxHB3Factor = 3;
    c.ADCRate = 491520000;
    c.RxBandwidth = 5000000;
    c.SetRxFIRTaps(taps.data(), 128);
}

void BM_ChainResponseCompute(benchmark::State& state) {
    CHAD936XBBConfig config;
    FillFullConfig(config);
    CHAD936XBBConfigResponse response;
    response.SetConfig(&config);
    response.SetFreqRangeType(CHAD936XBBConfigResponse::kRangeConverter);
    response.Compute(); // the transform object and FFT plans exist from here on
    for (auto _ : state) {
        response.Compute();
        benchmark::DoNotOptimize(response.GetRxTotalResponse().GetData());
    }
}
BENCHMARK(BM_ChainResponseCompute)->Unit(benchmark::kMillisecond);

} // namespace
