#include "dsp/CHCZT.h"

#include "core/CHCallGuard.h"
#include "dsp/CHAlignedBuffer.h"
#include "dsp/CHArrayMath.h"

#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
// Values between two exact seeds come from a double-precision recursion.
constexpr int kSeedInterval = 50;

std::complex<double> Phasor(double phase) {
    return {std::cos(phase), std::sin(phase)};
}

// exp(jπ(alpha·k² + beta·k + gamma)) for a whole k. The quadratic phase grows with the grid
// length; it is reduced to one turn before the sine and cosine so that long grids keep the
// accuracy of short ones.
std::complex<double> ChirpValue(std::int64_t k, double alpha, double beta, double gamma) {
    const auto square = static_cast<double>(k * k);
    const double halfTurns = std::fmod(alpha * square, 2.0) + std::fmod(beta * k, 2.0) + gamma;
    return Phasor(kPi * halfTurns);
}

// Writes the chirp exp(jπ(alpha·k² + beta·k + gamma)) for k = first ... first + count - 1 to
// out[0], out[stride], ... Every 50th value of the run (and the step to its successor) is
// seeded exactly; in between, value *= step and step *= exp(j2π·alpha) run in double
// precision, which costs two sine/cosine pairs per 50 points.
void GenerateChirp(CHComplex* out, std::ptrdiff_t stride, int first, int count, double alpha,
                   double beta, double gamma) {
    const std::complex<double> rotation = Phasor(2.0 * kPi * std::fmod(alpha, 1.0));
    std::complex<double> value;
    std::complex<double> step;
    for (int j = 0; j < count; ++j) {
        const std::int64_t k = first + j;
        if (j % kSeedInterval == 0) {
            value = ChirpValue(k, alpha, beta, gamma);
            step = Phasor(kPi * (std::fmod(alpha * double(2 * k + 1), 2.0) + std::fmod(beta, 2.0)));
        }
        out[j * stride] = CHComplex(value.real(), value.imag());
        value *= step;
        step *= rotation;
    }
}

// The smallest power of two >= n (n >= 1); past 2^30 no buffer can be allocated anyway.
int PowerOfTwoAtLeast(std::int64_t n) {
    int size = 1;
    while (size < n && size < (1 << 30))
        size <<= 1;
    return size;
}

} // namespace

CHCZT::~CHCZT() {
    ReleaseBuffers();
}

void CHCZT::SetTimeParameters(double t0Sec, double dtSec, int numPoints) {
    CHCallGuard("CHCZT::SetTimeParameters", [&] {
        if (numPoints < 2) throw CHError("Invalid number of time domain points.");
        // A set-up made for other grids would transform the wrong sum (or read past the input).
        if (t0Sec != m_t0 || dtSec != m_dt || numPoints != m_numTime) m_initialized = false;
        m_t0 = t0Sec;
        m_dt = dtSec;
        m_numTime = numPoints;
    });
}

void CHCZT::SetFreqParameters(double f0Hz, double dfHz, int numPoints) {
    CHCallGuard("CHCZT::SetFreqParameters", [&] {
        if (numPoints <= 0) throw CHError("Invalid number of frequency domain points.");
        if (f0Hz != m_f0 || dfHz != m_df || numPoints != m_numFreq) m_initialized = false;
        m_f0 = f0Hz;
        m_df = dfHz;
        m_numFreq = numPoints;
    });
}

