#pragma once

#include "dsp/CHComplex.h"

#include <array>
#include <cstdint>

class CHCZT;

// The building blocks of the transceiver chain responses, shared by the AD936x and AD937x
// calculators. Errors are thrown without a call-stack entry: each calculator adds its own name.
// Every grid is f_i = startHz + i * stepHz for i = 0 ... count - 1.
namespace CHChainResponseBlocks {

// Normalised poles of the third-order Butterworth low-pass: -sin(t) + j cos(t) for
// t = (2k + 1) pi / 6, k = 0, 1, 2; and the first-order pole -1.
std::array<CHComplex, 3> ButterworthPoles();

// 1 / prod_k (s - poles[k]) with s = j f / cornerHz, for order >= 1 poles. A corner <= 0 Hz
// describes no section: the response is 1 everywhere.
void PoleProductResponse(const CHComplex* poles, int order, double cornerHz, double startHz,
                         double stepHz, int count, CHComplex* response);

// 1 / (1 + j f / cornerHz); a corner <= 0 Hz gives 1 everywhere.
void FirstOrderResponse(double cornerHz, double startHz, double stepHz, int count,
                        CHComplex* response);

// sinc(f / rateHz)^power with its sign; 1 for a rate <= 0 Hz.
double ConverterHold(double rateHz, int power, double fHz);

// Multiplies response by sinc(f / rateHz)^power, sinc(x) = sin(pi x) / (pi x): the hold of a
// converter running at rateHz. A rate <= 0 Hz leaves the response as it is.
void MultiplyBySinc(double rateHz, int power, double startHz, double stepHz, int count,
                    CHComplex* response);

// Response of a stage with numTaps 16-bit taps running at rateHz, normalised to unity gain at
// 0 Hz, with the time origin at tap numTaps / 2 (so symmetric tables have no linear phase).
// czt is re-parameterised for this stage.
void StageResponse(CHCZT& czt, const std::int16_t* taps, int numTaps, double rateHz, double startHz,
                   double stepHz, int count, CHComplex* response);

} // namespace CHChainResponseBlocks
