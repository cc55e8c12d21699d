/*
 * Checks its inputs, then computes the response with CalcTapResponse, using a transform and a
 * response array that are created on the first call and reused afterwards.
 */
#include "dsp/CHStdFIRResponse.h"

#include "core/CHError.h"
#include "dsp/CHTapResponse.h"

void CHStdFIRResponse::Compute(const CHFIR* fir, double startHz, double stopHz,
                               double sampleRateHz) {
    if (!(startHz < stopHz)) throw CHError("Invalid start and stop frequencies.");
    if (!(sampleRateHz > 0.0)) throw CHError("Invalid sample rate.");
    if (!fir || !fir->GetTaps() || fir->GetCount() == 0)
        throw CHError("No filter coefficients for which to compute the response.");
    if (!m_czt) m_czt = std::make_unique<CHCZT>();
    if (!m_response) m_response = std::make_unique<CHCArrayFD>();
    // The step puts the last point on stopHz: 0 to 20 MHz gives 20 MHz / 1000 = 20 kHz.
    CalcTapResponse(fir->GetTaps(), fir->GetCount(), startHz, (stopHz - startHz) / (kNumPoints - 1),
                    kNumPoints, sampleRateHz, *m_czt, *m_response);
}
