// The compensated FIR design side by side with the peer designer (Debian libad9361-dev,
// ad9361_generate_fir_taps) on the same inputs: the chain and requirements the peer derives
// for a rate, as this system models them. Built only where the peer library was found.
#include "design/CHAD936XPresets.h"
#include "design/CHAD936XRequirementSearch.h"
#include "support/AD9361Peer.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

// The LTE20 preset's receive chain (30.72 Msps; FIR 2, HB1 2, HB2 2, HB3 2; BBPLL 983.04 MHz; its
// RF bandwidth and the divider that tunes) with its band (9 / 11 MHz) and requirements (0.1 dB
// peak to peak, 80 dB), handed to both designers.
PeerProblem LTE20Receive() {
    const CHAD936XPreset& preset = *CHAD936XPresets::Find("LTE20");
    const CHAD936XDirection direction = CHAD936XDirection::Receive;
    PeerProblem problem = DerivePeerProblem(preset.rateHz, direction);
    const CHAD936XStageFactors& f = preset.receive.factors;
    CHAD936XBBConfig& c = problem.chain;
    CHAD936XChainDesign::FillRates(c, direction, preset.rateHz, f);
    c.RxBandwidth = preset.receive.bandwidthHz;
    filter_design_parameters& p = problem.parameters;
    p.FIR = f.fir;
    p.HB1 = std::max(f.hb1, 1);
    p.HB2 = std::max(f.hb2, 1);
    p.HB3 = std::max(f.hb3, 1);
    p.converter_rate = c.ADCRate;
    p.caldiv = CHAD936XAnalogTuning::Divider(false, c.RxBandwidth, c.BBPLLRate);
    p.Fpass = preset.passHz;
    p.Fstop = preset.stopHz;
    p.Apass = 0.1;
    p.Astop = 80.0;
    problem.requirements = {preset.passHz, preset.stopHz, 0.1, 80.0, {}};
    problem.maxTaps = CHAD936XDesignLimits::MaxFIRTaps(direction, f.fir, c.ADCRate,
                                                       static_cast<std::uint32_t>(preset.rateHz));
    return problem;
}

// The peer's own receive problem at 1 Msps (pass band a third of the rate, +/-0.25 dB, 80 dB).
PeerProblem OneMspsReceive() {
    return DerivePeerProblem(1e6, CHAD936XDirection::Receive);
}

// What the design gives, as the chip runs it: taps, pass-band ripple (peak to peak) and
// stop-band attenuation of the total, in dB.
void Report(benchmark::State& state, const CHAD936XQuantisedFIR& fir, const PeerProblem& problem) {
    CHAD936XCompensatedFIR measurer;
    const CHBandFigures total = MeasurePeerTotal(measurer, problem, fir);
    state.counters["taps"] = static_cast<double>(fir.taps.size());
    state.counters["ripple_dB"] = total.passRippleDb;
    state.counters["atten_dB"] = total.stopAttenuationDb;
}

void Ours(benchmark::State& state, PeerProblem (*make)()) {
    const PeerProblem problem = make();
    CHAD936XCompensatedFIR designer;
    for (auto _ : state) {
        const CHAD936XCompensatedResult result = designer.Design(
            problem.chain, problem.direction, problem.requirements, problem.maxTaps);
        benchmark::DoNotOptimize(result.fir.taps.data());
    }
    Report(state,
           designer.Design(problem.chain, problem.direction, problem.requirements, problem.maxTaps)
               .fir,
           problem);
}

void Peer(benchmark::State& state, PeerProblem (*make)()) {
    const PeerProblem problem = make();
    for (auto _ : state) {
        const CHAD936XQuantisedFIR fir = RunPeer(problem);
        benchmark::DoNotOptimize(fir.taps.data());
    }
    Report(state, RunPeer(problem), problem);
}

// Sixteen rates from the chip's lowest to its highest, each at the peer's own requirements.
constexpr double kRates[] = {0.521e6, 1e6,  1.92e6, 2e6,     3.84e6, 5e6,  7.68e6, 10e6,
                             15.36e6, 20e6, 25e6,   30.72e6, 40e6,   50e6, 56e6,   61.44e6};

// The whole search for both directions (chains, cutoffs, taps) at the peer's requirements.
void SearchBothDirections(benchmark::State& state) {
    const double rate = kRates[state.range(0)];
    CHAD936XDirectionRequirements d;
    d.rateHz = rate;
    d.passHz = rate / 3.0;
    d.stopHz = 1.25 * d.passHz;
    d.ripplePeakToPeakDb = 0.5;
    d.attenuationDb = 80.0;
    CHAD936XRequirementSearch search;
    CHAD936XSearchResult result;
    for (auto _ : state) {
        result = search.Run({d, d, std::nullopt});
        benchmark::DoNotOptimize(result.numTaps);
    }
    state.counters["rate_Msps"] = rate / 1e6;
    state.counters["taps"] = result.numTaps;
    state.counters["meets"] = result.meets;
}

// The peer's own path for both directions: its chain for the rate and one design each way.
void PeerBothDirections(benchmark::State& state) {
    const auto rate = static_cast<unsigned long>(kRates[state.range(0)]);
    for (auto _ : state) {
        filter_design_parameters tx{}, rx{};
        ad9361_calculate_rf_clock_chain_fdp(&tx, &rx, rate);
        short taps[128];
        int count = 0, gain = 0;
        ad9361_generate_fir_taps(&tx, taps, &count, &gain);
        ad9361_generate_fir_taps(&rx, taps, &count, &gain);
        benchmark::DoNotOptimize(taps);
    }
    state.counters["rate_Msps"] = kRates[state.range(0)] / 1e6;
}

} // namespace

BENCHMARK(SearchBothDirections)->DenseRange(0, 15)->Unit(benchmark::kMillisecond);
BENCHMARK(PeerBothDirections)->DenseRange(0, 15)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, LTE20Receive, LTE20Receive)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Peer, LTE20Receive, LTE20Receive)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, OneMspsReceive, OneMspsReceive)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Peer, OneMspsReceive, OneMspsReceive)->Unit(benchmark::kMillisecond);
