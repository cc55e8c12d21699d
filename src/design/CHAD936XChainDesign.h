#pragma once

#include "design/CHAD936XCompensatedFIR.h"
#include "design/CHAD936XDesignGrid.h"
#include "design/CHAD936XDesignLimits.h"
#include "design/CHAD936XEqualisedFIR.h"
#include "dsp/CHCZT.h"
#include "dsp/CHLowPassFIRDesignV2.h"
#include "models/ad936x/CHAD936XBBConfig.h"
#include "models/ad936x/CHAD936XBBConfigResponse.h"
#include "models/ad936x/CHAD936XDevice.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The four stage factor fields of one direction (values as in CHAD936XBBConfig):
// fir 0, 1, 2 or 4; hb1 and hb2 0 or 2; hb3 0, 2 or 3. The defaults are the pages' initial
// list choices (every stage by 2).
struct CHAD936XStageFactors {
    int fir = 2;
    int hb1 = 2;
    int hb2 = 2;
    int hb3 = 2;
    friend bool operator==(const CHAD936XStageFactors&, const CHAD936XStageFactors&) = default;

    // The pages' drop-down lists: FIR "Bypass", "... by 1", "... by 2", "... by 4"; HB1 and HB2
    // "Bypass", "... by 2"; HB3 "Bypass", "... by 2", "... by 3". Positions outside a list
    // count as "Bypass".
    static CHAD936XStageFactors FromListPositions(int fir, int hb1, int hb2, int hb3);
    // The list positions of these factors, in the order fir, hb1, hb2, hb3.
    std::array<int, 4> ListPositions() const;
};

// What Display Digital shows besides the response.
struct CHAD936XDigitalSummary {
    std::uint32_t converterRateHz = 0;
    int converterColor = 0; // CWColors number: 0 (black) within the chip's limits, 3 (red) outside
    int maxFIRTaps = 0;
    // The baseband PLL rate chosen; none when no multiplier puts it within 715 ... 1430 MHz.
    std::optional<std::uint32_t> bbPLLRateHz;
};

// The band edges and tap count Suggest FIR proposes.
struct CHAD936XFIRSuggestion {
    std::optional<int> numCoeffs; // min(maximum taps, 64); none when no maximum is known
    // 0.4 and 0.6 x baseband rate; with the FIR at ratio 1 (its rate is the baseband rate) 0.3
    // and 0.45 x, so that the stopband lies below half the FIR's rate.
    double passFreqHz = 0.0;
    double stopFreqHz = 0.0;
};

// The FIR requirements of Create FIR.
struct CHAD936XFIRRequirements {
    double passFreqHz = 16e6;
    double passRippleDb = 0.01; // +/-
    double stopFreqHz = 24e6;
    double stopAttenDb = 74.0;
    int numCoeffs = 64;
};

// The phase side of Create FIR's requirements.
struct CHAD936XPhaseRequirements {
    // The total's group delay, peak to peak over the pass band (ns); none: no requirement.
    std::optional<double> groupDelayNs;
    // "Equalize phase": a compensated design whose FIR also flattens the total's delay.
    CHAD936XPhaseEqualisation equalisation;
};

// The rest of a chain as Display Total will build it: the PLL rate shown and the lowpass
// cutoff (Hz). Create FIR needs it to compensate the chain and to measure the total.
struct CHAD936XAnalogSide {
    double bbPLLRateHz = 0.0;
    double cutoffHz = 0.0;
};

// What Create FIR reports.
struct CHAD936XFIRResult {
    bool compensated = false; // designed for a flat total rather than as a plain lowpass
    int numTaps = 0;          // taps delivered
    int gainDb = -6;          // the FIR gain the taps are scaled for
    bool converged = false;
    int iterations = 0;
    bool hasResponse = false;           // the achieved values below are measured
    double achievedRippleDb = 0.0;      // shown with "%.5f"
    double achievedAttenuationDb = 0.0; // shown with "%.2f"
    // How the delivered taps were obtained when the exchange did not deliver its own result
    // (CHLowPassFIRDesignBase::GetDeliveryNote); empty otherwise.
    std::string deliveryNote;
    int designedNumTaps = 0; // taps of the delivered design before any zero padding
    // The total as the chip runs the taps, on the design grid (CHAD936XDesignGrid); measured
    // when the rest of the chain was given.
    std::optional<CHBandFigures> total;
    // The total's group delay figures, measured with the total.
    std::optional<CHAD936XTotalResponse::GroupDelayFigures> groupDelay;
    bool equalised = false; // the FIR was designed to flatten the total's delay too
    // A compensated design that misses its requirements: by how much (else empty).
    std::string missNote;
};

// The grid choices of Display Total (and of the save page), in list order.
enum class CHAD936XResponseRange {
    PassBand,     // 0 ... the passband frequency, 401 points
    BasebandRate, // 0 ... the input or output sample rate, 801 points
    ConverterRate // 0 ... the DAC or ADC rate, 2001 points
};

