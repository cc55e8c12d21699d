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
constexpr double kRidge = 1e-13;

// Cholesky solve of the symmetric positive definite n x n system in matrix (row-major, the
// lower triangle read; overwritten by its factor), in place of rhs. False when the matrix is not
// positive definite.
bool SolveSymmetric(std::vector<double>& matrix, std::vector<double>& rhs) {
    const int n = static_cast<int>(rhs.size());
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

void CHComplexChebyshevFIR::SetErrorShape(std::vector<std::complex<double>> directions,
                                          std::vector<double> ratios) {
    m_directions = std::move(directions);
    m_ratios = std::move(ratios);
}

double CHComplexChebyshevFIR::PointError(int i, std::complex<double> error) const {
    if (m_directions.empty()) return std::abs(error);
    const std::complex<double> r = error * m_directions[i];
    return std::hypot(r.real(), m_ratios[i] * r.imag());
}

bool CHComplexChebyshevFIR::SolveLeastSquares(const double* weights,
                                              const std::complex<double>* desired, double* taps) {
    // Minimises sum c_i (Re(r_i)^2 + rho_i^2 Im(r_i)^2), r_i = (H(f_i) - D_i) u_i: with
    // alpha = c (1 + rho^2) / 2 and beta = c (1 - rho^2) / 2 the matrix is
    // T[|k - m|] + K[k + m], T[d] = sum alpha cos(2 pi f d), K[s] = sum beta Re(u^2 z^s), and the
    // right-hand side sum Re((alpha conj(D) + beta D u^2) z^k), z = e^(-j 2 pi f). Round errors
    // (rho = 1) leave K out: a Toeplitz matrix.
    const int count = m_count, n = m_numTaps;
    const bool shaped = !m_directions.empty();
    const int lags = shaped ? 2 * n - 1 : n;
    std::vector<double> alpha(count), qRe(count, 0.0), qIm(count, 0.0), pRe(count), pIm(count);
    for (int i = 0; i < count; ++i) {
        const double c = weights[i] * weights[i] * m_lsWeights[i];
        const double rho2 = shaped ? m_ratios[i] * m_ratios[i] : 1.0;
        alpha[i] = c * (1.0 + rho2) / 2.0;
        std::complex<double> p = alpha[i] * std::conj(desired[i]);
        if (shaped) {
            const std::complex<double> q =
                c * (1.0 - rho2) / 2.0 * m_directions[i] * m_directions[i];
            qRe[i] = q.real();
            qIm[i] = q.imag();
            p += q * desired[i];
        }
        pRe[i] = p.real();
        pIm[i] = p.imag();
    }
    std::fill(m_phasorRe.begin(), m_phasorRe.end(), 1.0);
    std::fill(m_phasorIm.begin(), m_phasorIm.end(), 0.0);
    std::vector<double> toeplitz(n, 0.0), hankel(lags, 0.0);
    m_rhs.assign(n, 0.0);
    // Lag by lag over all points, so that the inner loops run along the arrays.
    for (int d = 0; d < lags; ++d) {
        double t = 0.0, k = 0.0, b = 0.0;
        for (int i = 0; i < count; ++i) {
            t += alpha[i] * m_phasorRe[i];
            b += pRe[i] * m_phasorRe[i] - pIm[i] * m_phasorIm[i];
        }
        if (shaped)
            for (int i = 0; i < count; ++i)
                k += qRe[i] * m_phasorRe[i] - qIm[i] * m_phasorIm[i];
        if (d < n) {
            toeplitz[d] = t;
            m_rhs[d] = b;
        }
        hankel[d] = k;
        for (int i = 0; i < count; ++i) {
            // z = e^(-j 2 pi f): the conjugate of the point's turn.
            const double re = m_phasorRe[i] * m_turnRe[i] + m_phasorIm[i] * m_turnIm[i];
            m_phasorIm[i] = m_phasorIm[i] * m_turnRe[i] - m_phasorRe[i] * m_turnIm[i];
            m_phasorRe[i] = re;
        }
    }
    m_matrix.assign(static_cast<std::size_t>(n) * n, 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j)
            m_matrix[static_cast<std::size_t>(i) * n + j] =
                toeplitz[i - j] + (shaped ? hankel[i + j] : 0.0);
    // A ridge far below any weight that matters keeps the factorisation sound where the weights
    // span many decades (a tight phase, a deep stop band, points the reweighting has let go).
    double trace = 0.0;
    for (int i = 0; i < n; ++i)
        trace += m_matrix[static_cast<std::size_t>(i) * n + i];
    for (int i = 0; i < n; ++i)
        m_matrix[static_cast<std::size_t>(i) * n + i] += kRidge * trace / n;
    if (!SolveSymmetric(m_matrix, m_rhs)) return false;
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
        if (!m_directions.empty() &&
            (int(m_directions.size()) != count || int(m_ratios.size()) != count))
            throw CHError("Invalid number of frequency points.");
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
            if (!SolveLeastSquares(weights, desired, trial.data())) {
                // Reweighting can only have made it so: the best taps so far stand.
                if (step > 1) break;
                throw CHError("The least-squares system is singular.");
            }
            Response(trial.data(), numTaps, freqs, count, response.data());
            double largest = 0.0;
            for (int i = 0; i < count; ++i) {
                error[i] = weights[i] * PointError(i, response[i] - desired[i]);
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
