#include "dsp/CHRemezExchange.h"

#include "core/CHError.h"
#include "dsp/CHEquirippleCheck.h"
#include "dsp/CHSharedLoop.h"
#include "dsp/CHVectorLanes.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <new>
#include <numbers>

namespace {

// The engine's own constants: results are reproducible only with exactly these values.
constexpr double kPi = std::numbers::pi;
// 2 pi to twelve digits, not to double precision: the reference taps in tests/data were made with
// this value, and the exchange of a one-tap design is sound with it and not with the exact one.
constexpr double kTwoPi = 6.28318530718;
constexpr double kMinProduct = 1e-5;
constexpr double kCoincident = 1e-7;
constexpr double kLevelTolerance = 1e-4;
// A generous screen for kCoincident on squared distances.
constexpr double kNearSquared = 4.0 * kCoincident * kCoincident;

bool OppositeSigns(double a, double b) {
    return (a > 0.0 && b < 0.0) || (a < 0.0 && b > 0.0);
}

// A candidate of the extremal search: a local extreme of the weighted error in its own sign.
bool IsPeak(double e, double neighbour) {
    return (e >= 0.0 && e > neighbour) || (e < 0.0 && e < neighbour);
}

// Grid points of one band for r approximation functions; a band with upper < lower has none.
double BandPoints(double lower, double upper, int r) {
    return std::max(0.0, std::round((upper - lower) * 2.0 * r * CHRemezExchange::kGridDensity));
}

// The barycentric sums of Interpolate for n points u, kWidth points at a time in the lanes of
// one vector, so that the divisions of neighbouring points run side by side. Each lane keeps
// the sum order of Interpolate, so p[g] is bit for bit what Interpolate returns, except that a
// point within (twice) kCoincident of an abscissa gets NaN and is left to Interpolate's rule.
template <int kWidth>
__attribute__((always_inline)) inline void
BarycentricBlocks(const double* u, int n, const double* x, const double* y, const double* ad,
                  int count, double* p) {
    using Lanes = typename LanesOf<kWidth>::Type;
    constexpr double kOffGrid = 2.0; // pads the last block; never near an abscissa
    for (int g0 = 0; g0 < n; g0 += kWidth) {
        const int inBlock = std::min(kWidth, n - g0);
        Lanes at, numerator, denominator, nearestSquared;
        for (int lane = 0; lane < kWidth; ++lane) {
            at[lane] = lane < inBlock ? u[g0 + lane] : kOffGrid;
            numerator[lane] = 0.0;
            denominator[lane] = 0.0;
            nearestSquared[lane] = 1.0;
        }
        for (int i = 0; i < count; ++i) {
            const Lanes difference = at - x[i];
            const Lanes ratio = ad[i] / difference;
            numerator += ratio * y[i];
            denominator += ratio;
            const Lanes squared = difference * difference;
            nearestSquared = squared < nearestSquared ? squared : nearestSquared;
        }
        for (int lane = 0; lane < inBlock; ++lane)
            p[g0 + lane] = nearestSquared[lane] < kNearSquared
                               ? std::nan("")
                               : numerator[lane] / denominator[lane];
    }
}

void BarycentricSse2(const double* u, int n, const double* x, const double* y, const double* ad,
                     int count, double* p) {
    BarycentricBlocks<2>(u, n, x, y, ad, count, p);
}

#if defined(__x86_64__)
// Four or eight lanes where the processor has them, for the division throughput. The file is
// compiled without floating-point contraction (CMakeLists.txt), so these paths give the same
// bits as the two-lane one even where the target has fused multiply-add.
__attribute__((target("avx2"))) void BarycentricAvx2(const double* u, int n, const double* x,
                                                     const double* y, const double* ad, int count,
                                                     double* p) {
    BarycentricBlocks<4>(u, n, x, y, ad, count, p);
}
__attribute__((target("avx512f"))) void BarycentricAvx512(const double* u, int n, const double* x,
                                                          const double* y, const double* ad,
                                                          int count, double* p) {
    BarycentricBlocks<8>(u, n, x, y, ad, count, p);
}
#endif

// The widest vector path allowed (lanes); benchmarks and tests narrow it to compare paths.
std::atomic<int> g_maxVectorWidth{8};
std::atomic<bool> g_helperThread{true};

// Grid work (points times abscissae) from which the error evaluation is shared with a helper
// thread: a 128-tap design has about 150,000, the 64-tap defaults 17,000.
constexpr long long kSplitWork = 60000;
// Grid points claimed at a time by either thread.
constexpr int kGridChunk = 256;

void EvaluateBarycentric(const double* u, int n, const double* x, const double* y, const double* ad,
                         int count, double* p) {
#if defined(__x86_64__)
    const int width = g_maxVectorWidth.load(std::memory_order_relaxed);
    static const bool hasAvx512 = __builtin_cpu_supports("avx512f");
    if (hasAvx512 && width >= 8) return BarycentricAvx512(u, n, x, y, ad, count, p);
    static const bool hasAvx2 = __builtin_cpu_supports("avx2");
    if (hasAvx2 && width >= 4) return BarycentricAvx2(u, n, x, y, ad, count, p);
#endif
    BarycentricSse2(u, n, x, y, ad, count, p);
}

// Stops the helper thread however a run ends.
struct SharedLoopStop {
    CHSharedLoop& split;
    ~SharedLoopStop() { split.Stop(); }
};

} // namespace

