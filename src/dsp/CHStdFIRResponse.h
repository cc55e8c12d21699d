#pragma once

#include "dsp/CHCArrayFD.h"
#include "dsp/CHCZT.h"
#include "dsp/CHFIR.h"

#include <memory>

// The response the "Standard FIR Filters" tool shows for its taps: kNumPoints points from
// startHz to stopHz. The transform and the response array are created on first use and kept.
// Errors carry no call-stack name of their own: the caller appends its name.
class CHStdFIRResponse {
public:
    static constexpr int kNumPoints = 1001;

    CHStdFIRResponse() = default;
    CHStdFIRResponse(const CHStdFIRResponse&) = delete;
    CHStdFIRResponse& operator=(const CHStdFIRResponse&) = delete;

    // Response of fir's taps (at least 2) sampled at sampleRateHz > 0, startHz < stopHz.
    void Compute(const CHFIR* fir, double startHz, double stopHz, double sampleRateHz);

    // The last response; null before the first.
    const CHCArrayFD* GetResponse() const { return m_response.get(); }

private:
    std::unique_ptr<CHCZT> m_czt;
    std::unique_ptr<CHCArrayFD> m_response;
};
