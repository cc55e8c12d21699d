// CHAD936XBBConfigResponse::Compute of a complete configuration: both directions, every fixed
// stage, 128 FIR taps each way, 2001 points (the automatic count).
#include "models/ad936x/CHAD936XBBConfigResponse.h"
#include "support/FullChainConfig.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

std::vector<std::int16_t> GaussianTaps() {
    std::vector<std::int16_t> taps(128);
    for (int k = 0; k < 128; ++k)
        taps[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(
            std::lround(8000.0 * std::exp(-0.002 * (k - 63.5) * (k - 63.5))));
    return taps;
}

void BM_ChainResponseCompute(benchmark::State& state) {
    CHAD936XBBConfig config;
    FillFullChainConfig(config, GaussianTaps());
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
