/*
 * Searches the chains the chip accepts in both directions and delivers one pair of designs that
 * share a tap count and a baseband PLL rate. Run resets the state, then LegalPairs reduces the
 * accepted transmit and receive chains to one preferred chain per FIR ratio and pairs them with
 * their shared tap budget. WalkTaps then finds each chain's fewest meeting taps in steps. Run
 * picks the meeting pair with the fewest file taps and the largest margin, or else the pair whose
 * worse direction misses least. Deliver turns each side into a result, with a Choice text naming
 * the alternatives.
 */
#include "design/CHAD936XRequirementSearch.h"

#include "core/CHCallGuard.h"
#include "core/CHError.h"
#include "core/CHNumberText.h"
#include "design/CHAD936XDesignGrid.h"
#include "design/CHAD936XSearchChain.h"
#include "design/CHAD936XStageSearch.h"
#include "models/ad936x/CHAD936XLoadingRules.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

// Tap counts move by this step in every walk; with a step of 16, a walk from 64 tries 48 or 80
// next.
constexpr int kStep = CHAD936XLoadingRules::kTapStep;

// One chain of one direction that some legal pair uses, and what the search learned of it.
struct ChainWalk {
    CHAD936XSearchChain chain;
    // The largest budget of any pair this chain is in; WalkTaps never searches above it.
    int maxTaps = 0;
    std::vector<std::uint32_t> bandwidths; // the cutoffs tried, best first
    int fewest = 0;                        // fewest taps that meet; 0: none up to maxTaps
    int triedUpTo = 0;                     // the most taps measured
    std::optional<std::string> cannot;     // why no count can meet, when known before
    std::map<std::pair<int, double>, CHAD936XSearchDesign> trades; // (taps, stop target)
};

// A pair of chains the chip accepts together and the most taps it loads for both.
struct Pair {
    int tx = 0, rx = 0; // indices into the walks
    // The most taps the file may hold for this pair, or the fixed count when the request sets one.
    int budget = 0;
    // Taken from the transmit chain's rates of the legal pair.
    std::uint32_t pllHz = 0;
};

std::string FactorName(const CHAD936XStageFactors& f) {
    return "FIR x" + std::to_string(StageFactor(f.fir));
}

} // namespace

struct CHAD936XRequirementSearch::Impl {
    // Makes each design and keeps those it measured, so BestMeeting can scan a chain's designs
    // after the walks.
    CHAD936XSearchDesigner designer;
    std::function<void(double)> progress;

    std::vector<ChainWalk> walks[2]; // transmit, receive
    // Set at the start of each Run to its argument and read by WalkOf, LegalPairs and WalkTaps.
    const CHAD936XSearchRequest* request = nullptr;

    ChainWalk& Walk(int direction, int index) { return walks[direction][index]; }

    static int DirectionIndex(CHAD936XDirection d) {
        return d == CHAD936XDirection::Transmit ? 0 : 1;
    }

    // The index of the walk of this direction's chain, added when new.
    int WalkOf(CHAD936XDirection direction, const CHAD936XStageFactors& factors,
               std::uint32_t pllHz) {
        auto& list = walks[DirectionIndex(direction)];
        // A chain counts as the same only when both its factors and its PLL rate match, so one
        // factor set at two PLL rates gets two walks.
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].chain.Factors() == factors && list[i].chain.PLLHz() == pllHz)
                return static_cast<int>(i);
        const CHAD936XDirectionRequirements& req = request->Of(direction);
        // New walks start unmeasured; LegalPairs sets maxTaps and WalkTaps sets the rest.
        list.push_back({CHAD936XSearchChain(direction, req, factors, pllHz), 0, {}, 0, 0, {}, {}});
        return static_cast<int>(list.size()) - 1;
    }

    std::vector<Pair> LegalPairs();
    void WalkTaps(ChainWalk& walk);
    const CHAD936XSearchDesign& Measured(ChainWalk& walk, std::uint32_t bandwidth, int taps) {
        // The stop band is aimed at the direction's attenuation requirement.
        return designer.Design(walk.chain, bandwidth, taps,
                               walk.chain.Requirements().attenuationDb);
    }
    bool MeetsAt(ChainWalk& walk, std::uint32_t bandwidth, int taps) {
        return Measured(walk, bandwidth, taps).judgement.qualifies;
    }
    // The measured design of walk with at most taps taps that meets with the largest margin.
    const CHAD936XSearchDesign* BestMeeting(const ChainWalk& walk, int taps) const;
    // The design of walk at taps that keeps the ripple with the deepest stop band.
    const CHAD936XSearchDesign& Trade(ChainWalk& walk, int taps);
    std::string Choice(int direction, int chosen, int fileTaps) const;
    CHAD936XDirectionDesign Deliver(int direction, int walkIndex, const CHAD936XSearchDesign& d,
                                    int fileTaps);
};