int CHRemezExchange::NumFunctions(int numTaps) {
    return numTaps % 2 == 0 ? numTaps / 2 : numTaps / 2 + 1;
}

int CHRemezExchange::GridSize(const double* edges, int bandCount, int numTaps) {
    const int r = NumFunctions(numTaps);
    double total = 0.0;
    for (int b = 0; b < bandCount; ++b)
        total += BandPoints(edges[2 * b], edges[2 * b + 1], r);
    // The allocator's limit for one buffer of doubles.
    if (!(total <= static_cast<double>(INT_MAX / sizeof(double)))) return -1;
    return static_cast<int>(total);
}

CHRemezExchange::Outcome CHRemezExchange::Run(const double* edges, const double* desired,
                                              const double* weights, int bandCount, int numTaps,
                                              float* taps) {
    m_numTaps = numTaps;
    m_r = NumFunctions(numTaps);
    m_gridSize = GridSize(edges, bandCount, numTaps);
    m_pointGrid = false;
    AllocateWorkMemory();
    BuildGrid(edges, desired, weights, bandCount);
    double maxBandWeight = 0.0;
    for (int b = 0; b < bandCount; ++b)
        maxBandWeight = std::max(maxBandWeight, std::fabs(weights[b]));
    return Exchange(kMaxIterations, maxBandWeight, taps);
}

CHRemezExchange::Outcome CHRemezExchange::RunOnGrid(const double* freqs, const double* desired,
                                                    const double* weights, int gridSize,
                                                    int numTaps, int maxIterations, float* taps) {
    m_numTaps = numTaps;
    m_r = NumFunctions(numTaps);
    int used = gridSize;
    if (numTaps % 2 == 0)
        while (used > 0 && freqs[used - 1] >= 0.5)
            --used;
    m_gridSize = used;
    m_pointGrid = true;
    AllocateWorkMemory();
    std::copy(freqs, freqs + used, m_grid.begin());
    std::copy(desired, desired + used, m_desired.begin());
    std::copy(weights, weights + used, m_weight.begin());
    double maxWeight = 0.0;
    for (int g = 0; g < used; ++g)
        maxWeight = std::max(maxWeight, std::fabs(weights[g]));
    PrepareGrid();
    return Exchange(maxIterations, maxWeight, taps);
}

CHRemezExchange::Outcome CHRemezExchange::Exchange(int maxIterations, double maxWeight,
                                                   float* taps) {
    Outcome outcome;
    m_lostAlternation = false;
    const SharedLoopStop stopShared{m_shared};
    if (static_cast<long long>(m_gridSize) * (m_r + 1) >= kSplitWork && m_helperAllowed &&
        g_helperThread.load(std::memory_order_relaxed))
        m_shared.Start();

    for (int i = 0; i <= m_r; ++i)
        m_ext[i] = static_cast<int>(static_cast<long long>(i) * (m_gridSize - 1) / m_r);

    while (outcome.iterations < maxIterations) {
        ++outcome.iterations;
        CalcParameters();
        CalcError();
        if (m_pointGrid)
            SearchExtremalsOverGrid();
        else
            SearchExtremals();
        outcome.converged = !m_lostAlternation && ExtremalErrorsLevel();
        if (outcome.converged || m_lostAlternation) break;
    }
    CalcParameters();
    WriteImpulseResponse(taps);
    outcome.deviation = m_deviation;
    outcome.equiripple =
        CHEquirippleCheck::Holds(taps, m_numTaps, m_r, m_gridCos.data(), m_desired.data(),
                                 m_weight.data(), m_gridSize, maxWeight, m_deviation);
    DeallocateWorkMemory();
    return outcome;
}

