#pragma once

#include "dsp/CHArrayMath.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>

// Scoped ownership of CHArrayMath buffers, and the buffer steps the sample arrays share.
namespace CHAlignedBuffer {

struct Deleter {
    void operator()(void* buffer) const { CHArrayMath::Free(buffer); }
};
template <typename T> using Ptr = std::unique_ptr<T[], Deleter>;

template <typename T> T* Alloc(int n) {
    if constexpr (std::is_same_v<T, float>)
        return CHArrayMath::AllocFloat(n);
    else if constexpr (std::is_same_v<T, double>)
        return CHArrayMath::AllocDouble(n);
    else
        return CHArrayMath::AllocComplex(n);
}

// A count beyond int can never be allocated; INT_MAX elements exceed the size limit too, so
// the allocator reports it.
inline int ClampCount(std::int64_t count) {
    return static_cast<int>(std::min<std::int64_t>(count, INT_MAX));
}

// True when p lies inside the count elements of buffer.
template <typename T> bool PointsInto(const T* p, const T* buffer, int count) {
    return buffer && std::less_equal<const T*>()(buffer, p) &&
           std::less<const T*>()(p, buffer + count);
}

// A fresh buffer of count + n elements: zeros, with data (count elements, may be null) at
// offset n when prepending, else at 0.
template <typename T> T* Padded(const T* data, int count, int n, bool prepend) {
    const int total = ClampCount(std::int64_t{count} + n);
    Ptr<T> fresh(Alloc<T>(total));
    CHArrayMath::ZeroFill(fresh.get(), total);
    if (data) CHArrayMath::CopyArray(data, fresh.get() + (prepend ? n : 0), count);
    return fresh.release();
}

// A fresh buffer holding a copy of the length elements at data.
template <typename T> T* Copy(const T* data, int length) {
    Ptr<T> fresh(Alloc<T>(length));
    CHArrayMath::CopyArray(data, fresh.get(), length);
    return fresh.release();
}

// Puts fresh (count elements) in place of the held buffer.
template <typename T> void Replace(T*& buffer, int& held, T* fresh, int count) {
    CHArrayMath::Free(buffer);
    buffer = fresh;
    held = count;
}

// Loads count elements of data. The old buffer is released first unless it can be reused
// (reuseSameSize and an unchanged count); a failed allocation then leaves the array empty.
// Data that lies inside the held buffer is copied out before that buffer goes.
template <typename T>
void Load(T*& buffer, int& held, const T* data, int count, bool reuseSameSize) {
    if (PointsInto(data, buffer, held)) {
        if (data == buffer && count == held) return;
        Replace(buffer, held, Copy(data, count), count);
        return;
    }
    if (!reuseSameSize || count != held) Replace<T>(buffer, held, nullptr, 0);
    if (!buffer) buffer = Alloc<T>(count);
    CHArrayMath::CopyArray(data, buffer, count);
    held = count;
}

} // namespace CHAlignedBuffer
