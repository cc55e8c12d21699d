/*
 * Implements resizing and curve making for complex arrays. The resizing and curve operations run
 * inside CHCallGuard under their own names and delegate to the shared CHArrayResizing and
 * CHAlignedBuffer steps, which build the new buffer before the old one goes. The MakeCopyOf
 * methods all go through MakeFloatCurve, which allocates a float buffer, fills it from the points
 * and hands it to a new CHFArray.
 */
#include "dsp/CHCArray.h"

#include "core/CHCallGuard.h"
#include "dsp/CHAlignedBuffer.h"
#include "dsp/CHArrayMath.h"
#include "dsp/CHArrayResizing.h"

namespace {
// Floor for the dB curves: a zero point gives a finite value near -193 dB, since 10^(-200/20) *
// 2.30258509299404 is added to |x| before the logarithm.
constexpr double kMagnitudeFloorDb = -200.0;
} // namespace

CHCArray::~CHCArray() {
    CHArrayMath::Free(m_data);
}

void CHCArray::Clear() {
    Release();
}

void CHCArray::PrependZeroData(int n) {
    CHCallGuard("CHCArray::PrependZeroData", [&] { InsertZeros(n, true); });
}

void CHCArray::AppendZeroData(int n) {
    CHCallGuard("CHCArray::AppendZeroData", [&] { InsertZeros(n, false); });
}

void CHCArray::RemoveData(int front, int back) {
    CHCallGuard("CHCArray::RemoveData", [&] {
        // Both counts are 0 or negative, so there is nothing to remove and the buffer is left
        // untouched.
        if (front < 1 && back < 1) return;
        front = front < 0 ? 0 : front;
        back = back < 0 ? 0 : back;
        // Computed in 64 bits so that a large front + back cannot overflow. For example, 10 points
        // with front 3 and back 4 keep points 3 ... 5, while front 6 and back 4 leave 0 and empty
        // the array.
        const std::int64_t remaining = std::int64_t{m_count} - front - back;
        if (remaining > 0)
            KeepRange(front, static_cast<int>(remaining));
        else
            Release();
    });
}

void CHCArray::SkipNumPoints(int n) {
    CHCallGuard("CHCArray::SkipNumPoints", [&] { CHArrayResizing::Skip(m_data, m_count, n); });
}

void CHCArray::LimitToNumPoints(int n) {
    CHCallGuard("CHCArray::LimitToNumPoints", [&] { CHArrayResizing::Limit(m_data, m_count, n); });
}

void CHCArray::InsertZeros(int n, bool prepend) {
    CHArrayResizing::InsertZeros(m_data, m_count, n, prepend);
}

void CHCArray::KeepRange(int from, int length) {
    // There is no range check here, so callers must keep from + length within m_count.
    CHAlignedBuffer::Replace(m_data, m_count, CHAlignedBuffer::Copy(m_data + from, length), length);
}

void CHCArray::Load(const CHComplex* data, int count) {
    CHAlignedBuffer::Load(m_data, m_count, data, count, true);
}

void CHCArray::Release() {
    // Replacing with a null buffer of 0 points frees the held one and zeroes m_count together, so
    // count > 0 still means a buffer is held.
    CHAlignedBuffer::Replace<CHComplex>(m_data, m_count, nullptr, 0);
}

template <typename Fill> std::unique_ptr<CHFArray> CHCArray::MakeFloatCurve(Fill fill) const {
    auto curve = std::make_unique<CHFArray>();
    // The values stay in a Ptr until Adopt, so a throw from fill frees them. An empty array
    // already fails here because AllocFloat needs n >= 1.
    CHAlignedBuffer::Ptr<float> values(CHArrayMath::AllocFloat(m_count));
    fill(m_data, values.get(), m_count);
    curve->Adopt(values.release(), m_count);
    return curve;
}

std::unique_ptr<CHFArray> CHCArray::MakeCopyOfReal() const {
    return CHCallGuard("CHCArray::MakeCopyOfReal", [&] {
        // __restrict holds because the points and the freshly allocated values are separate
        // buffers.
        return MakeFloatCurve([](const CHComplex* __restrict x, float* __restrict out, int n) {
            for (int i = 0; i < n; ++i)
                out[i] = x[i].re;
        });
    });
}

std::unique_ptr<CHFArray> CHCArray::MakeCopyOfImag() const {
    return CHCallGuard("CHCArray::MakeCopyOfImag", [&] {
        return MakeFloatCurve([](const CHComplex* __restrict x, float* __restrict out, int n) {
            for (int i = 0; i < n; ++i)
                out[i] = x[i].im;
        });
    });
}

std::unique_ptr<CHFArray> CHCArray::MakeCopyOfMagdB20() const {
    return CHCallGuard("CHCArray::MakeCopyOfMagdB20", [&] {
        return MakeFloatCurve([](const CHComplex* x, float* out, int n) {
            CHArrayMath::LogMagdB20(x, out, n, kMagnitudeFloorDb);
        });
    });
}

std::unique_ptr<CHFArray> CHCArray::MakeCopyOfMagdBm() const {
    return CHCallGuard("CHCArray::MakeCopyOfMagdBm", [&] {
        return MakeFloatCurve([](const CHComplex* x, float* out, int n) {
            CHArrayMath::LogMagdBm(x, out, n, kMagnitudeFloorDb);
        });
    });
}

std::unique_ptr<CHFArray> CHCArray::MakeCopyOfPhaseDeg() const {
    return CHCallGuard("CHCArray::MakeCopyOfPhaseDeg", [&] {
        return MakeFloatCurve(
            [](const CHComplex* x, float* out, int n) { CHArrayMath::PhaseDeg(x, out, n); });
    });
}

std::unique_ptr<CHFArray> CHCArray::MakeCopyOfUnwrappedPhaseDeg() const {
    return CHCallGuard("CHCArray::MakeCopyOfUnwrappedPhaseDeg", [&] {
        return MakeFloatCurve(
            [](const CHComplex* x, float* out, int n) { CHArrayMath::UnwrapPhaseDeg(x, out, n); });
    });
}
