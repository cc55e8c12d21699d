#pragma once

#include "core/CHCallGuard.h"
#include "dsp/CHArrayMath.h"
#include "dsp/CHCZT.h"
#include "dsp/CHComplex.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

// What the AD936x and AD937x response calculators share: the grid count, the transform, the
// working arrays, the configuration copy and the responses of one analog section and one
// digital stage. Each calculator adds its configuration, its grid tops and its stage lists.
// Errors carry the calculator's own name ("<Class>::Compute").
class CHChainResponseBase {
public:
    static constexpr int kAutoNumFreqs = 2001;

    // One enabled stage: its taps and the sample rate of its high-rate side.
    struct Stage {
        std::span<const std::int16_t> taps;
        double rateHz;
    };

    CHChainResponseBase(const CHChainResponseBase&) = delete;
    CHChainResponseBase& operator=(const CHChainResponseBase&) = delete;

    // true: Compute uses kAutoNumFreqs points and stores that count.
    void SetAutoNumFreqs(bool autoNumFreqs) { m_autoNumFreqs = autoNumFreqs; }
    // Points of the grid when not automatic, at least 2 (checked by Compute).
    void SetNumFreqs(int numFreqs) { m_numFreqs = numFreqs; }
    int GetNumFreqs() const { return m_numFreqs; }

    // 1 / prod (s - poles[k]) with s = j f / cornerHz on the grid startHz + i stepHz.
    void AnalogResponse(const CHComplex* poles, int order, double cornerHz, double startHz,
                        double stepHz, int count, CHComplex* response) const;
    // One stage of numTaps taps at rateHz, unity gain at 0 Hz, time origin at the centre tap.
    void DigitalResponse(const std::int16_t* taps, int numTaps, double rateHz, double startHz,
                         double stepHz, int count, CHComplex* response);

protected:
    struct FreeBuffer {
        void operator()(void* buffer) const { CHArrayMath::Free(buffer); }
    };
    using ComplexBuffer = std::unique_ptr<CHComplex, FreeBuffer>;

    // The working arrays of one Compute, released when it ends.
    struct WorkArrays {
        explicit WorkArrays(int count);
        ComplexBuffer analog;
        ComplexBuffer digital;
        ComplexBuffer stage;
        ComplexBuffer product;
    };

    explicit CHChainResponseBase(const char* className);
    ~CHChainResponseBase() = default;

    // "<Class>::<method>".
    std::string Name(const char* method) const;

    // Keeps a copy of config in kept (null is ignored); an allocation failure is reported under
    // "<Class>::SetConfig".
    template <typename Config>
    void CopyConfig(std::unique_ptr<Config>& kept, const Config* config) {
        if (!config) return;
        CHCallGuard(Name("SetConfig").c_str(), [&] {
            if (!kept) kept = std::make_unique<Config>();
            kept->CopyFrom(config);
        });
    }

    // Runs body under "<Class>::Compute" after checking that a configuration was set.
    template <typename Body> void RunCompute(bool hasConfig, Body&& body) {
        CHCallGuard(Name("Compute").c_str(), [&] {
            if (!hasConfig)
                throw CHError(
                    "Programming error: SetConfig() must be called before calling Compute().");
            body();
        });
    }

    // The point count of this Compute: kAutoNumFreqs when automatic (stored), else the set
    // count. Throws "Invalid number of output frequencies." below 2.
    int GridCount();

    // work.digital = the product of the stages' responses on 0, stepHz, ... (1 without stages).
    void StageProduct(const std::vector<Stage>& stages, double stepHz, int count, WorkArrays& work);

    // Created by the first use and re-parameterised for every stage after that.
    CHCZT& Transform();

    // Normalised third-order Butterworth poles.
    const std::array<CHComplex, 3> m_butterworthPoles;

private:
    const char* m_className;
    bool m_autoNumFreqs = true;
    int m_numFreqs = 1001;
    std::unique_ptr<CHCZT> m_czt;
};
