#pragma once

// kWidth doubles in one vector register (GCC vector extension), for loops that run several
// independent points side by side.
template <int kWidth> struct LanesOf;
template <> struct LanesOf<2> { using Type = double __attribute__((vector_size(16))); };
template <> struct LanesOf<4> { using Type = double __attribute__((vector_size(32))); };
template <> struct LanesOf<8> { using Type = double __attribute__((vector_size(64))); };