std::vector<Pair> CHAD936XRequirementSearch::Impl::LegalPairs() {
    // A direction with fixed factors tries only those; otherwise it tries every candidate of the
    // stage search.
    const auto candidates = [](const std::optional<CHAD936XStageFactors>& fixed) {
        return fixed ? std::vector<CHAD936XStageFactors>{*fixed}
                     : CHAD936XStageSearch::Candidates();
    };
    const CHAD936XDirectionRequirements& tx = request->transmit;
    const CHAD936XDirectionRequirements& rx = request->receive;
    struct Legal {
        CHAD936XStageFactors t, r;
        int budget;
        std::uint32_t pllHz;
    };
    // The candidates of one direction whose stages can produce its rate, each with the rates it
    // runs at; the others are dropped.
    const auto runnable = [&](CHAD936XDirection direction,
                              const CHAD936XDirectionRequirements& req) {
        std::vector<std::pair<CHAD936XStageFactors, CHAD936XSearchRates>> chains;
        for (const CHAD936XStageFactors& f : candidates(req.factors))
            if (std::optional<CHAD936XSearchRates> rates =
                    CHAD936XSearchRates::Of(direction, req.rateHz, f))
                chains.emplace_back(f, std::move(*rates));
        return chains;
    };
    const auto rxChains = runnable(CHAD936XDirection::Receive, rx);
    std::vector<Legal> legal;
    for (const auto& [t, txRates] : runnable(CHAD936XDirection::Transmit, tx)) {
        for (const auto& [r, rxRates] : rxChains) {
            const int budget = CHAD936XSearchRates::PairBudget(txRates, rxRates, t, r);
            // Pairs below the chip's least count, or below a fixed count the request asks for,
            // cannot be loaded and drop out here.
            if (budget < CHAD936XLoadingRules::kMinTaps) continue;
            if (request->numTaps && *request->numTaps > budget) continue;
            legal.push_back({t, r, budget, txRates.pllHz});
        }
    }
    // The stages after the FIR barely change what the FIR must do; what matters is its ratio.
    // Of each ratio one chain is designed for: the one that allows the most taps in some pair,
    // the first in the candidates' order (highest converter rate) among equals.
    const auto preferred = [&](bool transmit) {
        std::map<int, std::pair<CHAD936XStageFactors, int>> best;
        for (const Legal& l : legal) {
            const CHAD936XStageFactors& f = transmit ? l.t : l.r;
            const auto it = best.find(f.fir);
            // Strict > keeps the first chain among equal budgets; legal is ordered by transmit
            // candidate, then receive candidate.
            if (it == best.end() || l.budget > it->second.second) best[f.fir] = {f, l.budget};
        }
        return best;
    };
    const auto txPreferred = preferred(true);
    const auto rxPreferred = preferred(false);
    // Keyed by the two FIR ratios. Only pairs built from both directions' preferred chains count,
    // so a ratio combination with no such pair is left out, and the largest budget wins.
    std::map<std::pair<int, int>, const Legal*> chosen;
    for (const Legal& l : legal) {
        if (!(l.t == txPreferred.at(l.t.fir).first && l.r == rxPreferred.at(l.r.fir).first))
            continue;
        // operator[] inserts a null entry on first sight, which the next line then fills.
        const Legal*& c = chosen[{l.t.fir, l.r.fir}];
        if (!c || l.budget > c->budget) c = &l;
    }
    std::vector<Pair> pairs;
    // The map is ordered by transmit ratio, then receive ratio, so pairs come out in that order;
    // the Legal pointers stay valid because legal is not resized after it is filled.
    for (const auto& [key, l] : chosen) {
        Pair pair{WalkOf(CHAD936XDirection::Transmit, l->t, l->pllHz),
                  WalkOf(CHAD936XDirection::Receive, l->r, l->pllHz),
                  request->numTaps.value_or(l->budget), l->pllHz};
        // A chain used by several pairs may search up to the largest of their budgets.
        Walk(0, pair.tx).maxTaps = std::max(Walk(0, pair.tx).maxTaps, pair.budget);
        Walk(1, pair.rx).maxTaps = std::max(Walk(1, pair.rx).maxTaps, pair.budget);
        pairs.push_back(pair);
    }
    return pairs;
}