// Sets the calculator's grid for one of the list choices (automatic count off).
void SetResponseRange(CHAD936XBBConfigResponse& response, CHAD936XResponseRange range,
                      double passFreqHz);

// The logic of one design page (transmitter or receiver), without its controls: the page reads
// its controls, calls these with values in hertz, and shows the results in the units it picks.
// Each Display step rebuilds the page configuration from the values given and computes its
// responses (read them with GetResponse()).
class CHAD936XChainDesign {
public:
    // The most taps the chip's FIR holds.
    static constexpr int kMaxFIRTaps = 128;
    // The largest rate a configuration's 32-bit rate fields hold (Hz).
    static constexpr double kMaxRateHz = 4294967295.0;
    // The largest cutoff whose bandwidth field fits 32 bits (Hz; the field holds the RF
    // bandwidth, twice the cutoff).
    static constexpr double kMaxCutoffHz = 2147483647.0;

    explicit CHAD936XChainDesign(CHAD936XDirection direction);
    CHAD936XChainDesign(const CHAD936XChainDesign&) = delete;
    CHAD936XChainDesign& operator=(const CHAD936XChainDesign&) = delete;

    CHAD936XDirection GetDirection() const { return m_direction; }
    // Whether the Display steps compute their responses (default true). A caller that shows none
    // of them (the command line) turns it off; the configurations and summaries are the same.
    void SetResponsesComputed(bool computed) { m_responsesComputed = computed; }
    // Lets another thread stop CreateFIR (CHLowPassFIRDesignBase::SetCancelFlag).
    void SetCancelFlag(const std::atomic<bool>* cancel) {
        m_designer.SetCancelFlag(cancel);
        m_compensator.SetCancelFlag(cancel);
        m_equaliser.SetCancelFlag(cancel);
    }

    // (2) The stage factors giving the highest converter rate that stays within the upper limit
    // (320 MHz DAC, 640 MHz ADC) for baseband rate rateHz. Throws "Unable to suggest a digital
    // configuration." when even the lowest setting is too fast.
    static CHAD936XStageFactors SuggestDigital(CHAD936XDirection direction, double rateHz);

    // (3) Configuration with the digital part only; computed from 0 to the converter rate with
    // the automatic count. The summary is kept (GetDigitalSummary) before the response is
    // computed, so a page can show it even when the computation fails.
    CHAD936XDigitalSummary DisplayDigital(double rateHz, const CHAD936XStageFactors& factors);
    const CHAD936XDigitalSummary& GetDigitalSummary() const { return m_digitalSummary; }

    // (4) The analog cutoff (Hz, the baseband bandwidth: half the RF bandwidth) for baseband rate
    // rateHz and converter rate converterRateHz, limited to the chip's baseband bandwidth range
    // and to half the device's largest RF bandwidth (10 MHz on the AD9363).
    static double SuggestAnalog(CHAD936XDirection direction, double rateHz, double converterRateHz,
                                const CHAD936XDevice& device = {});

    // (5) Configuration with the analog part only (the bandwidth field is the RF bandwidth,
    // twice cutoffHz; the PLL rate is the one Display Digital finds for the converter rate);
    // computed from 0 to the converter rate with the automatic count.
    void DisplayAnalog(double rateHz, double converterRateHz, double cutoffHz);

    // (6) Band edges for rateHz and the FIR factor field firFactor, and the tap count for the
    // maximum shown by Display Digital.
    static CHAD936XFIRSuggestion SuggestFIR(double rateHz, int firFactor,
                                            std::optional<int> maxFIRTaps);

    // (7) Designs the FIR at factors.fir (0, 1, 2 or 4) times rateHz. Requirements are checked
    // first (CHFIRRequirements, at most kMaxFIRTaps taps). A plain design is the lowpass of the
    // requirements with their number of taps: not converging is reported in the result, not
    // thrown; where no sound design exists the designer throws and keeps the last design, and so
    // does GetPassbandEdge(); a compensated design that fails does the same. With analog
    // (the rest of the chain) the total is measured too, and with compensate the FIR is designed
    // for a flat total instead (CHAD936XCompensatedFIR: ripple doubled to peak to peak, the tap
    // count chosen up to the chip's maximum), or with the requirements' phase equalisation for a
    // flat magnitude and delay (CHAD936XEqualisedFIR) when phase asks for it; either needs
    // analog. A group-delay requirement is judged on the total (a plain design has none). The FIR's
    // own 16-bit response is measured from 0 to half its rate at 1001 points (GetFIRResponse()).
    CHAD936XFIRResult CreateFIR(double rateHz, const CHAD936XStageFactors& factors,
                                const CHAD936XFIRRequirements& requirements,
                                const std::optional<CHAD936XAnalogSide>& analog = std::nullopt,
                                bool compensate = false,
                                const CHAD936XPhaseRequirements& phase = {});

