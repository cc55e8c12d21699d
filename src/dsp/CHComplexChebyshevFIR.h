#pragma once

#include <complex>
#include <vector>

// A real FIR whose response comes closest, in the weighted Chebyshev sense, to a complex target
// on a grid: the taps h[0 ... n - 1] minimise max_i w_i |H(f_i) - D_i| with
// H(f) = sum_k h[k] e^(-j 2 pi f k). Magnitude and phase are approximated together (a delay
// that is not the FIR's centre, an equaliser's phase), so the taps are in general not symmetric.
//
// Lawson's iteratively reweighted least squares on the complex error: each step solves the
// weighted least-squares problem (a Toeplitz system of n equations, since the taps are real),
// then multiplies each point's least-squares weight by the envelope of the error through its
// local peaks. The peaks level out towards the equiripple (minimax) error; the envelope instead
// of the error itself moves the weights of whole lobes, not only of their tips, and converges in
// tens of steps instead of hundreds. The best taps seen are kept.
class CHComplexChebyshevFIR {
public:
    struct Outcome {
        int iterations = 0;
        double maxError = 0.0;   // the largest weighted error of the delivered taps
        double peakSpread = 0.0; // (largest - smallest error peak) / largest, of those taps
    };

    CHComplexChebyshevFIR() = default;
    CHComplexChebyshevFIR(const CHComplexChebyshevFIR&) = delete;
    CHComplexChebyshevFIR& operator=(const CHComplexChebyshevFIR&) = delete;

    // freqs: count >= numTaps points in cycles per sample, ascending (bands may leave gaps
    // between them); desired: the target at each; weights: > 0 at each. numTaps >= 1.
    // Stops when the error peaks agree within tolerance (relative) or after maxIterations.
    // Throws CHError "Invalid number of taps." or "Invalid number of frequency points.", and
    // "The least-squares system is singular." when the grid cannot determine the taps.
    Outcome Design(const double* freqs, const std::complex<double>* desired, const double* weights,
                   int count, int numTaps, int maxIterations, double tolerance, double* taps);

    // Shapes the error of the next designs: at point i the error e = H - D counts as
    // |Re(e u_i)| and ratios[i] x |Im(e u_i)| combined (u_i of modulus 1), so that one component
    // (with u the target's own direction: magnitude against phase) can be held tighter than the
    // other. Empty vectors (the default): |e|. Each must hold one value per point.
    void SetErrorShape(std::vector<std::complex<double>> directions, std::vector<double> ratios);

    // Starts the next Design from the least-squares weights the last one ended with (same grid
    // size), instead of from uniform ones: a neighbouring problem then converges in a few steps.
    void SetWarmStart(bool warm) { m_warm = warm; }

    // H(f_i) of taps at the points freqs (cycles per sample), and sum_k k h[k] e^(-j 2 pi f_i k)
    // into moments when not null (the group delay is Re(moment / H) samples).
    static void Response(const double* taps, int numTaps, const double* freqs, int count,
                         std::complex<double>* response, std::complex<double>* moments = nullptr);

private:
    double PointError(int i, std::complex<double> error) const;
    // The least-squares taps for m_lsWeights into taps; false when the system is singular.
    bool SolveLeastSquares(const double* weights, const std::complex<double>* desired,
                           double* taps);
    // The envelope of error through its local peaks (each band's ends count as peaks) into
    // m_envelope; returns (largest - smallest peak) / largest.
    double Envelope(const std::vector<double>& error);

    bool m_warm = false;
    int m_count = 0;
    int m_numTaps = 0;
    // Per point: its rotation e^(j 2 pi f) and the running phasor; per tap lag: matrix and
    // right-hand side.
    std::vector<double> m_turnRe, m_turnIm, m_phasorRe, m_phasorIm;
    std::vector<double> m_lsWeights, m_envelope, m_gap;
    std::vector<double> m_rhs, m_matrix;
    std::vector<std::complex<double>> m_directions;
    std::vector<double> m_ratios;
};
