#pragma once

#include "dsp/CHSharedLoop.h"

#include <functional>
#include <vector>

// The Remez exchange engine behind both lowpass FIR designers: an equiripple linear-phase
// design of numTaps taps on a dense frequency grid, in double precision. The work memory lives
// only for the duration of one Run.
class CHRemezExchange {
public:
    static constexpr int kGridDensity = 20;
    static constexpr int kMaxIterations = 25;

    struct Outcome {
        bool converged = false;
        int iterations = 0;
        // The final deviation (weighted error at the extremals).
        double deviation = 0.0;
        // The delivered taps verified equiripple at that deviation (CHEquirippleCheck).
        bool equiripple = false;
    };

    // allocateName: the call-stack name reported when the work memory cannot be had.
    explicit CHRemezExchange(const char* allocateName)
        : m_allocateName(allocateName),
          m_errorRange([this](int begin, int end) { CalcErrorRange(begin, end); }) {}
    CHRemezExchange(const CHRemezExchange&) = delete;
    CHRemezExchange& operator=(const CHRemezExchange&) = delete;

    // Number of cosine approximation functions r for numTaps >= 1 taps.
    static int NumFunctions(int numTaps);
    // Dense-grid points of the bands: per band round((upper - lower) * 2 * r * 20), a band
    // with upper < lower contributing none. edges: 2 * bandCount values in cycles per sample.
    // Returns -1 when the grid would not fit the allocator's limit.
    static int GridSize(const double* edges, int bandCount, int numTaps);

    // Designs numTaps taps into taps (not normalised) and verifies them. edges (cycles per sample,
    // 0 ... 0.5), desired gains and weights describe bandCount bands and must already be validated;
    // the grid must hold at least r + 1 points. Throws CHError code 1 when the work memory cannot
    // be allocated.
    Outcome Run(const double* edges, const double* desired, const double* weights, int bandCount,
                int numTaps, float* taps);

    // The same design on a grid given point by point: gridSize frequencies (cycles per sample,
    // ascending, 0 ... 0.5) with a desired value and a weight (> 0) each. For an even numTaps a
    // point at 0.5 is left out: such a filter is zero there whatever its taps. At most
    // maxIterations exchanges; the grid (less any such point) must hold at least r + 1 points.
    // Throws CHError code 1 when the work memory cannot be allocated.
    Outcome RunOnGrid(const double* freqs, const double* desired, const double* weights,
                      int gridSize, int numTaps, int maxIterations, float* taps);

    // For benchmarks and tests, process-wide: the widest vector path used for the error (2, 4
    // or 8 lanes, as the processor allows; default 8) and whether large designs share it with
    // a helper thread (default true). Every setting gives the same bits.
    static void LimitExecution(int maxVectorWidth, bool helperThread);

    // Whether this engine may share large designs with a helper thread (default true). An engine
    // that runs many designs back to back, where only the total CPU time counts, turns it off:
    // each design would otherwise start and stop a thread.
    void SetHelperThread(bool allowed) { m_helperAllowed = allowed; }

private:
    void AllocateWorkMemory();
    void DeallocateWorkMemory();
    void BuildGrid(const double* edges, const double* desired, const double* weights,
                   int bandCount);
    // The even-length change of desired values and weights, and the cosines of the grid.
    void PrepareGrid();
    // The exchange on the prepared grid, the taps and their verification; frees the work memory.
    Outcome Exchange(int maxIterations, double maxWeight, float* taps);
    // Lagrange abscissae, barycentric weights and ordinates for the current extremals.
    void CalcParameters();
    // The interpolating polynomial at u = cos(2 pi f).
    double Interpolate(double u) const;
    void CalcError();
    void CalcErrorRange(int begin, int end);
    void SearchExtremals();
    // The search of RunOnGrid: every local extreme of the whole grid at least as large as the
    // deviation, the larger of neighbours of one sign, the smaller end dropped while too many.
    // A scan that stops after 2r - 1 candidates would be filled by the tiny extremes that
    // rounding noise in a point-by-point target makes where the error is flat.
    void SearchExtremalsOverGrid();
    bool ExtremalErrorsLevel() const;
    void WriteImpulseResponse(float* taps);

    const char* m_allocateName;
    const std::function<void(int, int)> m_errorRange;
    CHSharedLoop m_shared;
    bool m_helperAllowed = true;
    int m_numTaps = 0;
    int m_r = 0;
    int m_gridSize = 0;
    bool m_pointGrid = false;       // the grid came from RunOnGrid
    bool m_lostAlternation = false; // SearchExtremalsOverGrid found too few extremes
    double m_deviation = 0.0;
    // Work memory.
    std::vector<int> m_ext;
    std::vector<int> m_candidates;
    std::vector<int> m_found; // SearchExtremalsOverGrid's candidates
    std::vector<double> m_x, m_y, m_ad;
    std::vector<double> m_freqSamples;
    std::vector<double> m_desired, m_weight, m_grid, m_error;
    std::vector<double> m_gridCos; // cos(2 pi grid[i]), fixed for the run
};