void CHAD936XRequirementSearch::Impl::WalkTaps(ChainWalk& walk) {
    const CHAD936XDirectionRequirements& req = walk.chain.Requirements();
    // A chain whose bands cannot be held is not measured at all; Choice reports the reason
    // instead.
    walk.cannot = walk.chain.Unreachable();
    if (walk.cannot) return;
    // A fixed cutoff gives one bandwidth; otherwise the chain suggests several, and the first one
    // leads the walk.
    if (req.cutoffHz) {
        walk.bandwidths = {walk.chain.BandwidthOfCutoff(*req.cutoffHz)};
    } else {
        walk.bandwidths = walk.chain.SuggestedBandwidths();
    }
    if (request->numTaps) {
        // The count is fixed: one count, every cutoff.
        const int n = *request->numTaps;
        walk.triedUpTo = n;
        for (const std::uint32_t bw : walk.bandwidths)
            if (MeetsAt(walk, bw, n)) walk.fewest = n;
        return;
    }
    const int most = walk.maxTaps;
    // The estimate is kept inside [step, most]: an estimate of 200 with most 128 starts at 128.
    int n = std::clamp(walk.chain.EstimateTaps(walk.bandwidths.front()), kStep, most);
    const std::uint32_t first = walk.bandwidths.front();
    // Meeting at the start walks down until one step fewer fails or would fall below one step;
    // failing walks up until a count meets or the next step passes most.
    if (MeetsAt(walk, first, n)) {
        while (n - kStep >= kStep && MeetsAt(walk, first, n - kStep))
            n -= kStep;
    } else {
        while (n + kStep <= most && !MeetsAt(walk, first, n + kStep))
            n += kStep;
        // The upward loop stops just before the first count that meets, or at the last count
        // within most when none does. From 64 with most 128, failing at 80 and meeting at 96 gives
        // 96; failing through 128 gives 0.
        n = n + kStep <= most ? n + kStep : 0;
        // A failure is reported as needing more than most, because every step up to it was tried.
        walk.triedUpTo = most;
    }
    // The other cutoffs get their say one step below the count found (or at the most taps).
    for (std::size_t b = 1; b < walk.bandwidths.size(); ++b) {
        const std::uint32_t bw = walk.bandwidths[b];
        // Each later cutoff starts one step below the best so far, so it can only lower the count;
        // with none found yet it starts at most. It is skipped unless it meets there, then it
        // walks down as before: with 96 found, the next cutoff starts at 80.
        int m = n ? n - kStep : most;
        if (m < kStep) continue;
        if (!MeetsAt(walk, bw, m)) continue;
        while (m - kStep >= kStep && MeetsAt(walk, bw, m - kStep))
            m -= kStep;
        n = m;
    }
    walk.fewest = n;
    walk.triedUpTo = std::max(walk.triedUpTo, n);
}

