#pragma once

#include <memory>

class CHCArray;

// An owned, 64-byte aligned array of 32-bit floats. Empty (0 points, no buffer) when created;
// count > 0 exactly when a buffer is held. Copies are explicit (Set).
class CHFArray {
public:
    CHFArray() = default;
    virtual ~CHFArray();
    CHFArray(const CHFArray&) = delete;
    CHFArray& operator=(const CHFArray&) = delete;

    // Copies count values (count >= 1, data not null). Always replaces the buffer; if the new
    // allocation fails the array is left empty.
    void Set(const float* data, int count);

    virtual void Clear();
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
    const float* GetData() const { return m_data; }

private:
    friend class CHCArray; // hands its derived float curves over without another copy
    // Takes ownership of buffer (count points), releasing the held one.
    void Adopt(float* buffer, int count);

    int m_count = 0;
    float* m_data = nullptr;
};
