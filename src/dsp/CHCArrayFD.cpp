/*
 * Loads, copies and derives curves for frequency responses, each step inside CHCallGuard. The axis
 * fields change only after the points have been loaded or resized, so a failing call leaves both
 * the points and the axis as they were.
 */
#include "dsp/CHCArrayFD.h"

#include "core/CHCallGuard.h"
#include "dsp/CHAlignedBuffer.h"
#include "dsp/CHArrayMath.h"

void CHCArrayFD::Set(const CHComplex* data, int count, double startHz, double incrementHz) {
    CHCallGuard("CHCArrayFD::Set", [&] {
        if (!data) throw CHError("Null pointer to data.");
        if (count < 1) throw CHError("Invalid number of input points.");
        Load(data, count);
        m_startHz = startHz;
        m_incrementHz = incrementHz;
    });
}

void CHCArrayFD::Set(const CHCArrayFD* other) {
    CHCallGuard("CHCArrayFD::Set", [&] {
        if (!other) throw CHError("Null pointer to data.");
        // Setting an array from itself would change nothing, so it returns before Load.
        if (other == this) return;
        if (other->GetNumPoints() > 0)
            Load(other->GetData(), other->GetNumPoints());
        else
            Release();
        m_startHz = other->m_startHz;
        m_incrementHz = other->m_incrementHz;
    });
}

void CHCArrayFD::PrependZeroData(int n) {
    CHCallGuard("CHCArrayFD::PrependZeroData", [&] {
        InsertZeros(n, true);
        // This keeps every old point at its frequency. For example, with start 100 Hz, increment
        // 10 Hz and n 3, the new first point lies at 70 Hz.
        m_startHz -= n * m_incrementHz;
    });
}

void CHCArrayFD::AppendZeroData(int n) {
    CHCallGuard("CHCArrayFD::AppendZeroData", [&] { InsertZeros(n, false); });
}

std::unique_ptr<CHCArrayFD> CHCArrayFD::MakeCopy() const {
    return CHCallGuard("CHCArrayFD::MakeCopy", [&] {
        auto copy = std::make_unique<CHCArrayFD>();
        // An empty source passes a null pointer with 0 points, so Set throws "Null pointer to
        // data.".
        copy->Set(GetData(), GetNumPoints(), m_startHz, m_incrementHz);
        return copy;
    });
}

std::unique_ptr<CHDArray> CHCArrayFD::MakeCopyOfFreq() const {
    return CHCallGuard("CHCArrayFD::MakeCopyOfFreq", [&] {
        auto axis = std::make_unique<CHDArray>();
        const int n = GetNumPoints();
        CHAlignedBuffer::Ptr<double> values(CHArrayMath::AllocDouble(n));
        double* __restrict v = values.get();
        for (int i = 0; i < n; ++i)
            v[i] = i * m_incrementHz + m_startHz;
        axis->Adopt(values.release(), n);
        return axis;
    });
}

std::unique_ptr<CHDArray> CHCArrayFD::MakeCopyOfGroupDelay() const {
    return CHCallGuard("CHCArrayFD::MakeCopyOfGroupDelay", [&] {
        auto delay = std::make_unique<CHDArray>();
        const int n = GetNumPoints();
        CHAlignedBuffer::Ptr<double> values(CHArrayMath::AllocDouble(n));
        // GroupDelay rejects an increment <= 0, so an array with the default 0 Hz axis gives no
        // delays.
        CHArrayMath::GroupDelay(GetData(), values.get(), n, m_incrementHz);
        delay->Adopt(values.release(), n);
        return delay;
    });
}
