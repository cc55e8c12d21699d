#include "dsp/CHComplexChebyshevFIR.h"

#include "core/CHCallGuard.h"
#include "core/CHError.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// The best error must improve by this share within kStallSteps steps, or the design stops.
constexpr int kStallSteps = 6;

// Cholesky solve of the symmetric Toeplitz system whose first row is row (n values), in place
// of rhs; matrix is n x n work memory. False when the matrix is not positive definite.
bool SolveToeplitz(const std::vector<double>& row, std::vector<double>& rhs,
                   std::vector<double>& matrix) {
    const int n = static_cast<int>(row.size());
    matrix.assign(static_cast<std::size_t>(n) * n, 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j)
            matrix[static_cast<std::size_t>(i) * n + j] = row[i - j];
    // Lower factor L, row-major, in the lower triangle.
    for (int j = 0; j < n; ++j) {
        double* lj = &matrix[static_cast<std::size_t>(j) * n];
        double diagonal = lj[j];
        for (int k = 0; k < j; ++k)
            diagonal -= lj[k] * lj[k];
        if (!(diagonal > 0.0)) return false;
        lj[j] = std::sqrt(diagonal);
        for (int i = j + 1; i < n; ++i) {
            double* li = &matrix[static_cast<std::size_t>(i) * n];
            double s = li[j];
            for (int k = 0; k < j; ++k)
                s -= li[k] * lj[k];
            li[j] = s / lj[j];
        }
    }
    for (int i = 0; i < n; ++i) {
        const double* li = &matrix[static_cast<std::size_t>(i) * n];
        double s = rhs[i];
        for (int k = 0; k < i; ++k)
            s -= li[k] * rhs[k];
        rhs[i] = s / li[i];
    }
    for (int i = n - 1; i >= 0; --i) {
        double s = rhs[i];
        for (int k = i + 1; k < n; ++k)
            s -= matrix[static_cast<std::size_t>(k) * n + i] * rhs[k];
        rhs[i] = s / matrix[static_cast<std::size_t>(i) * n + i];
    }
    return true;
}

} // namespace

void CHComplexChebyshevFIR::Response(const double* taps, int numTaps, const double* freqs,
                                     int count, std::complex<double>* response,
                                     std::complex<double>* moments) {
    // Tap by tap over all points, so that the inner loop runs along the arrays.
    std::vector<double> turnRe(count), turnIm(count), phasorRe(count, 1.0), phasorIm(count, 0.0);
    std::vector<double> sumRe(count, 0.0), sumIm(count, 0.0), momentRe, momentIm;
    if (moments) {
        momentRe.assign(count, 0.0);
        momentIm.assign(count, 0.0);
    }
    for (int i = 0; i < count; ++i) {
        turnRe[i] = std::cos(2.0 * std::numbers::pi * freqs[i]);
        turnIm[i] = -std::sin(2.0 * std::numbers::pi * freqs[i]);
    }
    for (int k = 0; k < numTaps; ++k) {
        const double h = taps[k], kh = k * taps[k];
        for (int i = 0; i < count; ++i) {
            sumRe[i] += h * phasorRe[i];
            sumIm[i] += h * phasorIm[i];
        }
        if (moments)
            for (int i = 0; i < count; ++i) {
                momentRe[i] += kh * phasorRe[i];
                momentIm[i] += kh * phasorIm[i];
            }
        for (int i = 0; i < count; ++i) {
            const double re = phasorRe[i] * turnRe[i] - phasorIm[i] * turnIm[i];
            phasorIm[i] = phasorRe[i] * turnIm[i] + phasorIm[i] * turnRe[i];
            phasorRe[i] = re;
        }
    }
    for (int i = 0; i < count; ++i) {
        response[i] = {sumRe[i], sumIm[i]};
        if (moments) moments[i] = {momentRe[i], momentIm[i]};
    }
}

bool CHComplexChebyshevFIR::SolveLeastSquares(const double* weights,
                                              const std::complex<double>* desired, double* taps) {
    const int count = m_count, n = m_numTaps;
    std::vector<double> combined(count), desiredRe(count), desiredIm(count);
    for (int i = 0; i < count; ++i) {
        combined[i] = weights[i] * weights[i] * m_lsWeights[i];
        desiredRe[i] = combined[i] * desired[i].real();
        desiredIm[i] = combined[i] * desired[i].imag();
    }
    std::fill(m_phasorRe.begin(), m_phasorRe.end(), 1.0);
    std::fill(m_phasorIm.begin(), m_phasorIm.end(), 0.0);
    m_autocorrelation.assign(n, 0.0);
    m_rhs.assign(n, 0.0);
    // Lag by lag over all points, so that the inner loops run along the arrays.
    for (int d = 0; d < n; ++d) {
        double r = 0.0, b = 0.0;
        for (int i = 0; i < count; ++i) {
            r += combined[i] * m_phasorRe[i];
            b += desiredRe[i] * m_phasorRe[i] - desiredIm[i] * m_phasorIm[i];
        }
        m_autocorrelation[d] = r;
        m_rhs[d] = b;
        for (int i = 0; i < count; ++i) {
            const double re = m_phasorRe[i] * m_turnRe[i] - m_phasorIm[i] * m_turnIm[i];
            m_phasorIm[i] = m_phasorRe[i] * m_turnIm[i] + m_phasorIm[i] * m_turnRe[i];
            m_phasorRe[i] = re;
        }
    }
    if (!SolveToeplitz(m_autocorrelation, m_rhs, m_matrix)) return false;
    std::copy(m_rhs.begin(), m_rhs.end(), taps);
    return true;
}

