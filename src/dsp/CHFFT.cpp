#include "dsp/CHFFT.h"

#include "core/CHCallGuard.h"
#include "dsp/CHAlignedBuffer.h"
#include "dsp/CHArrayMath.h"

#include <fftw3.h>

#include <mutex>

namespace {

// FFTW's planner keeps global state: every plan is made and destroyed under this lock, while
// fftwf_execute_dft runs outside it.
std::mutex& PlannerMutex() {
    static std::mutex mutex;
    return mutex;
}

fftwf_complex* AsFftw(CHComplex* p) {
    return reinterpret_cast<fftwf_complex*>(p);
}

bool IsValidDirection(int direction) {
    return direction == CHFFT::kForward || direction == CHFFT::kInverse;
}

// Runs plan from in to out and applies the 1/N of the inverse transform.
void Execute(fftwf_plan plan, CHComplex* in, CHComplex* out, int size, int direction) {
    fftwf_execute_dft(plan, AsFftw(in), AsFftw(out));
    if (direction != CHFFT::kInverse) return;
    const float scale = 1.0f / static_cast<float>(size);
    for (int i = 0; i < size; ++i) {
        out[i].re *= scale;
        out[i].im *= scale;
    }
}

} // namespace

// The transform set-up for one order: a plan per direction and placement, made on first use.
// All plans run on 64-byte aligned buffers, so one plan serves every buffer of its size.
struct CHFFT::Plans {
    explicit Plans(int planOrder) : order(planOrder) {}
    ~Plans() {
        std::lock_guard lock(PlannerMutex());
        for (fftwf_plan& plan : plans)
            if (plan) fftwf_destroy_plan(plan);
    }
    Plans(const Plans&) = delete;
    Plans& operator=(const Plans&) = delete;

    // The plan transforming in into out (in == out for in place) in direction.
    fftwf_plan Get(int direction, CHComplex* in, CHComplex* out) {
        const bool inPlace = in == out;
        fftwf_plan& plan = plans[(direction == kInverse ? 2 : 0) + (inPlace ? 1 : 0)];
        if (!plan) {
            std::lock_guard lock(PlannerMutex());
            // FFTW_ESTIMATE neither overwrites the arrays nor takes long to plan.
            plan = fftwf_plan_dft_1d(1 << order, AsFftw(in), AsFftw(out),
                                     direction == kInverse ? FFTW_BACKWARD : FFTW_FORWARD,
                                     FFTW_ESTIMATE);
            if (!plan)
                throw CHError(CHError::kMathLibrary, "Error initializing FFT routine.", nullptr);
        }
        return plan;
    }

    int order;
    fftwf_plan plans[4] = {};
};

CHFFT::CHFFT() = default;

CHFFT::~CHFFT() {
    CHArrayMath::Free(m_input);
    CHArrayMath::Free(m_output);
}

void CHFFT::SetLength(int n, int direction) {
    if (n < 1) throw CHError("Invalid number of input points.");
    m_numInput = n;
    m_direction = direction;
    int size = 1;
    int order = 0;
    // Past 2^30 points no buffer can be allocated anyway.
    while (size < n && order < 30) {
        size <<= 1;
        ++order;
    }
    m_size = size;
    m_order = order;
}

void CHFFT::PrepareSetup() {
    if (m_plans && m_plans->order == m_order) return;
    m_plans.reset();
    m_plans = std::make_unique<Plans>(m_order);
}

void CHFFT::Compute(const CHComplex* input, int n, int direction) {
    CHCallGuard("CHFFT::Compute", [&] {
        if (n < 1) throw CHError("Invalid number of input points.");
        if (!input) throw CHError("Null input pointer.");
        SetLength(n, direction);
        if (m_size != m_bufferSize) {
            // The new pair is filled before the old one goes: the input may be GetOutput().
            CHAlignedBuffer::Ptr<CHComplex> freshInput(CHArrayMath::AllocComplex(m_size));
            CHAlignedBuffer::Ptr<CHComplex> freshOutput(CHArrayMath::AllocComplex(m_size));
            // GetOutput is readable even when no valid direction has been computed yet.
            CHArrayMath::ZeroFill(freshOutput.get(), m_size);
            CHArrayMath::CopyArray(input, freshInput.get(), n);
            CHArrayMath::Free(m_input);
            CHArrayMath::Free(m_output);
            m_input = freshInput.release();
            m_output = freshOutput.release();
            m_bufferSize = m_size;
        } else {
            CHArrayMath::CopyArray(input, m_input, n);
        }
        CHArrayMath::ZeroFill(m_input, n, m_size - 1);
        PrepareSetup();
        if (!IsValidDirection(direction)) return;
        Execute(m_plans->Get(direction, m_input, m_output), m_input, m_output, m_size, direction);
    });
}

void CHFFT::ComputeInPlace(CHComplex* data, int n, int direction) {
    CHCallGuard("CHFFT::ComputeInPlace", [&] {
        if (n < 1) throw CHError("Invalid number of input points.");
        if (!data) throw CHError("Null input pointer.");
        SetLength(n, direction);
        if (n != m_size)
            throw CHError("Input array is not of correct size for an in-place computation.");
        PrepareSetup();
        if (!IsValidDirection(direction)) return;
        // The caller's buffer may have any alignment; the aligned copy keeps one plan valid.
        CHAlignedBuffer::Ptr<CHComplex> result(CHAlignedBuffer::Copy(data, n));
        Execute(m_plans->Get(direction, result.get(), result.get()), result.get(), result.get(),
                m_size, direction);
        CHArrayMath::CopyArray(result.get(), data, n);
    });
}
