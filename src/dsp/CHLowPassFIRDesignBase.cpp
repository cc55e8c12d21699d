#include "dsp/CHLowPassFIRDesignBase.h"

#include "core/CHCallGuard.h"
#include "core/CHError.h"
#include "dsp/CHArrayMath.h"
#include "dsp/CHTapResponse.h"

#include <cmath>

namespace {

// The allowance above half the sample rate for a lowpass band edge (Hz).
constexpr double kEdgeSlackHz = 1.0;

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
        if (!(sampleRateHz > 0.0)) throw CHError("Invalid sample rate.");
        const double halfRate = sampleRateHz / 2.0;
        if (passFreqHz < 0.0)
            throw CHError("Invalid pass band frequency. Minimum allowed value is 0.");
        if (passFreqHz > halfRate + kEdgeSlackHz)
            throw CHError("Invalid pass band frequency. Maximum allowed value is sample_rate / 2.");
        if (stopFreqHz < 0.0)
            throw CHError("Invalid stop band frequency. Minimum allowed value is 0.");
        if (stopFreqHz > halfRate + kEdgeSlackHz)
            throw CHError("Invalid stop band frequency. Maximum allowed value is sample_rate / 2.");
        if (!(stopFreqHz > passFreqHz))
            throw CHError("Invalid frequencies, pass band must be less than stop band.");

        const double deltaPass = std::pow(10.0, std::fabs(passRippleDb) / 20.0) - 1.0;
        const double deltaStop = std::pow(10.0, -std::fabs(stopAttenDb) / 20.0);
        const double edges[4] = {0.0, passFreqHz / sampleRateHz, stopFreqHz / sampleRateHz, 0.5};
        const double desired[2] = {1.0, 0.0};
        const double weights[2] = {deltaStop / deltaPass, 1.0};
        StoreBands(edges, desired, weights, 2);
    });
}

void CHLowPassFIRDesignBase::SetBands(const double* edges, const double* desired,
                                      const double* weights, int bandCount) {
    CHCallGuard(Name("SetBands").c_str(), [&] {
        if (!edges || !desired || !weights) throw CHError("Null pointer to an input band array.");
        if (bandCount < 1 || bandCount > kMaxBands) throw CHError("Invalid number of input bands.");
        StoreBands(edges, desired, weights, bandCount);
    });
}

void CHLowPassFIRDesignBase::StoreBands(const double* edges, const double* desired,
                                        const double* weights, int bandCount) {
    m_edges.assign(edges, edges + 2 * bandCount);
    m_desired.assign(desired, desired + bandCount);
    m_weights.assign(weights, weights + bandCount);
    m_bandCount = bandCount;
}

void CHLowPassFIRDesignBase::Compute() {
    CHCallGuard(Name("Compute").c_str(), [&] {
        m_converged = false;
        if (m_bandCount <= 0) throw CHError("Invalid number of bands.");
        if (m_numCoeffs <= 0) throw CHError("Invalid filter length.");
        for (const double edge : m_edges) {
            // Written so that a NaN edge is refused too.
            if (!(edge >= 0.0))
                throw CHError("Invalid band edge frequency. Minimum allowed value is 0.");
            if (!(edge <= 0.5))
                throw CHError("Invalid band edge frequency. Maximum allowed value is 0.5");
        }
        // The exchange needs r + 1 distinct grid points to alternate on.
        const int gridSize = CHRemezExchange::GridSize(m_edges.data(), m_bandCount, m_numCoeffs);
        if (gridSize >= 0 && gridSize <= CHRemezExchange::NumFunctions(m_numCoeffs))
            throw CHError("Too few frequency grid points for the number of coefficients.");

        ReleaseTaps();
        const int n = m_numCoeffs;
        CHAlignedBuffer::Ptr<float> taps(CHArrayMath::AllocFloat(n));
        CHAlignedBuffer::Ptr<float> scratch(CHArrayMath::AllocFloat(n));
        std::unique_ptr<short[]> intTaps(new short[n]);
        CHArrayMath::ZeroFill(taps.get(), n);
        CHArrayMath::ZeroFill(intTaps.get(), n);

        const CHRemezExchange::Outcome outcome = m_engine.Run(
            m_edges.data(), m_desired.data(), m_weights.data(), m_bandCount, n, taps.get());
        m_taps = std::move(taps);
        m_scratch = std::move(scratch);
        m_intTaps = std::move(intTaps);
        m_numTaps = n;
        m_iterations = outcome.iterations;
        NormaliseAndQuantise();
        m_converged = outcome.converged;
    });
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
    const float scale = largest < 0.5f ? 65535.0f : 32767.0f;
    CHArrayMath::ArrayScalarMult(taps, scale, scratch, n);
    CHArrayMath::CopyArray(scratch, m_intTaps.get(), n);
}

void CHLowPassFIRDesignBase::ReleaseTaps() {
    m_taps.reset();
    m_intTaps.reset();
    m_scratch.reset();
    m_numTaps = 0;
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
    m_passbandRipple = 0.0f;
    m_stopbandAtten = 0.0f;
    if (!m_czt) m_czt = std::make_unique<CHCZT>();
    if (!m_response) m_response = std::make_unique<CHCArrayFD>();
    const double df = (stopHz - startHz) / (nFreqs - 1);
    CalcTapResponse(taps, m_numTaps, startHz, df, nFreqs, sampleRateHz, *m_czt, *m_response);

    std::vector<float> db(nFreqs);
    const CHComplex* h = m_response->GetData();
    for (int i = 0; i < nFreqs; ++i)
        db[i] = TapResponseDb(h[i]);
    // Indices count from the first point; compared as doubles so that no edge overflows int.
    const double passIndex = std::trunc(passFreqHz / df);
    if (passIndex > 0.0 && passIndex <= nFreqs - 1) {
        const int p = static_cast<int>(passIndex);
        m_passbandRipple =
            (CHArrayMath::FindMax(db.data(), p + 1) - CHArrayMath::FindMin(db.data(), p + 1)) *
            0.5f;
    }
    const double stopIndex = std::trunc(stopFreqHz / df) + 1.0;
    if (stopIndex >= 0.0 && stopIndex < nFreqs - 1) {
        const int q = static_cast<int>(stopIndex);
        m_stopbandAtten = CHArrayMath::FindMax(db.data() + q, nFreqs - q);
    }
}
