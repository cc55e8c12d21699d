/*
 * Keeps the aligned double array behind CHDArray's interface. Each public mutator runs a
 * CHAlignedBuffer or CHArrayResizing helper inside a CHCallGuard named after the method, and hands
 * it m_data and m_count together.
 */
#include "dsp/CHDArray.h"

#include "core/CHCallGuard.h"
#include "dsp/CHAlignedBuffer.h"
#include "dsp/CHArrayResizing.h"

CHDArray::~CHDArray() {
    CHArrayMath::Free(m_data);
}

void CHDArray::Set(const double* data, int count) {
    CHCallGuard("CHDArray::Set", [&] {
        // Validation runs before Load, so bad arguments leave the held data untouched.
        CHArrayResizing::CheckSetArguments(data, count);
        CHAlignedBuffer::Load(m_data, m_count, data, count, true);
    });
}

void CHDArray::PrependZeroData(int n) {
    CHCallGuard("CHDArray::PrependZeroData",
                [&] { CHArrayResizing::InsertZerosIntoData(m_data, m_count, n, true); });
}

void CHDArray::AppendZeroData(int n) {
    CHCallGuard("CHDArray::AppendZeroData",
                [&] { CHArrayResizing::InsertZerosIntoData(m_data, m_count, n, false); });
}

void CHDArray::SkipNumPoints(int n) {
    CHCallGuard("CHDArray::SkipNumPoints", [&] { CHArrayResizing::Skip(m_data, m_count, n); });
}

void CHDArray::LimitToNumPoints(int n) {
    CHCallGuard("CHDArray::LimitToNumPoints", [&] { CHArrayResizing::Limit(m_data, m_count, n); });
}

// Unlike the public mutators, this one has no CHCallGuard; only this class and its friend
// CHCArrayFD can call it.
void CHDArray::Adopt(double* buffer, int count) {
    CHAlignedBuffer::Replace(m_data, m_count, buffer, count);
}
