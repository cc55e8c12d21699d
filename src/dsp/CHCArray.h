#pragma once

#include "dsp/CHComplex.h"
#include "dsp/CHFArray.h"

#include <memory>

// An owned, 64-byte aligned array of complex single-precision points. Empty (0 points, no
// buffer) when created; count > 0 exactly when a buffer is held. Points are loaded through
// CHCArrayFD::Set; copies are explicit. Every resizing operation keeps the old points when it
// fails.
class CHCArray {
public:
    CHCArray() = default;
    virtual ~CHCArray();
    CHCArray(const CHCArray&) = delete;
    CHCArray& operator=(const CHCArray&) = delete;

    // Releases the buffer; never fails.
    virtual void Clear();
    // Inserts n >= 1 zero points before the first one (an empty array becomes n zeros).
    virtual void PrependZeroData(int n);
    // Adds n >= 1 zero points after the last one (an empty array becomes n zeros).
    virtual void AppendZeroData(int n);
    // Removes front points from the start and back points from the end (negative counts as 0);
    // removing everything leaves the array empty.
    virtual void RemoveData(int front, int back);
    // Drops the first n points, 0 <= n < count.
    virtual void SkipNumPoints(int n);
    // Keeps the first n >= 1 points; nothing happens when count < n.
    virtual void LimitToNumPoints(int n);

    int GetNumPoints() const { return m_count; }
    // The points (GetNumPoints() of them), null when empty.
    const CHComplex* GetData() const { return m_data; }

    // Derived float curves, one value per point; an empty array gives the allocation error.
    std::unique_ptr<CHFArray> MakeCopyOfReal() const;
    std::unique_ptr<CHFArray> MakeCopyOfImag() const;
    // 20 log10 |x| with floor -200 dB.
    std::unique_ptr<CHFArray> MakeCopyOfMagdB20() const;
    // dB20 + 10 with floor -200 dB.
    std::unique_ptr<CHFArray> MakeCopyOfMagdBm() const;
    // Phase in degrees, -180 ... 180.
    std::unique_ptr<CHFArray> MakeCopyOfPhaseDeg() const;
    // Phase in degrees, unwrapped.
    std::unique_ptr<CHFArray> MakeCopyOfUnwrappedPhaseDeg() const;

protected:
    // Makes count + n points: the old ones at offset n (prepend) or 0, zeros elsewhere.
    void InsertZeros(int n, bool prepend);
    // Copies points from..from+length-1 into a fresh buffer that replaces the held one.
    void KeepRange(int from, int length);
    // Copies count points into the array, reusing the buffer when count is unchanged.
    void Load(const CHComplex* data, int count);
    // Releases the buffer and empties the array.
    void Release();

private:
    // A new CHFArray of count values that fill(points, values, count) writes.
    template <typename Fill> std::unique_ptr<CHFArray> MakeFloatCurve(Fill fill) const;

    int m_count = 0;
    CHComplex* m_data = nullptr;
};