void CHRemezExchange::AllocateWorkMemory() {
    if (m_gridSize < 0) throw CHError(CHError::kAllocation, m_allocateName);
    try {
        m_ext.assign(m_r + 1, 0);
        m_candidates.assign(2 * m_r, 0);
        m_x.assign(m_r + 1, 0.0);
        m_y.assign(m_r + 1, 0.0);
        m_ad.assign(m_r + 1, 0.0);
        m_freqSamples.assign(m_r + 1, 0.0);
        m_desired.assign(m_gridSize, 0.0);
        m_weight.assign(m_gridSize, 0.0);
        m_grid.assign(m_gridSize, 0.0);
        m_gridCos.assign(m_gridSize, 0.0);
        m_error.assign(m_gridSize, 0.0);
    } catch (const std::bad_alloc&) {
        DeallocateWorkMemory();
        throw CHError(CHError::kAllocation, m_allocateName);
    }
}

void CHRemezExchange::DeallocateWorkMemory() {
    for (auto* ints : {&m_ext, &m_candidates, &m_found})
        std::vector<int>().swap(*ints);
    for (auto* doubles :
         {&m_x, &m_y, &m_ad, &m_freqSamples, &m_desired, &m_weight, &m_grid, &m_gridCos, &m_error})
        std::vector<double>().swap(*doubles);
}

void CHRemezExchange::BuildGrid(const double* edges, const double* desired, const double* weights,
                                int bandCount) {
    const double step = 0.5 / (m_r * kGridDensity);
    int i = 0;
    for (int b = 0; b < bandCount; ++b) {
        const double lower = edges[2 * b];
        const int points = static_cast<int>(BandPoints(lower, edges[2 * b + 1], m_r));
        // The upper edge itself stays off the grid.
        for (int m = 0; m < points; ++m, ++i) {
            m_grid[i] = lower + m * step;
            m_desired[i] = desired[b];
            m_weight[i] = weights[b];
        }
    }
    PrepareGrid();
}

void CHRemezExchange::PrepareGrid() {
    // An even length has a zero at half the sample rate: approximate D / cos(pi f) instead.
    if (m_numTaps % 2 == 0) {
        for (int g = 0; g < m_gridSize; ++g) {
            const double u = std::cos(kPi * m_grid[g]);
            m_desired[g] /= u;
            m_weight[g] *= u;
        }
    }
    for (int g = 0; g < m_gridSize; ++g)
        m_gridCos[g] = std::cos(kTwoPi * m_grid[g]);
}

void CHRemezExchange::CalcParameters() {
    const int r = m_r;
    for (int i = 0; i <= r; ++i)
        m_x[i] = m_gridCos[m_ext[i]];
    // Interleaved passes keep the running product of many factors of 2(x[i] - x[k]) from
    // overflowing or underflowing.
    const int step = (r - 1) / 15 + 1;
    for (int i = 0; i <= r; ++i) {
        double product = 1.0;
        for (int j = 0; j < step; ++j)
            for (int k = j; k <= r; k += step)
                if (k != i) product *= 2.0 * (m_x[i] - m_x[k]);
        if (std::fabs(product) < kMinProduct) product = kMinProduct;
        m_ad[i] = 1.0 / product;
    }
    double numerator = 0.0;
    double denominator = 0.0;
    double sign = 1.0;
    for (int i = 0; i <= r; ++i) {
        numerator += m_ad[i] * m_desired[m_ext[i]];
        denominator += sign * m_ad[i] / m_weight[m_ext[i]];
        sign = -sign;
    }
    m_deviation = numerator / denominator;
    sign = 1.0;
    for (int i = 0; i <= r; ++i) {
        m_y[i] = m_desired[m_ext[i]] - sign * m_deviation / m_weight[m_ext[i]];
        sign = -sign;
    }
}

double CHRemezExchange::Interpolate(double u) const {
    const int count = m_r + 1;
    const double* x = m_x.data();
    for (int i = 0; i < count; ++i)
        if (std::fabs(u - x[i]) < kCoincident) return m_y[i];
    double numerator = 0.0;
    double denominator = 0.0;
    for (int i = 0; i < count; ++i) {
        const double ratio = m_ad[i] / (u - x[i]);
        numerator += ratio * m_y[i];
        denominator += ratio;
    }
    return numerator / denominator;
}

void CHRemezExchange::CalcError() {
    // Every grid point is computed alone, so sharing the grid between two threads changes no
    // bit of the result.
    m_shared.Run(m_gridSize, kGridChunk, m_errorRange);
}

void CHRemezExchange::CalcErrorRange(int begin, int end) {
    double* error = m_error.data();
    // The polynomial first (NaN where a point sits on an abscissa), then the weighted error.
    EvaluateBarycentric(m_gridCos.data() + begin, end - begin, m_x.data(), m_y.data(), m_ad.data(),
                        m_r + 1, error + begin);
    for (int g = begin; g < end; ++g) {
        const double p = std::isnan(error[g]) ? Interpolate(m_gridCos[g]) : error[g];
        error[g] = m_weight[g] * (m_desired[g] - p);
    }
}