const CHAD936XSearchDesign* CHAD936XRequirementSearch::Impl::BestMeeting(const ChainWalk& walk,
                                                                         int taps) const {
    const CHAD936XSearchDesign* best = nullptr;
    // Scans every design the designer holds for this chain, including those at other cutoffs and
    // counts, so the result may use fewer taps than asked; it is null when none qualifies within
    // taps.
    for (const CHAD936XSearchDesign* d : designer.Of(walk.chain)) {
        if (!d->judgement.qualifies || d->taps() > taps) continue;
        // The largest margin wins, equal margins go to fewer taps, and the first seen stays when
        // both are equal.
        if (!best || d->judgement.margin > best->judgement.margin ||
            (d->judgement.margin == best->judgement.margin && d->taps() < best->taps()))
            best = d;
    }
    return best;
}

const CHAD936XSearchDesign& CHAD936XRequirementSearch::Impl::Trade(ChainWalk& walk, int taps) {
    // The cutoff with the deepest stop band at this count.
    std::uint32_t bw = walk.bandwidths.front();
    // Each cutoff is measured at this count, and the first of equally deep ones is kept before the
    // designer's ripple-keeping design at that cutoff is returned.
    double deepest = -1e300;
    for (const std::uint32_t b : walk.bandwidths) {
        const CHAD936XSearchDesign& d = Measured(walk, b, taps);
        if (d.total.stopAttenuationDb > deepest) {
            deepest = d.total.stopAttenuationDb;
            bw = b;
        }
    }
    return designer.Trade(walk.chain, bw, taps);
}

CHAD936XDirectionDesign CHAD936XRequirementSearch::Impl::Deliver(int direction, int walkIndex,
                                                                 const CHAD936XSearchDesign& d,
                                                                 int fileTaps) {
    ChainWalk& walk = walks[direction][walkIndex];
    CHAD936XDirectionDesign out;
    out.factors = walk.chain.Factors();
    out.bandwidthHz = d.bandwidthHz;
    out.cutoffHz = walk.chain.CutoffOfBandwidth(d.bandwidthHz);
    out.fir = d.fir;
    out.total = d.total;
    out.firBoostDb = d.boostDb;
    out.meets = d.judgement.meets;
    out.rippleMissDb = d.judgement.rippleMissDb;
    out.attenuationMissDb = d.judgement.attenuationMissDb;
    out.choice = Choice(direction, walkIndex, fileTaps);
    // The note appears only when the user fixed the cutoff and its boost exceeds kMaxBoostDb, for
    // example 7.5 dB against 6 dB.
    if (walk.chain.Requirements().cutoffHz && d.boostDb > kMaxBoostDb) {
        const std::optional<double> lowest = walk.chain.LowestCutoffWithin(kMaxBoostDb);
        out.boostNote = "The FIR lifts its pass band " + CHNumberText::Fixed(d.boostDb, 2) +
                        " dB above its gain at 0 Hz (FIR boost) to make up for the " +
                        CHNumberText::Fixed(out.cutoffHz / 1e6, 6) + " MHz cutoff; " +
                        (lowest ? "a cutoff of " + CHNumberText::Fixed(*lowest / 1e6, 6) +
                                      " MHz or more keeps it within " +
                                      CHNumberText::Fixed(kMaxBoostDb, 0) + " dB."
                                : "no cutoff the chip tunes keeps it within " +
                                      CHNumberText::Fixed(kMaxBoostDb, 0) + " dB.");
    }
    return out;
}

