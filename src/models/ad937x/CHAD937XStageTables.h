#pragma once

#include <array>
#include <cstdint>

// The fixed stage coefficient sets of the AD937x, from the first tap (shape only: every stage
// response is normalised to unity gain at 0 Hz).
namespace CHAD937XStageTables {

// Transmit HB1 and receive HB1 share this table.
inline constexpr std::array<std::int16_t, 35> kHB1 = {
    21,   0, -56,   0, 108, 0, -188, 0, 319, 0, -526, 0, 876, 0, -1632, 0, 5179, 8192,
    5179, 0, -1632, 0, 876, 0, -526, 0, 319, 0, -188, 0, 108, 0, -56,   0, 21};

inline constexpr std::array<std::int16_t, 7> kTxHB2 = {-17, 0, 145, 256, 145, 0, -17};

inline constexpr std::array<std::int16_t, 34> kRxDEC5 = {
    18,   35,   56,  72,  70,  28,  -38,  -126, -209, -244, -184, -20, 256, 612, 976, 1273, 1448,
    1448, 1273, 976, 612, 256, -20, -184, -244, -209, -126, -38,  28,  70,  72,  56,  35,   18};

// The high-rejection DEC5.
inline constexpr std::array<std::int16_t, 24> kRxDEC5HR = {
    -64,  -165, -305, -442, -499, -273, 280,  1208, 2433, 3762, 4866, 5503,
    5503, 4866, 3762, 2433, 1208, 280,  -273, -499, -442, -305, -165, -64};

} // namespace CHAD937XStageTables
