#pragma once

#include "dsp/CHCArray.h"
#include "dsp/CHDArray.h"

#include <memory>

// A complex frequency response: point i lies at GetStartFreq() + i * GetFreqIncrement() (Hz).
// A new array is empty with start 0 Hz and increment 0 Hz.
class CHCArrayFD : public CHCArray {
public:
    CHCArrayFD() = default;

    // Copies count >= 1 points (data not null) and sets the axis (Hz).
    void Set(const CHComplex* data, int count, double startHz, double incrementHz);
    // Copies points and axis of other (not null); an empty other empties this array but its
    // axis is still taken.
    void Set(const CHCArrayFD* other);

    // Like CHCArray, and the start frequency moves down by n increments.
    void PrependZeroData(int n) override;
    // Like CHCArray; the start frequency stays.
    void AppendZeroData(int n) override;

    double GetStartFreq() const { return m_startHz; }
    double GetFreqIncrement() const { return m_incrementHz; }

    // A new array with the same points and axis; an empty array gives "Null pointer to data.".
    std::unique_ptr<CHCArrayFD> MakeCopy() const;
    // Frequency of every point (Hz).
    std::unique_ptr<CHDArray> MakeCopyOfFreq() const;
    // Group delay of every point (s); an increment of 0 is "Invalid frequency increment.".
    std::unique_ptr<CHDArray> MakeCopyOfGroupDelay() const;

private:
    double m_startHz = 0.0;
    double m_incrementHz = 0.0;
};
