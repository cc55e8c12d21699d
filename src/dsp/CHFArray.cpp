/*
 * Keeps the aligned float array behind CHFArray's interface. Each public mutator except Clear runs
 * a CHAlignedBuffer or CHArrayResizing helper inside a CHCallGuard named after the method, and
 * hands it m_data and m_count together.
 */
#include "dsp/CHFArray.h"

#include "core/CHCallGuard.h"
#include "dsp/CHAlignedBuffer.h"
#include "dsp/CHArrayResizing.h"

CHFArray::~CHFArray() {
    CHArrayMath::Free(m_data);
}

void CHFArray::Set(const float* data, int count) {
    CHCallGuard("CHFArray::Set", [&] {
        CHArrayResizing::CheckSetArguments(data, count);
        // The last argument is false here and true in CHDArray::Set, matching the headers'
        // always-replace and reuse-when-same-count rules.
        CHAlignedBuffer::Load(m_data, m_count, data, count, false);
    });
}

void CHFArray::Clear() {
    // The explicit <float> is needed because nullptr carries no element type to deduce.
    CHAlignedBuffer::Replace<float>(m_data, m_count, nullptr, 0);
}

void CHFArray::PrependZeroData(int n) {
    CHCallGuard("CHFArray::PrependZeroData",
                [&] { CHArrayResizing::InsertZerosIntoData(m_data, m_count, n, true); });
}

void CHFArray::AppendZeroData(int n) {
    CHCallGuard("CHFArray::AppendZeroData",
                [&] { CHArrayResizing::InsertZerosIntoData(m_data, m_count, n, false); });
}

void CHFArray::SkipNumPoints(int n) {
    CHCallGuard("CHFArray::SkipNumPoints", [&] { CHArrayResizing::Skip(m_data, m_count, n); });
}

void CHFArray::LimitToNumPoints(int n) {
    CHCallGuard("CHFArray::LimitToNumPoints", [&] { CHArrayResizing::Limit(m_data, m_count, n); });
}

void CHFArray::Adopt(float* buffer, int count) {
    CHAlignedBuffer::Replace(m_data, m_count, buffer, count);
}
