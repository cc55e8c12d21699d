/*
 * Holds the band specification of an equiripple lowpass design, runs the Remez exchange engine on
 * it and keeps the float taps, their 16-bit quantised copy and the measured response figures.
 * SetBands stores normalised edges, desired gains and weights. Compute validates them, designs
 * into fresh buffers and commits only on success. When the requested length has no sound design
 * (converged, equiripple and finitely normalisable), it searches shorter lengths of the same
 * parity and pads the best one with zeros.
 */
#include "dsp/CHLowPassFIRDesignBase.h"

#include "core/CHCallGuard.h"
#include "core/CHError.h"
#include "dsp/CHArrayMath.h"
#include "dsp/CHFIRRequirements.h"
#include "dsp/CHTapResponse.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Exchange work (grid points times approximation functions plus one, times iterations) spent
// trying every count from the top before the search coarsens: about a second of failing trials
// near the stand-alone maximum of 1024 taps, ample for the chip's 128.
constexpr long long kScanWork = 1'000'000'000;

} // namespace

CHLowPassFIRDesignBase::CHLowPassFIRDesignBase(const char* className)
    : m_className(className), m_allocateName(std::string(className) + "::AllocateWorkMemory"),
      m_engine(m_allocateName.c_str()) {}

CHLowPassFIRDesignBase::~CHLowPassFIRDesignBase() = default;

std::string CHLowPassFIRDesignBase::Name(const char* method) const {
    return std::string(m_className) + "::" + method;
}

void CHLowPassFIRDesignBase::SetBands(double passFreqHz, double passRippleDb, double stopFreqHz,
                                      double stopAttenDb, double sampleRateHz) {
    CHCallGuard(Name("SetBands").c_str(), [&] {
        CHFIRRequirements::CheckLowpassEdges(passFreqHz, stopFreqHz, sampleRateHz);
        CHFIRRequirements::CheckRippleAndAttenuation(passRippleDb, stopAttenDb);

        const double deltaPass = std::pow(10.0, std::fabs(passRippleDb) / 20.0) - 1.0;
        const double deltaStop = std::pow(10.0, -std::fabs(stopAttenDb) / 20.0);
        // Edges are normalised to the sample rate: 4000 and 6000 Hz at 48000 Hz give {0, 0.0833,
        // 0.125, 0.5}. An edge inside the 1 Hz slack above half the rate ends up slightly above
        // 0.5 and is refused by Compute.
        const double edges[4] = {0.0, passFreqHz / sampleRateHz, stopFreqHz / sampleRateHz, 0.5};
        const double desired[2] = {1.0, 0.0};
        // The passband error may be deltaPass / deltaStop times the stopband error: 0.1 dB of
        // ripple and 60 dB of attenuation give a weight of about 0.086, an allowance about 11.6
        // times larger.
        const double weights[2] = {deltaStop / deltaPass, 1.0};
        StoreBands(edges, desired, weights, 2);
    });
}

void CHLowPassFIRDesignBase::SetBands(const double* edges, const double* desired,
                                      const double* weights, int bandCount) {
    CHCallGuard(Name("SetBands").c_str(), [&] {
        // Only the pointers and the band count are checked here; the edge values are checked by
        // Compute.
        if (!edges || !desired || !weights) throw CHError("Null pointer to an input band array.");
        if (bandCount < 1 || bandCount > kMaxBands) throw CHError("Invalid number of input bands.");
        StoreBands(edges, desired, weights, bandCount);
    });
}

void CHLowPassFIRDesignBase::StoreBands(const double* edges, const double* desired,
                                        const double* weights, int bandCount) {
    // The arrays are copied, so the caller's arrays need not outlive the call; there are two
    // edges, start and end, per band.
    m_edges.assign(edges, edges + 2 * bandCount);
    m_desired.assign(desired, desired + bandCount);
    m_weights.assign(weights, weights + bandCount);
    m_bandCount = bandCount;
}