std::string CHAD936XRequirementSearch::Impl::Choice(int direction, int chosen, int fileTaps) const {
    // The chosen chain first, then the best of every other FIR ratio.
    const auto& list = walks[direction];
    // Reports a chain by the first fact known: why it cannot meet, the fewest taps that meet, or
    // the count it was tried up to.
    const auto phrase = [&](const ChainWalk& w) {
        const std::string name = FactorName(w.chain.Factors());
        if (w.cannot) return name + ": " + *w.cannot;
        if (w.fewest) return name + ": meets with " + std::to_string(w.fewest) + " taps";
        if (w.triedUpTo == 0) return name + ": not measured";
        return name + " needs more than " + std::to_string(w.triedUpTo);
    };
    std::string text = phrase(list[chosen]);
    // When the other direction forced a larger file count, that count is added: "meets with 64
    // taps (96 in the file)".
    if (list[chosen].fewest && list[chosen].fewest < fileTaps)
        text += " (" + std::to_string(fileTaps) + " in the file)";
    std::set<int> named = {StageFactor(list[chosen].chain.Factors().fir)};
    for (const ChainWalk& w : list) {
        const int ratio = StageFactor(w.chain.Factors().fir);
        if (named.count(ratio)) continue;
        // Of several chains with this ratio, the one that did best.
        const ChainWalk* best = &w;
        for (const ChainWalk& other : list)
            if (StageFactor(other.chain.Factors().fir) == ratio && other.fewest &&
                (!best->fewest || other.fewest < best->fewest))
                best = &other;
        named.insert(ratio);
        text += "; " + phrase(*best);
    }
    return text;
}

CHAD936XRequirementSearch::CHAD936XRequirementSearch() : m_impl(std::make_unique<Impl>()) {}
CHAD936XRequirementSearch::~CHAD936XRequirementSearch() = default;

void CHAD936XRequirementSearch::SetCancelFlag(const std::atomic<bool>* cancel) {
    m_impl->designer.SetCancelFlag(cancel);
}

void CHAD936XRequirementSearch::SetProgress(std::function<void(double)> progress) {
    m_impl->progress = std::move(progress);
}

