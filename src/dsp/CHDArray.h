#pragma once

// An owned, 64-byte aligned array of doubles. Empty (0 points, no buffer) when created;
// count > 0 exactly when a buffer is held. Copies are explicit (Set).
class CHDArray {
public:
    CHDArray() = default;
    virtual ~CHDArray();
    CHDArray(const CHDArray&) = delete;
    CHDArray& operator=(const CHDArray&) = delete;

    // Copies count values (count >= 1, data not null); the buffer is reused when count is
    // unchanged.
    void Set(const double* data, int count);

    // Inserts n >= 1 zeros before the first point (the array must hold data).
    virtual void PrependZeroData(int n);
    // Adds n >= 1 zeros after the last point (the array must hold data).
    virtual void AppendZeroData(int n);
    // Drops the first n points, 0 <= n < count.
    virtual void SkipNumPoints(int n);
    // Keeps the first n >= 1 points; nothing happens when count < n.
    virtual void LimitToNumPoints(int n);

    int GetNumPoints() const { return m_count; }
    // The points (GetNumPoints() of them), null when empty.
    const double* GetData() const { return m_data; }

private:
    friend class CHCArrayFD; // hands its derived axes over without another copy
    // Takes ownership of buffer (count points), releasing the held one.
    void Adopt(double* buffer, int count);

    int m_count = 0;
    double* m_data = nullptr;
};
