#pragma once

#include "core/CHError.h"
#include "dsp/CHAlignedBuffer.h"

// The checks and resizing steps the sample arrays share. Each operation builds the new
// buffer completely before the old one is released, so a failure leaves the array as it was.
namespace CHArrayResizing {

template <typename T> void CheckSetArguments(const T* data, int count) {
    if (!data) throw CHError("Null pointer to data.");
    if (count < 1) throw CHError("Invalid number of input points.");
}

// count + n points: data at offset n (prepend) or 0, zeros elsewhere; n >= 1.
template <typename T> void InsertZeros(T*& data, int& count, int n, bool prepend) {
    if (n < 1) throw CHError("Invalid number of points.");
    const int total = CHAlignedBuffer::ClampCount(std::int64_t{count} + n);
    CHAlignedBuffer::Replace(data, count, CHAlignedBuffer::Padded(data, count, n, prepend), total);
}

// The real arrays refuse to pad an empty array (the complex ones make it n zeros).
template <typename T> void InsertZerosIntoData(T*& data, int& count, int n, bool prepend) {
    if (n < 1) throw CHError("Invalid number of points.");
    if (!data)
        throw CHError(prepend ? "Attempt to prepend zeros to non-existent data."
                              : "Attempt to append zeros to non-existent data.");
    InsertZeros(data, count, n, prepend);
}

// Drops the first n points, 0 <= n < count.
template <typename T> void Skip(T*& data, int& count, int n) {
    if (n < 0 || n >= count) throw CHError("Invalid number of points.");
    if (n > 0)
        CHAlignedBuffer::Replace(data, count, CHAlignedBuffer::Copy(data + n, count - n),
                                 count - n);
}

// Keeps the first n >= 1 points when there are more.
template <typename T> void Limit(T*& data, int& count, int n) {
    if (n < 1) throw CHError("Invalid number of points.");
    if (count > n) CHAlignedBuffer::Replace(data, count, CHAlignedBuffer::Copy(data, n), n);
}

} // namespace CHArrayResizing