CHAD936XSearchResult CHAD936XRequirementSearch::Run(const CHAD936XSearchRequest& request) {
    return CHCallGuard("CHAD936XRequirementSearch::Run", [&] {
        Impl& s = *m_impl;
        s.request = &request;
        // Walks and designs from an earlier Run are dropped, so each run starts unmeasured.
        s.walks[0].clear();
        s.walks[1].clear();
        s.designer.Clear();
        // The negated test also rejects NaN, which compares false with 0.
        for (const CHAD936XDirectionRequirements* req : {&request.transmit, &request.receive})
            if (!(req->ripplePeakToPeakDb > 0.0 && req->attenuationDb > 0.0))
                throw CHError("The ripple and the attenuation must be greater than 0 dB.");
        const std::vector<Pair> pairs = s.LegalPairs();
        if (pairs.empty())
            throw CHError("No chain the chip accepts runs these rates" +
                          std::string(request.numTaps ? " with this number of taps." : "."));
        // Progress divides by one more than the walk count, so the walks never report 1.0: with
        // three walks it reports 0.25, 0.5 and 0.75, and 1.0 only after delivery.
        const std::size_t total = s.walks[0].size() + s.walks[1].size();
        std::size_t done = 0;
        for (auto& list : s.walks)
            for (ChainWalk& walk : list) {
                s.WalkTaps(walk);
                if (s.progress) s.progress(double(++done) / double(total + 1));
            }

        // Pairs that meet: the fewest taps in the file, then the largest margin of the two.
        const Pair* chosen = nullptr;
        int fileTaps = 0;
        double margin = -1e300;
        const CHAD936XSearchDesign* picked[2] = {nullptr, nullptr};
        for (const Pair& p : pairs) {
            const ChainWalk& tx = s.Walk(0, p.tx);
            const ChainWalk& rx = s.Walk(1, p.rx);
            // A walk's fewest may come from a larger budget of another pair, so it is checked
            // against this pair's own budget.
            if (!tx.fewest || !rx.fewest || tx.fewest > p.budget || rx.fewest > p.budget) continue;
            // The file holds one count, so a pair needs the larger of the two: transmit 64 and
            // receive 96 give 96, and each side takes its best meeting design within 96.
            const int n = request.numTaps.value_or(std::max(tx.fewest, rx.fewest));
            const CHAD936XSearchDesign* t = s.BestMeeting(tx, n);
            const CHAD936XSearchDesign* r = s.BestMeeting(rx, n);
            // A pair is only as good as its weaker direction.
            const double m = std::min(t->judgement.margin, r->judgement.margin);
            // Fewer file taps win first, then the larger weaker margin; on a tie the pair found
            // first stays.
            if (!chosen || n < fileTaps || (n == fileTaps && m > margin)) {
                chosen = &p;
                fileTaps = n;
                margin = m;
                picked[0] = t;
                picked[1] = r;
            }
        }
        if (!chosen) {
            // None meets: each direction keeps its ripple with the deepest stop band at the
            // pair's most taps; the pair whose worse direction misses least wins.
            double worst = 1e300;
            for (const Pair& p : pairs) {
                const CHAD936XSearchDesign* d[2];
                double miss = 0.0;
                for (const int dir : {0, 1}) {
                    ChainWalk& w = s.Walk(dir, dir == 0 ? p.tx : p.rx);
                    // A direction that meets within the budget keeps its best meeting design. One
                    // whose bands cannot be held has none, which skips the pair. Any other takes
                    // the ripple-keeping trade at the budget.
                    d[dir] = w.fewest && w.fewest <= p.budget ? s.BestMeeting(w, p.budget)
                             : w.cannot                       ? nullptr
                                                              : &s.Trade(w, p.budget);
                    miss = std::max(miss, d[dir] ? d[dir]->judgement.Shortfall() : 1e300);
                }
                if (!d[0] || !d[1]) continue;
                if (!chosen || miss < worst) {
                    chosen = &p;
                    worst = miss;
                    // With no pair meeting, the file gets the chosen pair's whole budget.
                    fileTaps = p.budget;
                    picked[0] = d[0];
                    picked[1] = d[1];
                }
            }
            if (!chosen)
                throw CHError("No chain the chip accepts can hold these bands: " +
                              *s.walks[0].front().chain.Unreachable());
        }
        CHAD936XSearchResult result;
        result.numTaps = fileTaps;
        result.bbPLLRateHz = chosen->pllHz;
        result.transmit = s.Deliver(0, chosen->tx, *picked[0], fileTaps);
        result.receive = s.Deliver(1, chosen->rx, *picked[1], fileTaps);
        result.meets = result.transmit.meets && result.receive.meets;
        result.designsMeasured = s.designer.Count();
        if (s.progress) s.progress(1.0);
        return result;
    });
}

std::string CHAD936XRequirementSearch::MissNote(const CHAD936XDirectionDesign& design,
                                                int numTaps) {
    if (design.meets) return {};
    std::string misses;
    if (design.rippleMissDb > 0.0)
        misses = CHNumberText::Fixed(design.rippleMissDb, 4) + " dB of pass-band ripple";
    if (design.attenuationMissDb > 0.0)
        misses += (misses.empty() ? "" : " and ") +
                  CHNumberText::Fixed(design.attenuationMissDb, 2) + " dB of stop-band attenuation";
    // A design that does not meet but shows no positive miss in either figure gets no note.
    if (misses.empty()) return {};
    // The reached ripple is given as +/-, half the peak-to-peak total: 0.3 dB becomes +/-0.1500
    // dB.
    return "With " + std::to_string(numTaps) + " taps the total misses the requirements by " +
           misses + "; it reaches +/-" + CHNumberText::Fixed(design.total.passRippleDb / 2.0, 4) +
           " dB and " + CHNumberText::Fixed(design.total.stopAttenuationDb, 2) + " dB.";
}