    // (7) with taps designed elsewhere (the requirement search): they become the page's
    // compensated design, with the total they were measured to give and the note on what they
    // miss ("" when they meet). The total's group delay is measured on the chain with analog,
    // and a group-delay requirement of phase it misses is added to the note.
    CHAD936XFIRResult UseFIR(double rateHz, const CHAD936XStageFactors& factors,
                             const CHAD936XFIRRequirements& requirements,
                             const CHAD936XQuantisedFIR& fir, const CHBandFigures& total,
                             const std::string& missNote, const CHAD936XAnalogSide& analog,
                             const CHAD936XPhaseRequirements& phase = {});

    // (8) The complete direction: rates and factors as in DisplayDigital, the PLL rate as shown
    // (Hz), the designed taps (when there are any) with their gain (-6 dB for a plain design),
    // the RF bandwidth of twice the cutoff; computed
    // on the chosen grid (passFreqHz is the top of the PassBand grid).
    void DisplayTotal(double rateHz, const CHAD936XStageFactors& factors, double bbPLLRateHz,
                      double cutoffHz, CHAD936XResponseRange range, double passFreqHz);

    // Fills the rate chain and the stage factor fields of direction in config from the
    // baseband rate (rounded to whole hertz) outward; other fields are left as they are.
    static void FillRates(CHAD936XBBConfig& config, CHAD936XDirection direction, double rateHz,
                          const CHAD936XStageFactors& factors);

    // Whether the last Create FIR designed a compensated (or equalised) FIR.
    bool IsCompensated() const { return m_compensated && !m_firTaps.empty(); }
    // Pads a compensated design with zero taps, half on each side, to numTaps (its response's
    // magnitude is unchanged), in the taps and in the configuration of the last Display step.
    // False, with nothing changed, for a plain design, fewer taps, an odd difference, or more
    // taps than the chip loads in this direction.
    bool PadFIR(int numTaps);

    // The configuration of the last Display step.
    const CHAD936XBBConfig& GetConfig() const { return m_config; }
    // The responses of the last Display step.
    const CHAD936XBBConfigResponse& GetResponse() const { return m_response; }
    const CHLowPassFIRDesignV2& GetFIRDesigner() const { return m_designer; }
    // The 16-bit taps of the last Create FIR (empty before, or after a failed one).
    const std::vector<std::int16_t>& GetFIRTaps() const { return m_firTaps; }
    // The response of those taps; null before the first design.
    const CHCArrayFD* GetFIRResponse() const;
    // The total's figures of the last Create FIR (CHAD936XFIRResult::total); zero padding
    // leaves them as they are.
    const std::optional<CHBandFigures>& GetTotalFigures() const { return m_total; }
    // The total's group delay figures of the last Create FIR, measured with the total.
    const std::optional<CHAD936XTotalResponse::GroupDelayFigures>& GetGroupDelayFigures() const {
        return m_groupDelay;
    }
    // Passband edge (Hz) of the last Create FIR; 0 before the first.
    double GetPassbandEdge() const { return m_passbandEdgeHz; }

private:
    // Resets the configuration and fills the rate chain of the page's direction.
    void BuildRates(double rateHz, const CHAD936XStageFactors& factors);
    // The complete direction in config as Display Total sets it, with taps and gain.
    void BuildChain(CHAD936XBBConfig& config, double rateHz, const CHAD936XStageFactors& factors,
                    const CHAD936XAnalogSide& analog, const std::vector<std::int16_t>& taps,
                    int gainDb) const;
    void DesignCompensated(double rateHz, const CHAD936XStageFactors& factors,
                           const CHAD936XFIRRequirements& requirements,
                           const CHAD936XPhaseRequirements& phase, const CHAD936XAnalogSide& analog,
                           CHAD936XFIRResult& result);
    // Keeps fir as the page's compensated design and fills result with it and its response.
    void KeepCompensated(double rateHz, const CHAD936XStageFactors& factors,
                         const CHAD936XFIRRequirements& requirements,
                         const CHAD936XQuantisedFIR& fir, const CHBandFigures& total,
                         const std::string& missNote, CHAD936XFIRResult& result);

    CHAD936XDirection m_direction;
    CHAD936XBBConfig m_config;
    CHAD936XBBConfigResponse m_response;
    bool m_responsesComputed = true;
    CHLowPassFIRDesignV2 m_designer;
    CHAD936XCompensatedFIR m_compensator;
    CHAD936XEqualisedFIR m_equaliser;
    std::vector<std::int16_t> m_firTaps;
    int m_firGainDb = -6;
    bool m_compensated = false;
    CHCArrayFD m_compensatedResponse;
    CHCZT m_czt;
    double m_passbandEdgeHz = 0.0;
    std::optional<CHBandFigures> m_total;
    std::optional<CHAD936XTotalResponse::GroupDelayFigures> m_groupDelay;
    CHAD936XDigitalSummary m_digitalSummary;
};