void CHLowPassFIRDesignBase::Compute() {
    CHCallGuard(Name("Compute").c_str(), [&] {
        if (m_bandCount <= 0) throw CHError("Invalid number of bands.");
        if (m_numCoeffs <= 0) throw CHError("Invalid filter length.");
        for (const double edge : m_edges) {
            // Written so that a NaN edge is refused too.
            if (!(edge >= 0.0))
                throw CHError("Invalid band edge frequency. Minimum allowed value is 0.");
            if (!(edge <= 0.5))
                throw CHError("Invalid band edge frequency. Maximum allowed value is 0.5");
        }
        const int gridSize = CHRemezExchange::GridSize(m_edges.data(), m_bandCount, m_numCoeffs);
        if (gridSize >= 0 && gridSize <= CHRemezExchange::NumFunctions(m_numCoeffs))
            throw CHError("Too few frequency grid points for the number of coefficients.");

        // Everything is designed aside: a design that fails leaves the last one as it was.
        const int n = m_numCoeffs;
        CHAlignedBuffer::Ptr<float> taps(CHArrayMath::AllocFloat(n));
        CHAlignedBuffer::Ptr<float> scratch(CHArrayMath::AllocFloat(n));
        std::unique_ptr<short[]> intTaps(new short[n]);
        CHArrayMath::ZeroFill(taps.get(), n);
        CHArrayMath::ZeroFill(intTaps.get(), n);

        CHRemezExchange::Outcome outcome;
        // outcome comes from the full-length attempt only, because DesignSmallerAndPad uses its
        // own; m_iterations and m_exchangeConverged therefore describe why n taps failed, which is
        // what GetDeliveryNote reports.
        const bool sound = DesignSoundly(n, taps.get(), outcome);
        int designed = n;
        if (!sound) {
            designed = DesignSmallerAndPad(n, taps.get());
            if (designed == 0)
                throw CHError("No sound equiripple design exists with " + std::to_string(n) +
                              " taps or fewer for these requirements.");
        }
        m_iterations = outcome.iterations;
        m_exchangeConverged = outcome.converged;
        m_taps = std::move(taps);
        m_scratch = std::move(scratch);
        m_intTaps = std::move(intTaps);
        m_numTaps = n;
        m_designedNumTaps = designed;
        NormaliseAndQuantise();
        // m_converged is false whenever a shorter padded design was delivered, even though that
        // design is sound.
        m_converged = sound;
    });
}

bool CHLowPassFIRDesignBase::DesignSoundly(int numTaps, float* taps,
                                           CHRemezExchange::Outcome& outcome) {
    // The flag is checked before every trial, so a cancel also stops the search over shorter
    // lengths.
    if (m_cancel && *m_cancel) throw CHError("Design cancelled.");
    // The exchange needs r + 1 distinct grid points to alternate on.
    const int gridSize = CHRemezExchange::GridSize(m_edges.data(), m_bandCount, numTaps);
    if (gridSize >= 0 && gridSize <= CHRemezExchange::NumFunctions(numTaps)) {
        outcome = {};
        return false;
    }
    outcome = m_engine.Run(m_edges.data(), m_desired.data(), m_weights.data(), m_bandCount, numTaps,
                           taps);
    return outcome.converged && outcome.equiripple && NormalisesFinitely(taps, numTaps);
}

bool CHLowPassFIRDesignBase::NormalisesFinitely(const float* taps, int numTaps) {
    // As NormaliseAndQuantise scales them: a sum of 0 (no passband) would make NaN of them.
    const float scale = 1.0f / CHArrayMath::Sum(taps, numTaps);
    if (!std::isfinite(scale)) return false;
    for (int n = 0; n < numTaps; ++n)
        if (!std::isfinite(taps[n] * scale)) return false;
    return true;
}

int CHLowPassFIRDesignBase::DesignSmallerAndPad(int numTaps, float* taps) {
    // Soundness is not monotonic in the count (a sound count can sit above a failing one), so
    // only trying every count of the same parity from the top finds the largest sound one.
    // Failing trials run all their iterations: past a budget of exchange work (about a second
    // at the largest counts) step down 2, 4, 8, ... taps from the last failure instead, at most
    // halving the count at a time, and bisect, which finds a sound count but maybe not the
    // largest.
    std::vector<float> trial(numTaps);
    CHRemezExchange::Outcome outcome;
    // Only counts with the parity of numTaps are tried, so the padding (numTaps - found) / 2 is a
    // whole number and both sides get the same number of zeros. The smallest count is 2 for an
    // even length and 1 for an odd one.
    const int smallest = numTaps % 2 == 0 ? 2 : 1;
    int failed = numTaps;
    int found = 0;
    long long work = 0;
    for (int count = numTaps - 2; count >= smallest && work < kScanWork; count -= 2) {
        if (DesignSoundly(count, trial.data(), outcome)) {
            found = count;
            break;
        }
        // failed holds the lowest failing count, so after a success it lies 2 above found and the
        // bisection below has nothing to do.
        failed = count;
        // Each failing trial costs its grid points times (approximation functions plus one) times
        // its iterations, the measure in which kScanWork is set.
        work +=
            static_cast<long long>(CHRemezExchange::GridSize(m_edges.data(), m_bandCount, count)) *
            (CHRemezExchange::NumFunctions(count) + 1) * outcome.iterations;
    }
    if (found == 0) {
        const int top = failed;
        for (int step = 2; found == 0; step *= 2) {
            int half = failed / 2;
            // half is raised by one when needed so that it shares the parity of numTaps, which
            // keeps every count tried at that parity.
            if ((numTaps - half) % 2 != 0) ++half;
            // Example: with numTaps 101 and the scan stopping at a failed count of 61, the steps
            // try 59, 57, 53, 45 and 29, then 15 (half of 29, made odd), 7, 3 and 1, for as long
            // as they keep failing.
            const int count = std::max({top - step, half, smallest});
            // Once no smaller count of the right parity remains, no length tried has a sound
            // design, and 0 tells Compute to throw.
            if (count >= failed) return 0;
            if (DesignSoundly(count, trial.data(), outcome))
                found = count;
            else
                failed = count;
        }
    }
    // trial is overwritten by every later trial, so the best sound taps so far are kept apart.
    std::vector<float> best(trial.begin(), trial.begin() + found);
    while (failed - found > 2) {
        // (failed - found) / 4 * 2 is an even step that lands strictly between the two and keeps
        // the parity: found 29 and failed 45 try 37, and a gap of 6 tries found + 2.
        const int count = found + (failed - found) / 4 * 2;
        if (DesignSoundly(count, trial.data(), outcome)) {
            found = count;
            best.assign(trial.begin(), trial.begin() + found);
        } else {
            failed = count;
        }
    }
    CHArrayMath::ZeroFill(taps, numTaps);
    // Centred: 95 taps in a 101-tap buffer start at index 3, which leaves 3 zeros on each side.
    std::copy(best.begin(), best.end(), taps + (numTaps - found) / 2);
    return found;
}

