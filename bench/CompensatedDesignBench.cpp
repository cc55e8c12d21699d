// The compensated FIR design side by side with the peer designer (Debian libad9361-dev,
// ad9361_generate_fir_taps) on the same inputs: the chain and requirements the peer derives
// for a rate, as this system models them. Built only where the peer library was found.
#include "design/CHAD936XPresets.h"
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

} // namespace

BENCHMARK_CAPTURE(Ours, LTE20Receive, LTE20Receive)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Peer, LTE20Receive, LTE20Receive)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, OneMspsReceive, OneMspsReceive)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Peer, OneMspsReceive, OneMspsReceive)->Unit(benchmark::kMillisecond);