double CHComplexChebyshevFIR::Envelope(const std::vector<double>& error) {
    const int count = m_count;
    std::vector<int> peaks;
    for (int i = 0; i < count; ++i) {
        const bool first = i == 0 || m_gap[i] > 0.0;
        const bool last = i == count - 1 || m_gap[i + 1] > 0.0;
        if (first || last || (error[i] >= error[i - 1] && error[i] >= error[i + 1]))
            peaks.push_back(i);
    }
    double largest = 0.0, smallest = error[peaks[0]];
    for (const int p : peaks) {
        largest = std::max(largest, error[p]);
        smallest = std::min(smallest, error[p]);
    }
    m_envelope.assign(count, 0.0);
    for (std::size_t j = 0; j < peaks.size(); ++j) {
        const int a = peaks[j];
        m_envelope[a] = error[a];
        if (j + 1 == peaks.size()) break;
        const int b = peaks[j + 1];
        if (m_gap[b] > 0.0 && b == a + 1) continue; // a band ends at a
        for (int i = a + 1; i < b; ++i)
            m_envelope[i] = error[a] + (error[b] - error[a]) * (i - a) / double(b - a);
    }
    return largest > 0.0 ? (largest - smallest) / largest : 0.0;
}

CHComplexChebyshevFIR::Outcome CHComplexChebyshevFIR::Design(const double* freqs,
                                                             const std::complex<double>* desired,
                                                             const double* weights, int count,
                                                             int numTaps, int maxIterations,
                                                             double tolerance, double* taps) {
    return CHCallGuard("CHComplexChebyshevFIR::Design", [&] {
        if (numTaps < 1) throw CHError("Invalid number of taps.");
        if (count < numTaps) throw CHError("Invalid number of frequency points.");
        const bool warm = m_warm && count == m_count && int(m_lsWeights.size()) == count;
        m_count = count;
        m_numTaps = numTaps;
        m_turnRe.resize(count);
        m_turnIm.resize(count);
        m_phasorRe.resize(count);
        m_phasorIm.resize(count);
        m_gap.assign(count, 0.0);
        double smallestStep = std::numeric_limits<double>::infinity();
        for (int i = 0; i < count; ++i) {
            m_turnRe[i] = std::cos(2.0 * std::numbers::pi * freqs[i]);
            m_turnIm[i] = std::sin(2.0 * std::numbers::pi * freqs[i]);
            if (i > 0 && freqs[i] > freqs[i - 1])
                smallestStep = std::min(smallestStep, freqs[i] - freqs[i - 1]);
        }
        // A step well beyond the grid's spacing separates two bands.
        for (int i = 1; i < count; ++i)
            if (freqs[i] - freqs[i - 1] > 1.5 * smallestStep) m_gap[i] = 1.0;
        if (!warm) m_lsWeights.assign(count, 1.0);

        std::vector<double> trial(numTaps), error(count);
        std::vector<std::complex<double>> response(count);
        Outcome best;
        best.maxError = std::numeric_limits<double>::infinity();
        int bestAt = 0, steps = 0;
        for (int step = 1; step <= maxIterations; ++step) {
            steps = step;
            if (!SolveLeastSquares(weights, desired, trial.data()))
                throw CHError("The least-squares system is singular.");
            Response(trial.data(), numTaps, freqs, count, response.data());
            double largest = 0.0;
            for (int i = 0; i < count; ++i) {
                error[i] = weights[i] * std::abs(response[i] - desired[i]);
                largest = std::max(largest, error[i]);
            }
            const double spread = Envelope(error);
            if (largest < best.maxError) {
                if (largest < best.maxError * (1.0 - tolerance / 10.0)) bestAt = step;
                best = {step, largest, spread};
                std::copy(trial.begin(), trial.end(), taps);
            }
            if (spread < tolerance || step - bestAt >= kStallSteps) break;
            double heaviest = 0.0;
            for (int i = 0; i < count; ++i) {
                m_lsWeights[i] *= m_envelope[i];
                heaviest = std::max(heaviest, m_lsWeights[i]);
            }
            for (double& v : m_lsWeights)
                v /= heaviest;
        }
        best.iterations = steps;
        return best;
    });
}