std::string CHLowPassFIRDesignBase::GetDeliveryNote() const {
    if (!m_taps || m_designedNumTaps == m_numTaps) return {};
    const int padding = (m_numTaps - m_designedNumTaps) / 2;
    return std::string(m_exchangeConverged ? "The exchange converged to taps that are not "
                                             "equiripple"
                                           : "The exchange did not converge") +
           " with " + std::to_string(m_numTaps) + " taps; delivered the " +
           std::to_string(m_designedNumTaps) + "-tap design padded with " +
           std::to_string(padding) + " zero taps on each side.";
}

std::string CHLowPassFIRDesignBase::GetDeliveryMessage() const {
    const std::string note = GetDeliveryNote();
    if (note.empty()) return {};
    return "Delivered a " + std::to_string(m_designedNumTaps) + "-tap design.\n" + note;
}

void CHLowPassFIRDesignBase::NormaliseAndQuantise() {
    float* taps = m_taps.get();
    float* scratch = m_scratch.get();
    const int n = m_numTaps;
    // Unity gain at 0 Hz.
    const float sum = CHArrayMath::Sum(taps, n);
    CHArrayMath::ArrayScalarMult(taps, 1.0f / sum, scratch, n);
    CHArrayMath::CopyArray(scratch, taps, n);
    // Use the whole 16-bit range when the largest tap allows it.
    const float largest = CHArrayMath::FindMaxAbs(taps, n);
    // Below 0.5, the scale 65535 keeps the largest quantised tap under 32768 (a largest tap of 0.4
    // gives 26214); from 0.5 up, 32767 is used, so 0.5 gives 16383.5 before conversion.
    const float scale = largest < 0.5f ? 65535.0f : 32767.0f;
    CHArrayMath::ArrayScalarMult(taps, scale, scratch, n);
    // The 16-bit taps are written from scratch, while m_taps keeps the normalised float taps.
    CHArrayMath::CopyArray(scratch, m_intTaps.get(), n);
}

void CHLowPassFIRDesignBase::CheckResponseSettings(double startHz, double stopHz, int nFreqs,
                                                   double passFreqHz, double stopFreqHz,
                                                   double sampleRateHz) const {
    if (!(startHz < stopHz)) throw CHError("Invalid start and stop frequencies.");
    if (nFreqs < 2) throw CHError("Invalid number of frequencies.");
    if (!(sampleRateHz > 0.0)) throw CHError("Invalid sample rate.");
    if (!(passFreqHz >= startHz && passFreqHz <= stopHz))
        throw CHError("Invalid passband frequency.");
    if (!(stopFreqHz >= startHz && stopFreqHz <= stopHz))
        throw CHError("Invalid stopband frequency.");
    if (passFreqHz >= stopFreqHz) throw CHError("Invalid passband and stopband frequencies.");
    if (!m_taps) throw CHError("No filter coefficients of which to compute the response.");
}

void CHLowPassFIRDesignBase::MeasureResponseOf(const float* taps, double startHz, double stopHz,
                                               int nFreqs, double passFreqHz, double stopFreqHz,
                                               double sampleRateHz) {
    // The figures are cleared first, so if the calculation throws they read 0 rather than those of
    // an earlier response.
    m_passbandRipple = 0.0f;
    m_stopbandAtten = 0.0f;
    if (!m_czt) m_czt = std::make_unique<CHCZT>();
    if (!m_response) m_response = std::make_unique<CHCArrayFD>();
    // Example: 0 to 24000 Hz on 1001 points gives df = 24 Hz.
    const double df = (stopHz - startHz) / (nFreqs - 1);
    // m_numTaps includes any padding zeros.
    CalcTapResponse(taps, m_numTaps, startHz, df, nFreqs, sampleRateHz, *m_czt, *m_response);

    // Indices count from the first point.
    const CHTapFigures figures =
        MeasureTapResponse(m_response->GetData(), nFreqs, df, passFreqHz, stopFreqHz);
    m_passbandRipple = figures.passbandRipple;
    m_stopbandAtten = figures.stopbandAtten;
}
