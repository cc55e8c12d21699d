// The compensated FIR design side by side with the peer designer (Debian libad9361-dev,
// ad9361_generate_fir_taps) on the same inputs: the chain and requirements the peer derives
// for a rate, as this system models them. Built only where the peer library was found.
#include "support/AD9361Peer.h"

#include <benchmark/benchmark.h>

namespace {

// The peer's receive chain at 30.72 Msps with the LTE20 band and requirements (9 / 11 MHz,
// 0.1 dB peak to peak, 80 dB).
PeerProblem LTE20Receive() {
    PeerProblem problem = DerivePeerProblem(30.72e6, CHAD936XDirection::Receive);
    problem.parameters.Fpass = 9e6;
    problem.parameters.Fstop = 11e6;
    problem.parameters.Apass = 0.1;
    problem.parameters.Astop = 80.0;
    problem.requirements = {9e6, 11e6, 0.1, 80.0};
    return problem;
}

// The peer's own receive problem at 1 Msps (pass band a third of the rate, +/-0.25 dB, 80 dB).
PeerProblem OneMspsReceive() {
    return DerivePeerProblem(1e6, CHAD936XDirection::Receive);
}

void Ours(benchmark::State& state, PeerProblem (*make)()) {
    const PeerProblem problem = make();
    CHAD936XCompensatedFIR designer;
    for (auto _ : state) {
        const CHAD936XCompensatedResult result = designer.Design(
            problem.chain, problem.direction, problem.requirements, problem.maxTaps);
        benchmark::DoNotOptimize(result.fir.taps.data());
    }
}

void Peer(benchmark::State& state, PeerProblem (*make)()) {
    const PeerProblem problem = make();
    for (auto _ : state) {
        const CHAD936XQuantisedFIR fir = RunPeer(problem);
        benchmark::DoNotOptimize(fir.taps.data());
    }
}

} // namespace

BENCHMARK_CAPTURE(Ours, LTE20Receive, LTE20Receive)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Peer, LTE20Receive, LTE20Receive)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, OneMspsReceive, OneMspsReceive)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Peer, OneMspsReceive, OneMspsReceive)->Unit(benchmark::kMillisecond);