void CHCZT::Initialize(int type) {
    CHCallGuard("CHCZT::Initialize", [&] {
        m_initialized = false;
        ReleaseBuffers();
        if (type != kTimeToFreq && type != kFreqToTime) throw CHError("Invalid transform type.");
        m_type = type;
        const bool toFreq = type == kTimeToFreq;
        m_inputLength = toFreq ? m_numTime : m_numFreq;
        m_outputLength = toFreq ? m_numFreq : m_numTime;
        m_convLength = PowerOfTwoAtLeast(std::int64_t{m_numTime} + m_numFreq);
        const float scale = toFreq ? 1.0f / static_cast<float>(m_numTime) : 1.0f;

        m_output = CHArrayMath::AllocComplex(m_outputLength);
        m_inputChirp = CHArrayMath::AllocComplex(m_inputLength);
        m_kernel = CHArrayMath::AllocComplex(m_convLength);
        m_outputChirp = CHArrayMath::AllocComplex(m_outputLength);
        m_work = CHArrayMath::AllocComplex(m_convLength);

        const double p1 = toFreq ? -m_dt * m_df : m_dt * m_df;
        const double p2 = toFreq ? m_f0 * m_dt : -m_df * m_t0;
        const double p3 = toFreq ? -m_f0 * m_t0 : m_f0 * m_t0;
        const double p4 = toFreq ? -m_df * m_t0 : m_f0 * m_dt;

        GenerateChirp(m_inputChirp, 1, 0, m_inputLength, p1, -2.0 * p2, 0.0);
        ComputeVArray(p1);
        GenerateChirp(m_outputChirp, 1, 0, m_outputLength, p1, 2.0 * p4, 2.0 * p3);
        CHArrayMath::ArrayScalarMult(m_outputChirp, scale, m_outputChirp, m_outputLength);
        m_initialized = true;
    });
}

void CHCZT::ComputeVArray(double p1) {
    CHCallGuard("CHCZT::ComputeVArray", [&] {
        // exp(-jπ·p1·i²) for the output indices, zeros, then the input indices m = 1 ... wrapped
        // around to the end (V[L - m]) so that the circular convolution is the linear one.
        GenerateChirp(m_kernel, 1, 0, m_outputLength, -p1, 0.0, 0.0);
        CHArrayMath::ZeroFill(m_kernel, m_outputLength, m_convLength - m_inputLength);
        GenerateChirp(m_kernel + (m_convLength - 1), -1, 1, m_inputLength - 1, -p1, 0.0, 0.0);
        CHFFT fft;
        fft.ComputeInPlace(m_kernel, m_convLength, CHFFT::kForward);
    });
}

void CHCZT::CheckReady() const {
    if (!m_initialized) throw CHError("Initialize must be called before Compute.");
    if (!m_output || !m_inputChirp || !m_kernel || !m_outputChirp || !m_work)
        throw CHError("Null internal data pointer.");
}

void CHCZT::Transform(const CHComplex* x) {
    CHArrayMath::ArrayMult(x, m_inputChirp, m_work, m_inputLength);
    CHArrayMath::ZeroFill(m_work, m_inputLength, m_convLength - 1);
    m_fft.Compute(m_work, m_convLength, CHFFT::kForward);
    CHArrayMath::ArrayMult(m_fft.GetOutput(), m_kernel, m_work, m_convLength);
    m_fft.Compute(m_work, m_convLength, CHFFT::kInverse);
    CHArrayMath::ArrayMult(m_fft.GetOutput(), m_outputChirp, m_output, m_outputLength);
}

void CHCZT::Compute(const CHComplex* x) {
    CHCallGuard("CHCZT::Compute", [&] {
        if (!x) throw CHError("Null pointer to input data.");
        CheckReady();
        Transform(x);
    });
}

void CHCZT::Compute(const float* re, const float* im) {
    CHCallGuard("CHCZT::Compute", [&] {
        if (!re) throw CHError("Null pointer to input data.");
        CheckReady();
        CHAlignedBuffer::Ptr<CHComplex> x(CHArrayMath::AllocComplex(m_inputLength));
        if (im)
            CHArrayMath::CopyArray(re, im, x.get(), m_inputLength);
        else
            CHArrayMath::CopyArray(re, x.get(), m_inputLength);
        Transform(x.get());
    });
}

void CHCZT::ReleaseBuffers() {
    for (CHComplex** buffer : {&m_output, &m_inputChirp, &m_kernel, &m_outputChirp, &m_work}) {
        CHArrayMath::Free(*buffer);
        *buffer = nullptr;
    }
}
