#pragma once

#include <array>
#include <cstdint>

// The fixed stage coefficient sets of the AD936x, from the first tap. Only their shape matters:
// every stage response is normalised to unity gain at 0 Hz.
namespace CHAD936XStageTables {

inline constexpr std::array<std::int16_t, 15> kTxHB1 = {-53,  0, 313,   0, -1155, 0, 4989, 8192,
                                                        4989, 0, -1155, 0, 313,   0, -53};

// The receive HB1 has 11-bit coefficients of its own.
inline constexpr std::array<std::int16_t, 15> kRxHB1 = {-8,  0, 42,   0, -147, 0, 619, 1013,
                                                        619, 0, -147, 0, 42,   0, -8};

inline constexpr std::array<std::int16_t, 7> kTxHB2 = {-9, 0, 73, 128, 73, 0, -9};

// The receiver has its own HB2 table, with the same values as the transmitter's.
inline constexpr std::array<std::int16_t, 7> kRxHB2 = {-9, 0, 73, 128, 73, 0, -9};

inline constexpr std::array<std::int16_t, 3> kTxHB3 = {1, 2, 1};

inline constexpr std::array<std::int16_t, 29> kTxINT3 = {
    36,   -19,  0, -156, -12,   0, 479, 223, 0, -1215, -993, 0, 3569, 6277, 8192,
    6277, 3569, 0, -993, -1215, 0, 223, 479, 0, -12,   -156, 0, -19,  36};

inline constexpr std::array<std::int16_t, 5> kRxHB3 = {1, 4, 6, 4, 1};

inline constexpr std::array<std::int16_t, 17> kRxDEC3 = {
    55, 83, 0, -393, -580, 0, 1914, 4041, 5120, 4041, 1914, 0, -580, -393, 0, 83, 55};

} // namespace CHAD936XStageTables