void CHRemezExchange::LimitExecution(int maxVectorWidth, bool helperThread) {
    g_maxVectorWidth.store(maxVectorWidth);
    g_helperThread.store(helperThread);
}

void CHRemezExchange::SearchExtremals() {
    const int r = m_r;
    const int last = m_gridSize - 1;
    const int maxFound = 2 * r - 1;
    const double* e = m_error.data();
    int* candidates = m_candidates.data();
    // Positions that the search does not reach keep the current extremals.
    std::copy(m_ext.begin(), m_ext.end(), candidates);

    int k = 0;
    if (IsPeak(e[0], e[1])) candidates[k++] = 0;
    for (int i = 1; i < last && k < maxFound; ++i)
        if (IsPeak(e[i], e[i - 1]) && IsPeak(e[i], e[i + 1])) candidates[k++] = i;
    if (k < maxFound && IsPeak(e[last], e[last - 1])) candidates[k++] = last;

    // Drop the surplus one at a time: the smallest error before the first break in the sign
    // alternation, or, with exactly one too many on an alternating list, the smaller end.
    while (k > r + 1) {
        int smallest = 0;
        bool alternates = true;
        for (int j = 1; j < k; ++j) {
            if (std::fabs(e[candidates[j]]) < std::fabs(e[candidates[smallest]])) smallest = j;
            if (!OppositeSigns(e[candidates[j]], e[candidates[j - 1]])) {
                alternates = false;
                break;
            }
        }
        int drop = smallest;
        if (alternates && k == r + 2)
            drop = std::fabs(e[candidates[0]]) <= std::fabs(e[candidates[k - 1]]) ? 0 : k - 1;
        std::copy(candidates + drop + 1, candidates + k, candidates + drop);
        --k;
    }
    std::copy(candidates, candidates + r + 1, m_ext.begin());
}

void CHRemezExchange::SearchExtremalsOverGrid() {
    const int last = m_gridSize - 1;
    const double* e = m_error.data();
    // The current extremals themselves sit at the deviation, up to rounding.
    const double level = std::fabs(m_deviation) * (1.0 - kLevelTolerance);
    m_found.clear();
    for (int i = 0; i <= last; ++i) {
        const bool extreme =
            (i == 0 || IsPeak(e[i], e[i - 1])) && (i == last || IsPeak(e[i], e[i + 1]));
        if (!extreme || std::fabs(e[i]) < level) continue;
        if (!m_found.empty() && !OppositeSigns(e[i], e[m_found.back()])) {
            if (std::fabs(e[i]) > std::fabs(e[m_found.back()])) m_found.back() = i;
        } else {
            m_found.push_back(i);
        }
    }
    // Too few (the error has lost its alternation): the run ends unconverged.
    if (static_cast<int>(m_found.size()) < m_r + 1) {
        m_lostAlternation = true;
        return;
    }
    std::size_t first = 0;
    std::size_t end = m_found.size();
    while (static_cast<int>(end - first) > m_r + 1) {
        if (std::fabs(e[m_found[first]]) <= std::fabs(e[m_found[end - 1]]))
            ++first;
        else
            --end;
    }
    std::copy(m_found.begin() + first, m_found.begin() + end, m_ext.begin());
}

bool CHRemezExchange::ExtremalErrorsLevel() const {
    double largest = std::fabs(m_error[m_ext[0]]);
    double smallest = largest;
    for (int i = 1; i <= m_r; ++i) {
        const double magnitude = std::fabs(m_error[m_ext[i]]);
        largest = std::max(largest, magnitude);
        smallest = std::min(smallest, magnitude);
    }
    return (largest - smallest) / largest < kLevelTolerance;
}

void CHRemezExchange::WriteImpulseResponse(float* taps) {
    const int n = m_numTaps;
    const bool even = n % 2 == 0;
    for (int i = 0; i <= n / 2; ++i) {
        double sample = Interpolate(std::cos(kTwoPi * (static_cast<double>(i) / n)));
        if (even) sample *= std::cos(kPi * i / n);
        m_freqSamples[i] = sample;
    }
    const double middle = (n - 1) / 2.0;
    const int lastTerm = even ? n / 2 - 1 : (n - 1) / 2;
    // Taps t and n - 1 - t have opposite phases, and cosine is even: the second half mirrors
    // the first exactly.
    for (int t = 0; t <= (n - 1) / 2; ++t) {
        const double phase = kTwoPi * (t - middle) / n;
        double h = m_freqSamples[0];
        for (int k = 1; k <= lastTerm; ++k)
            h += 2.0 * m_freqSamples[k] * std::cos(k * phase);
        taps[t] = static_cast<float>(h / n);
        taps[n - 1 - t] = taps[t];
    }
}
