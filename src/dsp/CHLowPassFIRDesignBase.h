#pragma once

#include "dsp/CHAlignedBuffer.h"
#include "dsp/CHCArrayFD.h"
#include "dsp/CHCZT.h"
#include "dsp/CHRemezExchange.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

// What both equiripple lowpass designers share: the band requirements, the Remez exchange
// design with its normalisation to a tap sum of 1 and 16-bit quantisation, the accessors, and
// the response measurement. Order of use: SetBands and SetNumCoeffs (repeatable), Compute,
// then the response and the accessors. Errors name the concrete class ("<Class>::Compute").
class CHLowPassFIRDesignBase {
public:
    static constexpr int kMaxBands = 10;

    CHLowPassFIRDesignBase(const CHLowPassFIRDesignBase&) = delete;
    CHLowPassFIRDesignBase& operator=(const CHLowPassFIRDesignBase&) = delete;

    // The lowpass requirements: band edges passFreqHz < stopFreqHz, each 0 ... sampleRateHz / 2
    // (1 Hz of slack above), sampleRateHz > 0; ripple (+/-) and attenuation in dB (the sign is
    // ignored), each above 0 and at most 300 dB. The callers check a user's requirements in full
    // beforehand (CHFIRRequirements::CheckLowpass). Sets the passband 0 ... pass with gain 1 and
    // the stopband stop ... 0.5 with gain 0, weighted by deltaStop / deltaPass and 1.
    void SetBands(double passFreqHz, double passRippleDb, double stopFreqHz, double stopAttenDb,
                  double sampleRateHz);
    // The general form: bandCount (1 ... 10) bands, edges (2 per band, cycles per sample,
    // 0 ... 0.5, checked by Compute), desired gains and error weights (1 per band). Copied.
    void SetBands(const double* edges, const double* desired, const double* weights, int bandCount);
    // Number of taps to design (>= 1, checked by Compute).
    void SetNumCoeffs(int numCoeffs) { m_numCoeffs = numCoeffs; }
    // A flag another thread may set to stop Compute before its next exchange: Compute then
    // throws "Design cancelled." and keeps the last design. Null (the default) for none; not
    // owned, and must outlive its use.
    void SetCancelFlag(const std::atomic<bool>* cancel) { m_cancel = cancel; }

    // Designs the taps. The exchange's result is delivered when it converged to taps verified
    // equiripple (CHEquirippleCheck). Otherwise GetConverged() is false and, so that the caller
    // still gets a sound filter of the length asked for, the largest smaller design of the same
    // parity that is sound (see DesignSmallerAndPad for the bound on the search) is delivered,
    // padded with zero taps on both sides to the requested count (same linear phase, same length).
    // Throws when not even the smallest design is sound, or the requirements are invalid; the
    // taps, counts and accessors of the last successful design are kept then.
    void Compute();

    int GetNumCoeffs() const { return m_numCoeffs; }
    // Number of taps held: those of the last successful Compute (0 before).
    int GetNumTaps() const { return m_numTaps; }
    // The exchange converged, with the requested count, to taps verified equiripple.
    bool GetConverged() const { return m_converged; }
    // Exchange iterations with the requested count.
    int GetNumIterations() const { return m_iterations; }
    // Taps of the design that was delivered: GetNumTaps(), or fewer when it was padded.
    int GetDesignedNumTaps() const { return m_designedNumTaps; }
    // How the delivered taps were obtained, for the user; empty when the exchange's own result
    // was delivered.
    std::string GetDeliveryNote() const;
    // What the user is told of a design delivered in place of the exchange's own result:
    // "Delivered a 124-tap design." and the delivery note on a second line; empty when the
    // exchange's own result was delivered (or nothing).
    std::string GetDeliveryMessage() const;
    // Float taps summing to 1; null until a successful Compute.
    const float* GetCoeffs() const { return m_taps.get(); }
    // The taps times 65535 (largest tap below 0.5) or 32767, rounded half to even, saturated.
    const short* GetIntCoeffs() const { return m_intTaps.get(); }
    // Response of the last response computation; null before the first.
    const CHCArrayFD* GetResponse() const { return m_response.get(); }
    // Half the peak-to-peak passband gain (dB) and the largest stopband gain (dB, negative) of
    // the last response computation; 0 when not measured.
    float GetPassbandRipple() const { return m_passbandRipple; }
    float GetStopbandAtten() const { return m_stopbandAtten; }

protected:
    explicit CHLowPassFIRDesignBase(const char* className);
    ~CHLowPassFIRDesignBase();

    // "<Class>::<method>" for the call stack.
    std::string Name(const char* method) const;

    // Checks of the response computation, in their order: frequencies in Hz, nFreqs >= 2.
    void CheckResponseSettings(double startHz, double stopHz, int nFreqs, double passFreqHz,
                               double stopFreqHz, double sampleRateHz) const;
    // Response of GetNumTaps() taps on nFreqs points from startHz to stopHz, and the ripple and
    // attenuation measured on it (indices counted from the first point).
    void MeasureResponseOf(const float* taps, double startHz, double stopHz, int nFreqs,
                           double passFreqHz, double stopFreqHz, double sampleRateHz);

private:
    void StoreBands(const double* edges, const double* desired, const double* weights,
                    int bandCount);
    void NormaliseAndQuantise();
    // The exchange with numTaps taps into taps; true when it converged to verified taps.
    bool DesignSoundly(int numTaps, float* taps, CHRemezExchange::Outcome& outcome);
    static bool NormalisesFinitely(const float* taps, int numTaps);
    // The largest sound design below numTaps of the same parity (within a work budget; past
    // it, a sound one found by a coarser search), centred in taps (numTaps, zero elsewhere);
    // returns its count, 0 when there is none.
    int DesignSmallerAndPad(int numTaps, float* taps);

    const char* m_className;
    const std::atomic<bool>* m_cancel = nullptr;
    std::string m_allocateName;
    CHRemezExchange m_engine;

    int m_numCoeffs = 0;
    int m_bandCount = 0;
    std::vector<double> m_edges;
    std::vector<double> m_desired;
    std::vector<double> m_weights;

    bool m_converged = false;
    bool m_exchangeConverged = false;
    int m_iterations = 0;
    int m_designedNumTaps = 0;
    int m_numTaps = 0;
    CHAlignedBuffer::Ptr<float> m_taps;
    std::unique_ptr<short[]> m_intTaps;
    CHAlignedBuffer::Ptr<float> m_scratch;

    float m_passbandRipple = 0.0f;
    float m_stopbandAtten = 0.0f;
    std::unique_ptr<CHCArrayFD> m_response;
    std::unique_ptr<CHCZT> m_czt;
};
